#pragma once
// A hit box of a body or a stage enemy: registers its node's colliders with its owner and lets the
// girl's strikes and mikiri find the owner of what they hit. Exactly one of the two links is set.
#include "engine/core/Component.h"

namespace kz {

class BaseTekiScript;
class StageTekiScript;

class TekiHitBaiScript : public eng::Component {
public:
    eng::Handle<BaseTekiScript> MyBaseTekiScript;
    eng::Handle<StageTekiScript> MyStageTekiScript;

    template <class V>
    void Fields(V& v) {
        v("MyBaseTekiScript", MyBaseTekiScript);
        v("MyStageTekiScript", MyStageTekiScript);
    }

    void Awake() override;
};

}  // namespace kz
