#pragma once
// The run screen's background layers: it swaps their pictures per stage, stops them at game over
// (they then stay stopped) and can start them again with its own per-layer speeds. It also holds
// the one background particle effect of the current stage.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/ScrollingQuad.h"
#include "engine/render/Sprite.h"
#include "world/Background.h"

namespace eng {
class Node;
}  // namespace eng

namespace kz {

class BGImageManagerScript : public eng::Component {
public:
    std::vector<eng::Handle<Background>> Backgrounds;
    std::vector<float> ParallaxSpeed;  // per layer of Backgrounds, given back by StartBackGround
    std::vector<eng::Handle<eng::ScrollingQuad>> BGMeshRenderer;
    eng::Handle<eng::Node> BackParticleObj;

    template <class V>
    void Fields(V& v) {
        v("Backgrounds", Backgrounds);
        v("ParallaxSpeed", ParallaxSpeed);
        v("BGMeshRenderer", BGMeshRenderer);
        v("BackParticleObj", BackParticleObj);
    }

    /// Puts `material` on background renderer `no` (0: the stage's back, 1: its decoration,
    /// 2: its cloud strip); an empty material hides the layer.
    void SetBackGround(int no, const eng::ResourceRef<eng::Sprite>& material);
    void StopBackGround();
    void StartBackGround();
    /// Replaces the background particle effect by a copy of `tpl` at the origin; none if empty.
    void SetBackParticle(const eng::TemplateRef& tpl);

    void Awake() override;
};

}  // namespace kz
