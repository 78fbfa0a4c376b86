// A big enemy's attack cycle: the slot it picks, series and rapid fire, the interval between
// attacks, patterns that need the girl, and a pool that runs dry.
#include <algorithm>
#include <vector>

#include "player/Jumper.h"
#include "tests/enemies/TekiAttackKit.h"

namespace test {
namespace {

using K = kz::EN_TEKI_ATK_PATARN;

int Count(const std::vector<TracedShot>& shots, K kind) {
    return static_cast<int>(std::count_if(shots.begin(), shots.end(), [&](const TracedShot& s) { return s.pattern == static_cast<int>(kind); }));
}

// A slot with RenzokuAtkCt 3 fires four times in a row: every attack but the last clears the
// attack timer and asks for no interval; the slot is kept, not drawn, until the series ends.
TEST_F(TekiAttack, SeriesFiresFourTimesBackToBackThenWaitsANormalInterval) {
    AddSlot(K::ATK_LINE);
    AddSlot(K::ATK_3BALL).RenzokuAtkCt = 3;
    teki->AtkPatarn = {kz::EN_ATKPATARN::P_ATK1};
    teki->AtkKankaku = 3;

    struct Step { int renzoku; bool timerCleared; bool noInterval; };
    const Step steps[] = {{3, true, true}, {2, true, true}, {1, true, false}, {0, false, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (i == 1) teki->AtkPatarn = {kz::EN_ATKPATARN::P_ATK0};  // a draw now would pick slot 0
        teki->AtkCt = 9;
        const eng::Random before = world->GetRandom();
        teki->TamaCreate();
        eng::Random after = world->GetRandom();
        eng::Random expected = before;
        if (i > 0) {
            EXPECT_EQ(after.NextU32(), expected.NextU32()) << "no slot drawn during the series, attack " << i + 1;
        }
        EXPECT_EQ(teki->RenzokuAtkCt, steps[i].renzoku) << "attack " << i + 1;
        EXPECT_EQ(teki->RenzokuAtkNo, 1);
        EXPECT_EQ(teki->AtkCt == 0, steps[i].timerCleared) << "attack " << i + 1;
        EXPECT_EQ(teki->GetAtkKankaku() == 0, steps[i].noInterval) << "attack " << i + 1;
    }
    EXPECT_EQ(Count(Shots(), K::ATK_3BALL), 4 * 3);
    teki->TamaCreate();  // the series is over: the next slot is drawn
    EXPECT_EQ(Count(Shots(), K::ATK_LINE), 1);
}

struct RapidCase {
    float wait;
    float expectedGap;
};
class RapidFire : public TekiAttack, public ::testing::WithParamInterface<RapidCase> {};

TEST_P(RapidFire, FiresItsVolleysApart) {
    kz::ST_ATK_DATA& slot = AddSlot(K::ATK_LINE_3WAY);
    slot.RenshaCt = 3;
    slot.RenshaWait = GetParam().wait;
    teki->TamaCreate();
    Frames(90);
    const auto shots = Shots();
    ASSERT_EQ(shots.size(), 9u);
    for (size_t v = 1; v < 3; ++v)
        EXPECT_NEAR(static_cast<float>(shots[3 * v].frame - shots[3 * (v - 1)].frame) / 60, GetParam().expectedGap, 1.5f / 60);
}
INSTANTIATE_TEST_SUITE_P(Waits, RapidFire, ::testing::Values(RapidCase{0, 0.3f}, RapidCase{0.5f, 0.5f}));

TEST_F(TekiAttack, RapidFireStopsWhenTheEnemyDies) {
    kz::ST_ATK_DATA& slot = AddSlot(K::ATK_LINE_3WAY);
    slot.RenshaCt = 3;
    teki->TamaCreate();
    teki->Teki_Status = kz::EN_TEKI_STATUS::DIE;
    Frames(90);
    EXPECT_EQ(Shots().size(), 3u);
}

// Rows and drops are not repeated by rapid fire: one routine per attack.
TEST_F(TekiAttack, RowsIgnoreRapidFire) {
    kz::ST_ATK_DATA& slot = AddSlot(K::ATK_YOKO_LINE_3BALL_ATKPOS);
    slot.RenshaCt = 3;
    teki->TamaCreate();
    Frames(90);
    EXPECT_EQ(Shots().size(), 3u);
}

struct IntervalCase {
    kz::EN_TEKI_TYPE type;
    float seconds;
    int challengeLv;  // −1: normal play
    float v;          // the interval before its ± 20 %
};
class AttackInterval : public TekiAttack, public ::testing::WithParamInterface<IntervalCase> {};

// The draw covers [0.8 v, 1.2 v] and nothing outside it.
TEST_P(AttackInterval, IsDrawnAroundItsTimePressuredValue) {
    const IntervalCase& c = GetParam();
    eng::Node& runNode = world->CreateNode("RunManager");
    runNode.SetActive(false);  // only its challenge fields are read
    auto& manager = runNode.AddComponent<kz::RunGameManagerScript>();
    manager.ChallengeNo = c.challengeLv < 0 ? -1 : 0;
    manager.ChallengeLv = std::max(c.challengeLv, 0);
    teki->RunGameMSc = manager;
    teki->TekiType = c.type;
    teki->AtkKankaku = 3;
    teki->ShutugenTime = c.seconds;
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 400; ++i) {
        const float k = teki->GetAtkKankaku();
        lo = std::min(lo, k);
        hi = std::max(hi, k);
    }
    EXPECT_GE(lo, 0.8f * c.v - 1e-4f);
    EXPECT_LE(hi, 1.2f * c.v + 1e-4f);
    EXPECT_LT(lo, 0.82f * c.v);
    EXPECT_GT(hi, 1.18f * c.v);
}
INSTANTIATE_TEST_SUITE_P(
    Samples, AttackInterval,
    ::testing::Values(IntervalCase{kz::EN_TEKI_TYPE::BOSS, 10, -1, 3},       // its own rhythm for 20 s
                      IntervalCase{kz::EN_TEKI_TYPE::BOSS, 30, -1, 2.4f},    // then 2 % faster a second
                      IntervalCase{kz::EN_TEKI_TYPE::TYUUBOSS, 25, -1, 2.25f},
                      IntervalCase{kz::EN_TEKI_TYPE::ZAKO, 25, -1, 2.1f},
                      IntervalCase{kz::EN_TEKI_TYPE::ZAKO, 46.2f, -1, 0.2f},  // the floor
                      IntervalCase{kz::EN_TEKI_TYPE::ZAKO, 10, 1, 2.4f},      // challenge level 1
                      IntervalCase{kz::EN_TEKI_TYPE::BOSS, 45, 0, 2.40006f}));

struct SlotCase {
    int slots;
    std::vector<kz::EN_ATKPATARN> patarn;
    int expected;
    bool logged;
};
class SlotChoice : public TekiAttack, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotChoice, PicksFromTheEnemysListWithinTheTable) {
    CaptureLog();
    for (int i = 0; i < GetParam().slots; ++i) AddSlot(K::ATK_LINE);
    teki->AtkPatarn = GetParam().patarn;
    EXPECT_EQ(teki->ReqKougekiNo(), GetParam().expected);
    EXPECT_EQ(Logged("攻撃パターンが攻撃の数を超えてるよ"), GetParam().logged ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Tables, SlotChoice,
                         ::testing::Values(SlotCase{1, {kz::EN_ATKPATARN::P_ATK4}, 0, false},  // one slot: the list is not read
                                           SlotCase{3, {kz::EN_ATKPATARN::P_ATK2}, 2, false},
                                           SlotCase{3, {kz::EN_ATKPATARN::P_ATK5}, 0, true}));

class NeedsTheGirl : public TekiAttack, public ::testing::WithParamInterface<K> {};

TEST_P(NeedsTheGirl, FiresNothingWithoutHer) {
    kz::SetTekiAtkStandIn({});
    AddSlot(GetParam());
    teki->TamaCreate();
    Frames(60);
    EXPECT_TRUE(Shots().empty());
    EXPECT_TRUE(Copies(0).empty()) << "no bullet is taken";
}
INSTANTIATE_TEST_SUITE_P(Aimed, NeedsTheGirl,
                         ::testing::Values(K::ATK_PLAYER, K::ATK_PLAYER_3WAY, K::ATK_3BALL_PLAYER, K::ATK_YOKO_LINE_3BALL_ATKPOS,
                                           K::ATK_TATE_LINE_3BALL_ATKPOS, K::ATK_TATEZURASI_LINE_3BALL_ATKPOS,
                                           K::ATK_3WAY_SEMAI_PLAYER, K::ATK_2BALL_PLAYER, K::ATK_PLAYER_2WAY));

struct DryCase {
    K kind;
    int calls;
    int fired;
    const char* line;
};
class DryPool : public TekiAttack, public ::testing::WithParamInterface<DryCase> {};

// A pool of PoolNum 5 holds 15 bullets; the call that runs it dry fires what it can and says so.
TEST_P(DryPool, FiresWhatItCanAndSaysSo) {
    CaptureLog();
    AddSlot(GetParam().kind, 5);
    for (int i = 0; i < GetParam().calls; ++i) teki->TamaCreate();
    EXPECT_EQ(static_cast<int>(Shots().size()), GetParam().fired);
    EXPECT_EQ(Copies(0).size(), 15u);
    EXPECT_EQ(LoggedExactly(GetParam().line), 1);
}
INSTANTIATE_TEST_SUITE_P(Pools, DryPool,
                         ::testing::Values(DryCase{K::ATK_LINE_4WAY, 4, 15, "敵の弾が足りないよ"},
                                           DryCase{K::ATK_LINE, 16, 15, "ステージの敵の弾が足りないよ"}));

// In a run the girl aimed at is the run's own player character, and nothing else.
class RunsGirl : public BareRun {};

TEST_F(RunsGirl, IsTheOneAimedAt) {
    OpenRun({.mode = Mode::WithManager});
    StartManager();
    eng::Node& other = world->CreateNode("Somebody");
    kz::SetTekiAtkStandIn(other);
    EXPECT_FALSE(kz::TekiAtkPlayerPosition().has_value()) << "no girl yet";
    run->PlayableCharacters = Make("Girl", R"({ "name": "Girl", "components": [ { "type": "Jumper" } ] })");
    run->InstantiateCharacters(false);
    ASSERT_NE(run->CurrentPlayableCharacters(), nullptr);
    run->CurrentPlayableCharacters()->GetNode().SetPosition({-2, 3, 0});
    const auto at = kz::TekiAtkPlayerPosition();
    ASSERT_TRUE(at.has_value());
    EXPECT_FLOAT_EQ(at->x, -2);
    EXPECT_FLOAT_EQ(at->y, 3 + kz::Jumper::kBodyMiddle);  // her middle, above her feet
    kz::SetTekiAtkStandIn({});
}

}  // namespace
}  // namespace test
