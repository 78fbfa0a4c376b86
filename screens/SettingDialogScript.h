#pragma once
// The older settings dialog (the title screen makes the newer one): the same switches, closed by
// CloseButton, with a badge that never shows and a button that only clicks.
#include "screens/SettingDialogScript2.h"

namespace kz {

class SettingDialogScript : public SettingDialogScript2 {
public:
    eng::Handle<eng::Label> BadgeLabel;
    eng::Handle<eng::Node> BadeObj;
    int BadgeNum = 0;

    template <class V>
    void Fields(V& v) {
        v("SoundLabel", SoundLabel);
        v("PreKaisouDialogObj", PreKaisouDialogObj);
        v("BadgeLabel", BadgeLabel);
        v("BadeObj", BadeObj);
        v("BadgeNum", BadgeNum);
    }
    template <class O>
    void Operations(O& o) {
        using Self = SettingDialogScript;
        o("CloseButton", static_cast<void (Self::*)()>(&Self::CloseButton));
        o("SoundButtonOn", static_cast<void (Self::*)()>(&Self::SoundButtonOn));
        o("KaisouButtonOn", static_cast<void (Self::*)()>(&Self::KaisouButtonOn));
        o("TwitterButtonOn", static_cast<void (Self::*)()>(&Self::TwitterButtonOn));
        o("HttpJumpButtonOn", static_cast<void (Self::*)()>(&Self::HttpJumpButtonOn));
        o("RakutenButtonOn", static_cast<void (Self::*)()>(&Self::RakutenButtonOn));
    }

    void CloseButton() { CloseDialog(); }
    void RakutenButtonOn();

    void Start() override;
    void Update() override { HideBadge(); }

private:
    void HideBadge();
};

}  // namespace kz
