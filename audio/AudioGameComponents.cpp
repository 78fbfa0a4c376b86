/*
 * Ties the names used in content to the audio component classes, so scenes can create them.
 */
#include "audio/AudioGameComponents.h"

#include "audio/JukeboxScript.h"
#include "audio/SoundManager.h"
#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterAudioGameComponents(eng::ComponentRegistry& registry) {
    registry.Add<JukeboxScript>("JukeboxScript");
    registry.Add<SoundManager>("SoundManager");
}

}  // namespace kz
