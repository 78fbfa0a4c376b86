#pragma once
// The game's audio components that content may name.
namespace eng {
class ComponentRegistry;
}

namespace kz {

/// Adds "SoundManager" and "JukeboxScript".
void RegisterAudioGameComponents(eng::ComponentRegistry& registry);

}  // namespace kz
