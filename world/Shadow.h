#pragma once
// A shadow under a flying object: a copy of the shadow template kept on the ground straight
// below, shrinking as the object rises, hidden when there is no ground within reach.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

namespace eng {
class Node;
class Renderable;
}  // namespace eng

namespace kz {

class Shadow : public eng::Component {
public:
    static constexpr float kMinimumScale = 0.1f;

    eng::TemplateRef ShadowTemplate;
    uint32_t GroundMask = 0;          // layer bits; 0 means the "Ground" layer
    float _rayLength = 10;
    eng::Vec3 ShadowOffset;
    float MaximumVerticalDistance = 10;
    float ShadowMaxHorizontalDistance = -3;  // kept for content; not read
    eng::Handle<eng::Node> _shadow;
    eng::Vec2 _lastHit;
    eng::Vec3 _initialScale{1, 1, 1};

    template <class V>
    void Fields(V& v) {
        v("ShadowTemplate", ShadowTemplate);
        v("GroundMask", GroundMask);
        v("_rayLength", _rayLength);
        v("ShadowOffset", ShadowOffset);
        v("MaximumVerticalDistance", MaximumVerticalDistance);
        v("ShadowMaxHorizontalDistance", ShadowMaxHorizontalDistance);
    }

    void Start() override;
    void LateUpdate() override;

private:
    /// The ground straight below within _rayLength; false when there is none (or no physics).
    bool CastDown(eng::Vec2& hit) const;
    eng::Handle<eng::Renderable> renderer_;
};

}  // namespace kz
