#pragma once
// The audio module's component types, for the registration table.
#include "core/ComponentRegistry.h"

namespace eng {

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace eng
