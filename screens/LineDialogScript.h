#pragma once
// The LINE dialog: its add-friend button opens the maker's LINE page (the dialog stays open); its
// close button (also the back key, bound by the opener) reports 0 and closes it, once.
#include "common/CallBackInt.h"
#include "engine/core/Component.h"

namespace kz {

class LineDialogScript : public eng::Component {
public:
    CallBackInt ParentCallBack;
    bool ButtonTouchFlg = false;

    template <class O>
    void Operations(O& o) {
        o("TuikaButtonOn", &LineDialogScript::TuikaButtonOn);
        o("CloseButtonOn", &LineDialogScript::CloseButtonOn);
    }

    void SetButtonCallBack(CallBackInt callback) { ParentCallBack = std::move(callback); }
    void TuikaButtonOn();
    void CloseButtonOn();

    void Start() override;
    void OnDestroy() override { ParentCallBack = nullptr; }
};

}  // namespace kz
