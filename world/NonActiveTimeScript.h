#pragma once
// On a pooled particle effect (hits, deaths, pick-ups): it switches itself off once its first
// particle system has finished, or stops its particles and switches off once it has passed the
// left edge; switched off by itself it is free where it is. When a parent is switched off under
// it while the run goes on, the run manager moves it back under the pools' root.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace kz {

class NonActiveTimeScript : public eng::Component {
public:
    static constexpr float kLeftEdgeX = -12;

    std::vector<eng::Handle<eng::ParticleSystem>> ParticleSys;

    template <class V>
    void Fields(V& v) {
        v("ParticleSys", ParticleSys);
    }

    void Update() override;
    void OnDisable() override;
};

}  // namespace kz
