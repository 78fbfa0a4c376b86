#pragma once
// A picture filling its node's rect, tinted by its colour; without a sprite, a plain rectangle
// of that colour. `preserveAspect` fits the sprite inside the rect (the spare room is shared as
// the pivot says); `fillAmount` shows only the left part (gauges).
#include <memory>

#include "core/Template.h"
#include "render/Sprite.h"
#include "ui/Graphic.h"

namespace eng {

class Image : public Graphic {
public:
    ResourceRef<Sprite> sprite;
    bool preserveAspect = false;
    float fillAmount = 1;  // 0..1, horizontal from the left

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("preserveAspect", preserveAspect);
        v("fillAmount", fillAmount);
    }

    void SetSprite(ResourceRef<Sprite> s) { sprite = std::move(s); }
    void SetSprite(std::shared_ptr<const Sprite> s) { sprite = {s ? s->Name() : std::string(), std::move(s)}; }

    void Draw(UiDrawContext& ctx, const UiSpace& space, float alpha) override;
};

}  // namespace eng
