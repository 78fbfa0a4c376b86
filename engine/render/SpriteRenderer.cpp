/*
 * Places a sprite on its node, turned and scaled with it, and adds one draw command for each
 * camera view it may touch. WorldBounds and Draw derive the rectangle's centre from the pivot by
 * the same formula, so a change to one belongs in the other.
 */
#include "render/SpriteRenderer.h"

#include <cmath>

#include "core/Node.h"
#include "render/Texture.h"

namespace eng {

Bounds SpriteRenderer::WorldBounds() const {
    const Node& n = GetNode();
    if (!sprite) return Renderable::WorldBounds();
    const Vec3 p = n.Position();
    const Vec3 s = n.LossyScale();
    const Quat rot = n.Rotation();
    const Vec2 size = sprite->Size();
    const float w = size.x * std::fabs(s.x);
    const float h = size.y * std::fabs(s.y);
    const Vec2 pivot = sprite->Pivot();
    // With pivot x 0 and a width of 2, the centre lies 0.5 × 2 = 1 unit to the right of the node,
    // or 1 to the left when the x scale is negative.
    const Vec3 toCenter{(0.5f - pivot.x) * w * (s.x < 0 ? -1.0f : 1.0f), (0.5f - pivot.y) * h * (s.y < 0 ? -1.0f : 1.0f), 0};
    return Bounds::AroundRect(p + rot.Rotate(toCenter), w, h, rot.ZDegrees());
}

void SpriteRenderer::Draw(DrawList& list, const CameraView& view) {
    if (!sprite || color.a <= 0) return;
    const Node& n = GetNode();
    const Vec3 p = n.Position();
    const Vec3 s = n.LossyScale();
    const Quat rot = n.Rotation();
    const Vec2 size = sprite->Size();
    const float w = size.x * std::fabs(s.x);
    const float h = size.y * std::fabs(s.y);
    if (w <= 0 || h <= 0) return;
    // The pivot sits on the node; mirroring by a negative scale mirrors about the pivot too.
    const Vec2 pivot = sprite->Pivot();
    const Vec3 toCenter{(0.5f - pivot.x) * w * (s.x < 0 ? -1.0f : 1.0f), (0.5f - pivot.y) * h * (s.y < 0 ? -1.0f : 1.0f), 0};
    const Vec3 c = p + rot.Rotate(toCenter);
    const Vec2 sc = view.ToScreen(c.x, c.y);
    const float pw = w * view.pixelsPerUnit;
    const float ph = h * view.pixelsPerUnit;
    const float reach = 0.71f * (pw > ph ? pw : ph);  // half diagonal: covers any rotation
    const RectF& v = view.pixels;
    if (sc.x + reach < v.x || sc.x - reach > v.x + v.w || sc.y + reach < v.y || sc.y - reach > v.y + v.h) return;

    DrawCommand cmd;
    cmd.texture = &sprite->GetTexture();
    cmd.dst = {sc.x - pw * 0.5f, sc.y - ph * 0.5f, pw, ph};
    // World y points up and screen y down, so the turn changes sign.
    cmd.angle = -rot.ZDegrees();
    // The width and height above lost the sign of the scale, so mirroring is applied here; flipX
    // together with a negative x scale cancels out.
    cmd.flipX = flipX != (s.x < 0);
    cmd.flipY = flipY != (s.y < 0);
    cmd.color = color;
    cmd.clip = view.pixels;
    cmd.tag = Id().index;
    list.Add(cmd);
}

}  // namespace eng
