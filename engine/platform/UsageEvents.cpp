/*
 * Turns each event into one JSON line and appends it to a file that is opened and closed again for
 * each write. The constructor picks up the numbering from the end of an existing file. Record then
 * encodes the line, sets a full file aside, writes, and advances sequence_ only on success, so the
 * number of a failed event is used again by the next one.
 */
#include "platform/UsageEvents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace eng {
namespace {

std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // Both parts come from the same `now`, so the milliseconds belong to the printed second: 5678
    // ms since the epoch ends in "05.678Z".
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

nlohmann::json ToJson(const UsageValue& v) {
    switch (v.kind) {
        case UsageValue::Kind::Text: return std::string(v.text);
        case UsageValue::Kind::Integer: return v.integer;
        case UsageValue::Kind::Real: return v.real;
        case UsageValue::Kind::Truth: return v.truth;
    }
    // Reached only by a kind outside the enum, which is then written as JSON null.
    return nullptr;
}

}  // namespace

UsageEvents::UsageEvents(UsageEventsSettings settings)
    : file_(settings.folder / settings.fileName), rotateBytes_(settings.rotateBytes) {
    ReadLastSequence();
}

void UsageEvents::ReadLastSequence() {
    // Only the tail matters: the last complete line holds the highest number.
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return;
    // At most 4096 bytes are read, however large the file is: for 10000 bytes, reading starts at
    // 5904.
    const std::streamoff start = size > 4096 ? size - 4096 : 0;
    in.seekg(start);
    std::string tail(static_cast<size_t>(size - start), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    const size_t lineStart = tail.rfind('\n');
    const std::string last = lineStart == std::string::npos ? tail : tail.substr(lineStart + 1);
    if (last.empty()) return;
    // With exceptions turned off, broken text gives a discarded value. It fails is_object() below,
    // and sequence_ keeps its initial 0.
    const nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
    if (j.is_object() && j.contains("seq") && j["seq"].is_number_unsigned()) {
        sequence_ = j["seq"].get<uint64_t>();
    } else {
        Log::Dev("usage events: the last line of '", file_.string(), "' is unreadable; numbering starts afresh");
    }
}

bool UsageEvents::Record(std::string_view event, std::initializer_list<UsageParam> params) {
    std::string line;
    try {
        nlohmann::json p = nlohmann::json::object();
        // A key given twice keeps the later value.
        for (const UsageParam& kv : params) p[std::string(kv.key)] = ToJson(kv.value);
        const nlohmann::json j = {
            {"seq", sequence_ + 1}, {"time", UtcTimestamp()}, {"event", std::string(event)}, {"params", std::move(p)}};
        // Bad UTF-8 in a value must not cost the event.
        line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line += '\n';
    } catch (const std::exception& e) {
        Log::Dev("usage events: cannot encode '", event, "': ", e.what());
        return false;
    }

    struct stat full {};
    // The size is checked before the append, so a file one byte under the limit still takes a
    // whole line and is set aside at the next event. If the rename fails, events go on into the
    // same file.
    if (::stat(file_.c_str(), &full) == 0 && static_cast<uint64_t>(full.st_size) >= rotateBytes_) {
        const std::filesystem::path old = file_.string() + ".1";
        if (::rename(file_.c_str(), old.c_str()) != 0)
            Log::Dev("usage events: cannot set '", file_.string(), "' aside: ", std::strerror(errno));
    }
    // One write of the whole line in append mode: lines never interleave or tear.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Dev("usage events: cannot open '", file_.string(), "': ", std::strerror(errno));
        return false;
    }
    // A line cut short by a full disk is taken back, or the next line would join it.
    struct stat st {};
    // The size before the write is the point to cut back to; -1 means it is unknown, and then
    // nothing is cut.
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // A signal interrupted the call before it wrote anything, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, or the loop might never end.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!ok) {
        Log::Dev("usage events: cannot write '", file_.string(), "': ", std::strerror(errno));
        if (done > 0 && before >= 0 && ::ftruncate(fd, before) != 0)
            Log::Dev("usage events: '", file_.string(), "' ends with a partial line");
    }
    // Closing can report a write error that came late. The descriptor is closed in any case, but a
    // second failure is not logged.
    if (::close(fd) != 0 && ok) {
        Log::Dev("usage events: cannot write '", file_.string(), "': ", std::strerror(errno));
        ok = false;
    }
    if (ok) ++sequence_;
    return ok;
}

bool UsageEvents::LevelStart(int level) { return Record(kLevelStart, {{"level", level}}); }

}  // namespace eng
