#pragma once
// The event trace (--trace): one line per event of interest on standard output,
//   <frame> <event> key=value ...
// so that a whole run can be checked from outside. Values with spaces are quoted.
//   Trace::Event("scene_activated", "name", sceneName);
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

class Trace {
public:
    static void SetEnabled(bool on);
    static bool Enabled();
    /// The frame number printed first on each line; the world sets it every frame.
    static void SetFrame(uint64_t frame);

    template <class... KeyValues>
    static void Event(std::string_view event, const KeyValues&... kv) {
        static_assert(sizeof...(kv) % 2 == 0, "Trace::Event takes key, value pairs");
        if (!Enabled()) return;
        std::ostringstream ss;
        ss << FrameNumber() << ' ' << event;
        AppendPairs(ss, kv...);
        Write(ss.str());
    }
    using Sink = void (*)(std::string_view line);
    /// Where lines go instead of standard output (tests); null restores standard output.
    static void SetSink(Sink sink);

private:
    static uint64_t FrameNumber();
    static void Write(const std::string& line);
    static void AppendValue(std::ostringstream& ss, std::string_view v);
    template <class V>
    static void AppendValue(std::ostringstream& ss, const V& v) {
        if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            AppendValue(ss, std::string_view(v));
        } else if constexpr (std::is_same_v<V, bool>) {
            ss << (v ? "true" : "false");
        } else if constexpr (std::is_enum_v<V>) {
            ss << static_cast<std::underlying_type_t<V>>(v);
        } else {
            ss << v;
        }
    }
    static void AppendPairs(std::ostringstream&) {}
    template <class K, class V, class... Rest>
    static void AppendPairs(std::ostringstream& ss, const K& key, const V& value, const Rest&... rest) {
        ss << ' ' << key << '=';
        AppendValue(ss, value);
        AppendPairs(ss, rest...);
    }
};

}  // namespace eng
