#pragma once
// The hit-point bar of an enemy that shows one: a slider from 0 (empty) to 1 (full).
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

namespace eng {
class Slider;
}

namespace kz {

class TekiHpSliderScript : public eng::Component {
public:
    eng::Handle<eng::Slider> HpSlider;

    template <class V>
    void Fields(V& v) {
        v("HpSlider", HpSlider);
    }

    void SetHpSlider(float tf);
};

}  // namespace kz
