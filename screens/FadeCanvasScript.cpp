/*
 * Both fades store their callback, kill the previous tween and start a new one on the node's
 * CanvasGroup; on completion Finish traces the fade and calls the callback. Awake has to find the
 * group before either fade is used.
 */
#include "screens/FadeCanvasScript.h"

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/ui/CanvasGroup.h"

namespace kz {

void FadeCanvasScript::Awake() {
    CanvasGp = GetNode().GetComponent<eng::CanvasGroup>();
    if (!CanvasGp) throw eng::ContentError("node \"" + GetNode().Name() + "\"", "FadeCanvasScript", "needs a CanvasGroup on the same node");
}

void FadeCanvasScript::OnDestroy() { ParentCallBack = nullptr; }

void FadeCanvasScript::FadeOut(CallBackInt callback) {
    ParentCallBack = std::move(callback);
    auto& tweens = GetWorld().Tweens();
    // Left running, an earlier FadeBlack would reach its own Finish and call the new callback with
    // 1 instead of 0.
    tweens.Kill(tween_);
    tween_ = tweens.Fade(CanvasGp, 0.0f, kFadeSeconds, {.onComplete = [this] { Finish(0); }});
}

void FadeCanvasScript::FadeBlack(CallBackInt callback) {
    ParentCallBack = std::move(callback);
    auto& tweens = GetWorld().Tweens();
    tweens.Kill(tween_);
    // FadeOut has no such reset: it starts from whatever opacity the group has at that moment.
    CanvasGp->SetAlpha(0);
    tween_ = tweens.Fade(CanvasGp, 1.0f, kFadeSeconds, {.onComplete = [this] { Finish(1); }});
}

void FadeCanvasScript::Finish(int value) {
    eng::Trace::Event("fade", "kind", value == 0 ? "out" : "black", "done", true);
    // The callback may start the next fade, which replaces ParentCallBack: call a copy.
    CallBackInt cb = ParentCallBack;
    if (cb) cb(value);
}

}  // namespace kz
