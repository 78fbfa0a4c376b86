#pragma once
// The challenge select: 16 buttons, challenge 0 always shown and challenge n once challenge n - 1
// has a star, each with its stars. The first challenge chosen is reported (the dialog stays until
// the screen changes); the close button and the back key report -1 and close it.
#include <array>

#include "common/CallBackInt.h"
#include "engine/core/Component.h"

namespace kz {

class ChStageButtonScript;
class PlayerDataManagerScript;

class ChallengeSelDialogScript : public eng::Component {
public:
    static constexpr int kChallengeCount = 16;

    std::array<eng::Handle<ChStageButtonScript>, kChallengeCount> ChButtonSc;
    CallBackInt ParentCallBack;
    bool ButtonTouchFlg = false;
    eng::Handle<PlayerDataManagerScript> PDataMSc;

    template <class V>
    void Fields(V& v) {
        v("ChButtonSc", ChButtonSc);
    }
    template <class O>
    void Operations(O& o) {
        o("CloseButtonOn", &ChallengeSelDialogScript::CloseButtonOn);
    }

    void ButtonChOn(int challenge);
    void CloseButtonOn();

    void Start() override;
    void OnDestroy() override { ParentCallBack = nullptr; }
};

}  // namespace kz
