/*
 * Climbs from a node through its parents, stopping at the first enabled group that refuses
 * interaction.
 */
#include "ui/CanvasGroup.h"

#include "core/Node.h"

namespace eng {

bool CanvasGroup::AllowsInteraction(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (const auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable) return false;
    return true;
}

}  // namespace eng
