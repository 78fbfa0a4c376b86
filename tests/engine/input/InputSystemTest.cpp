/*
 * Drives an input system inside a test world and checks what game code would read from it.
 * Injected events wait until the next frame, which turns them into touch and back-key state, pause
 * and resume calls, listener calls or a quit request. The tests therefore follow one order:
 * inject, run a frame, then read. Touch and back presses are edges that last one frame, while held
 * and background states stay until an event ends them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/InputSystem.h"
#include "tests/engine/TestWorld.h"

namespace {

using test::CallLog;
using Lines = std::vector<std::string>;

struct Touch {
    bool down, held, up;
    bool operator==(const Touch&) const = default;
};

// Lets a failed comparison print the three flags by name, as 0 or 1.
std::ostream& operator<<(std::ostream& os, const Touch& t) {
    return os << "{down " << t.down << ", held " << t.held << ", up " << t.up << "}";
}

class InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        world->AddSystem(input);
        // The log is shared by all tests of the process, so lines left by an earlier one must go
        // first.
        CallLog::Clear();
    }
    void Frame() { world->Frame(1.0 / 60); }
    Touch State() const { return {input.TouchDown(), input.TouchHeld(), input.TouchUp()}; }
    // Keeps the order of the calls but drops the other lines in the log, so tests can compare
    // exact lists without depending on updates or other callbacks.
    Lines PauseLines() const {
        Lines out;
        for (const std::string& l : CallLog::Lines())
            if (l.ends_with(":Pause") || l.ends_with(":Resume")) out.push_back(l);
        return out;
    }

    std::unique_ptr<eng::World> world = test::MakeWorld();
    eng::InputSystem input{{.systemEvents = false}};
};

TEST_F(InputSystemTest, TouchGoesDownIsHeldAndComesUpAcrossFrames) {
    input.InjectPress({100, 50});
    EXPECT_EQ(State(), (Touch{false, false, false}));  // nothing before the next frame
    Frame();
    EXPECT_EQ(State(), (Touch{true, true, false}));
    EXPECT_EQ(input.TouchPosition(), eng::Vec2(100, 50));
    input.InjectMove({120, 60});
    Frame();
    EXPECT_EQ(State(), (Touch{false, true, false}));
    EXPECT_EQ(input.TouchPosition(), eng::Vec2(120, 60));
    input.InjectRelease({130, 70});
    Frame();
    EXPECT_EQ(State(), (Touch{false, false, true}));
    EXPECT_EQ(input.TouchPosition(), eng::Vec2(130, 70));
    Frame();
    EXPECT_EQ(State(), (Touch{false, false, false}));

    // A tap shorter than a frame is still seen going down and up.
    input.InjectPress({1, 2});
    // Both edges show in the same frame, but held is false because it tells the state after all
    // events of the frame.
    input.InjectRelease({1, 2});
    Frame();
    EXPECT_EQ(State(), (Touch{true, false, true}));
}

// The touch goes down with the first source and up with the last one to let go; sources that join
// or leave in between change nothing.
TEST_F(InputSystemTest, OverlappingSourcesMakeOneTouch) {
    using Step = std::function<void(eng::InputSystem&)>;
    struct Scenario {
        const char* name;
        std::vector<std::pair<Step, Touch>> steps;  // one frame each
    };
    const auto mouseDown = [](eng::InputSystem& i) { i.InjectPress({10, 10}); };
    const auto mouseUp = [](eng::InputSystem& i) { i.InjectRelease({10, 10}); };
    const auto finger = [](int64_t id, bool down) {
        // Captures by value, since the step runs long after this call's id and down are gone.
        return [=](eng::InputSystem& i) {
            if (down) i.InjectPress({20, 20}, eng::TouchSource::Finger, id);
            else i.InjectRelease({20, 20}, eng::TouchSource::Finger, id);
        };
    };
    const auto key = [](eng::Key k, bool down) {
        return [=](eng::InputSystem& i) { down ? i.InjectKeyDown(k) : i.InjectKeyUp(k); };
    };
    const Touch downNow{true, true, false}, holding{false, true, false}, upNow{false, false, true};
    // In the last scenario finger 4 was never pressed, so its release leaves finger 3 holding, and
    // the second release of finger 3 gives no second up.
    const Scenario scenarios[] = {
        {"mouse then space", {{mouseDown, downNow}, {key(eng::Key::Space, true), holding},
                              {mouseUp, holding}, {key(eng::Key::Space, false), upNow}}},
        {"two fingers", {{finger(1, true), downNow}, {finger(2, true), holding},
                         {finger(1, false), holding}, {finger(2, false), upNow}}},
        {"up key, finger, mouse", {{key(eng::Key::Up, true), downNow}, {finger(5, true), holding},
                                   {mouseDown, holding}, {key(eng::Key::Up, false), holding},
                                   {finger(5, false), holding}, {mouseUp, upNow}}},
        {"a finger released twice", {{finger(3, true), downNow}, {finger(4, false), holding},
                                     {finger(3, false), upNow}, {finger(3, false), Touch{false, false, false}}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        for (size_t k = 0; k < s.steps.size(); ++k) {
            s.steps[k].first(input);
            Frame();
            EXPECT_EQ(State(), s.steps[k].second) << "step " << k;
        }
        // The scenarios share one input system. This idle frame clears the up edge, and the check
        // stops the test if a source is still held, which would spoil the next scenario.
        Frame();
        ASSERT_FALSE(input.TouchHeld());
    }
}

TEST_F(InputSystemTest, KeysKeepThePointerPosition) {
    input.InjectMove({300, 200});
    // A key has no position of its own, so its touch appears where the pointer last moved, even
    // though no button was pressed there.
    input.InjectKeyDown(eng::Key::Space);
    Frame();
    EXPECT_TRUE(input.TouchDown());
    EXPECT_EQ(input.TouchPosition(), eng::Vec2(300, 200));
}

TEST_F(InputSystemTest, BackKeyIsPressedForOneFrame) {
    for (eng::Key k : {eng::Key::Escape, eng::Key::AppBack}) {
        input.InjectKeyDown(k);
        Frame();
        EXPECT_TRUE(input.BackPressed());
        EXPECT_FALSE(input.TouchHeld());
        input.InjectKeyUp(k);
        Frame();
        EXPECT_FALSE(input.BackPressed());
    }
    // A back press injected this way needs no release: the next frame clears it, and the space key
    // pressed in that frame does not count as back.
    input.InjectBack();
    Frame();
    EXPECT_TRUE(input.BackPressed());
    input.InjectKeyDown(eng::Key::Space);
    Frame();
    EXPECT_FALSE(input.BackPressed());
}

TEST_F(InputSystemTest, LeavingAndReturningPauseAndResumeOnce) {
    eng::Node& n = world->CreateNode("n");
    // Must be set before the recorder is added, which takes it as the prefix of its log lines.
    CallLog::NextLabel() = "x";
    n.AddComponent<test::Recorder>();
    Frame();

    input.InjectPress({5, 5});
    Frame();
    // Three reasons to leave in one frame still make a single pause.
    input.InjectFocusLost();
    input.InjectFocusLost();
    input.InjectMinimized();
    Frame();
    EXPECT_EQ(PauseLines(), Lines{"x:Pause"});
    EXPECT_TRUE(input.InBackground());
    EXPECT_EQ(State(), (Touch{false, false, true}));  // the touch is let go

    // Focus and minimising are tracked apart: regaining focus is not enough to resume while the
    // window is still minimised.
    input.InjectFocusGained();  // still minimised
    Frame();
    EXPECT_EQ(PauseLines(), Lines{"x:Pause"});
    input.InjectRestored();
    input.InjectFocusGained();
    Frame();
    EXPECT_EQ(PauseLines(), (Lines{"x:Pause", "x:Resume"}));
    EXPECT_FALSE(input.InBackground());

    // Leaving and returning within one frame still gives both calls, so the events are handled one
    // by one; comparing only the states at the frame's ends would miss this.
    input.InjectFocusLost();
    input.InjectFocusGained();
    Frame();
    EXPECT_EQ(PauseLines(), (Lines{"x:Pause", "x:Resume", "x:Pause", "x:Resume"}));
}

TEST_F(InputSystemTest, ListenersHearResizesAndKeyPresses) {
    struct Listener : eng::WindowEventListener {
        std::vector<std::string> heard;
        void OnResize(int w, int h) override { heard.push_back(std::to_string(w) + "x" + std::to_string(h)); }
        void OnKey(int scancode) override { heard.push_back("key " + std::to_string(scancode)); }
    } a, b;
    input.AddListener(a);
    input.AddListener(b);
    // A second entry for the same listener would make it hear each event twice and fail the
    // comparison below.
    input.AddListener(a);  // once only
    input.InjectResize(800, 450);
    input.InjectKeyDown(eng::Key::F11);
    input.InjectKeyUp(eng::Key::F11);
    Frame();
    // 68 is the scan code of F11. Its release adds no entry, as listeners hear presses only.
    const std::vector<std::string> expected{"800x450", "key 68"};
    EXPECT_EQ(a.heard, expected);
    EXPECT_EQ(b.heard, expected);

    input.RemoveListener(a);
    input.InjectResize(640, 360);
    Frame();
    EXPECT_EQ(a.heard, expected);
    EXPECT_EQ(b.heard.back(), "640x360");
}

TEST_F(InputSystemTest, QuitEventAsksTheWorldToQuit) {
    // A plain frame first shows that running the world does not itself request a quit.
    Frame();
    EXPECT_FALSE(world->QuitRequested());
    input.InjectQuit();
    Frame();
    EXPECT_TRUE(world->QuitRequested());
}

}  // namespace
