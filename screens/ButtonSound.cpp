/*
 * Traces button presses and answers whether they go through; the sound is a separate call, so a
 * handler can trace a press silently.
 */
#include "screens/ButtonSound.h"

#include "audio/SoundManager.h"
#include "common/EN_SE_SYSTEM.h"
#include "engine/platform/Trace.h"

namespace kz {

bool ButtonPressed(std::string_view name, bool locked) {
    eng::Trace::Event("button", "name", name, "locked", locked ? 1 : 0);
    return !locked;
}

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(EN_SE_SYSTEM::SE_PIKO_OK);
}

}  // namespace kz
