#pragma once
// The power-up panel of the result screen: the point balance and a row per level kind, each with
// its buy button. A purchase pays the next level's price from the balance, raises the level by one,
// saves at once and plays the row's effect; a level that cannot be bought (at its highest, or the
// balance short of its price) does nothing at all, not even a sound. Closing it tells the result
// screen whether anything was bought.
#include <array>
#include <cstddef>

#include "common/EN_LV_KIND.h"
#include "data/LevelCaps.h"
#include "engine/core/Component.h"
#include "engine/ui/Label.h"


namespace kz {

class PlayerDataManagerScript;
class PowerUpViewScript;
class ResultManagerScript;

class PowerUpScript : public eng::Component {
public:
    std::array<eng::Handle<PowerUpViewScript>, kLevelKindCount> PowerViewSc;
    eng::Handle<eng::Label> PointNumText;
    eng::Handle<PlayerDataManagerScript> PDataMSc;
    eng::Handle<ResultManagerScript> ResultMSc;
    bool PowerUpFlg = false;  // a level was bought since the panel was made

    template <class V>
    void Fields(V& v) {
        v("AtkView", PowerViewSc[0]);
        v("FirstAtkView", PowerViewSc[1]);
        v("RenzokuAtkView", PowerViewSc[2]);
        v("HpView", PowerViewSc[3]);
        v("JumpView", PowerViewSc[4]);
        v("LuckView", PowerViewSc[5]);
        v("PointNumText", PointNumText);
    }
    template <class O>
    void Operations(O& o) {
        o("AtkPowerUpButton", &PowerUpScript::AtkPowerUpButton);
        o("FirstAtkPowerUpButton", &PowerUpScript::FirstAtkPowerUpButton);
        o("RenzokuAtkPowerUpButton", &PowerUpScript::RenzokuAtkPowerUpButton);
        o("HpPowerUpButton", &PowerUpScript::HpPowerUpButton);
        o("JumpPowerUpButton", &PowerUpScript::JumpPowerUpButton);
        o("LuckPowerUpButton", &PowerUpScript::LuckPowerUpButton);
        o("BackButton", &PowerUpScript::BackButton);
    }

    /// Each buys one level of its kind; true when it was bought (the tutorial goes on from that).
    bool AtkPowerUpButton() { return Buy(EN_LV_KIND::ATK); }
    bool FirstAtkPowerUpButton() { return Buy(EN_LV_KIND::FIRST_ATK); }
    bool RenzokuAtkPowerUpButton() { return Buy(EN_LV_KIND::RENZOKU_ATK); }
    bool HpPowerUpButton() { return Buy(EN_LV_KIND::HP); }
    bool JumpPowerUpButton() { return Buy(EN_LV_KIND::JUMP); }
    bool LuckPowerUpButton() { return Buy(EN_LV_KIND::LUCK); }
    bool Buy(EN_LV_KIND kind);
    void BackButton();

    void SetPowerUpLabelsAll();
    void SetPowerUpLabels(EN_LV_KIND kind);
    void SetPointNumLabel();
    /// Whether the recommended markers may show: only for a player whose system is in Japanese.
    bool RecommendShown() const;

    void Awake() override;
};

}  // namespace kz
