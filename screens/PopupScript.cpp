/*
 * Fills in a popup's texts and turns the first button press into one callback. Start opens the
 * popup for input and Press closes it for good: it sets ButtonTouchFlg, destroys the node and
 * reports the button's number last.
 */
#include "screens/PopupScript.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "screens/ButtonSound.h"

namespace kz {

void PopupScript::SetTitle(const std::string& text) {
    if (TitleLabel) TitleLabel->SetText(text);
}

void PopupScript::SetSetumei(const std::string& text, float fontSize) {
    if (!SetumeiLabel) return;
    SetumeiLabel->SetText(text);
    SetumeiLabel->fontSize = fontSize;
}

// Texts for labels the template lacks are dropped, so one call serves popups with one, two or
// three buttons.
void PopupScript::SetDialog(const std::string& title, const std::string& message, const std::string& caption1,
                            const std::string& caption2, const std::string& caption3, float fontSize) {
    SetTitle(title);
    SetSetumei(message, fontSize);
    if (Button1Label) Button1Label->SetText(caption1);
    if (Button2Label) Button2Label->SetText(caption2);
    if (Button3Label) Button3Label->SetText(caption3);
}

void PopupScript::Start() {
    ButtonTouchFlg = false;
    eng::Trace::Event("popup", "open", GetNode().Name(), "title", TitleLabel ? std::string_view(TitleLabel->text) : "");
}

void PopupScript::Press(int k) {
    // A press is also refused once something else has asked for the node's destruction, even if no
    // button was touched.
    if (!ButtonPressed("popup.button" + std::to_string(k), ButtonTouchFlg || GetNode().IsDestroyRequested())) return;
    ButtonTouchFlg = true;
    eng::Trace::Event("popup", "close", GetNode().Name(), "button", k);
    // Taken out before Destroy, because OnDestroy clears ParentCallBack. Calling it last lets the
    // receiver open another popup while this one already counts as closing.
    const CallBackInt callback = std::move(ParentCallBack);  // dropped with the popup
    ParentCallBack = nullptr;
    GetWorld().Destroy(GetNode());
    if (callback) callback(k);
}

}  // namespace kz
