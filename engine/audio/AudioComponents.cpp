#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"

namespace eng {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Add<AudioSource>("AudioSource"); }

}  // namespace eng
