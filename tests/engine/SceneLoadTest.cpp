/*
 * Tests scene loading, where a background thread parses and the frames stepped by the test move
 * the load on. Progress reads 0.9 once a scene is parsed, stays there while activation is held
 * back, and reaches 1 when a frame activates it. The fixture also collects trace lines, so a test
 * can check the stages a load went through. The last tests use their own registry, with a
 * component that names a template to be parsed along with its scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/Trace.h"
#include "tests/engine/TestWorld.h"
#include "tests/kit/WaitFor.h"

namespace {

// Static because the sink lambda captures nothing and so cannot reach the fixture. The lines
// outlive a test, which is why SetUp clears them.
std::vector<std::string>& TraceLines() {
    static std::vector<std::string> lines;
    return lines;
}

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        TraceLines().clear();
        eng::Trace::SetSink([](std::string_view l) { TraceLines().emplace_back(l); });
        eng::Trace::SetEnabled(true);
    }
    // Runs before the world member is destroyed, so tearing the world down adds no lines to the
    // list.
    void TearDown() override {
        eng::Trace::SetEnabled(false);
        eng::Trace::SetSink(nullptr);
    }
    // Frames until the background load has finished parsing.
    void WaitLoaded(const eng::SceneLoad& op) {
        // The wait has to step frames itself, as progress moves with them. A failed ASSERT leaves
        // only this helper; the calling test goes on.
        ASSERT_TRUE(test::WaitFor([&] { return op.Progress() >= 0.9f; }, [&] { world->Frame(0.01); }));
        world->Frame(0.01);
    }
    std::unique_ptr<eng::World> world = test::MakeWorld();
};

TEST_F(SceneLoading, ProgressMovesWithTheFramesNotTheLoadingThread) {
    // Waiting for loads (the fast mode), the frame a screen sees 0.9 is the first one after the
    // load began, however quickly or slowly the thread got there: runs replay frame for frame.
    world->Scenes().SetWaitForLoads(true);
    auto op = world->Scenes().LoadSceneAsync("Stage");
    op->SetAllowSceneActivation(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the thread has long finished
    // No frame has run since the load began, so the finished thread does not show yet.
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    world->Frame(0.01);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
}

TEST_F(SceneLoading, HoldsAtNineTenthsUntilActivationIsAllowed) {
    auto op = world->Scenes().LoadSceneAsync("Stage");
    op->SetAllowSceneActivation(false);
    WaitLoaded(*op);
    // Extra frames show that the load really holds and was not just one frame short of activating.
    test::Frames(*world, 5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(world->Find("Manager"), nullptr);

    op->SetAllowSceneActivation(true);
    world->Frame(0.01);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(world->ActiveScene().name, "Stage");
    eng::Node* manager = world->Find("/Manager");
    ASSERT_NE(manager, nullptr);
    // References across scene roots resolve.
    EXPECT_EQ(manager->GetComponent<test::Sample>()->target.Get(), world->Find("/Player/Sword"));
    EXPECT_EQ(manager->GetComponent<test::Sample>()->recorder.Get(), world->Find("Player")->GetComponent<test::Recorder>());
    ASSERT_NE(world->Find("Enemy1"), nullptr);

    // One line each for begin, ready and activated. The five held frames must not add a second
    // ready line.
    ASSERT_EQ(TraceLines().size(), 3u);
    EXPECT_EQ(TraceLines()[0], "0 scene_load_begin name=Stage");
    EXPECT_NE(TraceLines()[1].find(" scene_load_ready name=Stage progress=0.9"), std::string::npos);
    EXPECT_NE(TraceLines()[2].find(" scene_activated name=Stage"), std::string::npos);
}

TEST_F(SceneLoading, ContentErrorInTheBackgroundSurfacesOnTheMainThread) {
    auto op = world->Scenes().LoadSceneAsync("Broken");
    // The exception comes out of the helper, on the thread that steps the frames, where a caller
    // can catch it.
    EXPECT_THROW(WaitLoaded(*op), eng::ContentError);
}

TEST_F(SceneLoading, MissingSceneIsAContentError) {
    // A plain try block instead of EXPECT_THROW, because the message has to name the missing file
    // too.
    try {
        world->Scenes().LoadScene("NoSuchScene");
        FAIL();
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/NoSuchScene.json: file not found"), std::string::npos) << e.what();
    }
}

TEST_F(SceneLoading, LoadsActivateInTheOrderBegun) {
    world->Scenes().LoadScene("Stage");
    auto second = world->Scenes().LoadSceneAsync("Empty");
    world->Frame(0.01);
    EXPECT_EQ(world->ActiveScene().name, "Stage");
    WaitLoaded(*second);
    EXPECT_EQ(world->ActiveScene().name, "Empty");
    // Stage was active for a while, and its nodes went when Empty took its place.
    EXPECT_EQ(world->Find("Manager"), nullptr);
}

}  // namespace

namespace {

TEST(SceneLoadingSimulated, ActivatesOnTheNextFrameWhateverTheMachine) {
    auto world = test::MakeWorld();
    world->Scenes().SetWaitForLoads(true);
    auto op = world->Scenes().LoadSceneAsync("Stage");
    // A single frame is enough without polling, because with SetWaitForLoads(true) the frame waits
    // for the loading thread.
    world->Frame(1.0 / 60);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(world->GetTime().FrameCount(), 1u);
    EXPECT_NE(world->Find("Manager"), nullptr);
}

}  // namespace

namespace {

// Builds, as it wakes, a template chosen from what only the main thread may read; it names the
// template as its scene begins to load.
struct AreaBuilder : eng::Component {
    static inline std::string chosen = "templates/Enemy";
    // Static, as it runs when the load begins, before the scene has any AreaBuilder instance. That
    // is why the chosen name is static too.
    static void ScenePreload(eng::World&, std::vector<std::string>& templates) { templates.push_back(chosen); }
    bool parsedAhead = false;
    void Awake() override {
        eng::Resources& res = GetWorld().GetResources();
        // Must be asked before Load below, which could put the template in the cache itself.
        parsedAhead = res.IsCached<eng::Template>(chosen);
        GetWorld().Instantiate(*res.Load<eng::Template>(chosen));
    }
};

const eng::ComponentRegistry& BuildingRegistry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        reg.Add<test::Recorder>("Recorder");
        reg.Add<test::Sample>("Sample");
        reg.Add<AreaBuilder>("AreaBuilder");
        return reg;
    }();
    return r;
}

TEST(SceneLoadingAhead, TemplatesAComponentWillBuildAreParsedWithItsScene) {
    eng::World world(BuildingRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1});
    auto op = world.Scenes().LoadSceneAsync("Building");
    // Held back so that no builder has woken when the cache is checked: the template can only have
    // come from the preload, not from Awake.
    op->SetAllowSceneActivation(false);
    ASSERT_TRUE(test::WaitFor([&] { return op->Progress() >= 0.9f; }, [&] { world.Frame(0.01); }));
    ASSERT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_TRUE(world.GetResources().IsCached<eng::Template>("templates/Enemy"));
    world.Frame(0.01);
    EXPECT_FALSE(op->IsDone());

    op->SetAllowSceneActivation(true);
    world.Frame(0.01);
    ASSERT_TRUE(op->IsDone());
    auto* builder = world.Find("Builder")->GetComponent<AreaBuilder>();
    // Recorded during Awake, so it tells what the cache held at that moment, not what it holds
    // now.
    EXPECT_TRUE(builder->parsedAhead);
    EXPECT_NE(world.Find("Enemy"), nullptr);
}

TEST(SceneLoadingAhead, ASceneWithoutSuchAComponentLoadsNothingMore) {
    eng::World world(BuildingRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1});
    world.Scenes().LoadScene("Empty");
    world.Frame(0.01);
    EXPECT_EQ(world.ActiveScene().name, "Empty");
    // Registering AreaBuilder is not enough to parse its template; the scene being loaded has to
    // contain one.
    EXPECT_FALSE(world.GetResources().IsCached<eng::Template>("templates/Enemy"));
}

}  // namespace
