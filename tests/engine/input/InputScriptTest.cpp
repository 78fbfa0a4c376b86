/*
 * Checks the text form of input events and the scaling of their points to a window. The parser
 * turns text into a list of events or, at a bad line, into an error with a line number and a
 * message. The formatter goes the other way, and one test sends events through both. The last test
 * stands apart: it maps points of a 1136 × 640 reference screen to window pixels and back.
 */
#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "engine/input/Key.h"
#include "engine/input/ReferenceScreen.h"

namespace {

using Kind = eng::InputScriptEvent::Kind;
using eng::InputScriptEvent;

// Line numbers count comments and blank lines too: the first event stands on the third line of the
// text, so its line is 3, and quit gets 14.
TEST(InputScript, ReadsEveryEventSkippingCommentsAndBlankLines) {
    const char* text =
        "# a comment\n"
        "\n"
        "0 down 568 440\r\n"
        "  \t\n"
        "3\tmove  -2.5 1e2\n"
        "3 up 1135.75 639\n"
        "   # an indented comment\n"
        "10 key escape\n"
        "10 keydown space\n"
        "12 keyup up\n"
        "12 key f11\n"
        "20 focus-lost\n"
        "21 focus-gained\n"
        "99 quit";  // no line end at the end
    eng::InputScript s;
    eng::InputScriptError error;
    ASSERT_TRUE(eng::ParseInputScript(text, s, error)) << error.message;
    // Fields left out keep their defaults, so an event without a point or a key must come back
    // with those untouched.
    const std::vector<InputScriptEvent> expected{
        {.frame = 0, .kind = Kind::Down, .point = {568, 440}, .line = 3},
        {.frame = 3, .kind = Kind::Move, .point = {-2.5, 100}, .line = 5},
        {.frame = 3, .kind = Kind::Up, .point = {1135.75, 639}, .line = 6},
        {.frame = 10, .kind = Kind::Key, .scancode = eng::ScanCode(eng::Key::Escape), .line = 8},
        {.frame = 10, .kind = Kind::KeyDown, .scancode = eng::ScanCode(eng::Key::Space), .line = 9},
        {.frame = 12, .kind = Kind::KeyUp, .scancode = eng::ScanCode(eng::Key::Up), .line = 10},
        {.frame = 12, .kind = Kind::Key, .scancode = eng::ScanCode(eng::Key::F11), .line = 11},
        {.frame = 20, .kind = Kind::FocusLost, .line = 12},
        {.frame = 21, .kind = Kind::FocusGained, .line = 13},
        {.frame = 99, .kind = Kind::Quit, .line = 14},
    };
    EXPECT_EQ(s.events, expected);
}

TEST(InputScript, BadLinesAreToldWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"1 jump", 1, "unknown event \"jump\""},
        {"# fine\n1 down 5", 2, "down needs X and Y"},
        {"1 move", 1, "move needs X and Y"},
        {"1 down 5 6 7", 1, "down takes X and Y only, not \"7\""},
        {"1 up x 6", 1, "X of up is not a number: \"x\""},
        {"1 up 6 1,5", 1, "Y of up is not a number: \"1,5\""},
        {"1 move inf 2", 1, "X of move is not a number: \"inf\""},
        {"1 key", 1, "key needs a key name"},
        {"1 keydown Escape", 1, "unknown key \"Escape\""},
        {"1 keyup enter", 1, "unknown key \"enter\""},
        {"1 key space space", 1, "key takes a key name only, not \"space\""},
        {"1 quit now", 1, "quit takes no arguments, not \"now\""},
        {"1 focus-lost 3", 1, "focus-lost takes no arguments"},
        {"12", 1, "an event must follow the frame"},
        {"-4 quit", 1, "the frame cannot be negative: -4"},
        {"x quit", 1, "\"x\" is not a frame number"},
        {"2.5 quit", 1, "\"2.5\" is not a frame number"},
        {"99999999999999999999999 quit", 1, "frame 99999999999999999999999 is too large"},
        {"5 quit\n\n5 quit\n4 quit", 4, "frame 4 comes before frame 5 of line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::InputScript s;
        eng::InputScriptError error;
        ASSERT_FALSE(eng::ParseInputScript(c.text, s, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST(InputScript, FormattedLinesReadBackAsTheSameEvents) {
    // 236.66666666666666 comes back equal only if enough digits are written, 1e-7 would vanish in
    // a few fixed decimals, and the last frame is 2^64 - 1, the largest 64-bit unsigned number.
    const std::vector<InputScriptEvent> events{
        {.frame = 7, .kind = Kind::Down, .point = {568, 440}},
        {.frame = 7, .kind = Kind::Move, .point = {236.66666666666666, 0.1}},
        {.frame = 8, .kind = Kind::Up, .point = {-0.5, 1e-7}},
        {.frame = 9, .kind = Kind::Key, .scancode = eng::ScanCode(eng::Key::Escape)},
        {.frame = 9, .kind = Kind::KeyDown, .scancode = eng::ScanCode(eng::Key::Up)},
        {.frame = 18446744073709551615ull, .kind = Kind::KeyUp, .scancode = eng::ScanCode(eng::Key::F11)},
    };
    std::string text;
    for (const InputScriptEvent& e : events) text += std::string(eng::FormatInputScriptEvent(e).View()) + "\n";
    eng::InputScript s;
    eng::InputScriptError error;
    ASSERT_TRUE(eng::ParseInputScript(text, s, error)) << error.message;
    ASSERT_EQ(s.events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        InputScriptEvent e = s.events[i];
        e.line = 0;
        EXPECT_EQ(e, events[i]) << text;
    }
    EXPECT_EQ(eng::FormatInputScriptEvent(events[0]).View(), "7 down 568 440");
    EXPECT_EQ(eng::FormatInputScriptEvent(events[0]).Event(), "down 568 440");
    // The phones' back key has the name of escape, as it does the same.
    EXPECT_STREQ(eng::ScriptKeyName(eng::ScanCode(eng::Key::AppBack)), "escape");
    // A key without a script name gives null, not an empty string, so callers must test the result
    // before using it as text.
    EXPECT_EQ(eng::ScriptKeyName(eng::ScanCode(eng::Key::A)), nullptr);
}

TEST(ReferenceScreen, PointsLandAtTheSameSpotOfAnyWindow) {
    const eng::ReferenceScreen screen;
    // A 480 × 320 window (3:2, not the reference's shape): every spot at the same fraction.
    const eng::Vec2 small{480, 320};
    // Each axis has its own factor: 568 / 1136 × 480 = 240 and 440 / 640 × 320 = 220.
    EXPECT_EQ(screen.ToPixels({568, 440}, small), eng::Vec2(240, 220));
    EXPECT_EQ(screen.ToPixels({0, 0}, small), eng::Vec2(0, 0));
    EXPECT_EQ(screen.ToPixels({1136, 640}, small), eng::Vec2(480, 320));
    EXPECT_EQ(screen.ToPoints({240, 220}, small), (eng::ScreenPoint{568, 440}));
    // The reference window itself maps point for pixel; a degenerate one counts as the reference.
    EXPECT_EQ(screen.ToPixels({568.5, 3}, {1136, 640}), eng::Vec2(568.5f, 3));
    EXPECT_EQ(screen.ToPixels({568, 440}, {0, 0}), eng::Vec2(568, 440));
    // Pixels → points → pixels gives the same pixels on an odd size.
    const eng::Vec2 odd{777, 333};
    // Quarter steps are exact in floating point, so x reaches 777 itself after 3109 points. The
    // comparison allows no rounding error.
    for (float x = 0; x <= odd.x; x += 0.25f) {
        const eng::Vec2 p{x, odd.y - x / 3};
        ASSERT_EQ(screen.ToPixels(screen.ToPoints(p, odd), odd), p) << x;
    }
}

}  // namespace
