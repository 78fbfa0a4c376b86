#pragma once
// The stage announcement screen: it names the area about to be played (or the challenge and its
// level), fades that away, blinks its loading label while the run screen loads in the background
// and lets the run screen take over once it is ready, at the earliest about 2.5 s after entry.
// The back key does nothing here.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Routine.h"

namespace eng {
class Label;
}

namespace kz {

class FadeCanvasScript;

class ChangeMainSceneManagerScript : public eng::Component {
public:
    eng::Handle<eng::Label> StageText, LoadingText, StartText;
    bool ButtonLock = true;  // cleared when the opening fade ends
    std::shared_ptr<eng::SceneLoad> Async;
    eng::Handle<FadeCanvasScript> FadeSc;

    template <class V>
    void Fields(V& v) {
        v("StageText", StageText);
        v("LoadingText", LoadingText);
        v("StartText", StartText);
        v("FadeSc", FadeSc);
    }

    /// What the screen announces: "n ステージ" for area n of normal play (challengeNo -1), the
    /// last area "最終ステージ" (also once every stage is cleared), else "チャレンジ c - l".
    static std::string AnnounceText(int stageClearNo, int challengeNo, int challengeLv);

    void Awake() override;
    void Start() override;

private:
    void FadeOutEnd();
    eng::Routine Leave();
};

}  // namespace kz
