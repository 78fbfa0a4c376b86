#pragma once

namespace kz {

// The sound manager's volume settings. Mute is the player's sound switch; it leaves the volumes
// as they are, so unmuting brings back what was set.
struct SoundVolume {
    float BGM = 0.5f;
    float SE = 0.5f;
    bool Mute = false;
};

}  // namespace kz
