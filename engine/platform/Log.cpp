/*
 * Keeps the log's switch and its sink in atomics, so threads may read and change them at once, and
 * sends each finished line to the sink or to standard error.
 */
#include "platform/Log.h"

#include <atomic>
#include <cstdio>

namespace eng {
namespace {
std::atomic<bool> gEnabled{false};
std::atomic<Log::Sink> gSink{nullptr};
}  // namespace

void Log::SetEnabled(bool on) { gEnabled = on; }
bool Log::Enabled() { return gEnabled; }
void Log::SetSink(Sink sink) { gSink = sink; }

void Log::Write(const std::string& line) {
    // Loaded once, so the pointer tested is the one called.
    if (Sink s = gSink.load()) {
        s(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace eng
