/*
 * Plays clips on real nodes and checks what comes out: posed transforms, sprites and colours,
 * operations called by events, and the errors raised for malformed content. The pose tests
 * instantiate a rig template, while the event tests build a node by hand with a recorder next to
 * its animator. Both advance the world by chosen frame lengths and then read the nodes or the
 * recorded calls. The bad-content tests load one broken fixture per case and match the text of the
 * exception.
 */
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "tests/engine/anim/AnimTestWorld.h"

namespace {

using animtest::AddAnimator;
using animtest::AnimTint;
using animtest::Listener;

// Members are initialised in declaration order, and each needs the ones above it: the world makes
// the rig, the log must already listen when the rig binds its curves, and the animator is looked
// up on the finished rig.
class ClipKeys : public ::testing::Test {
protected:
    std::unique_ptr<eng::World> world = animtest::MakeWorld();
    animtest::LogCapture log;  // before the rig binds
    eng::Node& rig = world->Instantiate(*world->GetResources().Load<eng::Template>("anim/Rig"));
    eng::Animator& anim = *rig.GetComponent<eng::Animator>();

    // The path must exist in the rig, since the result of Find is dereferenced unchecked.
    eng::Node& At(const char* path) { return *rig.Find(path); }
    eng::Color TintOf(const char* path) { return At(path).GetComponent<AnimTint>()->color; }
    // A renderer with no sprite gives "", so a missing sprite shows up as a failed comparison
    // instead of a null dereference.
    std::string SpriteOf(const char* path) {
        const auto* r = At(path).GetComponent<eng::SpriteRenderer>();
        return r->sprite ? r->sprite->Name() : "";
    }
};

void ExpectVec(const eng::Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

void ExpectColor(const eng::Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
    EXPECT_NEAR(c.a, a, 1e-4f);
}

// The expected values follow from the last keys: the arm ends at (2, 4, 1), so a quarter of the
// way gives (0.5, 1, 0.25) and three quarters (1.5, 3, 0.75). The clip lasts 1 s, so seconds and
// normalised time are the same number here.
TEST_F(ClipKeys, PoseTheChildNodesAtThePlayhead) {
    world->Frame(0.25);
    ExpectVec(At("Arm").LocalPosition(), 0.5f, 1, 0.25f);  // [0, 0] is z 0
    EXPECT_NEAR(At("Arm/Hand").LocalZDegrees(), 22.5f, 1e-3f);
    ExpectVec(At("Body").LocalScale(), 1.5f, 1.5f, 1.5f);
    EXPECT_EQ(SpriteOf("Body"), "anim/sprites/A");
    EXPECT_TRUE(At("Light").ActiveSelf());
    ExpectColor(TintOf("Tint"), 0.25f, 0.25f, 0.25f, 0.25f);
    ExpectColor(TintOf("Glow"), 0.2f, 0.4f, 0.6f, 0.75f);  // alpha only
    EXPECT_FLOAT_EQ(At("Hat").LocalPosition().y, 1);         // constant: holds until the next key
    EXPECT_NEAR(rig.LocalPosition().x, 1.25f, 1e-4f);        // "" is the animator's node; keys by frame

    anim.Play("Pose", 0.5f);  // from the middle of the clip
    world->Frame(0.25);
    // 0.5 from Play plus 0.25 s of a 1 s clip.
    EXPECT_NEAR(anim.NormalizedTime(), 0.75f, 1e-5f);
    ExpectVec(At("Arm").LocalPosition(), 1.5f, 3, 0.75f);
    EXPECT_NEAR(At("Arm/Hand").LocalZDegrees(), 67.5f, 1e-3f);
    EXPECT_EQ(SpriteOf("Body"), "anim/sprites/B");
    EXPECT_FALSE(At("Light").ActiveSelf());
    ExpectColor(TintOf("Tint"), 0.75f, 0.75f, 0.75f, 0.75f);
    EXPECT_FLOAT_EQ(At("Hat").LocalPosition().y, 2);

    // The playhead goes from 0.75 to 1.05.
    world->Frame(0.3);  // past the end of a clip that does not loop: the last keys hold
    ExpectVec(At("Arm").LocalPosition(), 2, 4, 1);
    EXPECT_NEAR(rig.LocalPosition().x, 5, 1e-4f);

    // The light was off at 0.75, so finding it on after the restart shows that the early key is
    // applied again, not merely left over.
    anim.Play("Pose");
    world->Frame(0.1);
    EXPECT_TRUE(At("Light").ActiveSelf());  // switched back on by its key
}

TEST_F(ClipKeys, CurvesThatFindNothingAreLoggedAtBindAndSkipped) {
    EXPECT_TRUE(log.Has("keys \"Missing/Path\", which names no node"));
    EXPECT_TRUE(log.Has("keys a colour of \"Plain\", which has no colour target"));
    // Counting every captured line, not just the two messages above, makes any new line during the
    // frames fail the test.
    const size_t lines = animtest::LogCapture::Lines().size();
    world->Frame(0.25);
    world->Frame(0.25);
    EXPECT_EQ(animtest::LogCapture::Lines().size(), lines);  // not again every frame
}

class ClipEvents : public ::testing::Test {
protected:
    std::unique_ptr<eng::World> world = animtest::MakeWorld();
    eng::Node& node = world->CreateNode("Drummer");
    Listener& listener = node.AddComponent<Listener>();
    eng::Animator& anim = AddAnimator(node, "anim/Beats");
    using Calls = std::vector<std::string>;
};

// 40 frames end 0.167 s into the second pass, after Count at 0.125 but before Weigh at 0.21. 30
// more end at the same place in the third pass, so the second list starts with the Weigh still
// owed. The recorder is cleared in between, so a repeated event would show.
TEST_F(ClipEvents, FireOncePerPassIncludingOnLoopWrap) {
    // Beat loops every 0.5 s: Mark at 0, Count at 0.125, Weigh at 0.21 (listed out of order).
    test::Frames(*world, 40);  // 0.67 s
    EXPECT_EQ(listener.calls, (Calls{"Mark start", "Count 7", "Weigh 1.500000", "Mark start", "Count 7"}));
    listener.calls.clear();
    test::Frames(*world, 30);  // to 1.17 s
    EXPECT_EQ(listener.calls, (Calls{"Weigh 1.500000", "Mark start", "Count 7"}));
}

TEST_F(ClipEvents, LongFramesFireEveryPassTheyCover) {
    world->Frame(0.3);
    world->Frame(0.3);  // to 0.6 s: across the wrap
    EXPECT_EQ(listener.calls, (Calls{"Mark start", "Count 7", "Weigh 1.500000", "Mark start"}));
}

// 0.25 of the 0.5 s loop is 0.125 s. The start point itself counts as reached, but the Mark at 0
// before it does not. One frame ends at about 0.142 s, short of Weigh.
TEST_F(ClipEvents, AStateEnteredMidClipFiresTheEventAtItsStartPoint) {
    anim.Play("Loop", 0.25f);  // exactly at Count
    world->Frame(1.0 / 60);
    EXPECT_EQ(listener.calls, (Calls{"Count 7"}));
}

TEST_F(ClipEvents, AClipThatDoesNotLoopFiresItsEventsOnce) {
    anim.Play("Once");  // Ping at 0.1, Done at its end, 0.3
    test::Frames(*world, 60);
    EXPECT_EQ(listener.calls, (Calls{"Ping", "Done"}));
    EXPECT_TRUE(anim.IsInState("Once"));
    // Normalised time keeps counting after the last key: 1 s over a 0.3 s clip is about 3.3.
    EXPECT_GT(anim.NormalizedTime(), 1);
}

// Count reaches both components, so the call is recorded and the state is switched. The same frame
// would have gone on to Weigh at 0.21, which must be dropped with the old state. The next 0.15 s
// pass Ping at 0.1 but not Done at 0.3.
TEST_F(ClipEvents, AStateSwitchedByAnEventStopsTheOldStatesEvents) {
    node.AddComponent<animtest::Switcher>();  // plays "Once" on Count
    world->Frame(0.3);
    EXPECT_EQ(listener.calls, (Calls{"Mark start", "Count 7"}));  // no Weigh, no second Mark
    EXPECT_TRUE(anim.IsInState("Once"));
    world->Frame(0.15);
    EXPECT_EQ(listener.calls.back(), "Ping");
}

struct BadFile {
    const char* file;
    bool clip;             // an AnimationClip, else an AnimatorController
    const char* jsonPath;  // expected in the message after the file name
    const char* words;
};

class BadAnimationContent : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadAnimationContent, NamesTheFileAndTheJsonPath) {
    auto world = animtest::MakeWorld();
    const BadFile& c = GetParam();
    try {
        if (c.clip) world->GetResources().Load<eng::AnimationClip>(c.file);
        else world->GetResources().Load<eng::AnimatorController>(c.file);
        // Reached only if the load succeeds. An exception of another type is not caught below and
        // fails the test through GoogleTest.
        FAIL() << "no error for " << c.file;
    } catch (const eng::ContentError& e) {
        const std::string msg = e.what();
        // The colon after the path makes the match exact at its end: "$.transitions[0]:" is not
        // found in a message about "$.transitions[0].to:".
        EXPECT_NE(msg.find(std::string(c.file) + ".json: " + c.jsonPath + ":"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.words), std::string::npos) << msg;
    }
}

// Test names may not contain slashes, so only the part after the last one is used:
// "anim/bad/clips/KeysOutOfOrder" becomes "KeysOutOfOrder". Names must be unique in the suite, so
// two cases can't share a last part, even from different folders.
std::string BadFileName(const ::testing::TestParamInfo<BadFile>& info) {
    const std::string f = info.param.file;
    return f.substr(f.rfind('/') + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Animator, BadAnimationContent,
    ::testing::Values(
        BadFile{"anim/bad/UnknownState", false, "$.transitions[0].to", "no state is named \"Nowhere\""},
        BadFile{"anim/bad/WrongMode", false, "$.transitions[0].conditions[0].mode", "a float parameter takes \"Greater\""},
        BadFile{"anim/bad/NoCondition", false, "$.transitions[0]", "needs \"conditions\", an \"exitTime\" or both"},
        BadFile{"anim/bad/StateTypo", false, "$.states[0].sped", "unknown key of a state"},
        BadFile{"anim/bad/IntSpeedParameter", false, "$.states[0].speedParameter", "no float parameter is named \"hits\""},
        // The controller's error carries the clip's own file and path.
        BadFile{"anim/bad/BadClip", false, "$.states[0].clip",
                "anim/bad/clips/WrongValue.json: $.curves[0].keys[1].value: expected a number, found a string"},
        BadFile{"anim/bad/clips/UnknownProperty", true, "$.curves[0].property", "unknown property \"positon\""},
        BadFile{"anim/bad/clips/KeysOutOfOrder", true, "$.curves[0].keys[1].time", "keys must be in time order"}),
    BadFileName);

}  // namespace
