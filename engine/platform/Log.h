#pragma once
// The developer log: silent unless switched on (the --log flag). Lines go to standard error.
//   Log::Dev("loaded ", count, " templates");
// Notices are for the user and always written, log or not: something is being lost and they
// must hear of it (a save that cannot be written).
//   Log::Notice("cannot save to ", path, ": ", reason);
#include <sstream>
#include <string>
#include <string_view>

namespace eng {

class Log {
public:
    static void SetEnabled(bool on);
    static bool Enabled();

    template <class... Args>
    static void Dev(const Args&... args) {
        if (!Enabled()) return;  // nothing is formatted while the log is off
        std::ostringstream ss;
        (ss << ... << args);
        Write(ss.str());
    }
    template <class... Args>
    static void Notice(const Args&... args) {
        std::ostringstream ss;
        (ss << ... << args);
        Write(ss.str());
    }
    /// Where lines (developer lines and notices) go instead of standard error (tests); empty restores standard error.
    using Sink = void (*)(std::string_view line);
    static void SetSink(Sink sink);

private:
    static void Write(const std::string& line);
};

}  // namespace eng
