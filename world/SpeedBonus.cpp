/*
 * Answers a trigger contact with the player by leaving the effect, passing the boost to the level
 * manager and switching the node off.
 */
#include "world/SpeedBonus.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/LevelManager.h"

namespace kz {

void SpeedBonus::OnTriggerEnter(const eng::Contact2D& contact) {
    eng::Node& node = GetNode();
    // The active check ignores further contacts once the pick-up is off.
    if (!contact.other || !contact.other->CompareTag("Player") || !node.ActiveInHierarchy()) return;
    if (PickupEffect) GetWorld().Instantiate(*PickupEffect, node.Position(), node.Rotation());
    if (LevelManager* level = LevelManager::Instance()) level->TemporarilyMultiplySpeed(SpeedFactor, EffectDuration);
    node.SetActive(false);
}

}  // namespace kz
