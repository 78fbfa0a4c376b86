#pragma once
// The boot screen: uncovers itself, loads the title screen in the background and, once it is
// ready, fades to black and lets it take over.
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
    eng::Routine WaitAndLeave();
};

}  // namespace kz
