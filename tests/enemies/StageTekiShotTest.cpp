// The stage enemy's shot: the big enemies' shapes from its own attack point, with its kind's
// bullet pool (the stage controller's entry 2 No + 1) and speed, unscaled, one volley.
#include <vector>

#include "enemies/StageTekiScript.h"
#include "tests/enemies/TekiAttackKit.h"
#include "world/StageControllerScript.h"

namespace test {
namespace {

using S = kz::EN_STEKI_ATK_PATARN;
using K = kz::EN_TEKI_ATK_PATARN;

// The enemy finds its bullets through a chain built here: the run manager's StageCtlSc, then the
// controller's StageTekiPoolObj, then the entry for its kind. A break at any link means no shot,
// so a new test should start from this set-up and change one link at a time.
class StageTekiShot : public TekiAttack {
protected:
    // Its attack point is at (4, 0.5, −5); aimed at (−1, −4) it fires along (−0.7433, −0.6690).
    void SetUp() override {
        // The base set-up has to come first, since every node below is created in its world.
        TekiAttack::SetUp();
        eng::Node& runNode = world->CreateNode("RunManager");
        runNode.SetActive(false);  // only its stage controller is read
        manager = &runNode.AddComponent<kz::RunGameManagerScript>();
        eng::Node& stageNode = world->CreateNode("Stage");
        stageNode.SetActive(false);
        stage = &stageNode.AddComponent<kz::StageControllerScript>();
        manager->StageCtlSc = stage;
        tamaTpl = Make("StageTama", R"({ "name": "StageTama", "position": [20, 0, -3], "components": [ { "type": "TekiTamaScript" } ] })");
        pool = &kz::PoolScript::GetObjectPool(*world, tamaTpl, 15, 5, 5);
        // For No 1 the entry is 2 × 1 + 1 = 3, so the first three stay empty and the list ends
        // right after the pool. A wrong index therefore finds nothing to fire.
        stage->StageTekiPoolObj = {{}, {}, {}, pool};  // kind 1's bullets

        eng::Node& node = world->CreateNode("StageTeki");
        node.SetPosition({6, 1, 0});
        steki = &node.AddComponent<kz::StageTekiScript>();
        steki->SetEnabled(false);  // its own flight is not under test
        eng::Node& atk = world->CreateNode("AtkPos", &node);
        // The point is a child of the enemy at (6, 1, 0), but SetPosition takes world coordinates:
        // the tables below expect bullets at x 4, not at 10.
        atk.SetPosition({4, 0.5f, -5});
        steki->AtkPos = atk;
        steki->RunGameMSc = *manager;
        steki->Teki_Status = kz::EN_TEKI_STATUS::BATTLE;
        steki->STekiDataSt.No = 1;
        // fnum1 is the bullet speed, read back below as exactly 3.
        steki->STekiDataSt.fnum1 = 3;
    }
    // Returns the live copies in the pool's list order. The shape test pairs fired[i] with
    // shots[i], so it relies on the pool handing copies out in that same order.
    std::vector<eng::Node*> Fired() {
        std::vector<eng::Node*> out;
        for (const auto& h : pool->pooledObjectList)
            if (h.Get() && h->ActiveSelf()) out.push_back(h.Get());
        return out;
    }

    kz::RunGameManagerScript* manager = nullptr;
    kz::StageControllerScript* stage = nullptr;
    kz::StageTekiScript* steki = nullptr;
    kz::PoolScript* pool = nullptr;
    eng::TemplateRef tamaTpl;
};

// Position, flight direction and turn about z in degrees. The turn is listed separately because it
// need not match the direction: the level fan flies 50° off the line but is tilted only 30°.
struct Expected {
    float x, y, z, dx, dy, tilt;
};
// kind is what the enemy is given and shape is what the trace must report; they are separate
// enums. object marks a shot that is no ordinary bullet, for which the speed check is skipped.
struct StageCase {
    S kind;
    K shape;
    std::vector<Expected> bullets;
    bool object = false;
};
class StageShot : public StageTekiShot, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageShot, FiresTheSameShapeFromItsAttackPoint) {
    const StageCase& c = GetParam();
    // Parked copies turned 30°: bullets that are not turned by their pattern keep it.
    std::vector<eng::Node*> parked;
    // All three copies are taken before any is parked again, because parking one at once could let
    // the pool return the same copy three times. Three is also the largest volley in the table.
    for (int i = 0; i < 3; ++i) parked.push_back(pool->GetInstance());
    for (eng::Node* n : parked) {
        n->SetRotation(eng::Quat::FromZDegrees(30));
        n->SetActive(false);
    }
    steki->STekiDataSt.STekiAtkPatarn = c.kind;
    // No frame runs between this call and the reads below, so the whole volley has to leave within
    // AtkStart and the positions are still the launch positions.
    steki->AtkStart();

    const auto shots = Shots();
    const auto fired = Fired();
    // Both sizes are asserted before the loop, as it indexes the two lists by the table's length.
    ASSERT_EQ(shots.size(), c.bullets.size());
    ASSERT_EQ(fired.size(), c.bullets.size());
    for (size_t i = 0; i < c.bullets.size(); ++i) {
        const Expected& e = c.bullets[i];
        EXPECT_EQ(shots[i].pattern, static_cast<int>(c.shape));
        EXPECT_NEAR(shots[i].x, e.x, 2e-3) << i;
        EXPECT_NEAR(shots[i].y, e.y, 2e-3) << i;
        EXPECT_NEAR(fired[i]->Position().z, e.z, 2e-3) << i;
        EXPECT_NEAR(shots[i].dx, e.dx, 2e-3) << i;
        EXPECT_NEAR(shots[i].dy, e.dy, 2e-3) << i;
        EXPECT_NEAR(shots[i].tilt, e.tilt, 2e-3) << i;
        EXPECT_FLOAT_EQ(fired[i]->LocalScale().x, 1) << "stage enemies' bullets are not scaled";
        const auto* tama = fired[i]->GetComponent<kz::TekiTamaScript>();
        // Unlike the big enemies' bullets, these carry no link back to the enemy that fired them.
        EXPECT_EQ(tama->TekiSc.Get(), nullptr);
        if (!c.object) {
            EXPECT_FLOAT_EQ(tama->Speed, 3) << "its row's speed, with no factor";
        }
    }
}
// The aimed fan turns the 41.987° aim by 50° to each side, which gives −8.013° and 91.987°. A tilt
// of 0 shows that the pattern set the turn itself, as the parked copies started at 30°.
INSTANTIATE_TEST_SUITE_P(
    Shapes, StageShot,
    ::testing::Values(StageCase{S::ATK_LINE, K::ATK_LINE, {{4, 0.5f, -12, -1, 0, 0}}},
                      StageCase{S::ATK_PLAYER, K::ATK_PLAYER, {{4, 0.5f, -12, -0.7433f, -0.6690f, 41.987f}}},
                      // The aimed fan leaves from the attack point's own depth.
                      StageCase{S::ATK_PLAYER_3WAY, K::ATK_PLAYER_3WAY,
                                {{4, 0.5f, -5, -0.9902f, 0.1394f, -8.013f}, {4, 0.5f, -5, -0.7433f, -0.6690f, 41.987f},
                                 {4, 0.5f, -5, 0.0347f, -0.9994f, 91.987f}}},
                      StageCase{S::ATK_LINE_3WAY, K::ATK_LINE_3WAY,
                                {{4, 0.5f, -12, -0.6428f, 0.7660f, -30}, {4, 0.5f, -12, -1, 0, 0}, {4, 0.5f, -12, -0.6428f, -0.7660f, 30}}},
                      // Its balls keep the turn they had in the pool.
                      StageCase{S::ATK_3BALL, K::ATK_3BALL,
                                {{4, 1.5f, -12, -1, 0, 30}, {4, 0.5f, -12, -1, 0, 30}, {4, -0.5f, -12, -1, 0, 30}}},
                      StageCase{S::ATK_BLOCK_OTOSI, K::ATK_BLOCK_OTOSI, {{4, 0.5f, -12, 0, 0, 0}}, true},
                      StageCase{S::ATK_GIZAGIZA_TAMA, K::ATK_GIZAGIZA_TAMA, {{4, 0.5f, -12, -1, 0, 0}}}),
    [](const ::testing::TestParamInfo<StageCase>& p) { return std::string(kz::TekiAtkRowOf(p.param.shape).member); });

// Each refusal breaks one condition and leaves the others intact, so a shot would point to the
// missing check. The volley at the end proves that the set-up can fire at all.
TEST_F(StageTekiShot, FiresNothingWithoutItsKindsPoolOrOutOfBattle) {
    steki->STekiDataSt.STekiAtkPatarn = S::ATK_LINE_3WAY;
    steki->STekiDataSt.No = 2;  // entry 5: past the controller's list
    steki->AtkStart();
    // Index 3 is now inside the list but holds no pool, a different case from running past the
    // end.
    stage->StageTekiPoolObj[3] = {};
    steki->STekiDataSt.No = 1;
    steki->AtkStart();
    stage->StageTekiPoolObj[3] = pool;
    steki->Teki_Status = kz::EN_TEKI_STATUS::COUNTER_HIT;
    steki->AtkStart();
    EXPECT_TRUE(Shots().empty());
    steki->Teki_Status = kz::EN_TEKI_STATUS::BATTLE;
    steki->AtkStart();
    EXPECT_EQ(Shots().size(), 3u);
}

struct DryStageCase {
    S kind;
    const char* line;
};
class DryStagePool : public StageTekiShot, public ::testing::WithParamInterface<DryStageCase> {};

// No frame runs, so no bullet comes back. Single shots use up the 15 copies and the 16th call logs
// the line; the three-way is dry after five volleys, hence "at least once".
TEST_P(DryStagePool, NamesTheStageEnemyForItsSingleShots) {
    CaptureLog();
    steki->STekiDataSt.STekiAtkPatarn = GetParam().kind;
    for (int i = 0; i < 16; ++i) steki->AtkStart();
    EXPECT_EQ(Shots().size(), 15u);
    // The match has to be exact: the general line is the tail of the stage enemy's line, so a
    // substring search would accept either one.
    EXPECT_GE(LoggedExactly(GetParam().line), 1);
}
INSTANTIATE_TEST_SUITE_P(Lines, DryStagePool,
                         ::testing::Values(DryStageCase{S::ATK_PLAYER, "ステージの敵の弾が足りないよ"},
                                           DryStageCase{S::ATK_LINE, "ステージの敵の弾が足りないよ"},
                                           DryStageCase{S::ATK_LINE_3WAY, "敵の弾が足りないよ"}));

}  // namespace
}  // namespace test
