/*
 * Rolls one random number for a whole group of spots and switches the group on or off by it, then
 * resets the falling floors. SetItem runs the two steps in that order, and both groups go through
 * SetGroup, which skips spots that no longer exist.
 */
#include "world/GroundPatternScript.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/RunGameManagerScript.h"
#include "world/SetItemObjScript.h"
#include "world/YukaFallScript.h"

namespace kz {

void GroundPatternScript::SetGroup(const std::vector<eng::Handle<eng::Node>>& group, bool on) {
    for (const eng::Handle<eng::Node>& h : group) {
        eng::Node* spot = h.Get();
        if (!spot) continue;
        spot->SetActive(on);
        if (auto* item = spot->GetComponent<SetItemObjScript>()) item->SetAnimeObj(on);
    }
}

void GroundPatternScript::SetItemRandom() {
    const RunGameManagerScript* run = RunGameManagerScript::Instance();
    eng::Random& random = GetWorld().GetRandom();
    if (!ItemObj.empty()) {
        const bool challenge = run && run->ChallengeNo != -1;
        bool on = false;
        // In a challenge, or with OnRandom at 0, no number is drawn and the group is switched off.
        if (!challenge && OnRandom > 0) on = random.Range(0.0f, 1.0f) <= OnRandom;
        SetGroup(ItemObj, on);
    }
    if (!Item2Obj.empty()) {
        bool on = false;
        // With OnRandom2 0.6 and a factor of 1.5 the limit is 0.9; a limit of 1 or more fills the
        // group on every roll.
        if (OnRandom2 > 0) on = random.Range(0.0f, 1.0f) <= OnRandom2 * (run ? run->GetItemKaku() : 1.0f);
        SetGroup(Item2Obj, on);
    }
}

void GroundPatternScript::SetFallYuka() {
    for (const eng::Handle<eng::Node>& h : FallYukaObj)
        if (eng::Node* floor = h.Get())
            if (auto* yuka = floor->GetComponent<YukaFallScript>()) yuka->ResetYuka();
}

}  // namespace kz
