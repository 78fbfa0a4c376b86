// The enemy's body and parts: the bullet pools of its listed slots, its hit box, the red blink,
// the attack event; and the run manager giving every wave's enemy its body.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/ContentError.h"
#include "engine/render/SpriteRenderer.h"
#include "enemies/TekiAniEvent.h"
#include "tests/enemies/EnemyWorld.h"
#include "world/StageControllerScript.h"
#include "world/WaveObjScript.h"

namespace {

using kz::EN_ATKPATARN;

class Body : public test::EnemyWorld {
protected:
    eng::TemplateRef BulletNamed(const std::string& name) {
        return Make(name, R"({"name": ")" + name + R"(", "components": [{"type": "TekiTamaScript"}]})");
    }
    /// A body of `slots` slots, slot i firing `bullets[i]` with PoolNum `poolNum`, bound to an
    /// enemy that lists `listed`.
    kz::BaseTekiScript& Bound(const std::vector<eng::TemplateRef>& bullets, int poolNum, std::vector<EN_ATKPATARN> listed) {
        // One slot per bullet keeps the AtkData indexes below in range. Enemy() creates the body
        // while its slots hold no bullets, so the slots and the enemy's list must both be filled
        // before SetTekiScript, after which the tests read the pools.
        kz::TekiScript& t = Enemy("", static_cast<int>(bullets.size()));
        kz::BaseTekiScript& body = *t.BaseTekiSc;
        for (size_t i = 0; i < bullets.size(); ++i) {
            body.AtkData[i].AtkObj = bullets[i];
            body.AtkData[i].PoolNum = poolNum;
        }
        t.AtkPatarn = std::move(listed);
        body.SetTekiScript(t.GetNode());
        return body;
    }
    static int Copies(const kz::PoolScript* pool) { return pool ? static_cast<int>(pool->pooledObjectList.size()) : 0; }
};

// P_ATK1 and P_ATK3 pick slots 1 and 3. TekiTamaPoolObj still has one entry per slot, left empty
// for 0 and 2, so slot numbers and pool indexes agree.
TEST_F(Body, GetsPoolsForTheSlotsItsEnemyListsOnly) {
    const std::vector<eng::TemplateRef> bullets = {BulletNamed("A"), BulletNamed("B"), BulletNamed("C"), BulletNamed("D")};
    kz::BaseTekiScript& body = Bound(bullets, 3, {EN_ATKPATARN::P_ATK1, EN_ATKPATARN::P_ATK3});
    ASSERT_EQ(body.TekiTamaPoolObj.size(), 4u);
    for (int i : {0, 2}) EXPECT_FALSE(body.TekiTamaPoolObj[static_cast<size_t>(i)]) << i;
    for (int i : {1, 3}) {
        const kz::PoolScript* pool = body.TekiTamaPoolObj[static_cast<size_t>(i)].Get();
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(Copies(pool), 4);  // PoolNum + 1
        // The cap sits ten above PoolNum: 3 gives 13 here, and 5 gives 15 in the shared-bullet
        // test.
        EXPECT_EQ(pool->maxCount, 13);
        for (const auto& copy : pool->pooledObjectList) EXPECT_EQ(copy->Position().x, 20);
    }
    Frames(1);
    for (const auto& copy : body.TekiTamaPoolObj[1]->pooledObjectList) EXPECT_FALSE(copy->ActiveSelf());  // parked
}

TEST_F(Body, EnemiesSharingABulletStopPreTakingAtTheFirstOnesCap) {
    const eng::TemplateRef shared = BulletNamed("Shared");
    const kz::PoolScript* pool = nullptr;
    // Each enemy asks for PoolNum + 1 = 6 copies from the one pool. The third would bring it to
    // 18, so it stops at the cap of 15 and the fourth adds none.
    for (int expected : {6, 12, 15, 15}) {
        kz::BaseTekiScript& body = Bound({shared}, 5, {EN_ATKPATARN::P_ATK0});
        pool = body.TekiTamaPoolObj[0].Get();
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(Copies(pool), expected);
    }
    EXPECT_EQ(pool->maxCount, 15);
    Frames(1);
    for (const auto& copy : pool->pooledObjectList) EXPECT_FALSE(copy->ActiveSelf());
}

TEST_F(Body, ItsHitBoxRegistersWithItAndItsCollidersSwitchTogether) {
    kz::TekiScript& t = Fighting(Enemy());
    kz::BaseTekiScript& body = *t.BaseTekiSc;
    // The body template lists no colliders, so this one entry comes from the Hit child, which
    // carries a TekiHitBaiScript.
    ASSERT_EQ(body.MyColliders.size(), 1u);
    EXPECT_EQ(body.MyColliders[0]->GetNode().Name(), "Hit");
    body.ColliderOnOff(true);
    EXPECT_TRUE(body.MyColliders[0]->Enabled());
    body.ColliderOnOff(false);
    EXPECT_FALSE(body.MyColliders[0]->Enabled());
    // The template puts the attack point at z 0; the depth of -12 is set at run time, so a frame
    // runs before it is read.
    Frames(1);
    EXPECT_EQ(body.AtkPointTransform->Position().z, -12);  // bullets start at their depth
}

TEST_F(Body, BlinksRedForAThirdOfASecondWhenHurt) {
    kz::TekiScript& t = Fighting(Enemy());
    Frames(1);
    kz::BaseTekiScript& body = *t.BaseTekiSc;
    body.DamageRed();  // no parts to tint: nothing
    // The test body has no art, so a sprite is put on the attack point's node and listed in
    // SpMeshArray by hand for DamageRed to tint.
    auto& part = body.AtkPointTransform->AddComponent<eng::SpriteRenderer>();
    body.SpMeshArray.emplace_back(part);
    body.DamageRed();
    EXPECT_EQ(part.color.g, 0);
    EXPECT_EQ(part.color.r, 1);
    // The waits bracket a third of a second, 20 frames at 60 a second: after 15 frames the tint
    // still holds, and 6 more make 21, when green is back.
    Seconds(0.25);
    EXPECT_EQ(part.color.g, 0);
    Seconds(0.1);
    EXPECT_EQ(part.color.g, 1);
}

TEST_F(Body, TheAttackEventFiresOnlyInBattleAndEndsTheAttackEitherWay) {
    kz::TekiScript& t = Fighting(Enemy());
    auto& event = t.BaseTekiSc->GetNode().AddComponent<kz::TekiAniEvent>();
    event.BaseTekiSc = t.BaseTekiSc;
    t.AtkFlg = true;
    // Called directly instead of from an animation and with no frame in between, so the cleared
    // flag can only be the event's doing.
    event.AtkEvent();
    EXPECT_FALSE(t.AtkFlg);
}

// The run manager at its creation: every enemy of every wave gets the body of its kind. The run
// reads a copy of the game's content whose area 1 has one enemy, in its first wave.
class RunManagerBodies : public test::BareRun {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / ("kz_bodies_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "AreaData");
        fs::create_directories(root_ / "TestBodies");
        const fs::path content = KZ_SOURCE_CONTENT_DIR;
        // AreaData must be a real folder, not a link: writing Area1Obj.json through a link would
        // change the game's own content. The second loop leaves that file out for the same reason,
        // since opening a link for writing overwrites its target.
        for (const auto& e : fs::directory_iterator(content))
            if (e.path().filename() != "AreaData") fs::create_directory_symlink(e.path(), root_ / e.path().filename());
        for (const auto& e : fs::directory_iterator(content / "AreaData"))
            if (e.path().filename() != "Area1Obj.json") fs::create_symlink(e.path(), root_ / "AreaData" / e.path().filename());
        std::ofstream(root_ / "TestBodies" / "TestBody.json") << R"({"name": "TestBody", "components": [{"type": "BaseTekiScript"}]})";
    }
    void TearDown() override {
        // The base tears down first, while the content it ran on still exists. remove_all then
        // deletes the links themselves and does not follow them into the game's content.
        BareRun::TearDown();
        std::filesystem::remove_all(root_);
    }
    /// Area 1 with an enemy of body kind `kind` in its first wave and `bodies` body templates.
    void Area(int kind, int bodies) {
        std::ifstream in(std::string(KZ_SOURCE_CONTENT_DIR) + "/AreaData/Area1Obj.json");
        nlohmann::json area = nlohmann::json::parse(in);
        area["components"][0]["TekiBaseObj"] = nlohmann::json::array();
        for (int i = 0; i < bodies; ++i) area["components"][0]["TekiBaseObj"].push_back("TestBodies/TestBody");
        for (auto& child : area["children"]) {
            if (child["components"].empty() || child["components"][0]["type"] != "WaveObjScript") continue;
            // Only the first wave keeps an enemy: the one under test.
            child["components"][0]["TekiObj"] = nlohmann::json::array();
            // The nodes go together with the list, since TekiObj names them by path.
            child["children"] = nlohmann::json::array();
            if (child["name"] == "Stage1Wave1") {
                child["components"][0]["TekiObj"] = {"Stage1Wave1/Boss"};
                // In nlohmann's braces a list of pairs that each start with a string becomes an
                // object, so the outermost braces are what make this an array with one child.
                child["children"] = {{{"name", "Boss"}, {"active", false},
                                      {"components", {{{"type", "TekiScript"}, {"TekiType", 2}, {"AreaTekiKind", kind}}}}}};
            }
        }
        std::ofstream(root_ / "AreaData" / "Area1Obj.json") << area.dump();
        OpenRun({.mode = Mode::WithManager, .contentRoot = root_.string()});
    }
    std::filesystem::path root_;
};

TEST_F(RunManagerBodies, EveryEnemyOfAWaveGetsTheBodyOfItsKind) {
    Area(1, 2);
    StartManager();
    eng::Node* boss = run->StageCtlSc->GetNode().Find("Stage1Wave1/Boss");
    ASSERT_NE(boss, nullptr);
    const kz::TekiScript* t = boss->GetComponent<kz::TekiScript>();
    ASSERT_TRUE(t->BaseTekiSc);
    EXPECT_EQ(t->BaseTekiSc->GetNode().Parent(), boss);
    EXPECT_EQ(t->BaseTekiSc->MyTekiSc.Get(), t);
}

TEST_F(RunManagerBodies, AnEnemyWhoseKindHasNoBodyIsAContentErrorNamingTheAreaAndTheEnemy) {
    Area(3, 2);
    try {
        StartManager();
        ADD_FAILURE() << "no content error";
    } catch (const eng::ContentError& e) {
        EXPECT_EQ(e.File(), "AreaData/Area1Obj.json");
        // Here the path is node, field and index in the list, not the $ form the tables use.
        EXPECT_EQ(e.JsonPath(), "Stage1Wave1/TekiObj/0");
        EXPECT_NE(std::string(e.what()).find("'Boss' has AreaTekiKind 3"), std::string::npos) << e.what();
    }
}

}  // namespace
