#pragma once
// The component table of the audio tests: the engine's audio components only.
#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"

namespace test {

inline const eng::ComponentRegistry& AudioRegistry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        eng::RegisterAudioComponents(r);
        return r;
    }();
    return reg;
}

}  // namespace test
