#pragma once
// Usage events, kept locally: each event is one JSON object on its own line of a file in the
// data folder,
//   {"seq":3,"time":"2026-01-02T03:04:05.678Z","event":"level_start","params":{"level":4}}
// Nothing is sent anywhere. The sequence number continues from the file's last line, so it stays
// unique across sessions, also when a full file is set aside (one old file is kept). A failed write is logged and reported, never thrown. Main thread only.
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

/// A parameter value: text, a whole number, a real number or a truth value.
struct UsageValue {
    enum class Kind : uint8_t { Text, Integer, Real, Truth };
    Kind kind = Kind::Text;
    std::string_view text;
    int64_t integer = 0;
    double real = 0;
    bool truth = false;

    UsageValue(std::string_view s) : kind(Kind::Text), text(s) {}
    UsageValue(const char* s) : kind(Kind::Text), text(s) {}
    UsageValue(const std::string& s) : kind(Kind::Text), text(s) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    UsageValue(T v) : kind(Kind::Integer), integer(static_cast<int64_t>(v)) {}
    template <std::floating_point T>
    UsageValue(T v) : kind(Kind::Real), real(static_cast<double>(v)) {}
    UsageValue(bool v) : kind(Kind::Truth), truth(v) {}
};

struct UsageParam {
    std::string_view key;
    UsageValue value;
};

struct UsageEventsSettings {
    std::filesystem::path folder;  // the data folder
    std::string fileName = "usage-events.jsonl";
    // Past this size the file becomes <fileName>.1 (replacing the one before) and a new one starts.
    uint64_t rotateBytes = uint64_t{1} << 20;
};

class UsageEvents {
public:
    static constexpr std::string_view kLevelStart = "level_start";

    explicit UsageEvents(UsageEventsSettings settings);

    /// Appends one event; false (and a log line) if it could not be written.
    bool Record(std::string_view event, std::initializer_list<UsageParam> params = {});
    /// The start of a level: "level_start" with {"level": number}.
    bool LevelStart(int level);

    const std::filesystem::path& File() const { return file_; }
    /// The sequence number of the last event written (0 before any).
    uint64_t LastSequence() const { return sequence_; }

private:
    void ReadLastSequence();

    std::filesystem::path file_;
    uint64_t rotateBytes_;
    uint64_t sequence_ = 0;
};

}  // namespace eng
