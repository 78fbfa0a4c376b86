/*
 * Keeps the trace's switch, frame number and sink in atomics, and writes finished lines to the
 * sink or to standard output.
 */
#include "platform/Trace.h"

#include <atomic>
#include <cstdio>

namespace eng {
namespace {
std::atomic<bool> gEnabled{false};
std::atomic<uint64_t> gFrame{0};
std::atomic<Trace::Sink> gSink{nullptr};
}  // namespace

void Trace::SetEnabled(bool on) { gEnabled = on; }
bool Trace::Enabled() { return gEnabled; }
void Trace::SetFrame(uint64_t frame) { gFrame = frame; }
uint64_t Trace::FrameNumber() { return gFrame; }
void Trace::SetSink(Sink sink) { gSink = sink; }

void Trace::AppendValue(std::ostringstream& ss, std::string_view v) {
    // An empty value is written as "" so that the key still has something after it. A backslash
    // alone does not cause quoting, and it is doubled only inside quotes.
    const bool quote = v.empty() || v.find_first_of(" \t\"=") != std::string_view::npos;
    if (!quote) {
        ss << v;
        return;
    }
    ss << '"';
    for (char c : v) {
        if (c == '"' || c == '\\') ss << '\\';
        ss << c;
    }
    ss << '"';
}

void Trace::Write(const std::string& line) {
    if (Sink s = gSink.load()) {
        s(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed for each line, so a program reading through a pipe sees events as they happen and a
    // crash does not lose them.
    std::fflush(stdout);
}

}  // namespace eng
