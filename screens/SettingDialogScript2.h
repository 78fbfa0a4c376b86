#pragma once
// The settings dialog of the title screen: the sound switch (saved), the privacy and social pages,
// and the story list. While it is open it holds the back key (close) and keeps the title locked;
// closing it unlocks the title and gives the back key back to quitting.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace eng {
class Label;
class Node;
}

namespace kz {

class TitleManagerScript;

class SettingDialogScript2 : public eng::Component {
public:
    eng::Handle<eng::Label> SoundLabel;
    eng::TemplateRef PreKaisouDialogObj;  // the story list
    eng::Handle<TitleManagerScript> TMSc;
    eng::Handle<eng::Node> DialogCanvasObj;

    template <class V>
    void Fields(V& v) {
        v("SoundLabel", SoundLabel);
        v("PreKaisouDialogObj", PreKaisouDialogObj);
    }
    template <class O>
    void Operations(O& o) {
        o("CloseDialog", &SettingDialogScript2::CloseDialog);
        o("SoundButtonOn", &SettingDialogScript2::SoundButtonOn);
        o("KaisouButtonOn", &SettingDialogScript2::KaisouButtonOn);
        o("TwitterButtonOn", &SettingDialogScript2::TwitterButtonOn);
        o("HttpJumpButtonOn", &SettingDialogScript2::HttpJumpButtonOn);
    }

    /// Mutes or unmutes the sound; the label reads "音を出す" while muted, "音を消す" otherwise;
    /// with save = 1 the setting is also saved.
    void SetSoundData(bool mute, int save);
    void CloseDialog();
    void SoundButtonOn();
    void KaisouButtonOn();
    void TwitterButtonOn();
    void HttpJumpButtonOn();

    void Start() override;

protected:
    /// The close operation's name on the trace and the back key.
    virtual const char* CloseName() const { return "settings.close"; }
};

}  // namespace kz
