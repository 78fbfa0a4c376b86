/*
 * Converts between input events and their text form, one event a line: frame number, event name,
 * arguments. The table kEvents serves both directions: ReadLine searches it by name,
 * FormatInputScriptEvent by kind, and its Args value decides which words follow. ParseInputScript
 * cuts the text into lines, passes those with content to ReadLine, checks the order of frames and
 * stops at the first fault with its line number.
 */
#include "input/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "input/Key.h"

namespace eng {

namespace {

using Kind = InputScriptEvent::Kind;

enum class Args : uint8_t { None, KeyName, Point };

struct EventForm {
    std::string_view name;
    Kind kind;
    Args args;
};

// Each kind that gets written needs an entry, because FormatInputScriptEvent uses the result of
// FormOf without a check.
constexpr EventForm kEvents[] = {
    {"down", Kind::Down, Args::Point},         {"up", Kind::Up, Args::Point},
    {"move", Kind::Move, Args::Point},         {"key", Kind::Key, Args::KeyName},
    {"keydown", Kind::KeyDown, Args::KeyName}, {"keyup", Kind::KeyUp, Args::KeyName},
    {"focus-lost", Kind::FocusLost, Args::None}, {"focus-gained", Kind::FocusGained, Args::None},
    {"quit", Kind::Quit, Args::None},
};
// Quoted in error messages and kept in step with kEvents by hand, as kKeyList is with kKeys.
constexpr const char* kEventList = "down, up, move, key, keydown, keyup, focus-lost, focus-gained, quit";

struct KeyEntry {
    std::string_view name;
    Key key;
};
// Names must be string literals: ScriptKeyName hands out their data() as a null-terminated string.
constexpr KeyEntry kKeys[] = {{"escape", Key::Escape}, {"space", Key::Space}, {"up", Key::Up}, {"f11", Key::F11}};
constexpr const char* kKeyList = "escape, space, up, f11";

constexpr size_t ArgCount(Args a) { return a == Args::Point ? 2 : a == Args::KeyName ? 1 : 0; }
// Only asked for forms that take arguments, so None needs no wording of its own.
constexpr const char* ArgWords(Args a) { return a == Args::Point ? "X and Y" : "a key name"; }

const EventForm* FormOf(Kind kind) {
    for (const EventForm& s : kEvents)
        if (s.kind == kind) return &s;
    return nullptr;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The words of a line, split at spaces and tabs; `count` goes on past the room kept.
struct Words {
    // Room for the longest valid line (frame, event, X, Y) plus one word, so that ReadLine can
    // quote the first surplus word even after a point.
    std::array<std::string_view, 5> word;
    size_t count = 0;
};

Words Split(std::string_view line) {
    Words w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Trailing blanks end here, so they never count as an empty word.
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (w.count < w.word.size()) w.word[w.count] = line.substr(start, i - start);
        ++w.count;
    }
    return w;
}

// The whole word must be a number: "12px" stops at the p and fails. from_chars also accepts "inf"
// and "nan", which isfinite turns away.
bool ReadNumber(std::string_view s, double& out) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// One line that is not blank or a comment: false with the fault in `why`.
bool ReadLine(std::string_view line, InputScriptEvent& e, std::string& why) {
    const Words w = Split(line);
    // There is a first word, since ParseInputScript skips blank lines before calling.
    const std::string_view frame = w.word[0];
    const char* end = frame.data() + frame.size();
    const auto r = std::from_chars(frame.data(), end, e.frame);
    if (r.ec == std::errc::result_out_of_range) {
        why = "frame " + std::string(frame) + " is too large";
        return false;
    }
    // from_chars takes no minus sign for an unsigned number, so "-3" arrives here as invalid.
    // Reading it again as a double only picks the message: "-3" is called negative, "-x" is no
    // frame number.
    if (r.ec != std::errc() || r.ptr != end) {
        double number = 0;
        why = frame.starts_with('-') && ReadNumber(frame, number)
                  ? "the frame cannot be negative: " + std::string(frame)
                  : Quoted(frame) + " is not a frame number (a whole number from 0)";
        return false;
    }
    if (w.count < 2) {
        why = "an event must follow the frame (" + std::string(kEventList) + ")";
        return false;
    }
    const EventForm* form = nullptr;
    for (const EventForm& s : kEvents)
        if (s.name == w.word[1]) form = &s;
    if (!form) {
        why = "unknown event " + Quoted(w.word[1]) + " (" + kEventList + ")";
        return false;
    }
    e.kind = form->kind;
    const size_t want = ArgCount(form->args);
    // Words after the frame and the event. For `5 down 10` the count is 3, so `got` is 1 against a
    // `want` of 2 and X and Y are reported as needed.
    const size_t got = w.count - 2;
    if (got < want) {
        why = std::string(form->name) + " needs " + ArgWords(form->args);
        return false;
    }
    if (got > want) {
        // The first surplus word stands right behind the wanted ones: in `5 quit now`, `want` is 0
        // and word 2, "now", is quoted.
        why = std::string(form->name) + (want == 0 ? " takes no arguments" : " takes " + std::string(ArgWords(form->args)) + " only") +
              ", not " + Quoted(w.word[2 + want]);
        return false;
    }
    if (form->args == Args::KeyName) {
        const std::optional<int> code = ScriptKeyCode(w.word[2]);
        if (!code) {
            why = "unknown key " + Quoted(w.word[2]) + " (" + kKeyList + ")";
            return false;
        }
        e.scancode = *code;
    } else if (form->args == Args::Point) {
        double* coords[] = {&e.point.x, &e.point.y};
        for (size_t k = 0; k < 2; ++k) {
            if (!ReadNumber(w.word[2 + k], *coords[k])) {
                why = std::string(k == 0 ? "X" : "Y") + " of " + std::string(form->name) + " is not a number: " + Quoted(w.word[2 + k]);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// On failure `out` keeps the events read before the fault, and `error` is set only then. Empty
// text succeeds with no events.
bool ParseInputScript(std::string_view text, InputScript& out, InputScriptError& error) {
    out.events.clear();
    int lineNo = 0;
    int lastLine = 0;
    uint64_t lastFrame = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        // Without a final newline this goes one past the end, which also ends the loop; a final
        // newline adds no extra line.
        pos = eol + 1;
        ++lineNo;
        // With CRLF endings the '\r' would otherwise stick to the last word and make it unknown.
        if (line.ends_with('\r')) line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        // '#' starts a comment only as the first visible character. Skipped lines have already
        // been counted, so error messages give the true line number.
        if (first == std::string_view::npos || line[first] == '#') continue;
        InputScriptEvent e;
        e.line = lineNo;
        std::string why;
        if (!ReadLine(line, e, why)) {
            error = {lineNo, why};
            return false;
        }
        // Equal frames are allowed, as several events may share one. A lastLine of 0 means that no
        // event has been read yet.
        if (lastLine > 0 && e.frame < lastFrame) {
            error = {lineNo, "frame " + std::to_string(e.frame) + " comes before frame " + std::to_string(lastFrame) +
                                 " of line " + std::to_string(lastLine) + " (frames never go backwards)"};
            return false;
        }
        lastLine = lineNo;
        lastFrame = e.frame;
        out.events.push_back(e);
    }
    return true;
}

std::optional<int> ScriptKeyCode(std::string_view name) {
    for (const KeyEntry& k : kKeys)
        if (k.name == name) return ScanCode(k.key);
    return std::nullopt;
}

const char* ScriptKeyName(int scancode) {
    // The back key has no name of its own, so reading the name back with ScriptKeyCode gives
    // escape's code.
    if (scancode == ScanCode(Key::AppBack)) scancode = ScanCode(Key::Escape);
    for (const KeyEntry& k : kKeys)
        if (ScanCode(k.key) == scancode) return k.name.data();
    return nullptr;
}

// What follows the frame: `12 down 5 6` gives `down 5 6`. Empty if the line has no space.
std::string_view InputScriptLine::Event() const {
    const std::string_view v = View();
    const size_t space = v.find(' ');
    return space == std::string_view::npos ? std::string_view{} : v.substr(space + 1);
}

InputScriptLine FormatInputScriptEvent(const InputScriptEvent& e) {
    InputScriptLine l;
    char* p = l.chars.data();
    char* const end = p + l.chars.size();
    p = std::to_chars(p, end, e.frame).ptr;
    const EventForm* form = FormOf(e.kind);
    const auto put = [&](std::string_view s) {
        // The extra 1 is for the space in front. A word that does not fit is left out whole, so
        // nothing is written past the array.
        if (static_cast<size_t>(end - p) < s.size() + 1) return;
        *p++ = ' ';
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    put(form->name);
    if (form->args == Args::KeyName) {
        const char* name = ScriptKeyName(e.scancode);
        // ReadLine would reject "?" as an unknown key; InputRecorder drops keys without a name
        // before they get here.
        put(name ? name : "?");
    } else if (form->args == Args::Point) {
        for (double v : {e.point.x, e.point.y}) {
            char number[32];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double, so a coordinate rounded to 12.3 appears as 12.3.
            const auto r = std::to_chars(number, number + sizeof number, v);
            put(std::string_view(number, static_cast<size_t>(r.ptr - number)));
        }
    }
    l.size = static_cast<size_t>(p - l.chars.data());
    return l;
}

}  // namespace eng
