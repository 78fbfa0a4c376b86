#pragma once
// STAND-IN(screens): a plain stand-in for the result screen: it uncovers the screen, shows the
// last run's points and stage on its label (and records the stages the run got through as
// cleared), and on a touch fades to black and goes on to the next screen (the next run's stage
// announcement); its title button and the back key lead to the title screen instead. While the
// progress cannot be saved, a notice below says so and why.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace eng {
class Label;
}

namespace kz {

class FadeCanvasScript;
class PlayerDataManagerScript;

class PlaceholderScreenScript : public eng::Component {
public:
    std::string NextScene = "ChangeMainScene";
    std::string BackScene;  // where the title button and the back key lead; empty: the back key quits
    int GamenStatus = 1;  // EN_GAMEN_ST of this screen
    bool ShowResult = false;
    eng::Handle<eng::Label> InfoLabel;
    eng::Handle<eng::Label> SaveNoticeLabel;  // shown only while the progress cannot be saved
    eng::Handle<FadeCanvasScript> FadeSc;
    bool ButtonLock = true;

    template <class V>
    void Fields(V& v) {
        v("NextScene", NextScene);
        v("BackScene", BackScene);
        v("GamenStatus", GamenStatus);
        v("ShowResult", ShowResult);
        v("InfoLabel", InfoLabel);
        v("SaveNoticeLabel", SaveNoticeLabel);
        v("FadeSc", FadeSc);
    }
    template <class O>
    void Operations(O& o) {
        o("TapEvent", &PlaceholderScreenScript::TapEvent);
        o("TitleButtonOn", &PlaceholderScreenScript::TitleButtonOn);
    }

    void TapEvent();
    void TitleButtonOn();
    void Start() override;

private:
    void ShowSaveNotice(const PlayerDataManagerScript* pdata);
    void Leave(const std::string& scene);

    std::shared_ptr<eng::SceneLoad> async_;
};

}  // namespace kz
