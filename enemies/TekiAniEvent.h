#pragma once
// Receives the attack event of a body's or stage enemy's attack animation and fires the attack.
#include "engine/core/Component.h"

namespace kz {

class BaseTekiScript;
class StageTekiScript;

class TekiAniEvent : public eng::Component {
public:
    eng::Handle<BaseTekiScript> BaseTekiSc;
    eng::Handle<StageTekiScript> StageTekiSc;

    template <class V>
    void Fields(V& v) {
        v("BaseTekiSc", BaseTekiSc);
        v("StageTekiSc", StageTekiSc);
    }
    template <class O>
    static void Operations(O& o) {
        o("AtkEvent", &TekiAniEvent::AtkEvent);
    }

    void AtkEvent();
};

}  // namespace kz
