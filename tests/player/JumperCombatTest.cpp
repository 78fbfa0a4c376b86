// The girl's fight: combos paced by her strike animations, the range box, the mikiri, touch
// hazards, and what death and invincibility stop.
#include "enemies/StageTekiScript.h"
#include "player/AtkHaniScript.h"
#include "tests/player/GirlFightKit.h"

namespace {

using kz::EN_GAME_STATUS;
using kz::EN_PLAYER_ANIME;
using kz::EN_POOL_OBJ;

// Counts what touches an enemy's hit box, to see the range box reach it.
struct Touches : eng::Component {
    std::vector<std::string> names;
    void OnTriggerEnter(const eng::Contact2D& c) override {
        if (c.other) names.push_back(c.other->Name());
    }
};

class GirlStrikes : public test::GirlFights {
protected:
    /// She runs (status RUN) with a gauge of 300 that refills at `refill` per second.
    void Running(float refill, float gauge = 300) {
        Fighter();
        run->PlayerData.MaxAtkGage = 300;
        run->PlayerData.AtkGage1SUp = refill;
        run->AtkGage = gauge;
        run->SetStatus(EN_GAME_STATUS::RUN);
    }
    /// Frames until the next strike line (or `limit` frames); how many it took, -1 if none came.
    int FramesToNextStrike(int limit) {
        const size_t before = Traced("strike").size();
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (Traced("strike").size() > before) return i;
        }
        return -1;
    }
};

struct ComboCase {
    const char* name;
    float animSpeed;  // 1.5 while the attack-speed item runs
    int gapFrames;    // from one strike to the next: its animation reaching its "next" event
};

class Combo : public GirlStrikes, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(Combo, IsThreeStrikesOnAFullGaugePacedByTheAnimation) {
    Running(0);
    Enemy("Teki", 2);
    Anime().SetAtkSpeed(GetParam().animSpeed);
    ASSERT_GE(FramesToNextStrike(3), 1);
    EXPECT_FLOAT_EQ(run->AtkGage, 200);
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::ATK);
    EXPECT_EQ(State(), "Atk");
    EXPECT_NEAR(FramesToNextStrike(30), GetParam().gapFrames, 1);
    EXPECT_FLOAT_EQ(run->AtkGage, 100);
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::ATK2);
    EXPECT_NEAR(FramesToNextStrike(30), GetParam().gapFrames, 1);
    EXPECT_FLOAT_EQ(run->AtkGage, 0);
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::ATK3);
    EXPECT_EQ(Traced("strike"), (std::vector<std::string>{"strike no=0 target=Teki", "strike no=1 target=Teki",
                                                            "strike no=2 target=Teki"}));
    // The third strike ends the combo: back to running, and no strike on an empty gauge.
    EXPECT_EQ(FramesToNextStrike(60), -1);
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::RUN);
    EXPECT_FALSE(Anime().AtkAnimeFlg);
    EXPECT_EQ(State(), "Run");
}

INSTANTIATE_TEST_SUITE_P(Speeds, Combo,
                         ::testing::Values(ComboCase{"Normal", 1, 10},  // "next" at 0.16 s of the strike
                                           ComboCase{"SpeedItem", 1.5f, 7}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GirlStrikes, ANewComboWaitsForAFullGauge) {
    Running(480, 150);
    Enemy("Teki", 2);
    // 150 short of full at 480 a second: 0.3125 s.
    EXPECT_NEAR(FramesToNextStrike(60), 19, 1);
    // A gauge of 300 carries three strikes only if nothing refills it meanwhile; with the refill
    // the combo still ends after its third strike, and the next waits for the gauge again.
    EXPECT_GE(FramesToNextStrike(30), 1);
    EXPECT_GE(FramesToNextStrike(30), 1);
    EXPECT_GT(FramesToNextStrike(120), 10);
    ASSERT_FALSE(Traced("strike").empty());
    EXPECT_EQ(Traced("strike").back(), "strike no=0 target=Teki");
    EXPECT_FLOAT_EQ(run->AtkGage, 200);  // it struck on a full gauge
}

TEST_F(GirlStrikes, AWallInHerLineStopsTheStrike) {
    Running(0);
    Enemy("Teki", 2);
    Wall(-3);
    EXPECT_EQ(FramesToNextStrike(30), -1);
    EXPECT_FLOAT_EQ(run->AtkGage, 300);
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::RUN);
}

TEST_F(GirlStrikes, TheSlashOpensTheRangeBoxAMomentAfterTheHit) {
    Running(0);
    Enemy("Teki", 2);
    auto& other = Enemy("Other", -4.5f);  // behind the first, off the ray's line
    other.SetPosition({-4.5f, kGroundTop + 1.8f, 2});
    auto& touches = other.AddComponent<Touches>();
    run->PlayerData.Atk = 7;
    run->PlayerData.AtkKeisuu = 2;
    kz::AtkHaniScript& hani = *girl->AtkHaniSc;
    eng::BoxCollider& box = *hani.MyCollider;
    eng::SpriteRenderer& slash = *girl->SpRen;
    EXPECT_FALSE(box.Enabled());
    ASSERT_GE(FramesToNextStrike(3), 1);
    run->AtkGage = 0;  // no follow-up
    EXPECT_EQ(hani.Damage, 7);
    EXPECT_EQ(hani.DamageKeisuu, 2);
    // 0.05 s of wind-up, then the box is open for 0.05 s and the slash sweeps out and fades.
    int open = 0;
    bool slashShown = false;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        open += box.Enabled();
        slashShown |= slash.Enabled();
    }
    EXPECT_NEAR(open, 3, 1);
    EXPECT_EQ(touches.names, std::vector<std::string>{"AtkHani"});  // the box reached it
    EXPECT_TRUE(slashShown);
    EXPECT_FALSE(slash.Enabled());
    EXPECT_FALSE(girl->SpRen2->Enabled());  // the follow-ups' slash
    const eng::Vec3 at = slash.GetNode().LocalPosition(), size = slash.GetNode().LocalScale();
    EXPECT_NEAR(at.x, 7, 1e-4f);
    EXPECT_NEAR(at.y, 0.19f, 1e-4f);
    EXPECT_NEAR(size.x, 1, 1e-4f);
    EXPECT_NEAR(size.y, 5, 1e-4f);
    EXPECT_NEAR(slash.GetColor().a, 0, 1e-4f);
}

TEST_F(GirlStrikes, DeathEndsStrikesAndMikiri) {
    Running(0);
    run->PlayerData.HpNum = 1;
    run->SetHp(1);
    run->KillCharacter(*girl, false);  // a hit on her last heart
    Frames(2);
    ASSERT_TRUE(girl->Die_Flg);
    ASSERT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::DIE);
    Enemy("Teki", 2);
    eng::Node& bullet = Bullet(0.3f, 0.5f);
    run->AtkGage = 300;
    EXPECT_EQ(FramesToNextStrike(20), -1);
    girl->MainActionStart();
    Anime().Atk1AnimeStart();
    Anime().CounterAtkAnimeStart();
    Frames(3);
    // The run's end sends every bullet back to its pool; a mikiri would also have disarmed it.
    EXPECT_TRUE(bullet.GetComponent<kz::TekiTamaScript>()->ColliderOnFlg);
    EXPECT_TRUE(Traced("mikiri").empty());
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::DIE);
    EXPECT_EQ(State(), "Die");
}

// --- the mikiri

struct MikiriCase {
    const char* name;
    int bullets, stage, hazards;  // near her
    bool far;                     // placed just out of reach instead
    const char* line;             // the trace line; empty: no mikiri
};

class Mikiri : public test::GirlFights, public ::testing::WithParamInterface<MikiriCase> {};

TEST_P(Mikiri, CatchesWhatIsNearHerWhenSheJumps) {
    Fighter();
    const MikiriCase& c = GetParam();
    kz::PoolScript& sparks = Pool(EN_POOL_OBJ::MIKIRI_PA, 5);
    // Within 1.2 of her middle less 0.07 (0.58 above her feet) but clear of her body, or just beyond that reach.
    const float bx = c.far ? 1.45f : 0.6f;
    std::vector<eng::Node*> bullets;
    std::vector<eng::Handle<eng::Node>> hazards;
    for (int i = 0; i < c.bullets; ++i) bullets.push_back(&Bullet(i % 2 ? -bx : bx, 0.2f));
    for (int i = 0; i < c.stage; ++i) {
        if (c.far) StageEnemy(1.3f, 1.5f);
        else StageEnemy(0.55f, 1.0f);
    }
    for (int i = 0; i < c.hazards; ++i) hazards.emplace_back(&Hazard(-bx, 0.5f));
    girl->AtkPowerUpCt = 0.5f;  // the boost stands still outside RUN
    Frames(2);
    JumpNow();

    const bool caught = c.line[0] != '\0';
    EXPECT_EQ(Traced("mikiri"), caught ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_FLOAT_EQ(girl->AtkPowerUpCt, caught ? 3.0f : 0.5f);
    EXPECT_EQ(girl->RedOuraObj->ActiveSelf(), caught);
    EXPECT_EQ(Anime().NowAnime, caught ? EN_PLAYER_ANIME::COUNTER : EN_PLAYER_ANIME::JUMP);
    EXPECT_EQ(ActiveCopies(sparks), caught ? c.bullets + c.stage + c.hazards : 0);
    for (eng::Node* b : bullets) EXPECT_NE(b->ActiveSelf(), caught);
    for (const auto& h : hazards) EXPECT_NE(static_cast<bool>(h), caught);
}

INSTANTIATE_TEST_SUITE_P(
    Near, Mikiri,
    ::testing::Values(MikiriCase{"TwoBulletsAndAStageEnemy", 2, 1, 0, false, "mikiri bullets=2 stage=1 hazards=0"},
                      MikiriCase{"AHazard", 0, 0, 1, false, "mikiri bullets=0 stage=0 hazards=1"},
                      MikiriCase{"NothingWithinReach", 2, 1, 1, true, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GirlStrikes, AMikiriGivesTheStageEnemyItsCounterHit) {
    Fighter();
    run->PlayerData.Atk = 3;
    kz::StageTekiScript& steki = StageEnemy(0.55f, 1.0f);
    Frames(2);
    JumpNow();
    EXPECT_EQ(Traced("mikiri"), std::vector<std::string>{"mikiri bullets=0 stage=1 hazards=0"});
    // The counter hit puts it out of the fight (and kills it).
    EXPECT_GE(steki.Teki_Status, kz::EN_TEKI_STATUS::COUNTER_HIT);
}

TEST_F(GirlStrikes, TheCounterSwingEndsByItself) {
    // On the ground it returns to running; strikes may start again.
    Running(0, 0);
    Anime().CounterAtkAnimeStart();
    EXPECT_TRUE(Anime().AtkFlg);
    Frames(2);
    EXPECT_EQ(State(), "Counter");
    Frames(30);
    EXPECT_FALSE(Anime().AtkFlg);
    EXPECT_FALSE(Anime().AtkAnimeFlg);
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::RUN);
    EXPECT_EQ(State(), "Run");
}

// --- touch hazards

struct TouchCase {
    const char* name;
    bool muteki;
    int hpAfter;
    bool usedUp;
};

class Touch : public test::GirlFights, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(Touch, CostsAHeartUnlessSheIsInvincible) {
    Fighter();
    run->PlayerData.HpNum = 3;
    run->SetHp(3);
    run->SetStatus(EN_GAME_STATUS::RUN);
    if (GetParam().muteki) {
        girl->SetMutekiFlg(true);
        girl->MutekiTime = 1.5f;  // her hit box is left on: the touch does reach the hazard
    }
    const eng::Handle<eng::Node> hazard(&Hazard(0, 0.6f));
    Frames(3);
    EXPECT_EQ(run->CurrentHp(), GetParam().hpAfter);
    EXPECT_EQ(!hazard, GetParam().usedUp);
    EXPECT_FALSE(girl->MutekiAnime_Flg);  // a fall, not a hit: no damage reaction
}

INSTANTIATE_TEST_SUITE_P(Cases, Touch,
                         ::testing::Values(TouchCase{"Hurts", false, 2, true}, TouchCase{"Invincible", true, 3, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GirlStrikes, InvincibilityIsTracedWithItsSeconds) {
    Running(0, 0);
    run->PlayerData.HpNum = 3;
    run->SetHp(3);
    run->KillCharacter(*girl, false);
    Frames(3);
    EXPECT_EQ(Traced("muteki"), std::vector<std::string>{"muteki seconds=1.5"});
}

}  // namespace
