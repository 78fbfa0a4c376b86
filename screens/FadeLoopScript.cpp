/*
 * Starts one endless tween on the label of its own node, and throws a content error when that node
 * has no label.
 */
#include "screens/FadeLoopScript.h"

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"

namespace kz {

void FadeLoopScript::Start() {
    auto* label = GetNode().GetComponent<eng::Label>();
    if (!label) throw eng::ContentError("node \"" + GetNode().Name() + "\"", "FadeLoopScript", "needs a Label on the same node");
    // One pass lasts 1 s and Yoyo runs every second pass backwards.
    GetWorld().Tweens().Fade(eng::Handle<eng::Label>(label), 0.0f, 1.0f,
                             {.loops = -1, .loopType = eng::LoopType::Yoyo, .unscaled = true});
}

}  // namespace kz
