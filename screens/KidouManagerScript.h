#pragma once
// The boot screen: it uncovers itself, blinks its loading label while the title screen loads in
// the background and, once that is ready, fades to black and lets the title take over. The
// application manager starts out on this screen (KIDOU), so it records nothing itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/time/Routine.h"

namespace eng {
class Label;
}

namespace kz {

class FadeCanvasScript;

class KidouManagerScript : public eng::Component {
public:
    eng::Handle<eng::Label> LoadingText;
    std::shared_ptr<eng::SceneLoad> Async;
    eng::Handle<FadeCanvasScript> FadeSc;

    template <class V>
    void Fields(V& v) {
        v("LoadingText", LoadingText);
        v("FadeSc", FadeSc);
    }

    void Start() override;

private:
    void FadeOutEnd();
    eng::Routine WaitAndLeave();
};

}  // namespace kz
