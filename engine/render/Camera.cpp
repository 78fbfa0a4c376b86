/*
 * Converts between output pixels and world units for one camera, and keeps the camera listed with
 * the Renderer while it is enabled. The conversions build on PixelRect and PixelsPerUnit, worked
 * out anew on each call, so a changed output size or field counts at once.
 */
#include "render/Camera.h"

#include "core/World.h"
#include "render/Renderer.h"

namespace eng {

Vec2 Camera::OutputSize() const {
    if (const auto* r = GetWorld().GetSystem<Renderer>()) return r->OutputSize();
    return {1136, 640};
}

RectF Camera::PixelRect() const {
    const Vec2 out = OutputSize();
    // The viewport counts from the bottom-left; pixels from the top-left.
    return {viewport.x * out.x, (1.0f - viewport.y - viewport.h) * out.y, viewport.w * out.x, viewport.h * out.y};
}

float Camera::PixelsPerUnit() const {
    // The lower bound prevents division by zero and a mirrored picture. Size 5 over 640 pixels
    // gives 640 / 10 = 64 pixels per unit.
    const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return PixelRect().h / (2.0f * size);
}

float Camera::Aspect() const {
    const RectF r = PixelRect();
    return r.h > 0 ? r.w / r.h : 1.0f;
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const RectF r = PixelRect();
    const float ppu = PixelsPerUnit();
    const Vec3 c = GetNode().Position();
    // World y grows upward but pixel y downward, hence the subtraction.
    return {c.x + (screen.x - (r.x + r.w * 0.5f)) / ppu, c.y - (screen.y - (r.y + r.h * 0.5f)) / ppu, 0};
}

Vec2 Camera::WorldToScreen(const Vec3& world) const {
    const RectF r = PixelRect();
    const float ppu = PixelsPerUnit();
    const Vec3 c = GetNode().Position();
    return {r.x + r.w * 0.5f + (world.x - c.x) * ppu, r.y + r.h * 0.5f - (world.y - c.y) * ppu};
}

void Camera::OnEnable() {
    if (auto* r = GetWorld().GetSystem<Renderer>()) r->Add(*this);
}

void Camera::OnDisable() {
    if (auto* r = GetWorld().GetSystem<Renderer>()) r->Remove(*this);
}

}  // namespace eng
