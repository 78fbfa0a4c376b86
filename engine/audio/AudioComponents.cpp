#include "audio/AudioComponents.h"

#include "audio/AudioSource.h"

namespace eng {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Add<AudioSource>("AudioSource"); }

}  // namespace eng
