#pragma once
// The application manager, one of the managers that live as long as the application: it keeps
// what the back key does on the current screen, which screen is showing, and pauses a run when
// the application goes to the background. The first copy met survives screen changes; a later
// copy destroys itself.
#include <functional>
#include <map>
#include <string>

#include "run/BackAction.h"

#include "common/EN_GAMEN_ST.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace kz {

class PlayerDataManagerScript;

class GameManagerScript : public eng::Component {
public:
    static GameManagerScript* Instance();

    bool DebugFlg = false;
    eng::Handle<PlayerDataManagerScript> PDataMSc;
    /// What the back key does now; screens and dialogs set it and put back the previous one.
    BackAction BackButtonAction;
    eng::TemplateRef PreWebViewObj;
    bool FadeOnOff = false;
    eng::TemplateRef PreCustomViewObj;
    int FirstKidouSt = 2;  // 2 just started, 1 next return shows the web page, 0 shown
    EN_GAMEN_ST GamenStatus = EN_GAMEN_ST::KIDOU;

    template <class V>
    void Fields(V& v) {
        v("PreWebViewObj", PreWebViewObj);
        v("PreCustomViewObj", PreCustomViewObj);
    }

    void SetBackButtonApplicationQuit();
    /// A platform notification: its "unclaimedCount", read as a whole number, is only logged.
    void NotifyUserInfoChanged(const std::map<std::string, std::string>& info);
    void ApplicationQuit();
    bool CheckNetwork();
    /// The web page dialog (first qualifying return) and the house banner (later ones), each only
    /// when every check of ResumeDialogAllowed holds.
    void WebKoukokuView();
    void CustomBannerView();
    /// Internet reachable, a run finished, no run paused, no ad or link just left for (that flag
    /// is consumed), neither dialog open, the screen not locked, and a dialog parent.
    bool ResumeDialogAllowed();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    bool OpenResumeDialog(const eng::TemplateRef& dialog, const char* kind);
    bool duplicate_ = false;
};

}  // namespace kz
