#pragma once
// Scripts of timed input events, one a line, `<frame> <event> [arguments]`:
//   down X Y, up X Y, move X Y   the pointer goes down, comes up, moves (screen points of the
//                                reference screen, see ReferenceScreen.h)
//   key NAME                     a key pressed and released in the same frame
//   keydown NAME, keyup NAME     a key held down, let go
//   focus-lost, focus-gained, quit
// Key names: escape (the back key), space, up, f11. Lines starting with `#` are comments; blank
// lines are skipped. Frames are whole numbers from 0 and never go backwards.
// InputScriptPlayer plays a script into an InputSystem; InputRecorder writes one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/ReferenceScreen.h"

namespace eng {

struct InputScriptEvent {
    enum class Kind : uint8_t { Down, Up, Move, Key, KeyDown, KeyUp, FocusLost, FocusGained, Quit };
    uint64_t frame = 0;
    Kind kind = Kind::Quit;
    ScreenPoint point;  // Down, Up, Move
    int scancode = 0;   // Key, KeyDown, KeyUp
    int line = 0;       // where it was read (1-based; 0: not read from a script)
    bool operator==(const InputScriptEvent&) const = default;
};

struct InputScript {
    std::vector<InputScriptEvent> events;  // in the order written (frames never go backwards)
};

struct InputScriptError {
    int line = 0;  // 1-based; 0 when no line is at fault
    std::string message;
};

/// Reads a whole script. On the first bad line, false with its number and what is wrong with it.
bool ParseInputScript(std::string_view text, InputScript& out, InputScriptError& error);

/// The key of a script's key name (escape, space, up, f11), or none.
std::optional<int> ScriptKeyCode(std::string_view name);
/// The script's name of a key; the phones' back key is written escape, as it does the same.
/// Null for keys the format has no name for.
const char* ScriptKeyName(int scancode);

/// A line of the format, formatted in place (no allocation).
struct InputScriptLine {
    std::array<char, 96> chars{};
    size_t size = 0;
    std::string_view View() const { return {chars.data(), size}; }
    /// The event without its frame number.
    std::string_view Event() const;
};

/// `e` as a line of the format (no line end). Points are written in the shortest form that reads
/// back as the same number.
InputScriptLine FormatInputScriptEvent(const InputScriptEvent& e);

}  // namespace eng
