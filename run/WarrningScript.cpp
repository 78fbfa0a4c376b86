/*
 * Shows the banner node, starts its animation and looping sound, and leaves a timed routine to
 * stop the sound and hide the node.
 */
#include "run/WarrningScript.h"

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"

namespace kz {

void WarrningScript::WarnningStart() {
    GetNode().SetActive(true);
    // Looked up only while the handle is empty, so an animator set through Fields is kept.
    if (!MyAnimator) MyAnimator = GetNode().GetComponent<eng::Animator>();
    if (MyAnimator) MyAnimator->Play("Init", 0);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE_Loop(EN_SE_SYSTEM::SE_WARRNING);
    StartRoutine(EndRoutine());
}

eng::Routine WarrningScript::EndRoutine() {
    co_await eng::WaitSeconds(kShowSeconds);
    if (SoundManager* sound = SoundManager::Instance()) sound->StopSE_Loop();
    GetNode().SetActive(false);  // stops this routine too: the last step
}

}  // namespace kz
