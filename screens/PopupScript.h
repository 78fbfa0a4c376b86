#pragma once
// The general popup (one, two or three buttons): a title, a message and the captions its template
// has. The first button pressed (or the back key, bound by the opener to the cancel button) is
// reported to the callback and the popup goes away; any later press is ignored, so it reports
// exactly one button even when a tap and the back key arrive together.
#include <string>

#include "common/CallBackInt.h"
#include "engine/core/Component.h"

namespace eng {
class Label;
}

namespace kz {

class PopupScript : public eng::Component {
public:
    eng::Handle<eng::Label> TitleLabel, SetumeiLabel;
    eng::Handle<eng::Label> Button1Label, Button2Label, Button3Label;  // a template may lack any
    CallBackInt ParentCallBack;
    bool ButtonTouchFlg = false;

    template <class V>
    void Fields(V& v) {
        v("TitleLabel", TitleLabel);
        v("SetumeiLabel", SetumeiLabel);
        v("Button1Label", Button1Label);
        v("Button2Label", Button2Label);
        v("Button3Label", Button3Label);
    }
    template <class O>
    void Operations(O& o) {
        o("Button0", &PopupScript::Button0);
        o("Button1", &PopupScript::Button1);
        o("Button2", &PopupScript::Button2);
        o("Button3", &PopupScript::Button3);
    }

    void SetTitle(const std::string& text);
    void SetSetumei(const std::string& text, float fontSize);
    void SetDialog(const std::string& title, const std::string& message, const std::string& caption1, const std::string& caption2,
                   const std::string& caption3, float fontSize);
    void SetButtonCallBack(CallBackInt callback) { ParentCallBack = std::move(callback); }

    void Button0() { Press(0); }
    void Button1() { Press(1); }
    void Button2() { Press(2); }
    void Button3() { Press(3); }

    void Start() override;
    void OnDestroy() override { ParentCallBack = nullptr; }

private:
    void Press(int k);
};

}  // namespace kz
