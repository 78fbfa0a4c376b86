/*
 * Checks the scrolling parts of a run: moving objects, the tiled strip, the texture-offset layers
 * and the manager that stops and starts those layers. They take their pace from the level's scroll
 * speed, 20 unless a test changes it, and most of them also obey the run status. MovingObject and
 * Parallax shift nodes, ParallaxOffset adds to a texture offset over time, and Background computes
 * its offset from the current speed alone. Tests set fields first, run frames of 0.05 s, and
 * compare positions or offsets with values worked out by hand; the last test loads the same
 * components from content.
 */
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/render/ScrollingQuad.h"
#include "engine/render/Sprite.h"
#include "tests/world/ScrollTestWorld.h"
#include "world/BGImageManagerScript.h"
#include "world/Background.h"
#include "world/MovingObject.h"
#include "world/Parallax.h"
#include "world/ParallaxOffset.h"

namespace {

using kz::EN_GAME_STATUS;
using scroll_test::RunWorld;

// Builders for one of each scrolling component. They return references to components owned by the
// world, so a test can still change fields before the first frame.
class Scrolling : public RunWorld {
protected:
    // The step per frame is scroll speed x Speed / 10 x 0.05: with 20 and Speed 10 that is 1 unit
    // along the direction.
    kz::MovingObject& Mover(float speed, eng::Vec3 direction = {-1, 0, 0}, float acceleration = 0) {
        eng::Node& n = world->CreateNode("mover");
        n.SetActive(false);  // fields first: Awake takes the initial speed
        auto& m = n.AddComponent<kz::MovingObject>();
        m.Speed = speed;
        m.Direction = direction;
        m.Acceleration = acceleration;
        n.SetActive(true);
        return m;
    }
    /// A strip 20 units wide at the origin.
    kz::Parallax& Strip(float parallaxSpeed = 10) {
        eng::Node& n = world->CreateNode("strip");
        n.SetLocalPosition({0, 2, 19});
        // The quad's width of 20 is what the strip uses as its tiling distance.
        n.AddComponent<eng::ScrollingQuad>().size = {20, 10};
        auto& p = n.AddComponent<kz::Parallax>();
        p.ParallaxSpeed = parallaxSpeed;
        return p;
    }
    // The offsets expected of such a layer fit the fraction of scroll speed x ParallaxSpeed / 30:
    // 20 with 0.3 gives 0.2.
    kz::Background& Layer(float parallaxSpeed) {
        eng::Node& n = world->CreateNode("layer");
        n.AddComponent<eng::ScrollingQuad>().size = {18, 10};
        auto& b = n.AddComponent<kz::Background>();
        b.ParallaxSpeed = parallaxSpeed;
        return b;
    }
    static float OffsetX(const kz::Background& b) { return b.GetComponent<eng::ScrollingQuad>()->GetTextureOffset().x; }
    int CountNamed(const std::string& name) const {
        int n = 0;
        // Looks at the scene's root nodes only, so a strip's copy counts because it is a root
        // beside the original and not its child.
        for (const eng::Node* r : world->ActiveScene().roots) n += r->Name() == name;
        return n;
    }
};

// One second is 20 frames, so the expected position is also 20 times the last step.
struct MoveCase {
    float speed;
    eng::Vec3 direction;
    eng::Vec3 afterOneSecond;
};

class MovingObjectSpeed : public Scrolling, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovingObjectSpeed, SpeedTenMovesAtTheScrollSpeed) {
    const MoveCase& c = GetParam();
    kz::MovingObject& m = Mover(c.speed, c.direction);
    Frames(20);
    const eng::Vec3 p = m.GetNode().Position();
    EXPECT_NEAR(p.x, c.afterOneSecond.x, 1e-3f);
    EXPECT_NEAR(p.y, c.afterOneSecond.y, 1e-3f);
    EXPECT_NEAR(m._movement.x, c.afterOneSecond.x / 20, 1e-4f);  // the last step
}

// The distance is Speed / 10 x 20 along the direction: Speed 15 upwards gives 30, and Speed 5 to
// the left gives -10.
INSTANTIATE_TEST_SUITE_P(Cases, MovingObjectSpeed,
                         ::testing::Values(MoveCase{10, {-1, 0, 0}, {-20, 0, 0}},  // with the world
                                           MoveCase{5, {-1, 0, 0}, {-10, 0, 0}},
                                           MoveCase{0, {-1, 0, 0}, {0, 0, 0}},    // still
                                           MoveCase{15, {0, 1, 0}, {0, 30, 0}}));

TEST_F(Scrolling, MovingObjectStartsEveryLifeAtItsInitialSpeed) {
    // An acceleration of 10 adds 0.5 to Speed each frame, which makes 20 after one second.
    kz::MovingObject& m = Mover(10, {-1, 0, 0}, 10);
    Frames(20);
    EXPECT_NEAR(m.Speed, 20, 1e-3f);
    // The move comes before the speed gain in each frame: the sum of 10 to 19.5 is 295, and a
    // tenth of that is 29.5. The other order would give 30.5.
    EXPECT_NEAR(m.GetNode().Position().x, -29.5f, 1e-3f);  // 20 steps at Speed 10, 10.5, ... 19.5
    m.GetNode().SetActive(false);
    // Switching on starts a new life and puts the initial speed back, so a pooled object doesn't
    // inherit the speed it ended with.
    m.GetNode().SetActive(true);
    EXPECT_FLOAT_EQ(m.Speed, 10);
    // Changes the stored initial speed; the off and on below is what brings it into Speed.
    m.SetInitialSpeed(4);  // a stage enemy's own speed, from its next life on
    m.GetNode().SetActive(false);
    m.GetNode().SetActive(true);
    EXPECT_FLOAT_EQ(m.Speed, 4);
}

TEST_F(Scrolling, ParallaxStripJumpsBackAWidthWithItsCopyAndNeverShowsASeam) {
    kz::Parallax& p = Strip();
    eng::Node& strip = p.GetNode();
    Frames(1);
    eng::Node* copy = p._clone.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(p._width, 20);
    EXPECT_EQ(copy->Name(), "strip");
    EXPECT_NE(copy->GetComponent<eng::ScrollingQuad>(), nullptr);
    Frames(1);  // the copy's own tiler is gone at the end of its first frame
    EXPECT_EQ(copy->GetComponent<kz::Parallax>(), nullptr);
    // Still two: the copy did not go on to make a copy of itself.
    EXPECT_EQ(CountNamed("strip"), 2);

    // One unit a frame: -2 now; below -20 only on frame 21, which puts both back by 20.
    for (int frame = 3; frame <= 45; ++frame) {
        Frames(1);
        // At frame 20 the strip is at -20, which is not yet below the limit. Frame 21 takes it to
        // -21 and then back to -1, and the same happens again from -20 at frame 40 to -1 at frame
        // 41.
        const float expected = frame <= 20 ? -frame : frame <= 40 ? 20 - frame : 40 - frame;
        ASSERT_NEAR(strip.Position().x, expected, 1e-3f) << "frame " << frame;
        // The gap must equal the width on the jump frames too; if one of the pair jumped alone, a
        // hole or an overlap would show.
        ASSERT_NEAR(copy->Position().x - strip.Position().x, 20, 1e-3f) << "frame " << frame;
        ASSERT_FLOAT_EQ(copy->Position().y, 2);
        ASSERT_FLOAT_EQ(copy->Position().z, 19);
    }
    EXPECT_EQ(CountNamed("strip"), 2);

    // A handle, because the node is destroyed by the reset and a raw pointer could not be asked
    // about it afterwards.
    const eng::Handle<eng::Node> old = copy;
    p.ResetData();  // back home with a fresh copy; the old one goes
    Frames(1);
    EXPECT_FALSE(old);
    ASSERT_NE(p._clone.Get(), nullptr);
    // From -5 at frame 45 the strip returns to 0, and one frame of movement gives -1; the new copy
    // stands 20 further right at 19.
    EXPECT_NEAR(strip.Position().x, -1, 1e-3f);
    EXPECT_NEAR(p._clone->Position().x, 19, 1e-3f);
    EXPECT_EQ(CountNamed("strip"), 2);
}

TEST_F(Scrolling, ParallaxOffsetTurnsOncePerSecondAtSpeed300AndScrollSpeedOne) {
    // Set before the first frame, so the level starts at this speed.
    level->InitialSpeed = 1;
    eng::Node& n = world->CreateNode("sky");
    auto& quad = n.AddComponent<eng::ScrollingQuad>();
    quad.size = {18, 10};
    // The vertical offset has to survive, since the component is meant to change x alone.
    quad.SetTextureOffset({0, 0.25f});
    auto& po = n.AddComponent<kz::ParallaxOffset>();
    po.Speed = 300;
    Status(EN_GAME_STATUS::PAUSE);  // the run status does not stop it...
    Frames(10);
    EXPECT_EQ(kz::ParallaxOffset::CurrentParallaxOffset(), &po);
    // Each frame adds 300 x 1 x 0.05 / 300 = 0.05, so ten frames give 0.5.
    EXPECT_NEAR(quad.GetTextureOffset().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(quad.GetTextureOffset().y, 0.25f);
    Frames(20);
    // Twenty more frames bring the sum to 1.5, which is wrapped to its fraction.
    EXPECT_NEAR(quad.GetTextureOffset().x, 0.5f, 1e-4f);  // one whole turn later
    Frames(5);
    EXPECT_NEAR(quad.GetTextureOffset().x, 0.75f, 1e-4f);
    // The offset grows with scaled time, so a scale of 0 leaves nothing to add.
    world->GetTime().timeScale = 0;  // ...a pause of time does
    Frames(10);
    EXPECT_NEAR(quad.GetTextureOffset().x, 0.75f, 1e-4f);
}

TEST_F(Scrolling, BackgroundOffsetFollowsTheScrollSpeedNotTheTime) {
    kz::Background& b = Layer(0.3f);
    level->InitialSpeed = 10;
    Frames(1);
    // 10 x 0.3 / 30 = 0.1.
    EXPECT_NEAR(OffsetX(b), 0.1f, 1e-5f);
    Frames(30);
    EXPECT_NEAR(OffsetX(b), 0.1f, 1e-5f);  // constant speed: it stands still
    // Speed 110 gives 1.1 and 200 gives 2, so these two check that whole turns are cut off. Naming
    // std::pair in the first element fixes the type of the list, which lets the others be plain
    // braces.
    for (auto [speed, offset] : {std::pair{25.0f, 0.25f}, {110.0f, 0.1f}, {200.0f, 0.0f}}) {
        level->SetSpeed(speed);
        Frames(1);
        EXPECT_NEAR(OffsetX(b), offset, 1e-5f) << "speed " << speed;
        EXPECT_GE(OffsetX(b), 0.0f);
        EXPECT_LT(OffsetX(b), 1.0f);
    }
    b.ParallaxSpeed = 0;  // stopped: the offset stays where it was
    level->SetSpeed(25);
    Frames(1);
    EXPECT_NEAR(OffsetX(b), 0.0f, 1e-5f);
}

// Says whether the world moves in this status; one flag serves all three kinds of component.
struct StatusCase {
    EN_GAME_STATUS status;
    bool moves;
};

class WorldMovement : public Scrolling, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(WorldMovement, OnlyInTheMovingStatuses) {
    kz::MovingObject& m = Mover(10);
    kz::Parallax& p = Strip();
    kz::Background& b = Layer(0.3f);
    Status(GetParam().status);
    // Five frames at one unit each: the mover and the strip reach -5 and the strip's copy goes
    // from 20 to 15.
    Frames(5);
    const bool moves = GetParam().moves;
    EXPECT_NEAR(m.GetNode().Position().x, moves ? -5 : 0, 1e-4f);
    EXPECT_NEAR(p.GetNode().Position().x, moves ? -5 : 0, 1e-4f);
    // The copy is made even in a status where nothing moves, so a strip that is standing still is
    // complete as well.
    ASSERT_NE(p._clone.Get(), nullptr);
    EXPECT_NEAR(p._clone->Position().x, moves ? 15 : 20, 1e-4f);
    // A layer that isn't updated keeps the offset 0 it began with; otherwise the speed of 20 gives
    // 0.2 however many frames have run.
    EXPECT_NEAR(OffsetX(b), moves ? 0.2f : 0.0f, 1e-5f);
}

// Movement starts with RUN_START, before the run proper, and goes on through RUN_END and
// STAGE_CHANGE; in the other four statuses listed here everything stands still.
INSTANTIATE_TEST_SUITE_P(Statuses, WorldMovement,
                         ::testing::Values(StatusCase{EN_GAME_STATUS::GROUND_OK, false},
                                           StatusCase{EN_GAME_STATUS::RUN_START, true},
                                           StatusCase{EN_GAME_STATUS::RUN, true},
                                           StatusCase{EN_GAME_STATUS::RUN_END, true},
                                           StatusCase{EN_GAME_STATUS::STAGE_CHANGE, true},
                                           StatusCase{EN_GAME_STATUS::PAUSE, false},
                                           StatusCase{EN_GAME_STATUS::GAMEOVER, false},
                                           StatusCase{EN_GAME_STATUS::GAME_END, false}));

// Two layers under one manager. Its three lists are parallel: index 0 is back and index 1 is deco
// in each of them.
class BackgroundManager : public Scrolling {
protected:
    void SetUp() override {
        Scrolling::SetUp();
        level->InitialSpeed = 10;
        back = &Layer(0.3f);
        deco = &Layer(0.6f);
        mgr = &world->CreateNode("BGImageManager").AddComponent<kz::BGImageManagerScript>();
        mgr->Backgrounds = {back, deco};
        // The manager's own record of the speeds. Stopping sets the layers' fields to 0, so this
        // list is where starting gets the values from.
        mgr->ParallaxSpeed = {0.3f, 0.6f};
        mgr->BGMeshRenderer = {back->GetComponent<eng::ScrollingQuad>(), deco->GetComponent<eng::ScrollingQuad>()};
        // Lets the layers compute their first offsets, 0.1 and 0.2 at scroll speed 10.
        Frames(1);
    }
    kz::Background* back = nullptr;
    kz::Background* deco = nullptr;
    kz::BGImageManagerScript* mgr = nullptr;
};

TEST_F(BackgroundManager, StopHoldsEveryLayerAndStartGivesTheSpeedsBack) {
    EXPECT_NEAR(OffsetX(*back), 0.1f, 1e-5f);
    EXPECT_NEAR(OffsetX(*deco), 0.2f, 1e-5f);
    mgr->StopBackGround();
    EXPECT_EQ(back->ParallaxSpeed, 0);
    EXPECT_EQ(deco->ParallaxSpeed, 0);
    // At 25 running layers would move to 0.25 and 0.5, so the unchanged offsets below show that a
    // speed of 0 holds the picture and doesn't send it back to 0.
    level->SetSpeed(25);
    Frames(3);
    EXPECT_NEAR(OffsetX(*back), 0.1f, 1e-5f);
    EXPECT_NEAR(OffsetX(*deco), 0.2f, 1e-5f);
    mgr->StartBackGround();
    EXPECT_FLOAT_EQ(back->ParallaxSpeed, 0.3f);
    EXPECT_FLOAT_EQ(deco->ParallaxSpeed, 0.6f);
    // The offset depends on the present speed alone, so one frame is enough to catch up with the
    // change made while stopped.
    Frames(1);
    EXPECT_NEAR(OffsetX(*back), 0.25f, 1e-5f);
    EXPECT_NEAR(OffsetX(*deco), 0.5f, 1e-5f);

    // A layer gone, or a speed missing, is passed over.
    mgr->ParallaxSpeed.pop_back();
    mgr->StopBackGround();
    world->Destroy(back->GetNode());
    // Completes the removal, after which the manager's first entry refers to nothing.
    Frames(1);
    mgr->StartBackGround();
    // Stays at the 0 that stopping gave it, since there is no speed to give back.
    EXPECT_EQ(deco->ParallaxSpeed, 0);
}

TEST_F(BackgroundManager, MaterialsGoOnTheNumberedRenderer) {
    const eng::ResourceRef<eng::Sprite> box{"art/box", world->GetResources().Load<eng::Sprite>("art/box")};
    const eng::ResourceRef<eng::Sprite> ball{"art/ball", world->GetResources().Load<eng::Sprite>("art/ball")};
    // The number picks an entry of BGMeshRenderer, and the sprite of that quad is replaced.
    mgr->SetBackGround(0, box);
    mgr->SetBackGround(1, ball);
    EXPECT_EQ(back->GetComponent<eng::ScrollingQuad>()->sprite.get(), box.get());
    EXPECT_EQ(deco->GetComponent<eng::ScrollingQuad>()->sprite.get(), ball.get());
    // With two layers the valid numbers are 0 and 1; 2 and -1 try the first value past either end.
    mgr->SetBackGround(2, box);  // no such layer: nothing changes
    mgr->SetBackGround(-1, box);
    EXPECT_EQ(deco->GetComponent<eng::ScrollingQuad>()->sprite.get(), ball.get());
}

TEST_F(BackgroundManager, OneBackParticleAtATime) {
    // Given a position away from the origin on purpose, so that the zeros checked below can't come
    // from the template.
    const eng::TemplateRef snow = Make("Snow", R"({ "name": "Snow", "position": [3, 4, 17], "components": [ { "type": "ParticleSystem" } ] })");
    const eng::TemplateRef rain = Make("Rain", R"({ "name": "Rain", "components": [ { "type": "ParticleSystem" } ] })");
    EXPECT_EQ(mgr->BackParticleObj.Get(), nullptr);
    mgr->SetBackParticle(snow);
    eng::Node* first = mgr->BackParticleObj.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Snow");
    EXPECT_EQ(first->Position().x, 0);  // at the origin, whatever the template says
    EXPECT_EQ(first->Position().y, 0);
    EXPECT_EQ(first->Position().z, 0);
    const eng::Handle<eng::Node> firstHandle = first;
    mgr->SetBackParticle(rain);
    // The replaced node goes at the end of the frame, so its handle is checked after one has run.
    Frames(1);
    EXPECT_FALSE(firstHandle);
    ASSERT_NE(mgr->BackParticleObj.Get(), nullptr);
    EXPECT_EQ(mgr->BackParticleObj->Name(), "Rain");
    const eng::Handle<eng::Node> second = mgr->BackParticleObj;
    // An empty reference removes the present particle and puts nothing in its place.
    mgr->SetBackParticle({});
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(mgr->BackParticleObj.Get(), nullptr);
}

// Content refers to other components by node name, so the manager's lists have to resolve to the
// children of the same instance.
TEST_F(Scrolling, ComponentsLoadFromContentByTheirFieldNames) {
    const eng::TemplateRef bg = Make("Backgrounds", R"({ "name": "BG", "components": [
        { "type": "BGImageManagerScript", "Backgrounds": ["Back", "Deco"], "ParallaxSpeed": [0.1, 0.2],
          "BGMeshRenderer": ["Back", "Deco"] } ],
      "children": [
        { "name": "Back", "components": [ { "type": "ScrollingQuad" }, { "type": "Background", "ParallaxSpeed": 0.1 } ] },
        { "name": "Deco", "components": [ { "type": "ScrollingQuad" }, { "type": "Background" } ] },
        { "name": "Far", "components": [ { "type": "ScrollingQuad" }, { "type": "Parallax", "ParallaxSpeed": 3 } ] },
        { "name": "Sky", "components": [ { "type": "ScrollingQuad" }, { "type": "ParallaxOffset", "Speed": 30 } ] } ] })");
    eng::Node& n = world->Instantiate(bg);
    const auto* mgr = n.GetComponent<kz::BGImageManagerScript>();
    ASSERT_NE(mgr, nullptr);
    ASSERT_EQ(mgr->Backgrounds.size(), 2u);
    EXPECT_EQ(mgr->Backgrounds[1].Get(), n.Find("Deco")->GetComponent<kz::Background>());
    EXPECT_EQ(mgr->BGMeshRenderer[0].Get(), n.Find("Back")->GetComponent<eng::ScrollingQuad>());
    // Deco's entry leaves the field out. The manager's 0.2 for it is not applied by loading, so
    // the layer has its own default.
    EXPECT_FLOAT_EQ(mgr->Backgrounds[1]->ParallaxSpeed, 0.1f);  // the default
    EXPECT_FLOAT_EQ(n.Find("Far")->GetComponent<kz::Parallax>()->ParallaxSpeed, 3);
    EXPECT_FLOAT_EQ(n.Find("Sky")->GetComponent<kz::ParallaxOffset>()->Speed, 30);

    // An unknown field has to stop the load with an exception; getting past Make is the failure.
    try {
        Make("Typo", R"({ "name": "T", "components": [ { "type": "Background", "ParalaxSpeed": 1 } ] })");
        ADD_FAILURE() << "a misspelt field loads";
    } catch (const eng::ContentError& e) {
        // The message must name the misspelt field, so that whoever edits the content can find it.
        EXPECT_NE(std::string(e.what()).find("ParalaxSpeed"), std::string::npos) << e.what();
    }
}

}  // namespace
