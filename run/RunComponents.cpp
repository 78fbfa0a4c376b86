/*
 * Puts the run screen's scripts and the application manager into the engine's registry, one Add
 * call per class. The type and its string are written separately, so changing a class name leaves
 * the key as it was until the string is edited too.
 */
#include "run/RunComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "screens/FadeCanvasScript.h"
#include "world/BGImageManagerScript.h"
#include "world/MultipleObjectPooler.h"
#include "world/PoolScript.h"
#include "world/StageControllerScript.h"
#include "run/GameManagerScript.h"
#include "run/LevelManager.h"
#include "run/PauseDialogScript.h"
#include "run/RunGameManagerScript.h"
#include "run/WarrningScript.h"

namespace kz {

void RegisterRunComponents(eng::ComponentRegistry& registry) {
    registry.Add<GameManagerScript>("GameManagerScript");
    registry.Add<LevelManager>("LevelManager");
    registry.Add<PauseDialogScript>("PauseDialogScript");
    registry.Add<RunGameManagerScript>("RunGameManagerScript");
    registry.Add<WarrningScript>("WarrningScript");
}

}  // namespace kz
