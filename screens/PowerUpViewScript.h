#pragma once
// One row of the power-up panel: the kind's caption, icon and description, the next level (or
// "MAX"), its price and the buy button's up arrow, drawn bright while the level can be bought and
// faded (alpha 0.3) while it cannot. A bought level plays the row's level-up effect for 1.4 s.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"


namespace kz {

class PowerUpViewScript : public eng::Component {
public:
    static constexpr float kLevelUpSeconds = 1.4f;
    static constexpr float kDisabledAlpha = 0.3f;

    eng::Handle<eng::Label> LvText, LvNumText;
    eng::Handle<eng::Image> PointImage;
    eng::Handle<eng::Label> PointNumText;
    eng::Handle<eng::Image> UpImage, KindImage;
    eng::Handle<eng::Label> SetumeiText;
    eng::Handle<eng::Node> OsusumeObj;  // the recommended marker; a row may have none
    eng::Handle<eng::Animator> LevelupAnimator;

    template <class V>
    void Fields(V& v) {
        v("LvText", LvText);
        v("LvNumText", LvNumText);
        v("PointImage", PointImage);
        v("PointNumText", PointNumText);
        v("UpImage", UpImage);
        v("KindImage", KindImage);
        v("SetumeiText", SetumeiText);
        v("OsusumeObj", OsusumeObj);
        v("LevelupAnimator", LevelupAnimator);
    }

    /// Shows the next level and its price (cost -1: "MAX", no price), bright when `canBuy`.
    void ShowLevel(int level, int64_t cost, bool canBuy);
    void ShowRecommended(bool show);
    /// Shows the effect from its start; hidden again 1.4 s later (a second start within that time
    /// plays it again from the start, and the first one's end still hides it).
    void LevelUpStart();
    void LevelUpEnd();

private:
    void SetLook(bool enabled);
};

}  // namespace kz
