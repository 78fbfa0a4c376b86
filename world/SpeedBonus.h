#pragma once
// A pick-up that speeds the run up for a moment: when the girl touches its trigger it leaves its
// pick-up effect, multiplies the scroll speed and switches itself off.
#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace kz {

class SpeedBonus : public eng::Component {
public:
    float SpeedFactor = 2;
    float EffectDuration = 5;  // seconds (the scroll speed manager decides how long it lasts)
    eng::TemplateRef PickupEffect;  // optional

    template <class V>
    void Fields(V& v) {
        v("SpeedFactor", SpeedFactor);
        v("EffectDuration", EffectDuration);
        v("PickupEffect", PickupEffect);
    }

    void OnTriggerEnter(const eng::Contact2D& contact) override;
};

}  // namespace kz
