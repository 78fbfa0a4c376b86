/*
 * Caches the node's animator on waking, then switches the node on and off around one playback;
 * with no animator the node still appears.
 */
#include "player/SecondJumpScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"

namespace kz {

void SecondJumpScript::Awake() { MyAnimator = GetComponent<eng::Animator>(); }

void SecondJumpScript::JumpEffectOn() {
    GetNode().SetActive(true);
    if (auto* a = MyAnimator.Get()) a->Play("Init", 0);
}

void SecondJumpScript::AnimationEndFunc() { GetNode().SetActive(false); }

}  // namespace kz
