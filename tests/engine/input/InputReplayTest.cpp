/*
 * Feeds input to a world without a window and notes what the game would see after each frame.
 * Scripts are parsed and played into the input system, and recorded sessions are written as
 * scripts, parsed again and played into a second world. A replay counts as right when the
 * per-frame snapshots match, not when the raw events do. Events are injected before a frame is
 * run, and the recorder files them under the number of that frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "tests/engine/TestWorld.h"

namespace {

// What a frame of the game sees of the input.
struct Seen {
    // SeenBy fills these by position, so a change of order here must be made there too; swapped
    // flags would still compile.
    bool down, held, up, back, background;
    eng::Vec2 position;
    bool operator==(const Seen&) const = default;
};

// Lets GoogleTest print readable values when two snapshots differ.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{down " << s.down << " held " << s.held << " up " << s.up << " back " << s.back << " away "
              << s.background << " at " << s.position.x << "," << s.position.y << "}";
}

Seen SeenBy(const eng::InputSystem& i) {
    return {i.TouchDown(), i.TouchHeld(), i.TouchUp(), i.BackPressed(), i.InBackground(), i.TouchPosition()};
}

// A world with an input system fed by a script player, on an output of `output` pixels.
struct Rig {
    explicit Rig(eng::Vec2 output)
        : player(input, {.outputSize = [output] { return output; }}) {
        world->AddSystem(player);
        world->AddSystem(input);
    }
    // The order of the members matters: the player is built on the input system, so that comes
    // first, and the world, which was given both, is destroyed last.
    std::unique_ptr<eng::World> world = test::MakeWorld();
    eng::InputSystem input{{.systemEvents = false}};
    eng::InputScriptPlayer player;
};

eng::InputScript Parse(const std::string& text) {
    eng::InputScript s;
    eng::InputScriptError error;
    EXPECT_TRUE(eng::ParseInputScript(text, s, error)) << error.line << ": " << error.message << "\n" << text;
    return s;
}

TEST(InputScriptPlayer, EventsReachTheGameInTheFrameTheyName) {
    // Scripts use the 1136 by 640 points of the reference screen, so on this output 300 200 is
    // seen as 150, 100.
    Rig rig({568, 320});  // half the reference screen
    rig.player.Play(Parse("0 move 100 100\n2 down 200 100\n2 move 300 200\n4 up 300 200\n4 key escape\n6 focus-lost\n"
                          "7 focus-gained\n9 quit\n"));
    std::vector<Seen> seen;
    for (int f = 1; f <= 9; ++f) {
        rig.world->Frame(1.0 / 60);
        // Frame numbers start at 1, and the script's numbers refer to this count.
        ASSERT_EQ(rig.world->GetTime().FrameCount(), static_cast<uint64_t>(f));
        seen.push_back(SeenBy(rig.input));
    }
    const std::vector<Seen> expected{
        {false, false, false, false, false, {50, 50}},     // 1: frame 0's move comes with the first frame
        {true, true, false, false, false, {150, 100}},     // 2: only the frame's last position is seen
        {false, true, false, false, false, {150, 100}},
        {false, false, true, true, false, {150, 100}},     // 4: released, and the back key
        {false, false, false, false, false, {150, 100}},
        {false, false, false, false, true, {150, 100}},
        {false, false, false, false, false, {150, 100}},
        {false, false, false, false, false, {150, 100}},
        {false, false, false, false, false, {150, 100}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(rig.world->QuitRequested());
    EXPECT_TRUE(rig.player.Done());

    // A later script counts from an offset; frames already past come at once, after earlier events.
    rig.player.Play(Parse("3 key space\n"), 10);
    rig.player.Play(Parse("0 down 10 10\n"));
    rig.world->Frame(1.0 / 60);  // frame 10
    EXPECT_EQ(SeenBy(rig.input), (Seen{true, true, false, false, false, {5, 5}}));
    EXPECT_EQ(rig.player.Pending(), 1u);
    test::Frames(*rig.world, 3);  // frame 13: space down and up, the pointer still held
    // Space counts as a touch as well, but it joins one the pointer already holds, so neither a
    // new down nor an up is seen.
    EXPECT_EQ(SeenBy(rig.input), (Seen{false, true, false, false, false, {5, 5}}));
    EXPECT_TRUE(rig.player.Done());
}

// A session of raw events, one list of injections per frame.
using Step = std::function<void(eng::InputSystem&)>;
using Session = std::vector<std::vector<Step>>;

// Each case runs once with a recorder attached and once from the text it wrote, on separate rigs
// with the same output size.
TEST(InputRecorder, ARecordedSessionReplaysFrameForFrame) {
    using eng::Key;
    using eng::TouchSource;
    // The coordinates are captured by value, because the steps run long after these helpers have
    // returned.
    const auto press = [](float x, float y) { return [=](eng::InputSystem& i) { i.InjectPress({x, y}); }; };
    const auto release = [](float x, float y) { return [=](eng::InputSystem& i) { i.InjectRelease({x, y}); }; };
    const auto move = [](float x, float y) { return [=](eng::InputSystem& i) { i.InjectMove({x, y}); }; };
    const auto finger = [](int64_t id, bool down, float x, float y) {
        return [=](eng::InputSystem& i) {
            down ? i.InjectPress({x, y}, TouchSource::Finger, id) : i.InjectRelease({x, y}, TouchSource::Finger, id);
        };
    };
    const auto keyDown = [](Key k) { return [=](eng::InputSystem& i) { i.InjectKeyDown(k); }; };
    const auto keyUp = [](Key k) { return [=](eng::InputSystem& i) { i.InjectKeyUp(k); }; };
    const Step focusLost = [](eng::InputSystem& i) { i.InjectFocusLost(); };
    const Step focusGained = [](eng::InputSystem& i) { i.InjectFocusGained(); };
    const Step minimized = [](eng::InputSystem& i) { i.InjectMinimized(); };
    const Step restored = [](eng::InputSystem& i) { i.InjectRestored(); };
    const Step quit = [](eng::InputSystem& i) { i.InjectQuit(); };

    struct Case {
        const char* name;
        Session session;
        // Null leaves the text unchecked, and the case then rests on the replay alone.
        const char* recorded;  // the events written, without the header or the closing quit
    };
    const Case cases[] = {
        {"a mouse tap with moves, some within one frame",
         {{move(10, 10), move(11, 12)}, {press(100, 37)}, {move(120.5f, 40), move(776, 332)}, {}, {release(776, 332)},
          {press(5, 5), release(6, 6)}},
         // Points in the fewest decimals that land on the same pixels; one move a frame.
         "1 move 16.082368 23.063063\n2 down 146.20335 71.11111\n3 move 1134.538 638.0781\n"
         "5 up 1134.538 638.0781\n6 down 7.310167 9.60961\n6 up 8.772201 11.531531531531531\n"},
        {"two fingers and the mouse make one touch",
         {{finger(1, true, 50, 50)}, {finger(2, true, 60, 60)}, {finger(1, false, 70, 70)}, {press(80, 80)},
          {finger(2, false, 90, 90)}, {release(100, 100)}},
         nullptr},
        {"touch keys, the back key, the full-screen key and others",
         {{move(300, 200), keyDown(Key::Space)}, {keyDown(Key::Up)}, {keyUp(Key::Space), keyDown(Key::A)},
          {keyUp(Key::Up), keyDown(Key::Escape), keyUp(Key::Escape)}, {keyDown(Key::AppBack)}, {keyUp(Key::AppBack)},
          {keyDown(Key::F11), keyUp(Key::F11)}},
         nullptr},
        {"going away lets go and comes back once",
         {{press(10, 10)}, {focusLost, minimized}, {focusGained}, {restored, press(20, 20)}, {keyDown(Key::Space)},
          {minimized, focusLost, focusGained}, {restored}, {release(12, 12)}, {press(1, 1)}},
         nullptr},
        {"quit", {{press(1, 1)}, {quit}}, nullptr},
    };
    // Each axis has its own scale to script points, 1136/777 and 640/333, so a press at 100, 37 is
    // written as 146.20335 71.11111.
    const eng::Vec2 output{777, 333};  // not the reference screen's size or shape
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig original(output), replay(output);
        std::ostringstream text;
        std::vector<Seen> seenFirst;
        {
            eng::InputRecorder recorder(original.input, text, {.outputSize = [output] { return output; }});
            for (const auto& frame : c.session) {
                // A step injected here is seen by the frame that follows, which is why an inner
                // list stands for one frame.
                for (const Step& inject : frame) inject(original.input);
                original.world->Frame(1.0 / 60);
                seenFirst.push_back(SeenBy(original.input));
            }
            // Finish adds the closing quit under the last frame's number, so the replay knows how
            // long the session was even if nothing happened at its end.
            recorder.Finish(original.world->GetTime().FrameCount());
        }
        const std::string written = text.str();
        if (c.recorded) {
            EXPECT_EQ(written, c.recorded + std::to_string(c.session.size()) + " quit\n");
        }
        replay.player.Play(Parse(written));
        std::vector<Seen> seenAgain;
        for (size_t f = 0; f < c.session.size(); ++f) {
            // Checked before each frame, so a quit that comes too early fails here; together with
            // the check after the loop it pins the quit to the last frame.
            ASSERT_FALSE(replay.world->QuitRequested()) << written;
            replay.world->Frame(1.0 / 60);
            seenAgain.push_back(SeenBy(replay.input));
        }
        EXPECT_EQ(seenAgain, seenFirst) << written;
        EXPECT_TRUE(replay.world->QuitRequested()) << written;  // the replay stops where the session did
    }
}

TEST(InputRecorder, KeysAndFocusAreWrittenByName) {
    Rig rig({1136, 640});
    std::ostringstream text;
    eng::InputRecorder recorder(rig.input, text);
    // The back action has no name of its own in a script and is written as the escape key.
    rig.input.InjectBack();
    rig.input.InjectKeyDown(eng::Key::Space);
    rig.world->Frame(1.0 / 60);
    rig.input.InjectKeyUp(eng::Key::Space);
    rig.input.InjectKeyDown(eng::Key::Tab);  // nothing in the game reads it
    rig.input.InjectMinimized();
    // Minimising and losing focus in the same frame are one departure, so only one line is
    // written.
    rig.input.InjectFocusLost();
    rig.world->Frame(1.0 / 60);
    rig.input.InjectQuit();
    rig.world->Frame(1.0 / 60);
    // The session has already quit in frame 3, and Finish must not write a second quit for it.
    recorder.Finish(3);
    EXPECT_EQ(text.str(), "1 key escape\n1 keydown space\n2 keyup space\n2 focus-lost\n3 quit\n");
}

}  // namespace
