/*
 * Works on two separate sets of objects: pictures go to the quads in BGMeshRenderer, speeds to the
 * Background components, which read theirs in their own Update.
 */
#include "world/BGImageManagerScript.h"

#include <cstddef>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/ScrollingQuad.h"
#include "world/Background.h"

namespace kz {

void BGImageManagerScript::Awake() { BackParticleObj.Reset(); }

void BGImageManagerScript::SetBackGround(int no, const eng::ResourceRef<eng::Sprite>& material) {
    eng::ScrollingQuad* quad =
        no >= 0 && static_cast<size_t>(no) < BGMeshRenderer.size() ? BGMeshRenderer[static_cast<size_t>(no)].Get() : nullptr;
    if (!quad) {
        eng::Log::Dev("BGImageManagerScript: no background renderer ", no, " for '", material.path, "'");
        return;
    }
    quad->sprite = material;
}

// This overwrites each layer's own speed, so afterwards only the manager's ParallaxSpeed list
// still knows the values to go back to.
void BGImageManagerScript::StopBackGround() {
    for (const auto& layer : Backgrounds)
        if (Background* bg = layer.Get()) bg->ParallaxSpeed = 0;
}

void BGImageManagerScript::StartBackGround() {
    for (size_t i = 0; i < Backgrounds.size(); ++i) {
        Background* bg = Backgrounds[i].Get();
        if (!bg) continue;
        // A layer beyond the end of the list keeps the speed it has, which is 0 after a stop.
        if (i < ParallaxSpeed.size()) bg->ParallaxSpeed = ParallaxSpeed[i];
        else eng::Log::Dev("BGImageManagerScript: no ParallaxSpeed for background ", i);
    }
}

void BGImageManagerScript::SetBackParticle(const eng::TemplateRef& tpl) {
    if (eng::Node* old = BackParticleObj.Get()) GetWorld().Destroy(*old);
    // Cleared separately, so an empty template leaves no handle to the old effect.
    BackParticleObj.Reset();
    if (tpl) BackParticleObj = GetWorld().Instantiate(*tpl, eng::Vec3{0, 0, 0}, eng::Quat{});
}

}  // namespace kz
