/*
 * Drives an animator's state machine and checks which state it is in, how far its playhead has
 * gone and what happens to its parameters. Most tests use one fixture controller, set parameters
 * or call Play, step whole frames and read the state back. Parameters are weighed when a frame
 * runs, whereas Play and re-enabling the node take effect at once. Normalised time is seconds
 * played over clip length, so one 0.1 s frame adds 0.4 in a 0.25 s clip.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "tests/engine/anim/AnimTestWorld.h"

namespace {

using animtest::AddAnimator;

// Tenth-of-a-second frames: the fixture clips' lengths (0.25, 1) never fall on a frame boundary.
constexpr double kFrame = 0.1;

class AnimatorStates : public ::testing::Test {
protected:
    std::unique_ptr<eng::World> world = animtest::MakeWorld();
    eng::Animator& anim = AddAnimator(world->CreateNode("Girl"), "anim/Locomotion");

    // Hides the frame length, so that the counts in the tests are tenths of a second.
    void Frames(int n) { test::Frames(*world, n, kFrame); }
};

TEST_F(AnimatorStates, StartsInTheDefaultStateWithDefaultValues) {
    EXPECT_EQ(anim.CurrentStateName(), "Idle");  // not the first state of the file
    EXPECT_TRUE(anim.GetBool("grounded"));
    EXPECT_EQ(anim.GetInteger("hp"), 3);
    Frames(3);
    EXPECT_TRUE(anim.IsInState("Idle"));
    // Three frames of 0.1 s in a clip of 1 s.
    EXPECT_NEAR(anim.NormalizedTime(), 0.3f, 1e-5f);
}

struct ConditionCase {
    const char* name;
    // Runs on the fresh animator before its first frame, so the default state is the one being
    // left.
    std::function<void(eng::Animator&)> set;
    const char* state;  // after one frame
};

// The fixture is already a testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class Conditions : public AnimatorStates, public ::testing::WithParamInterface<ConditionCase> {};

// A single frame is stepped, so the state read is the one reached by the first transition taken,
// before the new state could lead on to another.
TEST_P(Conditions, TakeTheFirstTransitionWhoseConditionsHold) {
    GetParam().set(anim);
    Frames(1);
    EXPECT_EQ(anim.CurrentStateName(), GetParam().state);
}

std::string ConditionName(const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.name; }

// The pairs pin the limits: mode 6 leads to Dizzy and 5 does not, so Greater is strict. A speed of
// 0.5 lies between the two float conditions and stays in Idle.
INSTANTIATE_TEST_SUITE_P(
    Animator, Conditions,
    ::testing::Values(
        ConditionCase{"FloatGreater", [](eng::Animator& a) { a.SetFloat("speed", 1); }, "Walk"},
        ConditionCase{"FloatLess", [](eng::Animator& a) { a.SetFloat("speed", -1); }, "Crouch"},
        ConditionCase{"FloatBetween", [](eng::Animator& a) { a.SetFloat("speed", 0.5f); }, "Idle"},
        ConditionCase{"BoolFalse", [](eng::Animator& a) { a.SetBool("grounded", false); }, "Fall"},
        ConditionCase{"IntEquals", [](eng::Animator& a) { a.SetInteger("mode", 2); }, "Taunt"},
        ConditionCase{"IntGreater", [](eng::Animator& a) { a.SetInteger("mode", 6); }, "Dizzy"},
        ConditionCase{"IntNeither", [](eng::Animator& a) { a.SetInteger("mode", 5); }, "Idle"},
        // hp 0 also differs from 3: the earlier transition (Dead) wins.
        ConditionCase{"IntLess", [](eng::Animator& a) { a.SetInteger("hp", 0); }, "Dead"},
        ConditionCase{"IntNotEquals", [](eng::Animator& a) { a.SetInteger("hp", 4); }, "Guard"},
        ConditionCase{"Trigger", [](eng::Animator& a) { a.SetTrigger("jump"); }, "Jump"},
        ConditionCase{"ResetTrigger", [](eng::Animator& a) { a.SetTrigger("jump"); a.ResetTrigger("jump"); }, "Idle"}),
    ConditionName);

// The first frame enters Jump with its playhead at 0. Two more reach 0.8 and the third 1.2, which
// passes the exit time. The last three frames would jump again if the trigger were still set.
TEST_F(AnimatorStates, TriggerIsConsumedOnceByTheTransitionThatUsesIt) {
    anim.SetTrigger("jump");
    Frames(1);
    ASSERT_TRUE(anim.IsInState("Jump"));
    EXPECT_FALSE(anim.GetTrigger("jump"));
    Frames(2);  // 0.2 s of a 0.25 s clip
    EXPECT_TRUE(anim.IsInState("Jump"));
    Frames(1);  // exit time 1 reached
    EXPECT_TRUE(anim.IsInState("Idle"));
    Frames(3);
    EXPECT_TRUE(anim.IsInState("Idle"));
}

// Setting a trigger that the current state never tests must not lose it. It survives the way
// through Fall and is cleared only when the transition back to Idle is taken, which needs both
// land and grounded.
TEST_F(AnimatorStates, TriggerStaysSetUntilATransitionUsesIt) {
    anim.SetTrigger("land");  // only Fall -> Idle tests it
    Frames(2);
    EXPECT_TRUE(anim.GetTrigger("land"));
    anim.SetBool("grounded", false);
    Frames(1);
    ASSERT_TRUE(anim.IsInState("Fall"));
    Frames(1);  // land is set, grounded is not: all conditions must hold
    EXPECT_TRUE(anim.IsInState("Fall"));
    anim.SetBool("grounded", true);
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_FALSE(anim.GetTrigger("land"));
}

TEST_F(AnimatorStates, AnyStateTransitionsComeFirstAndDoNotRestartTheirTarget) {
    anim.SetFloat("speed", 1);
    Frames(1);
    ASSERT_TRUE(anim.IsInState("Walk"));
    // A speed of 1 would send Idle on to Walk, so it is put back before the Idle steps below.
    anim.SetFloat("speed", 0);
    anim.SetTrigger("hit");
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Hurt"));  // from a state with no transition of its own to Hurt

    anim.Play("Idle");
    anim.SetTrigger("jump");
    anim.SetTrigger("hit");
    Frames(1);
    ASSERT_TRUE(anim.IsInState("Hurt"));  // before Idle's own transition to Jump
    EXPECT_TRUE(anim.GetTrigger("jump"));  // not used by the transition taken
    // Takes Hurt to 0.4, so that a restart by the next hit would show as a smaller time than 0.8.
    Frames(1);
    anim.SetTrigger("hit");
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Hurt"));
    EXPECT_NEAR(anim.NormalizedTime(), 0.8f, 1e-5f);  // 0.2 s into 0.25 s: not re-entered
    // A hit still set would send the animator straight back to Hurt once it had left.
    anim.ResetTrigger("hit");
    // The playhead reaches 1.2 and Hurt ends. Idle is still the state after this frame although
    // jump is waiting: that transition is taken in the next one.
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Idle"));
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Jump"));  // the jump trigger waited
}

// The exit point recurs at 0.5, 1.5 and so on, and is taken only in a frame that crosses it with
// the conditions met. The frame from 0.8 to 1.2 crosses none.
TEST_F(AnimatorStates, LoopingExitTimeWaitsForTheNextPassWhenConditionsCameLate) {
    anim.Play("Spin");  // 0.25 s loop, exit time 0.5 with "stop"
    Frames(2);          // normalised 0.8: 0.5 went by with stop unset
    anim.SetBool("stop", true);
    Frames(1);  // 1.2
    EXPECT_TRUE(anim.IsInState("Spin"));
    Frames(1);  // 1.6: passed 1.5
    EXPECT_TRUE(anim.IsInState("Idle"));
}

// The state changes inside Play, before any frame. From 0.5 one frame gives 0.9 and the next 1.3,
// past the exit time.
TEST_F(AnimatorStates, PlayStartsAStateAtANormalisedTime) {
    anim.Play("Hurt", 0.5f);
    EXPECT_TRUE(anim.IsInState("Hurt"));
    EXPECT_NEAR(anim.NormalizedTime(), 0.5f, 1e-6f);
    Frames(1);
    EXPECT_NEAR(anim.NormalizedTime(), 0.9f, 1e-5f);
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Idle"));
}

// Double speed turns 0.4 per frame into 0.8. A negative speed holds the playhead and does not run
// it backwards.
TEST_F(AnimatorStates, SpeedScalesThePlayhead) {
    anim.SetSpeed(2);
    anim.Play("Spin");
    Frames(1);
    EXPECT_NEAR(anim.NormalizedTime(), 0.8f, 1e-5f);
    anim.SetSpeed(-1);  // taken as 0
    Frames(1);
    EXPECT_NEAR(anim.NormalizedTime(), 0.8f, 1e-5f);
}

TEST_F(AnimatorStates, ASpeedParameterScalesOnlyTheStatesThatNameIt) {
    const auto j = nlohmann::json::parse(R"({
      "parameters": [ { "name": "rate", "type": "float", "default": 1 } ],
      "states": [ { "name": "Swing", "clip": "anim/clips/Spin", "speedParameter": "rate" },
                  { "name": "Rest", "clip": "anim/clips/Spin" } ] })");
    // The JSON names no default state, and Swing, the first listed, is the one that starts. The
    // rate is set afterwards because the parameter comes from this controller.
    anim.SetController({"test/Rated", eng::AnimatorController::FromJson(j, "Rated.json", world->GetResources())});
    anim.SetFloat("rate", 1.5f);
    Frames(1);
    // 0.4 per frame times 1.5. Rest, which names no parameter, gets the plain 0.4 below.
    EXPECT_NEAR(anim.NormalizedTime(), 0.6f, 1e-5f);
    anim.Play("Rest");
    Frames(1);
    EXPECT_NEAR(anim.NormalizedTime(), 0.4f, 1e-5f);
    anim.Play("Swing");
    anim.SetFloat("rate", -2);  // taken as 0
    Frames(1);
    EXPECT_NEAR(anim.NormalizedTime(), 0, 1e-5f);
}

// Three frames of 0.1 s give 1.2 in a 0.25 s loop for the unscaled animator. The hit set during
// the freeze is kept and acts in the first frame after time runs again.
TEST_F(AnimatorStates, TimeScaleZeroFreezesAScaledAnimatorButNotAnUnscaledOne) {
    eng::Animator& ui = AddAnimator(world->CreateNode("Menu"), "anim/Locomotion");
    ui.updateMode = eng::AnimatorUpdateMode::Unscaled;
    anim.Play("Spin");
    ui.Play("Spin");
    world->GetTime().timeScale = 0;
    anim.SetTrigger("hit");
    Frames(3);
    EXPECT_TRUE(anim.IsInState("Spin"));  // no transition either
    EXPECT_FLOAT_EQ(anim.NormalizedTime(), 0);
    EXPECT_NEAR(ui.NormalizedTime(), 1.2f, 1e-5f);
    world->GetTime().timeScale = 1;
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Hurt"));
}

// Read without a frame in between, so the reset belongs to the activation itself. Had mode stayed
// 2, the next frame would lead back to Taunt.
TEST_F(AnimatorStates, EnablingAgainStartsOver) {
    anim.SetInteger("mode", 2);
    Frames(1);
    ASSERT_TRUE(anim.IsInState("Taunt"));
    anim.GetNode().SetActive(false);
    anim.GetNode().SetActive(true);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_EQ(anim.GetInteger("mode"), 0);
}

// The capture starts after the fixture is built, so it holds only lines from these calls. The
// mistyped write to hp must leave 3 in place, and an unknown integer reads as 0.
TEST_F(AnimatorStates, UnknownNamesAreLoggedNotFatal) {
    animtest::LogCapture log;
    anim.SetFloat("sped", 1);
    anim.SetFloat("hp", 1);  // an int
    anim.Play("Nowhere");
    EXPECT_EQ(anim.GetInteger("nothing"), 0);
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_EQ(anim.GetInteger("hp"), 3);
    EXPECT_TRUE(log.Has("no parameter 'sped'"));
    EXPECT_TRUE(log.Has("'hp' is int, not float"));
    EXPECT_TRUE(log.Has("no state 'Nowhere'"));
}

}  // namespace
