#pragma once
namespace eng {
class ComponentRegistry;
/// Adds Camera, ParticleSystem, ScrollingQuad and SpriteRenderer.
void RegisterRenderComponents(ComponentRegistry& registry);
}  // namespace eng
