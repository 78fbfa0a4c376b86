#pragma once
// The full-screen black fade of every screen. FadeOut uncovers the screen (opacity to 0 in 0.5 s,
// then the callback gets 0); FadeBlack covers it (opacity 0 at once, then to 1 in 0.5 s, callback
// 1). Only the latest callback is held, and it dies with the fade node. The caller shows the fade
// node before a fade and hides it after a FadeOut; while shown it blocks touches.
#include "common/CallBackInt.h"
#include "engine/core/Component.h"
#include "engine/time/Tween.h"

namespace eng {
class CanvasGroup;
}

namespace kz {

class FadeCanvasScript : public eng::Component {
public:
    static constexpr float kFadeSeconds = 0.5f;

    CallBackInt ParentCallBack;
    eng::Handle<eng::CanvasGroup> CanvasGp;

    void FadeOut(CallBackInt callback);
    void FadeBlack(CallBackInt callback);

    void Awake() override;
    void OnDestroy() override;

private:
    void Finish(int value);
    eng::TweenHandle tween_;
};

}  // namespace kz
