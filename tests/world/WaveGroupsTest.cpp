// The groups of small flying enemies a wave sends: each appearance pattern's counts, heights and
// vectors, HOL_2's two groups, the pauses between groups, bursts cut short by the run's status,
// hit points and rewards, and the stage controller's pools behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/ContentError.h"

#include "tests/enemies/StageTekiKit.h"

namespace {

using kz::EN_AREA_GAGE_KIND;
using kz::EN_GAME_STATUS;

// Two ways into the code under test: most tests build rows with Of, set the stage up with Area and
// place single bursts through Burst, while the tests of timing and group counts call
// CreateStageTeki or let the wave's timer run.
class WaveGroups : public test::StageTekiWorld {
protected:
    // Fields not set here keep the row's defaults, so a test names only what it is about; with the
    // defaults a row asks for one enemy in one burst at height 0.
    static Pattern Of(P p, int num = 1, int bursts = 1, float between = 0, float fixedY = 0) {
        Pattern s;
        s.StageTekiShutugenP = p;
        s.STekiNum = num;
        s.RenzokuCt = bursts;
        s.RenzokuTime = between;
        s.fPara1 = fixedY;
        return s;
    }
    /// The one burst `ct` of pattern `s` with height `ty`: the enemies it placed.
    std::vector<kz::StageTekiScript*> Burst(const Pattern& s, const Kind& k, int ct, float ty = -100) {
        // Copies left flying by an earlier burst would be counted as placed by this one, so the
        // pool is parked first.
        ParkAll(EnemyPool(k.No));
        // Calling the placement directly with a burst number reaches burst 2 or 3 of a pattern
        // without waiting out the pauses before it.
        wave->CreateStagePos(s, k, ty, ct);
        return Flying(EnemyPool(k.No));
    }
};

// These patterns ignore the row's enemy count: the rows ask for 9, yet VER_4 places four, a
// NANAME_1 burst one and NANAME_6_CROSS six. KOTEI_POS and RANDOM_POS at the end do follow the
// count.
TEST_F(WaveGroups, FixedPatternsPlaceTheirBurstsExactly) {
    struct Case {
        P pattern;
        int ct;
        std::vector<float> ys;
        std::vector<float> vy;  // fixed vertical vector of each, none when empty
    };
    // V_KATA closes from 2 and -2 over 1 and -1 to a single enemy at 0. NANAME_1 and NANAME_2 walk
    // the same four heights, 1.8 apart, in opposite directions. In NANAME_6_CROSS the lower three
    // move up and the upper three down, so their paths cross.
    const std::vector<Case> cases = {
        {P::VER_4, 0, {2.9f, 1.1f, -0.7f, -2.5f}, {}},
        {P::V_KATA, 0, {2, -2}, {}},
        {P::V_KATA, 1, {1, -1}, {}},
        {P::V_KATA, 2, {0}, {}},
        {P::NANAME_1, 0, {2.9f}, {}},
        {P::NANAME_1, 1, {1.1f}, {}},
        {P::NANAME_1, 2, {-0.7f}, {}},
        {P::NANAME_1, 3, {-2.5f}, {}},
        {P::NANAME_2, 0, {-2.5f}, {}},
        {P::NANAME_2, 1, {-0.7f}, {}},
        {P::NANAME_2, 2, {1.1f}, {}},
        {P::NANAME_2, 3, {2.9f}, {}},
        {P::NANAME_6_CROSS, 0, {-5, -4, -3, 3, 4, 5}, {1.2f, 1.2f, 1.2f, -1.2f, -1.2f, -1.2f}},
    };
    // Six prepared copies are enough for the largest burst in the table.
    Kind k = MakeKind(0, 6);
    Area({k}, {Pattern{}});
    for (const Case& c : cases) {
        const auto placed = Burst(Of(c.pattern, 9), k, c.ct);
        // This must stop the test on a mismatch, because the loop below indexes the expected
        // heights by the placed enemies.
        ASSERT_EQ(placed.size(), c.ys.size()) << "pattern " << static_cast<int>(c.pattern) << " burst " << c.ct;
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_FLOAT_EQ(X(placed[i]), 13);
            EXPECT_FLOAT_EQ(Y(placed[i]), c.ys[i]) << "pattern " << static_cast<int>(c.pattern) << " burst " << c.ct << " #" << i;
            // The flag tells whether the enemy carries a fixed vector; without one the vector
            // itself must be zero as well.
            EXPECT_EQ(placed[i]->KoteiVecFlg, !c.vy.empty());
            EXPECT_EQ(placed[i]->MoveVec, (eng::Vec3{0, c.vy.empty() ? 0 : c.vy[i], 0}));
        }
    }
    // A fixed height and a count of the pattern row's own.
    const auto fixed = Burst(Of(P::KOTEI_POS, 3), k, 0, 1.75f);
    ASSERT_EQ(fixed.size(), 3u);
    for (auto* t : fixed) EXPECT_FLOAT_EQ(Y(t), 1.75f);
    EXPECT_TRUE(Burst(Of(P::RANDOM_POS, 0), k, 0).empty()) << "no enemies below a count of 1";
}

// The heights are drawn at random, so 40 rounds sample every burst size and both slants again and
// again; the bounds themselves are allowed values.
TEST_F(WaveGroups, RandomHeightsStayInTheirRanges) {
    struct Range {
        float lo, hi;
    };
    // GetYPos by burst size: one range per enemy (the last one repeats).
    const std::vector<std::vector<Range>> byCount = {
        {{-2.4f, 3}},
        {{1, 3}, {-2.4f, 0}},
        {{1.6f, 3}, {-0.2f, 1.1f}, {-2.4f, -0.7f}},
        {{2, 3}, {0.5f, 1.5f}, {-1, 0}, {-2.4f, -1.5f}},
        {{2, 3}, {0.5f, 1.5f}, {-1, 0}, {-2.4f, -1.5f}, {-2.4f, -1.5f}},
    };
    Kind k = MakeKind(0, 6);
    Area({k}, {Pattern{}});
    for (int round = 0; round < 40; ++round) {
        // n is the burst size and byCount[n - 1] its ranges: for three enemies, enemy 1 must lie
        // from -0.2 to 1.1.
        for (size_t n = 1; n <= byCount.size(); ++n) {
            const auto placed = Burst(Of(P::RANDOM_POS, static_cast<int>(n)), k, 0);
            ASSERT_EQ(placed.size(), n);
            for (size_t i = 0; i < n; ++i) {
                EXPECT_GE(Y(placed[i]), byCount[n - 1][i].lo) << n << " #" << i;
                EXPECT_LE(Y(placed[i]), byCount[n - 1][i].hi) << n << " #" << i;
                EXPECT_FALSE(placed[i]->KoteiVecFlg);
            }
        }
        // The five-enemy slants: 1.5 apart from one shared offset, one shared vector.
        for (bool down : {true, false}) {
            // The count in the row is left at 1; the five come from the pattern.
            const auto placed = Burst(Of(down ? P::UP_DOWN_5_NANAMEMOVE : P::DOWN_UP_5_NANAMEMOVE), k, 0);
            ASSERT_EQ(placed.size(), 5u);
            // The shared offset is worked back from the first enemy. A downward slant with offset
            // 1 stands at 8, 6.5, 5, 3.5 and 2; an upward one with offset -1 at -8, -6.5, -5, -3.5
            // and -2.
            const float r = down ? Y(placed[0]) - 7 : Y(placed[0]) + 7;
            EXPECT_GE(r, down ? 0.0f : -2.0f);
            EXPECT_LE(r, down ? 2.0f : 0.0f);
            // Turning the sign for the downward slant lets one range, 0.8 to 2, check both
            // directions.
            const float f = placed[0]->MoveVec.y * (down ? -1 : 1);
            EXPECT_GE(f, 0.8f);
            EXPECT_LE(f, 2.0f);
            for (size_t i = 0; i < 5; ++i) {
                EXPECT_NEAR(Y(placed[i]), r + (down ? 7 : -7) + (down ? -1.5f : 1.5f) * static_cast<float>(i), 1e-5);
                EXPECT_TRUE(placed[i]->KoteiVecFlg);
                EXPECT_EQ(placed[i]->MoveVec, placed[0]->MoveVec);
            }
        }
    }
}

// HOL_1 sends one group and HOL_2 two, so a row asking for 3 enemies yields 3 or 6, and the trace
// must hold one line for each group.
TEST_F(WaveGroups, HorizontalGroupsShareOneHeightAndHol2SendsTwo) {
    struct Case {
        P pattern;
        std::vector<std::pair<float, float>> groups;  // the height range of each group
    };
    const std::vector<Case> cases = {
        {P::HOL_1, {{-2.5f, 3}}},
        {P::HOL_2, {{0.5f, 3}, {-2.5f, 0}}},  // the upper half first
    };
    for (const Case& c : cases)
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(static_cast<int>(c.pattern));
            // The stage is built once, in the very first round; later rounds and the second
            // pattern reuse it and only swap the row below.
            if (!wave) Area({MakeKind(0, 6)}, {Of(c.pattern, 3)});
            ctl->StageShutuDatas[0] = Of(c.pattern, 3);
            ParkAll(EnemyPool());
            // Trace lines pile up over the rounds, so they are cleared to count this call's groups
            // alone.
            TraceLines().clear();
            // No frame passes between this call and the count below: both of HOL_2's groups must
            // be placed within the call itself.
            wave->CreateStageTeki();
            const auto placed = Flying(EnemyPool());
            ASSERT_EQ(placed.size(), 3 * c.groups.size());
            EXPECT_EQ(Traced("group pattern=" + std::to_string(static_cast<int>(c.pattern)) + " kind=0 n=3"),
                      static_cast<int>(c.groups.size()));
            for (size_t g = 0; g < c.groups.size(); ++g)
                for (size_t i = 0; i < 3; ++i) {
                    // Group g holds the enemies 3g to 3g + 2, so for HOL_2 enemies 0 to 2 are the
                    // upper group and 3 to 5 the lower.
                    const float y = Y(placed[3 * g + i]);
                    // Compared exactly, because a group takes one drawn height for all its
                    // enemies.
                    EXPECT_EQ(y, Y(placed[3 * g]));
                    EXPECT_GE(y, c.groups[g].first);
                    EXPECT_LE(y, c.groups[g].second);
                }
        }
}

// In a normal boss fight the base is multiplied by 2 - 0.033 per second, but by no less than 0.2,
// then by the caller's factor, and the result is held at 0.2 s or more. At 30 s that is 2 × 1.01 =
// 2.02 s; at 55 s 0.185 gives way to 0.2, so 0.2 × 2 × 1.5 = 0.6 s. At 60 s with factor 0.3 the
// product 0.12 is raised to 0.2.
TEST_F(WaveGroups, PausesShortenInALongBossFightDownToTheirFloors) {
    struct Case {
        const char* name;
        EN_AREA_GAGE_KIND gage;
        float fightSeconds;
        int challengeLv;  // -1: normal play
        float waitBai;
        float pause;
    };
    // The random base is fixed at 2 (the stage's bounds are 2 and 2).
    const Case cases[] = {
        {"running: the base", EN_AREA_GAGE_KIND::STAGE1_1, 100, -1, 1, 2},
        {"a boss fight begins: twice", EN_AREA_GAGE_KIND::STAGE1_BOSS, 0, -1, 1, 4},
        {"30 s into a mid-boss fight", EN_AREA_GAGE_KIND::STAGE2_TYUUBOSS, 30, -1, 1, 2 * (2 - 0.033f * 30)},
        {"54.5 s: just above the floor", EN_AREA_GAGE_KIND::STAGE1_BOSS, 54.5f, -1, 1, 2 * (2 - 0.033f * 54.5f)},
        {"55 s: 0.2 x base x factor", EN_AREA_GAGE_KIND::STAGE3_BOSS, 55, -1, 1.5f, 0.2f * 2 * 1.5f},
        {"never below 0.2 s", EN_AREA_GAGE_KIND::STAGE1_BOSS, 60, -1, 0.3f, 0.2f},
        {"challenge 0, 10 s", EN_AREA_GAGE_KIND::STAGE1_BOSS, 10, 0, 1, 2 * (1.3f - 0.1f)},
        {"challenge 1 at its floor", EN_AREA_GAGE_KIND::STAGE1_TYUUBOSS, 100, 1, 1, 2 * 0.3f},
        {"challenge 2, never below 0.2 s", EN_AREA_GAGE_KIND::STAGE1_BOSS, 200, 2, 0.2f, 0.2f},
    };
    // Equal bounds take the chance out of the draw, so each pause can be compared with one number.
    Area({MakeKind(0)}, {Pattern{}}, 2, 2);
    for (const Case& c : cases) {
        run->AreaGageKind = c.gage;
        run->AreaGageCt = c.fightSeconds;
        // A ChallengeNo of -1 means normal play; the level is then held at 0 rather than passed on
        // as -1.
        run->ChallengeNo = c.challengeLv < 0 ? -1 : 0;
        run->ChallengeLv = std::max(c.challengeLv, 0);
        wave->SetTekiShutuTime(c.waitBai);
        EXPECT_NEAR(wave->STekiCt, c.pause, 1e-5) << c.name;
    }
    // The last case leaves challenge play switched on, so normal play is put back.
    run->ChallengeNo = -1;
}

// The first burst falls inside CreateStageTeki, before the status changes, so a run that ends
// still shows one burst. The other two are due 0.5 s and 1 s later and must not come.
TEST_F(WaveGroups, AStatusChangeBetweenBurstsEndsTheGroupAndTheStream) {
    struct Case {
        EN_GAME_STATUS after;  // the run's status after the first burst
        int bursts;
        bool nextGroup;
    };
    Area({MakeKind(0, 4)}, {Of(P::RANDOM_POS, 1, 3, 0.5f)});
    for (const Case& c : {Case{EN_GAME_STATUS::RUN, 3, true}, Case{EN_GAME_STATUS::RUN_END, 1, false}}) {
        Status(EN_GAME_STATUS::RUN);
        ParkAll(EnemyPool());
        TraceLines().clear();
        // Starting from 0 makes a positive value afterwards proof that the group ran to its end
        // and set the pause before the next one.
        wave->STekiCt = 0;
        wave->CreateStageTeki();
        Status(c.after);
        Frames(65);  // past both later bursts
        EXPECT_EQ(Traced("group pattern=0 kind=0 n=1"), c.bursts) << static_cast<int>(c.after);
        EXPECT_EQ(wave->STekiCt > 0, c.nextGroup) << static_cast<int>(c.after);
    }
}

// Half a second is about 30 frames, so 28 frames must show no group and 32 exactly one. The wider
// margin leaves room for rounding in the countdown.
TEST_F(WaveGroups, TheWavesTimerLaunchesAGroupWhenItRunsOut) {
    Area({MakeKind(0)}, {Of(P::VER_4)});
    wave->STekiCt = 0.5f;
    Frames(28);
    // The bare prefix matches a group of whatever pattern, kind or size, so nothing at all may
    // have been sent yet.
    EXPECT_EQ(Traced("group "), 0);
    Frames(4);
    EXPECT_EQ(Traced("group pattern=2 kind=0 n=4"), 1);
    EXPECT_EQ(Flying(EnemyPool()).size(), 4u);
    EXPECT_GE(wave->STekiCt, 0.2f) << "and the next one is due";
}

// With TekiHp 100 the hit points read as percentages by size: 1 for SS, 2 for S, 3 for M, 4 for L
// and 6 for LL. M grows by 1.2 at 40 s into the fight. The first wave halves the reward but not
// the hit points, as the two L rows show.
TEST_F(WaveGroups, HitPointsAndRewardsBySizeClassFightLengthAndWave) {
    struct Case {
        const char* name;
        kz::EN_STAGETEKI_KIND size;
        int localStage, localWave;
        float fightSeconds;
        bool challenge;
        double hp;    // of a wave row with TekiHp 100
        int64_t exp;  // of a wave row with TekiExp 1000, or 300 when marked
        bool smallExp;
    };
    const Case cases[] = {
        {"SS in the first wave: halved", kz::EN_STAGETEKI_KIND::SS, 0, 0, 0, false, 1, 2, false},
        {"LL later", kz::EN_STAGETEKI_KIND::LL, 1, 0, 0, false, 6, 12, false},
        {"M, 40 s into a boss fight", kz::EN_STAGETEKI_KIND::M, 0, 1, 40, false, 3 * 1.2, 8, false},
        {"at least 2, then halved: 1", kz::EN_STAGETEKI_KIND::L, 0, 0, 0, false, 4, 1, true},
        {"L later: 1000 x 0.01 is 10", kz::EN_STAGETEKI_KIND::L, 2, 1, 0, false, 4, 10, false},
        {"challenge: no points, no growth", kz::EN_STAGETEKI_KIND::S, 0, 0, 60, true, 2, 0, false},
    };
    Kind k = MakeKind(0);
    Area({k}, {Pattern{}});
    for (const Case& c : cases) {
        // The changed kind is handed straight to the burst, so the stage need not be rebuilt for
        // each size.
        k.STekiKind = c.size;
        wave->LocalStageCt = c.localStage;
        wave->LocalWaveCt = c.localWave;
        // The halving is in whole numbers, so 3 becomes 1.
        wave->ExWaveData.TekiExp = c.smallExp ? 300 : 1000;  // 300 x 0.01 = 3: max(3, 2) halved
        run->AreaGageCt = c.fightSeconds;
        run->ChallengeNo = c.challenge ? 0 : -1;
        const auto placed = Burst(Of(P::KOTEI_POS, 1), k, 0, 0);
        ASSERT_EQ(placed.size(), 1u);
        // Hit points are kept as a number and a power of ten; comparing the product leaves the
        // split between the two open.
        EXPECT_NEAR(placed[0]->Hp * std::pow(10.0, placed[0]->HpKeisuu), c.hp, 1e-4) << c.name;
        EXPECT_EQ(placed[0]->Exp, c.exp) << c.name;
    }
    run->ChallengeNo = -1;
}

// The pool's cap is the prepared number plus 10, here 2 + 10 = 12. Of 14 enemies asked for, two
// find no copy, and each of them logs its own line.
TEST_F(WaveGroups, AnExhaustedPoolSkipsTheRestWithItsLine) {
    Kind k = MakeKind(0, 2);  // at most 12
    Area({k}, {Pattern{}});
    const auto placed = Burst(Of(P::RANDOM_POS, 14), k, 0);
    EXPECT_EQ(placed.size(), 12u);
    EXPECT_EQ(LogCount("敵のプールが足りないよ"), 2);
}

// Prepared copies park themselves on their first frame. A copy made in the middle of a burst has
// its first frame while already flying and must not park then.
TEST_F(WaveGroups, EnemiesMadeDuringPlayKeepFlying) {
    Kind k = MakeKind(0, 4);
    Area({k}, {Pattern{}});
    // The case depends on exactly four copies being there, so that the fifth enemy has to be a new
    // one.
    ASSERT_EQ(EnemyPool().pooledObjectList.size(), 4u);
    const auto placed = Burst(Of(P::RANDOM_POS, 5), k, 0);
    ASSERT_EQ(placed.size(), 5u);
    Frames(3);  // the fifth copy, new, has had its first frame
    EXPECT_EQ(Flying(EnemyPool()).size(), 5u);
    for (auto* t : placed) EXPECT_EQ(t->Teki_Status, S::BATTLE);
}

// StageTekiPoolObj holds two entries per kind, enemies at 2 × kind and bullets at 2 × kind + 1, so
// three kinds give six entries and entries 0, 2 and 4 are the enemy pools.
TEST_F(WaveGroups, PoolsArePreTakenOffScreenAndStopAtTheirCap) {
    struct Expect {
        int kind;
        size_t enemies, bullets;
    };
    const eng::TemplateRef bullet = Make("StageBullet", R"({ "name": "StageBullet" })");
    // Three kinds share one template: the first kind's pool (at most 18) serves all three.
    std::vector<Kind> kinds = {MakeKind(0, 8), MakeKind(1, 8), MakeKind(2, 8)};
    kinds[0].AtkObj = bullet;
    kinds[0].AtkPoolNum = 3;
    LogLines().clear();
    Area(kinds, {Pattern{}});
    ASSERT_EQ(ctl->StageTekiPoolObj.size(), 6u);
    EXPECT_EQ(ctl->StageTekiPoolObj[2].Get(), ctl->StageTekiPoolObj[0].Get());
    EXPECT_EQ(ctl->StageTekiPoolObj[4].Get(), ctl->StageTekiPoolObj[0].Get());
    EXPECT_FALSE(ctl->StageTekiPoolObj[3]) << "a kind without bullets has no bullet pool";
    const kz::PoolScript& enemies = EnemyPool();
    // The cap comes from the first kind alone, 8 + 10; the kinds that share the pool add copies
    // but do not raise it.
    EXPECT_EQ(enemies.maxCount, 18);
    EXPECT_EQ(enemies.pooledObjectList.size(), 18u) << "8 + 8 + the 2 that fit";
    for (const auto& h : enemies.pooledObjectList) {
        EXPECT_FALSE(h->ActiveSelf()) << "parked on its first frame";
        EXPECT_EQ(h->Position(), (eng::Vec3{20, 0, 0}));
    }
    const kz::PoolScript& bullets = *ctl->StageTekiPoolObj[1];
    // Again the prepared number plus 10: 3 + 10.
    EXPECT_EQ(bullets.maxCount, 13);
    EXPECT_EQ(bullets.pooledObjectList.size(), 4u) << "one, then AtkPoolNum more";
    for (const auto& h : bullets.pooledObjectList) EXPECT_EQ(h->Position(), (eng::Vec3{20, 0, 0}));
}

// Each case breaks one field of otherwise good tables. Building the stage must then throw an error
// that names the row and field, as well as the area's data file, so that a content author can find
// the spot.
TEST_F(WaveGroups, TheStageEnemyTablesMustHoldTogether) {
    struct Case {
        const char* name;
        std::function<void(std::vector<Kind>&, std::vector<Pattern>&)> spoil;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"a row out of place", [](auto& k, auto&) { k[1].No = 0; }, "StageTekiData/1/No"},
        {"a kind without its template", [](auto& k, auto&) { k[0].TekiObj = {}; }, "StageTekiData/0/TekiObj"},
        {"five shots", [](auto& k, auto&) { k[1].AtkNum = 5; }, "StageTekiData/1/AtkNum"},
        {"a pattern that is not there", [](auto& k, auto&) { k[0].ShutuKind = {kz::EN_STEKI_SHUTU_KIND::SHUTU3}; },
         "StageTekiData/0/ShutuKind/0"},
    };
    for (const Case& c : cases) {
        // Fresh tables for each case keep one case's damage out of the next.
        std::vector<Kind> kinds = {MakeKind(0), MakeKind(1)};
        std::vector<Pattern> patterns = {Pattern{}};
        c.spoil(kinds, patterns);
        try {
            Area(kinds, patterns);
            // Reached only when the broken table did not throw.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const eng::ContentError& e) {
            EXPECT_NE(e.JsonPath().find(c.path), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(e.File().find("AreaData/"), std::string::npos) << e.what();
        }
        // The failed build still leaves its controller in the world; it is removed, and a frame
        // run, before the next case builds another.
        world->Destroy(ctl->GetNode());
        Frames(1);
    }
}

// Of the four, the one at 12 is too far right and the one at 3 is dead, which leaves 7 and 9; the
// answer is the position of the one at 7.
TEST_F(WaveGroups, TheLeftmostLivingBigEnemyLeftOfTen) {
    Area({MakeKind(0)}, {Pattern{}});
    // The big enemies Area made would count too, so both lists are emptied, which also gives the
    // case with nobody to find.
    wave->TekiObj.clear();
    wave->TekiSc.clear();
    float fx = 0, fy = 0;
    EXPECT_FALSE(wave->ReqTekiPos(fx, fy)) << "no big enemies";
    struct Big {
        float x, y;
        S status;
    };
    for (const Big& b : {Big{12, 1, S::BATTLE}, Big{3, 2, S::DIE}, Big{7, -1, S::BATTLE}, Big{9, 0.5f, S::COUNTER_HIT}}) {
        eng::Node& n = world->CreateNode("Big", &wave->GetNode());
        n.SetPosition({b.x, b.y, 2});
        auto& teki = n.AddComponent<kz::TekiScript>();
        teki.Teki_Status = b.status;
        wave->TekiSc.emplace_back(&teki);
    }
    ASSERT_TRUE(wave->ReqTekiPos(fx, fy));
    EXPECT_EQ(fx, 7);
    EXPECT_EQ(fy, -1);
}

// Launching enemies in play must not touch the heap once the pool and the routines are warm.
TEST_F(WaveGroups, AGroupOfParkedCopiesAllocatesNothing) {
    Area({MakeKind(0, 6)}, {Of(P::RANDOM_POS, 1)});
    // Tracing is off so that writing its lines does not enter the count.
    eng::Trace::SetEnabled(false);
    wave->CreateStageTeki();  // a first group of one: the routines' frames are made
    Frames(30);
    ParkAll(EnemyPool());
    // Two bursts of three use exactly the six prepared copies; a seventh enemy would need a new
    // copy and so an allocation.
    ctl->StageShutuDatas[0] = Of(P::RANDOM_POS, 3, 2, 0.1f);
    wave->STekiCt = 0;
    Frames(1);
    const bench::AllocationSpan span;
    wave->CreateStageTeki();  // five of its six copies fly for the first time
    // Long enough for the second burst, due 0.1 s after the first, to fall inside the measured
    // span.
    Frames(20);
    EXPECT_EQ(span.Thread(), 0u);
    EXPECT_EQ(Flying(EnemyPool()).size(), 6u);
}

}  // namespace
