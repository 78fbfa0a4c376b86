#pragma once
// A card of the offline ad networks: the house banner and medium rectangle (no close), the
// full-screen ad (its close button wakes after 2 s) and the rewarded video (a 15 s card with a
// progress bar; closing it before the end counts as skipped). Its clock is the game's unscaled
// time, so --fast drives it as fast as the frames go.
#include <functional>

#include "ads/AdNetwork.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"


namespace kz {

class AdCardScript : public eng::Component {
public:
    float Seconds = 0;       // a video's length; 0: no progress to watch
    float CloseAfter = 0;    // the close button wakes after this long
    eng::Handle<eng::Button> CloseButton;
    eng::Handle<eng::Image> Progress;
    eng::Handle<eng::Node> Pages;  // house cards: one child is shown, picked by the network

    template <class V>
    void Fields(V& v) {
        v("Seconds", Seconds);
        v("CloseAfter", CloseAfter);
        v("CloseButton", CloseButton);
        v("Progress", Progress);
        v("Pages", Pages);
    }
    template <class O>
    void Operations(O& o) {
        o("CloseButtonOn", &AdCardScript::CloseButtonOn);
    }

    /// `done` hears how it ended when it closes; `outcome` is what a finished video reports.
    void Begin(int page, AdNetwork::Done done, AdResult outcome);
    void CloseButtonOn();
    /// Goes away without a word (the manager took the ad down).
    void Withdraw();
    bool CanClose() const;
    float Elapsed() const { return elapsed_; }

    void Update() override;

private:
    AdNetwork::Done done_;
    AdResult outcome_ = AdResult::Finished;
    float elapsed_ = 0;
    bool closed_ = false;
};

}  // namespace kz
