// The ground pool: its copies, their order per stage, and the choice of the next segment.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/SpriteRenderer.h"
#include "tests/world/GroundTestWorld.h"
#include "world/GroundObjScript.h"
#include "world/MovingObject.h"

namespace ground_test {
namespace {

using Names = std::vector<std::string>;

// Each test names the ground templates of its stages through Area, which fills the pool, and then
// questions the pooler or the stage lists about the copies. The copies are shared: stages and pool
// refer to the same nodes, and a copy counts as free while it is switched off. Tests therefore put
// copies in use simply by switching them on, and tell the two ways a choice can fail apart by the
// messages logged.
TEST_F(GroundWorld, ThreeSwitchedOffCopiesPerDistinctTemplateNamedByIndex) {
    // GroundA appears in two stages: one template, one set of copies.
    Area({{"GroundA", "GroundB"}, {"GroundC", "GroundA"}, {"GroundB"}});
    ASSERT_EQ(pooler->_pooledGameObjects.size(), 9u);
    EXPECT_EQ(NamesOf(pooler->_pooledGameObjects),
              (Names{"GroundA-0", "GroundA-1", "GroundA-2", "GroundB-3", "GroundB-4", "GroundB-5", "GroundC-6", "GroundC-7", "GroundC-8"}));
    // The parent's name contains the name of the node that carries the pooler.
    eng::Node* parent = world->Find("[MultipleObjectPooler] GroundSpawner");
    ASSERT_NE(parent, nullptr);
    for (const auto& h : pooler->_pooledGameObjects) {
        EXPECT_EQ(h->Parent(), parent);
        EXPECT_FALSE(h->ActiveSelf());
    }
    EXPECT_TRUE(pooler->GroundDataOKFlg);
    EXPECT_EQ(kz::MultipleObjectPooler::Instance(), pooler);

    // Each stage lists the copies of its own templates, in the order of its templates.
    EXPECT_EQ(NamesOf(stages->StageDatas[0].GroundObj),
              (Names{"GroundA-0", "GroundA-1", "GroundA-2", "GroundB-3", "GroundB-4", "GroundB-5"}));
    EXPECT_EQ(NamesOf(stages->StageDatas[1].GroundObj),
              (Names{"GroundC-6", "GroundC-7", "GroundC-8", "GroundA-0", "GroundA-1", "GroundA-2"}));
    EXPECT_EQ(NamesOf(stages->StageDatas[2].GroundObj), (Names{"GroundB-3", "GroundB-4", "GroundB-5"}));
}

// The list is sorted by the stage's templates, but copies of one template keep the order they came
// in, hence GroundB-4 before GroundB-3. GroundC-1 is named like a copy, yet its template is not in
// this stage, so it goes as well.
TEST_F(GroundWorld, MakeGoundObjFollowsTheTemplatesAndDropsStrangers) {
    Area({{"GroundA", "GroundB"}});
    kz::StageDataClass& stage = stages->StageDatas[0];
    eng::Node& stray = world->CreateNode("Stray");
    eng::Node& other = world->CreateNode("GroundC-1");
    stage.GroundObj = {Copy(4), stray, Copy(0), other, Copy(3), Copy(1)};
    stages->MakeGoundObj();
    EXPECT_EQ(NamesOf(stage.GroundObj), (Names{"GroundA-0", "GroundA-1", "GroundB-4", "GroundB-3"}));
}

TEST_F(GroundWorld, GroundSpritesTakeTheirSpriteBeforeTheirCopyWasEverSwitchedOn) {
    Area({{"GroundA"}});
    auto* sprite = Copy(0).Find("Top")->GetComponent<kz::GroundObjScript>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GroundKind, kz::EN_GROUND_KIND::CENTER);
    // The copy is still switched off here, so the sprite has to reach the renderer without relying
    // on anything that runs on activation.
    sprite->SetSprite({"art/stage/test/center", nullptr});
    EXPECT_EQ(Copy(0).Find("Top")->GetComponent<eng::SpriteRenderer>()->sprite.path, "art/stage/test/center");
}

TEST_F(GroundWorld, FirstTakesTheFirstCopyAndEveryChoiceIsAFreeCopyOfTheFirstStage) {
    Area({{"GroundA", "GroundB"}, {"GroundC"}});
    EXPECT_EQ(pooler->GetStagePooledGameObject(true), &Copy(0));
    Copy(0).SetActive(true);
    // The first is in use: another free copy, never one of the later stages' templates.
    eng::Node* next = pooler->GetStagePooledGameObject(true);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, &Copy(0));
    std::set<eng::Node*> seen;
    // Six copies belong to the first stage and one is in use, which leaves five. With even draws,
    // 200 tries would miss a given copy with a chance of 0.8^200, about 4e-20.
    for (int i = 0; i < 200; ++i) {
        eng::Node* n = pooler->GetStagePooledGameObject(false);
        ASSERT_NE(n, nullptr);
        EXPECT_FALSE(n->ActiveSelf());
        EXPECT_EQ(n->Name().rfind("GroundC", 0), std::string::npos) << n->Name();
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 5u);  // random: every free copy comes up
}

TEST_F(GroundWorld, WhenRandomDrawsMissTheLastFreeCopyTheScanFindsIt) {
    Area({{"GroundA", "GroundB"}});
    // Copies 0 to 4 are in use, so Copy(5) is the only valid answer to every call.
    for (size_t i = 0; i < 5; ++i) Copy(i).SetActive(true);
    CaptureLog();
    for (int i = 0; i < 60; ++i) EXPECT_EQ(pooler->GetStagePooledGameObject(false), &Copy(5));
    // A miss has chance (5/6)^6, about 0.33, so some 20 of the 60 calls should log it. The second
    // message belongs to a scan that finds nothing either, which cannot happen while one copy is
    // free.
    EXPECT_GT(Logged(kNoFreeCopy), 0);  // six draws out of six miss a third of the time
    EXPECT_EQ(Logged(kNoCopyAtAll), 0);
}

TEST_F(GroundWorld, TwelveCopiesAllOnScreenLeaveNothingAndSaySo) {
    // Later stages use only the first stage's four templates.
    Area({{"GroundA", "GroundB", "GroundC", "GroundD"}, {"GroundD", "GroundA"}, {"GroundB"}});
    ASSERT_EQ(pooler->_pooledGameObjects.size(), 12u);
    pooler->SetAllPoolObjectActive(true);
    CaptureLog();
    EXPECT_EQ(pooler->GetStagePooledGameObject(false), nullptr);
    EXPECT_EQ(pooler->GetStagePooledGameObject(true), nullptr);
    // Both calls go through the failed draws and the failed scan, so each message appears once per
    // call, whichever order was asked for.
    EXPECT_EQ(Logged(kNoFreeCopy), 2);
    EXPECT_EQ(Logged(kNoCopyAtAll), 2);
    pooler->SetAllPoolObjectActive(false);
    for (const auto& h : pooler->_pooledGameObjects) EXPECT_FALSE(h->ActiveSelf());
}

TEST_F(GroundWorld, StopAndStartSetEveryCopysSpeedAndNotActiveSwitchesThemOff) {
    Area({{"GroundA", "GroundB"}});
    Copy(1).SetActive(true);
    Copy(4).SetActive(true);
    pooler->AllPoolObject_MoveStop();
    // Switched-off copies are checked too: a segment laid later must already have the current
    // speed, or it would drift against its neighbours.
    for (const auto& h : pooler->_pooledGameObjects) EXPECT_EQ(h->GetComponent<kz::MovingObject>()->Speed, 0);
    pooler->AllPoolObject_MoveStart(7);
    for (const auto& h : pooler->_pooledGameObjects) EXPECT_EQ(h->GetComponent<kz::MovingObject>()->Speed, 7);
    // Set by hand because nothing has been laid. It must be cleared along with the copies,
    // otherwise the next segment would be joined to one that is no longer on screen.
    spawner->_lastSpawnedTransform = Copy(4);
    pooler->AllPoolObject_NotActive();
    for (const auto& h : pooler->_pooledGameObjects) EXPECT_FALSE(h->ActiveSelf());
    EXPECT_FALSE(spawner->_lastSpawnedTransform);
}

}  // namespace
}  // namespace ground_test
