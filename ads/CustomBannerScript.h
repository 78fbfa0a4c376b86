#pragma once
// The house-banner dialog, offered on later returns to the game on the title or result screen:
// the primary network's medium rectangle at the top of the screen, over a dialog with a close
// button, while the game's time stands still. Closing it (its button or the back key) restores
// the back key, the time scale, the fade layer as it was and the bottom banner if there was one.
// A dialog destroyed without closing (its screen unloaded under it) still gives the time, the
// rectangle and the flags back.
#include "engine/core/Component.h"
#include "run/BackAction.h"

namespace kz {

class CustomBannerScript : public eng::Component {
public:
    bool CheckBanner = false;
    BackAction BackUpAction;

    template <class O>
    void Operations(O& o) {
        o("CloseButtonOn", &CustomBannerScript::CloseButtonOn);
    }

    void CloseButtonOn();
    bool Closed() const { return closed_; }

    void Start() override;
    void OnDestroy() override;

private:
    void Close(bool restoreBackKey);
    bool started_ = false, closed_ = false;
};

}  // namespace kz
