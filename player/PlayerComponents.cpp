/*
 * Registers five component types with the engine's registry, each under a string equal to its
 * class name. The string is a separate literal, so renaming a class does not rename its key.
 */
#include "player/PlayerComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "player/AtkHaniScript.h"
#include "player/Jumper.h"
#include "player/KillsPlayerOnTouch.h"
#include "player/PlayerAnimeController.h"
#include "player/SecondJumpScript.h"

namespace kz {

void RegisterPlayerComponents(eng::ComponentRegistry& registry) {
    registry.Add<AtkHaniScript>("AtkHaniScript");
    registry.Add<Jumper>("Jumper");
    registry.Add<KillsPlayerOnTouch>("KillsPlayerOnTouch");
    registry.Add<PlayerAnimeController>("PlayerAnimeController");
    registry.Add<SecondJumpScript>("SecondJumpScript");
}

}  // namespace kz
