#pragma once
// The web page dialog, offered when the player comes back to the game on the title or result
// screen: it shows the maker's page shipped with the game (content/pages/, in the UI's rich text,
// scrolled with its arrow buttons) while the game's time stands still. Closing it (its button,
// the back key, or the application coming back to the front) restores the back key, the time
// scale, the fade layer as it was and the bottom banner if there was one. A dialog destroyed
// without closing (its screen unloaded under it) still gives the time and the flags back.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Math.h"
#include "run/BackAction.h"


namespace kz {

/// The page area's margins in screen pixels, from its top-left and bottom-right corners as
/// screen points (origin at the bottom left, y up).
struct WebMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const WebMargins&, const WebMargins&) = default;
};
WebMargins MarginsFor(eng::Vec2 topLeft, eng::Vec2 bottomRight, eng::Vec2 screen);

class WebViewScript : public eng::Component {
public:

    eng::Handle<eng::RectTransform> rectTrans;  // the page area
    eng::Handle<eng::Label> PageText;           // the page, drawn inside the page area
    std::string Page = "pages/maker.txt";
    int VisibleLines = 11;
    bool StartFlg = false;
    BackAction BackUpAction;
    bool CheckBanner = false;
    WebMargins Margins;

    template <class V>
    void Fields(V& v) {
        v("rectTrans", rectTrans);
        v("PageText", PageText);
        v("Page", Page);
        v("VisibleLines", VisibleLines);
    }
    template <class O>
    void Operations(O& o) {
        o("CloseButtonOn", &WebViewScript::CloseButtonOn);
        o("ScrollUp", &WebViewScript::ScrollUp);
        o("ScrollDown", &WebViewScript::ScrollDown);
    }

    void CloseButtonOn();
    void ScrollUp() { Scroll(-VisibleLines / 2); }
    void ScrollDown() { Scroll(VisibleLines / 2); }
    int FirstLine() const { return first_; }
    bool Closed() const { return closed_; }

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void Scroll(int lines);
    void ShowLines();
    void FinishClose(bool restoreBackKey);
    bool closing_ = false, closed_ = false;
    std::vector<std::string> lines_;
    int first_ = 0;
};

}  // namespace kz
