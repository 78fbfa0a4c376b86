// The areas' enemies as the content lays them out: every wave lists exactly the enemies it holds,
// each names a body of its area whose attack table has the slots it uses, the bodies load as their
// figure with the table laid over it, and the stage-enemy tables link to each other.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "enemies/BaseTekiScript.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiScript.h"
#include "tests/kit/BareRun.h"
#include "world/StageControllerScript.h"
#include "world/WaveObjScript.h"

namespace {

using kz::EN_TEKI_TYPE;

class AreaEnemies : public ::testing::Test {
protected:
    std::unique_ptr<eng::World> world = std::make_unique<eng::World>(
        test::GameRegistry(), eng::WorldSettings{.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});

    kz::StageControllerScript& Area(int n) {
        const std::string path = "AreaData/Area" + std::to_string(n) + "Obj";
        eng::Node& root = world->Instantiate(eng::TemplateRef{path, world->GetResources().Load<eng::Template>(path)});
        auto* ctl = root.GetComponent<kz::StageControllerScript>();
        EXPECT_NE(ctl, nullptr);
        return *ctl;
    }

    static const kz::BaseTekiScript* Body(const eng::TemplateRef& t) {
        if (!t) return nullptr;
        for (const auto& c : t->Root().components)
            if (auto* b = dynamic_cast<const kz::BaseTekiScript*>(c.get())) return b;
        return nullptr;
    }
    static bool HasStageTekiScript(const eng::TemplateRef& t) {
        if (!t) return false;
        for (const auto& c : t->Root().components)
            if (dynamic_cast<const kz::StageTekiScript*>(c.get())) return true;
        return false;
    }
};

TEST_F(AreaEnemies, EveryAreaLinksItsWavesBodiesAndStageEnemies) {
    for (int area = 1; area <= 32; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        kz::StageControllerScript& ctl = Area(area);

        // Bodies: the figure (hit box, attack point) with the family's attack table over it.
        ASSERT_FALSE(ctl.TekiBaseObj.empty());
        for (const eng::TemplateRef& t : ctl.TekiBaseObj) {
            SCOPED_TRACE(t.path);
            const kz::BaseTekiScript* body = Body(t);
            ASSERT_NE(body, nullptr);
            EXPECT_FALSE(body->AtkData.empty());
            EXPECT_TRUE(body->AtkPointTransform.Id().IsTemplateLocal());
            for (const kz::ST_ATK_DATA& slot : body->AtkData) {
                // A slot that fires nothing (a wind-up alone) needs no template.
                EXPECT_EQ(static_cast<bool>(slot.AtkObj), slot.AtkKind != kz::EN_TEKI_ATK_PATARN::NOT_ATK) << slot.AtkObj.path;
                EXPECT_GT(slot.PoolNum, 0);
            }
        }

        ASSERT_EQ(ctl.StageDatas.size(), 3u);
        for (size_t s = 0; s < ctl.StageDatas.size(); ++s) {
            const kz::StageDataClass& stage = ctl.StageDatas[s];
            ASSERT_EQ(stage.WaveObj.size(), 2u);
            EXPECT_FALSE(stage.StageTekiKind.empty());
            for (int k : stage.StageTekiKind) EXPECT_LT(static_cast<size_t>(k), ctl.StageTekiData.size());
            for (size_t w = 0; w < stage.WaveObj.size(); ++w) {
                SCOPED_TRACE("stage " + std::to_string(s + 1) + " wave " + std::to_string(w + 1));
                eng::Node* waveNode = stage.WaveObj[w].Get();
                ASSERT_NE(waveNode, nullptr);
                auto* wave = waveNode->GetComponent<kz::WaveObjScript>();
                ASSERT_NE(wave, nullptr);
                // TekiObj is exactly the wave's children, all enemies.
                ASSERT_EQ(wave->TekiObj.size(), waveNode->ChildCount());
                int leaders = 0;
                for (const auto& h : wave->TekiObj) {
                    eng::Node* n = h.Get();
                    ASSERT_NE(n, nullptr);
                    EXPECT_EQ(n->Parent(), waveNode);
                    auto* teki = n->GetComponent<kz::TekiScript>();
                    ASSERT_NE(teki, nullptr) << n->Name();
                    const auto kind = static_cast<size_t>(teki->AreaTekiKind);
                    ASSERT_LT(kind, ctl.TekiBaseObj.size());
                    const kz::BaseTekiScript* body = Body(ctl.TekiBaseObj[kind]);
                    ASSERT_NE(body, nullptr);
                    ASSERT_FALSE(teki->AtkPatarn.empty());
                    for (auto slot : teki->AtkPatarn) EXPECT_LT(static_cast<size_t>(slot), body->AtkData.size());
                    if (teki->TekiType != EN_TEKI_TYPE::ZAKO) {
                        ++leaders;
                        EXPECT_EQ(teki->TekiType, w == 0 ? EN_TEKI_TYPE::TYUUBOSS : EN_TEKI_TYPE::BOSS);
                        EXPECT_TRUE(teki->HpBarFlg);
                        EXPECT_TRUE(teki->PreHpBar);
                    }
                }
                EXPECT_EQ(leaders, 1);  // a mid-boss ends the first wave, the boss the second
            }
        }

        // Stage enemies: each row is its own index, its templates load, its patterns exist.
        ASSERT_FALSE(ctl.StageTekiData.empty());
        for (size_t k = 0; k < ctl.StageTekiData.size(); ++k) {
            const kz::StageTekiDataSt& row = ctl.StageTekiData[k];
            SCOPED_TRACE("stage enemy " + std::to_string(k));
            EXPECT_EQ(row.No, static_cast<int>(k));
            EXPECT_TRUE(HasStageTekiScript(row.TekiObj)) << row.TekiObj.path;
            EXPECT_EQ(static_cast<bool>(row.AtkObj), row.STekiAtkPatarn != kz::EN_STEKI_ATK_PATARN::NOT_ATK);
            EXPECT_GE(row.AtkNum, 0);
            EXPECT_LE(row.AtkNum, 4);
            ASSERT_FALSE(row.ShutuKind.empty());
            for (auto sk : row.ShutuKind) EXPECT_LT(static_cast<size_t>(sk), ctl.StageShutuDatas.size());
        }
    }
}

}  // namespace
