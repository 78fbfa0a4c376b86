// The parts of a segment and of spawned objects: coin and item spots, falling floors, placing on
// the ground above, shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/world/GroundTestWorld.h"
#include "world/GroundPatternScript.h"
#include "world/PoolScript.h"
#include "world/RepositionOnStart2D.h"
#include "world/SetItemObjScript.h"
#include "world/Shadow.h"
#include "world/YukaFallScript.h"

namespace ground_test {
namespace {

using kz::EN_DROP_ITEM_KIND;
using kz::EN_GAME_STATUS;
using kz::EN_POOL_OBJ;

// Each test builds a small scene in the world opened by the base fixture, calls a component
// directly or steps frames, then reads back active flags, positions, scales or children. Physics
// is added after the base has opened the world, because its settings come from that world's
// resources. The tests need the run manager: its coin counts, luck and pools decide what a spot
// shows. Segments come from the shared ground pool, while pictures, boxes and single nodes are
// made on the spot.
class Parts : public GroundWorld {
protected:
    Mode RunMode() const override { return Mode::WithManager; }
    void SetUp() override {
        GroundWorld::SetUp();
        world->AddSystem(physics);
        physics.LoadSettings(world->GetResources());
    }
    void TearDown() override {
        GroundWorld::TearDown();  // the world goes before the physics it uses
    }
    // The JSON is pasted together from text, so extra has to begin with a comma to follow the
    // name. Picture("Bronze") parses { "name": "Bronze" } and gives it the path "test/Bronze".
    eng::TemplateRef Picture(const std::string& name, const std::string& extra = "") {
        const auto j = nlohmann::json::parse(R"({ "name": ")" + name + R"(" )" + extra + "}");
        return {"test/" + name, eng::Template::FromJson(j, name + ".json", "test/" + name, world->GetResources(), false)};
    }
    // The kind's numeric value is its index in PlayerPoolObj. The template stays in pictures for
    // as long as the fixture lives.
    void Pool(EN_POOL_OBJ kind, const std::string& picture, int maxCount = 50) {
        pictures.push_back(Picture(picture));
        Pools().PlayerPoolObj[static_cast<size_t>(kind)] = &kz::PoolScript::GetObjectPool(*world, pictures.back(), maxCount, 0, 0);
    }
    // The collider is centred on the node, so a box at y -0.5 with height 1 has its top at 0.
    eng::Node& Box(const std::string& name, const char* layer, eng::Vec3 at, eng::Vec2 size) {
        eng::Node& n = world->CreateNode(name);
        n.SetLayer(world->Layers().Find(layer));
        n.SetPosition(at);
        n.AddComponent<eng::BoxCollider>().SetSize(size);
        return n;
    }
    // Steps of 0.02 s, unlike Frames, which steps a sixtieth. Adding 0.5 before the cast rounds to
    // the nearest count, so a quotient just under a whole number does not lose a frame.
    void Seconds(double s) { test::Frames(*world, static_cast<int>(s / 0.02 + 0.5), 0.02); }

    eng::PhysicsWorld physics;
    std::vector<eng::TemplateRef> pictures;
};

// Chances are measured over 3000 lays. For a share of 0.6 the standard error is about 0.009, so
// the tolerance of 0.03 is a little over three of them.
TEST_F(Parts, SpotsAreFilledAsWholeGroupsAtTheirChances) {
    Area({{"GroundA", "GroundC"}});
    eng::Node& a = Copy(0);  // group 1: two gold spots, group 2: the range-up item
    // Three copies are made per template in the order listed, so 0 to 2 are GroundA and 3 is the
    // first GroundC.
    eng::Node& c = Copy(3);  // group 2: two silver spots
    a.SetActive(true);
    c.SetActive(true);
    auto* patternA = a.GetComponent<kz::GroundPatternScript>();
    auto* patternC = c.GetComponent<kz::GroundPatternScript>();
    patternC->OnRandom2 = 0.5f;
    run->PlayerData.LuckLv = 5;  // luck above the wave's: more group-2 spots
    run->WaveLuckLvNo = 0;
    // Read only after both luck values are set. It multiplies the group 2 chances: a factor of 1.5
    // would turn 0.6 and 0.5 into 0.9 and 0.75, and from 2 upwards both would be capped at 1.
    const float kaku = run->GetItemKaku();

    struct Phase {
        int challengeNo;
        float group1;  // expected share of lays with group 1 filled
    };
    // Group 1 is expected at its plain 0.6, without the luck factor, when the challenge number is
    // -1, and not at all in challenge 2.
    for (const Phase phase : {Phase{-1, 0.6f}, Phase{2, 0.0f}}) {
        run->ChallengeNo = phase.challengeNo;
        constexpr int kLays = 3000;
        int group1 = 0, group2A = 0, group2C = 0;
        for (int i = 0; i < kLays; ++i) {
            patternA->SetItemRandom();
            patternC->SetItemRandom();
            const bool g1 = a.Find("Gold1")->ActiveSelf();
            // One draw decides a whole group, so two spots of the same group may never differ
            // within a lay.
            ASSERT_EQ(a.Find("Gold2")->ActiveSelf(), g1);
            ASSERT_EQ(c.Find("Silver2")->ActiveSelf(), c.Find("Silver1")->ActiveSelf());
            group1 += g1;
            group2A += a.Find("Range")->ActiveSelf();
            group2C += c.Find("Silver1")->ActiveSelf();
        }
        SCOPED_TRACE(phase.challengeNo);
        EXPECT_NEAR(group1 / double(kLays), phase.group1, 0.03);
        EXPECT_NEAR(group2A / double(kLays), std::min(0.6f * kaku, 1.0f), 0.03);  // also in challenges
        EXPECT_NEAR(group2C / double(kLays), std::min(0.5f * kaku, 1.0f), 0.03);
    }
}

TEST_F(Parts, ASpotShowsThePictureOfItsKindFromTheRunsPools) {
    Pool(EN_POOL_OBJ::COIN_BRONZE, "Bronze");
    Pool(EN_POOL_OBJ::COIN_SILVER, "Silver");
    Pool(EN_POOL_OBJ::COIN_GOLD, "Gold");
    Pool(EN_POOL_OBJ::HANI_ZANGEKI_ITEM, "RangeUp");
    Pool(EN_POOL_OBJ::RENGEKI_ITEM, "SpeedUp");
    struct Case {
        EN_DROP_ITEM_KIND kind;
        int gold, silver;  // coins picked up in the stage so far
        const char* picture;
    };
    // The rows sit on both sides of the limits: the tenth gold coin and the thirtieth silver coin
    // turn further ones to bronze. The range-up row has both counts at their limits to show that
    // they affect coins only.
    const Case cases[] = {
        {EN_DROP_ITEM_KIND::COIN_GOLD, 9, 0, "Gold"},       {EN_DROP_ITEM_KIND::COIN_GOLD, 10, 0, "Bronze"},
        {EN_DROP_ITEM_KIND::COIN_SILVER, 0, 29, "Silver"},  {EN_DROP_ITEM_KIND::COIN_SILVER, 50, 30, "Bronze"},
        {EN_DROP_ITEM_KIND::COIN_BRONZE, 0, 0, "Bronze"},   {EN_DROP_ITEM_KIND::POWER_UP1, 0, 0, "Bronze"},
        {EN_DROP_ITEM_KIND::HANI_UP, 10, 30, "RangeUp"},    {EN_DROP_ITEM_KIND::RENSHA_UP, 0, 0, "SpeedUp"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.picture);
        run->GetStageGCoinNum = k.gold;
        run->GetStageSCoinNum = k.silver;
        eng::Node& spot = world->CreateNode("Spot");
        spot.SetPosition({3, 1, 0});
        auto& item = spot.AddComponent<kz::SetItemObjScript>();
        item.ItemKind = k.kind;
        // Switching off must not fetch a picture; switching on adds exactly one, as a child
        // standing at the spot's world position.
        item.SetAnimeObj(false);
        EXPECT_EQ(spot.ChildCount(), 0u);
        item.SetAnimeObj(true);
        ASSERT_EQ(spot.ChildCount(), 1u);
        EXPECT_EQ(spot.Child(0).Name(), k.picture);
        EXPECT_TRUE(spot.Child(0).ActiveSelf());
        EXPECT_FLOAT_EQ(spot.Child(0).Position().x, 3);
        EXPECT_FLOAT_EQ(spot.Child(0).Position().y, 1);
    }
}

// The pool holds a single picture and the first spot keeps it, so the second request finds
// nothing. The spots keep their default kind, which ends up at this bronze pool.
TEST_F(Parts, AnExhaustedPoolLeavesTheSpotEmpty) {
    Pool(EN_POOL_OBJ::COIN_BRONZE, "Bronze", 1);
    auto& first = world->CreateNode("Spot1").AddComponent<kz::SetItemObjScript>();
    auto& second = world->CreateNode("Spot2").AddComponent<kz::SetItemObjScript>();
    first.SetAnimeObj(true);
    second.SetAnimeObj(true);
    EXPECT_EQ(first.GetNode().ChildCount(), 1u);
    EXPECT_EQ(second.GetNode().ChildCount(), 0u);
    // With no pool in its slot (a run screen not set up) a spot stays empty too.
    Pools().PlayerPoolObj[static_cast<size_t>(EN_POOL_OBJ::COIN_GOLD)].Reset();
    auto& gold = world->CreateNode("Spot3").AddComponent<kz::SetItemObjScript>();
    gold.ItemKind = EN_DROP_ITEM_KIND::COIN_GOLD;
    gold.SetAnimeObj(true);
    EXPECT_EQ(gold.GetNode().ChildCount(), 0u);
}

TEST_F(Parts, AFloorFallsWhenSteppedOnNotWhenHitFromBelowAndIsBackWhenLaidAgain) {
    Area({{"GroundB"}});
    // With no gap the segment is laid right at the spawner, (12, -3), which puts the floor's
    // centre at (11.5, -3.25).
    spawner->MinimumGap = {0, 0, 0};
    Status(EN_GAME_STATUS::RUN);
    Frames(1);
    eng::Node& segment = Copy(0);
    ASSERT_TRUE(segment.ActiveSelf());
    // Stopping the scroll after the one laying frame keeps the floor at a fixed x while physics
    // goes on stepping.
    Status(EN_GAME_STATUS::BEFORE_RUN);  // the world holds still
    eng::Node& floor = *segment.Find("Yuka");
    auto* yuka = floor.GetComponent<kz::YukaFallScript>();
    auto* body = floor.GetComponent<eng::Rigidbody>();
    const eng::Vec3 held = floor.Position();  // (11.5, -3.25), top at -3
    ASSERT_FLOAT_EQ(held.x, 11.5f);

    eng::Node& girl = world->CreateNode("Girl");
    girl.SetTag("Player");
    girl.SetLayer(world->Layers().Find("Player"));
    auto& girlBody = girl.AddComponent<eng::Rigidbody>();
    girlBody.fixedRotation = true;
    auto& girlBox = girl.AddComponent<eng::BoxCollider>();
    girlBox.SetSize({0.5f, 1.5f});
    girlBox.SetOffset({0, 0.75f});  // pivot at her feet

    // Jumping into it from below: she bumps her head, it stays.
    girl.SetPosition({11.5f, -6, 0});
    // The floor's underside is at -3.5 and her box is 1.5 high, so her feet can rise no further
    // than -5 while the floor holds.
    girlBody.SetVelocity({0, 8});
    Seconds(1);
    EXPECT_LT(girl.Position().y, -5);  // bounced off, fell back
    EXPECT_FALSE(yuka->FallFlg);
    EXPECT_EQ(body->bodyType, eng::BodyType::Kinematic);
    EXPECT_FLOAT_EQ(floor.Position().y, held.y);

    // Landing on it from above: it drops away.
    girl.SetPosition({11.5f, -2.5f, 0});
    girlBody.SetVelocity({0, 0});
    // Single steps, at most one second of them, so the checks below start as soon as the floor
    // lets go.
    for (int i = 0; i < 50 && !yuka->FallFlg; ++i) Seconds(0.02);
    ASSERT_TRUE(yuka->FallFlg);
    EXPECT_EQ(body->bodyType, eng::BodyType::Dynamic);
    // She is taken away so that contact with her cannot disturb the fall measured next.
    girl.SetActive(false);

    // Falling, it still scrolls with its segment.
    const float x0 = floor.Position().x;
    // 25 steps of 0.2 move the segment 5 to the left in half a second. The floor's body is dynamic
    // by now, yet it has to take over that shift while gravity moves it down.
    for (int i = 0; i < 25; ++i) {
        segment.Translate({-0.2f, 0, 0});
        Seconds(0.02);
    }
    EXPECT_NEAR(floor.Position().x, x0 - 5, 1e-3);
    EXPECT_LT(floor.Position().y, held.y - 1);

    // Recycled and laid again: in place and held.
    segment.GetComponent<kz::PoolableObject>()->Destroy();
    Status(EN_GAME_STATUS::RUN);
    Frames(1);
    ASSERT_TRUE(segment.ActiveSelf());
    Status(EN_GAME_STATUS::BEFORE_RUN);
    EXPECT_FALSE(yuka->FallFlg);
    EXPECT_EQ(body->bodyType, eng::BodyType::Kinematic);
    EXPECT_FLOAT_EQ(floor.LocalPosition().x, yuka->InitPos.x);
    EXPECT_FLOAT_EQ(floor.LocalPosition().y, -0.25f);
    // A kinematic body ignores gravity but would keep drifting with any speed left from the fall,
    // so both place and velocity are checked after half a second.
    Seconds(0.5);
    EXPECT_NEAR(floor.Position().y, held.y, 1e-4);
    EXPECT_NEAR(body->Velocity().y, 0, 1e-6);
}

TEST_F(Parts, RepositionOnStartMovesOntoTheGroundAbove) {
    Box("Ground", "Ground", {3, 2, 0}, {4, 1});
    Box("Coin", "Item", {8, 2, 0}, {4, 1});
    struct Case {
        eng::Vec3 start;
        float length;
        eng::Vec3 expected;
    };
    // The ground's underside is at 1.5, which is 2.5 above the start: a ray of 20 reaches it, one
    // of 2 does not. The result is the ground node's own y plus the offset, 2 + 0.5, not the point
    // that was hit.
    const Case cases[] = {
        {{3, -1, 0}, 20, {3, 2.5f, 0}},   // hit: onto the ground node + offset
        {{3, -1, 0}, 2, {3, -1, 0}},      // out of reach
        {{8, -1, 0}, 20, {8, -1, 0}},     // not a ground layer
        {{3, 5, 0}, 20, {3, 5, 0}},       // the ground is below
    };
    for (const Case& k : cases) {
        eng::Node& n = world->CreateNode("Drop");
        // The node is off while the fields are filled in, because switching it on is what triggers
        // the move. No frame is stepped before the check.
        n.SetActive(false);
        n.SetPosition(k.start);
        auto& r = n.AddComponent<kz::RepositionOnStart2D>();
        r.RaycastLength = k.length;
        r.PositionOffset = {0, 0.5f, 0};
        n.SetActive(true);
        EXPECT_FLOAT_EQ(n.Position().x, k.expected.x);
        EXPECT_FLOAT_EQ(n.Position().y, k.expected.y);
    }
}

TEST_F(Parts, AShadowLiesOnTheGroundBelowAndShrinksWithHeight) {
    Box("Ground", "Ground", {0, -0.5f, 0}, {20, 1});  // top at 0
    const eng::TemplateRef tpl = Picture("ShadowPic", R"(, "scale": [2, 1], "components": [ { "type": "SpriteRenderer" } ])");
    eng::Node& bird = world->CreateNode("Bird");
    bird.SetPosition({0, 4, 0});
    auto& shadow = bird.AddComponent<kz::Shadow>();
    shadow.ShadowTemplate = tpl;
    shadow.ShadowOffset = {0, 0.1f, 0};
    Frames(1);
    eng::Node* s = shadow._shadow.Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Parent(), &bird);
    auto* sprite = s->GetComponent<eng::SpriteRenderer>();
    EXPECT_TRUE(sprite->Enabled());
    EXPECT_NEAR(s->Position().y, 0.1f, 1e-4);
    // The shadow lies at 0.1, so the bird at 4 is 3.9 above it. The factor 0.61 multiplies the
    // template's own scale of (2, 1).
    EXPECT_NEAR(s->LocalScale().x, 2 * 0.61f, 1e-4);  // (10 - 3.9) / 10
    EXPECT_NEAR(s->LocalScale().y, 0.61f, 1e-4);

    // Here the height is 9.4 and the formula would give 0.06, which the lower limit lifts to 0.1.
    bird.SetPosition({0, 9.5f, 0});
    Frames(1);
    EXPECT_NEAR(s->LocalScale().y, 0.1f, 1e-4);  // never below a tenth
    // The ground reaches only from x -10 to 10. The shadow node stays and just its sprite is
    // switched off, so it can show again once the bird is back.
    bird.SetPosition({30, 4, 0});
    Frames(1);
    EXPECT_FALSE(sprite->Enabled());  // no ground below
    bird.SetPosition({0, 4, 0});
    Frames(1);
    EXPECT_TRUE(sprite->Enabled());
}

}  // namespace
}  // namespace ground_test
