// What the girl picks up, her power-up timers, her invincibility and her fall out of the play area.
#include <nlohmann/json.hpp>

#include "common/EN_POOL_OBJ.h"
#include "player/AtkHaniScript.h"
#include "engine/physics/CircleCollider.h"
#include "run/LevelManager.h"
#include "tests/player/GirlFightKit.h"
#include "world/PoolScript.h"
#include "world/SetItemObjScript.h"

namespace {

using kz::EN_DROP_ITEM_KIND;
using kz::EN_GAME_STATUS;
using kz::EN_POOL_OBJ;

class GirlPicks : public test::GirlFights {
protected:
    /// A trigger at her body, as a coin spot or the heart is when she runs into it.
    eng::Node& Touching(const char* tag) {
        eng::Node& n = world->CreateNode(tag);
        n.SetTag(tag);
        n.SetLayer(world->Layers().Find("Item"));
        n.SetPosition({kHomeX, kGroundTop + 0.6f, 14});
        n.AddComponent<eng::CircleCollider>().SetTrigger(true);
        return n;
    }
    eng::Node& Spot(EN_DROP_ITEM_KIND kind) {
        eng::Node& n = Touching("ItemTag");
        n.AddComponent<kz::SetItemObjScript>().ItemKind = kind;
        return n;
    }
};

struct CoinCase {
    EN_DROP_ITEM_KIND kind;
    uint64_t coinScore;
    uint64_t points;
    int gold, silver;  // coins of the stage counted
};

class CoinPoints : public GirlPicks, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(CoinPoints, FollowTheRunsCoinScoreAndKind) {
    Girl();
    run->CoinScore = GetParam().coinScore;
    EXPECT_EQ(girl->GetCoinScore(GetParam().kind), GetParam().points);
    EXPECT_EQ(run->GetStageGCoinNum, GetParam().gold);
    EXPECT_EQ(run->GetStageSCoinNum, GetParam().silver);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CoinPoints,
                         ::testing::Values(CoinCase{EN_DROP_ITEM_KIND::COIN_GOLD, 7, 350, 1, 0},
                                           CoinCase{EN_DROP_ITEM_KIND::COIN_SILVER, 7, 70, 0, 1},
                                           CoinCase{EN_DROP_ITEM_KIND::COIN_BRONZE, 7, 7, 0, 0},
                                           CoinCase{EN_DROP_ITEM_KIND::COIN_BRONZE, 0, 1, 0, 0},  // never nothing
                                           CoinCase{EN_DROP_ITEM_KIND::COIN_GOLD, 0, 1, 1, 0},
                                           // 2^63 x 10 wraps to 0, which still pays 1
                                           CoinCase{EN_DROP_ITEM_KIND::COIN_SILVER, 1ull << 63, 1, 0, 1}));

TEST_F(GirlPicks, ACoinTouchedPaysAndGoes) {
    Girl();
    kz::PoolScript& sparkle = Pool(EN_POOL_OBJ::COIN_GET_PA, 2);
    run->CoinScore = 3;
    const uint64_t before = run->NowPoints();
    eng::Node& coin = Spot(EN_DROP_ITEM_KIND::COIN_GOLD);
    Frames(2);
    EXPECT_FALSE(coin.ActiveSelf());
    EXPECT_EQ(run->NowPoints() - before, 150u);
    EXPECT_EQ(run->GetStageGCoinNum, 1);
    ASSERT_EQ(sparkle.pooledObjectList.size(), 1u);
    EXPECT_NEAR(sparkle.pooledObjectList[0]->Position().y, coin.Position().y, 1e-4f);
}

TEST_F(GirlPicks, ItemsLightAnAuraForTheirTimeOnlyWhileRunning) {
    Girl();
    run->PlayerData.ItemTime = 5;
    run->SetStatus(EN_GAME_STATUS::RUN);
    eng::Animator& anim = *girl->GetComponent<eng::Animator>();
    eng::Node& range = Spot(EN_DROP_ITEM_KIND::HANI_UP);
    eng::Node& speed = Spot(EN_DROP_ITEM_KIND::RENSHA_UP);
    eng::Node& other = Spot(EN_DROP_ITEM_KIND::POWER_UP1);
    Frames(2);
    EXPECT_FALSE(range.ActiveSelf());
    EXPECT_FALSE(speed.ActiveSelf());
    EXPECT_TRUE(other.ActiveSelf());  // not a pick-up
    EXPECT_TRUE(girl->YellowOuraObj->ActiveSelf());
    EXPECT_TRUE(girl->BlueOuraObj->ActiveSelf());
    EXPECT_FALSE(girl->RedOuraObj->ActiveSelf());
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 1.5f);
    const eng::BoxCollider& rangeBox = *girl->AtkHaniSc->MyCollider;
    EXPECT_EQ(rangeBox.size, (eng::Vec2{15, 3.0f}));

    // A second range item restarts the full time, and the range stays big; the timers stand
    // still outside RUN.
    Frames(120);
    range.SetActive(true);  // back in the physics world: touched again
    Frames(1);
    EXPECT_NEAR(girl->HaniPowerUpCt, 5, 0.05f);
    EXPECT_EQ(rangeBox.size, (eng::Vec2{15, 3.0f}));
    Status(EN_GAME_STATUS::PAUSE);
    Frames(600);
    EXPECT_NEAR(girl->HaniPowerUpCt, 5, 0.05f);
    Status(EN_GAME_STATUS::RUN);

    Frames(190);  // the speed item's 5 s of running are over
    EXPECT_FALSE(girl->BlueOuraObj->ActiveSelf());
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 1);
    EXPECT_TRUE(girl->YellowOuraObj->ActiveSelf());
    Frames(120);
    EXPECT_FALSE(girl->YellowOuraObj->ActiveSelf());
    EXPECT_EQ(rangeBox.size, (eng::Vec2{15, 1.2f}));
}

TEST_F(GirlPicks, AHeartHealsOnlyWhenItsEffectIsFree) {
    Girl();
    run->PlayerData.HpNum = 3;
    run->SetHp(1);
    kz::PoolScript& glow = Pool(EN_POOL_OBJ::HEAL, 1);
    eng::Node* inUse = glow.GetInstance();  // the one glow is still playing
    ASSERT_NE(inUse, nullptr);
    CaptureLog();
    eng::Node& heart = Touching("HeartTag");
    Frames(2);
    EXPECT_TRUE(heart.ActiveSelf());
    EXPECT_EQ(run->CurrentHp(), 1);
    EXPECT_TRUE(Logged("ハート２つでとったよ"));
    EXPECT_TRUE(Traced("item").empty());

    // Once the glow is free, the next touch heals, and the glow follows her.
    inUse->SetActive(false);
    heart.SetActive(false);
    heart.SetActive(true);
    Frames(2);
    EXPECT_FALSE(heart.ActiveSelf());
    EXPECT_EQ(run->CurrentHp(), 2);
    EXPECT_TRUE(inUse->ActiveSelf());
    EXPECT_EQ(inUse->Parent(), &girl->GetNode());
    EXPECT_EQ(inUse->LocalPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(Traced("item"), std::vector<std::string>{"item kind=HEART"});
}

TEST_F(GirlPicks, EveryPickUpIsTraced) {
    Girl();
    for (const auto kind : {EN_DROP_ITEM_KIND::COIN_BRONZE, EN_DROP_ITEM_KIND::COIN_SILVER, EN_DROP_ITEM_KIND::COIN_GOLD,
                            EN_DROP_ITEM_KIND::HANI_UP, EN_DROP_ITEM_KIND::RENSHA_UP, EN_DROP_ITEM_KIND::POWER_UP1}) {
        Spot(kind);
        Frames(2);
    }
    EXPECT_EQ(Traced("item"), (std::vector<std::string>{"item kind=COIN_BRONZE", "item kind=COIN_SILVER",
                                                          "item kind=COIN_GOLD", "item kind=HANI_UP",
                                                          "item kind=RENSHA_UP"}));
}

TEST_F(GirlPicks, InvincibilityBlinksHerBodyThenEnds) {
    Girl();
    eng::Node& body = *girl->GetNode().Find("Body");
    eng::Node& hitBox = *girl->AtariObj;
    // As the run manager starts it after a hit.
    girl->SetMutekiFlg(true);
    girl->SetMutekiAnimeFlg(true);
    girl->MutekiTime = 1.5f;
    girl->PlayerAtariHantei(false);
    // She blinks with a 0.2 s period: hidden for the first tenth of a second, then shown and
    // hidden in turn, a tenth each (six frames at 60 a second; a frame either way for rounding).
    std::vector<int> runs{0};
    bool was = false;
    for (int i = 0; i < 84; ++i) {  // 1.4 s
        Frames(1);
        if (i == 0) {
            EXPECT_FALSE(body.ActiveSelf());
        } else if (body.ActiveSelf() != was) {
            runs.push_back(0);
        }
        ++runs.back();
        was = body.ActiveSelf();
        EXPECT_FALSE(hitBox.ActiveSelf());
    }
    ASSERT_GE(runs.size(), 13u);
    for (size_t k = 0; k + 1 < runs.size(); ++k) EXPECT_NEAR(runs[k], 6, 1) << "run " << k;
    // The damage animation ended the reaction well before the invincibility.
    EXPECT_FALSE(girl->MutekiAnime_Flg);
    EXPECT_TRUE(girl->Muteki_Flg);
    Frames(12);
    EXPECT_FALSE(girl->Muteki_Flg);
    EXPECT_FLOAT_EQ(girl->MutekiTime, 0);
    EXPECT_TRUE(body.ActiveSelf());
    EXPECT_TRUE(hitBox.ActiveSelf());
}

TEST_F(GirlPicks, LeavingThePlayAreaCostsAHeartAsAFall) {
    ConstantSpeed(10);
    Girl();
    run->PlayerData.HpNum = 3;
    run->SetHp(3);
    run->SetStatus(EN_GAME_STATUS::RUN);
    Frames(5);
    EXPECT_EQ(run->CurrentHp(), 3);
    girl->GetNode().SetPosition({kHomeX, -level->DeathBounds.extents.y - 3, 10});
    Frames(1);
    girl->GetNode().SetPosition({kHomeX, kGroundTop, 10});
    // A fall, not a hit: a heart lost, with no damage reaction on her.
    EXPECT_EQ(run->CurrentHp(), 2);
    EXPECT_FALSE(girl->MutekiAnime_Flg);
}

}  // namespace
