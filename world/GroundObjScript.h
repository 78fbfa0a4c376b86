#pragma once
// A ground sprite of a segment (tagged "GroundSpriteTag"): the stage controller gives it the
// current stage's sprite for its GroundKind.
#include "common/EN_GROUND_KIND.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace kz {

class GroundObjScript : public eng::Component {
public:
    EN_GROUND_KIND GroundKind = EN_GROUND_KIND::LEFT;
    eng::Handle<eng::SpriteRenderer> SpRenderer;  // the node's own renderer when not given

    template <class V>
    void Fields(V& v) {
        v("GroundKind", GroundKind);
        v("SpRenderer", SpRenderer);
    }

    /// Works on copies that have never been switched on, too.
    void SetSprite(const eng::ResourceRef<eng::Sprite>& sprite);

    void Awake() override;

private:
    eng::SpriteRenderer* Renderer();
};

}  // namespace kz
