/*
 * Registers AudioSource under the type name that scene JSON uses.
 */
#include "AudioComponents.h"

#include "AudioSource.h"

namespace eng {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Add<AudioSource>("AudioSource"); }

}  // namespace eng
