/*
 * Turns the node's canvas rect into one draw command, shrinking it to the sprite's proportions
 * when asked and then cutting it to the fill.
 */
#include "ui/Image.h"

#include "core/Node.h"
#include "render/Texture.h"
#include "ui/RectTransform.h"

namespace eng {

void Image::Draw(UiDrawContext& ctx, const UiSpace& space, float alpha) {
    const Color c = DrawColor(alpha);
    const float fill = Clamp01(fillAmount);
    if (c.a <= 0 || fill <= 0) return;
    RectF r = space.CanvasRect();
    if (r.w <= 0 || r.h <= 0) return;
    const Texture* tex = sprite ? &sprite->GetTexture() : nullptr;
    if (tex && preserveAspect && tex->Height() > 0) {
        const float aspect = static_cast<float>(tex->Width()) / static_cast<float>(tex->Height());
        const auto* rt = GetComponent<RectTransform>();
        const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        // A square sprite in a 200×100 rect takes this branch (2 > 1): the width becomes 100, and
        // a pivot of 0.5 shifts it by 50.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * pivot.x;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * pivot.y;
            r.h = h;
        }
    }
    DrawCommand cmd;
    cmd.texture = tex;
    cmd.dst = ctx.mapping.ToPixels(r);
    cmd.dst.w *= fill;
    // The source is cut by the same fraction as the target, so the picture is cropped and not
    // squeezed.
    if (tex && fill < 1) cmd.src = {0, 0, static_cast<float>(tex->Width()) * fill, static_cast<float>(tex->Height())};
    cmd.flipX = space.scale.x < 0;
    cmd.flipY = space.scale.y < 0;
    cmd.color = c;
    cmd.tag = Id().index;
    ctx.list.Add(cmd);
}

}  // namespace eng
