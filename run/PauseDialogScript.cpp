/*
 * Closes the pause dialog on a tap: it plays a sound, resumes the run, requests its own node's
 * destruction and gives the back key its pause action again.
 */
#include "run/PauseDialogScript.h"

#include "audio/SoundManager.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/GameManagerScript.h"
#include "run/RunGameManagerScript.h"

namespace kz {

void PauseDialogScript::Start() {
    if (eng::Node* node = GetWorld().Find("RunGameManager")) RunManagerSc = node->GetComponent<RunGameManagerScript>();
}

void PauseDialogScript::TapEvent() {
    // Pause works as a toggle, so a second tap before the node is gone would stop the run again.
    if (GetNode().IsDestroyRequested()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(EN_SE_SYSTEM::SE_PIKO_OK);
    if (!RunManagerSc) Start();  // tapped in the frame it was made
    if (RunManagerSc) RunManagerSc->Pause(true);  // time is stopped: this resumes
    GetWorld().Destroy(GetNode());
    if (GameManagerScript* gm = GameManagerScript::Instance()) {
        gm->BackButtonAction = BackAction("pause", [run = RunManagerSc] {
            if (run) run->PauseButtonOn();
        });
    }
}

}  // namespace kz
