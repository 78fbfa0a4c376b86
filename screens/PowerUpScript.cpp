/*
 * Sells level upgrades and keeps the panel's rows in step with the player data. Every buy button
 * ends in Buy, which charges, raises the level, saves and then redraws the whole panel. PowerUpFlg
 * remembers that something was bought, and BackButton passes it to the result screen.
 */
#include "screens/PowerUpScript.h"

#include "audio/SoundManager.h"
#include "common/NumberFormat.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "screens/ResultNumbers.h"
#include "screens/PowerUpViewScript.h"
#include "screens/ResultManagerScript.h"

namespace kz {

namespace {

// Indexed by the value of EN_LV_KIND in Buy, so the order must follow that enum.
constexpr const char* kKindNames[] = {"ATK", "FIRST_ATK", "RENZOKU_ATK", "HP", "JUMP", "LUCK"};

void Sound(EN_SE_SYSTEM se) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(se);
}

}  // namespace

void PowerUpScript::Awake() {
    PDataMSc = PlayerDataManagerScript::Instance();
    if (eng::Node* node = GetWorld().Find("ResultManager")) ResultMSc = node->GetComponent<ResultManagerScript>();
    PowerUpFlg = false;
}

bool PowerUpScript::Buy(EN_LV_KIND kind) {
    PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (!pdata || !pdata->CanBuyLevel(kind)) return false;
    // Read before the level rises; afterwards NextLevelCost would give the price of the level
    // after it.
    const int64_t cost = pdata->NextLevelCost(kind);
    Sound(EN_SE_SYSTEM::SE_POWERUP);
    // The payment and the new level are both in place before SaveData, so one save holds the whole
    // purchase.
    pdata->AddPoint(-cost);
    pdata->ChangeLvData(kind, 1);
    pdata->SaveData();
    eng::Trace::Event("buy", "kind", kKindNames[static_cast<int>(kind)], "level", pdata->GetLvData(kind), "cost", cost);
    if (PowerUpViewScript* row = PowerViewSc[static_cast<size_t>(kind)].Get()) row->LevelUpStart();
    PowerUpFlg = true;
    // All rows are redrawn, since paying for one can put another out of reach: with 100 points and
    // prices of 60 and 70, buying the first leaves 40 and the second row fades.
    SetPowerUpLabelsAll();
    return true;
}

void PowerUpScript::BackButton() {
    Sound(EN_SE_SYSTEM::SE_PIKO_OK);
    for (auto& row : PowerViewSc)
        if (row) row->LevelUpEnd();
    eng::Trace::Event("powerup", "bought", PowerUpFlg ? 1 : 0);
    // PowerUpFlg is not cleared on closing, so after one purchase a later visit that buys nothing
    // still reports 1.
    if (ResultMSc) ResultMSc->StoreClose(PowerUpFlg ? 1 : 0);
    GetNode().SetActive(false);
}

void PowerUpScript::SetPowerUpLabelsAll() {
    for (int k = 0; k < kLevelKindCount; ++k) SetPowerUpLabels(static_cast<EN_LV_KIND>(k));
    SetPointNumLabel();
}

bool PowerUpScript::RecommendShown() const {
    const auto* services = GetWorld().GetSystem<eng::PlatformServices>();
    // Tests for a prefix: "ja" and "ja-JP" both match, "en" does not.
    return services && services->Language().rfind("ja", 0) == 0;
}

void PowerUpScript::SetPowerUpLabels(EN_LV_KIND kind) {
    PowerUpViewScript* row = PowerViewSc[static_cast<size_t>(kind)].Get();
    const PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (!row || !pdata) return;
    const int level = pdata->GetLvData(kind);
    const int64_t cost = pdata->NextLevelCost(kind);
    const bool canBuy = pdata->CanBuyLevel(kind);
    // The marker points a new player at attack first, then a heart and a jump.
    switch (kind) {
        // The limits are stored levels, which the row shows one higher: attack keeps its marker up
        // to stored level 18, displayed as 19.
        case EN_LV_KIND::ATK: row->ShowRecommended(level <= 18 && canBuy); break;
        case EN_LV_KIND::HP:
        case EN_LV_KIND::JUMP: row->ShowRecommended(level <= 1 && canBuy); break;
        case EN_LV_KIND::FIRST_ATK:
        case EN_LV_KIND::RENZOKU_ATK: row->ShowRecommended(false); break;
        // LUCK ends up here, and its marker stays as it was unless the language test below hides
        // it.
        default: break;
    }
    if (!RecommendShown()) row->ShowRecommended(false);
    row->ShowLevel(level, cost, canBuy);
}

void PowerUpScript::SetPointNumLabel() {
    if (PointNumText && PDataMSc) PointNumText->SetText(PointThousands(PDataMSc->GameData.Point));
}

}  // namespace kz
