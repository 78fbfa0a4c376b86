/*
 * Start reads the saved star counts and decides which buttons show; a press then arrives through
 * ButtonChOn, which locks further choices and reports the challenge. Closing is guarded by the
 * node's destroy request instead of that lock, so it still works after a choice.
 */
#include "screens/ChallengeSelDialogScript.h"

#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "screens/ButtonSound.h"
#include "screens/ChStageButtonScript.h"

namespace kz {

void ChallengeSelDialogScript::Start() {
    PDataMSc = PlayerDataManagerScript::Instance();
    ButtonTouchFlg = false;
    eng::Trace::Event("dialog", "open", GetNode().Name());
    // Missing player data, an absent list or an index past its end all count as 0 stars, so a
    // short list is never read out of range.
    const auto stars = [this](int i) -> int {
        if (!PDataMSc || !PDataMSc->GameData.ChStageClearNo) return 0;
        const auto& cleared = *PDataMSc->GameData.ChStageClearNo;
        return i < static_cast<int>(cleared.size()) ? cleared[static_cast<size_t>(i)] : 0;
    };
    for (int i = 0; i < kChallengeCount; ++i) {
        ChStageButtonScript* button = ChButtonSc[static_cast<size_t>(i)].Get();
        if (!button) continue;
        // Testing i == 0 first keeps stars(-1) from being asked for. With counts 2, 0, 0 the
        // buttons 0 and 1 show and button 2 is hidden.
        const bool open = i == 0 || stars(i - 1) > 0;
        button->GetNode().SetActive(open);
        if (open) button->SetStarNum(stars(i));
    }
}

void ChallengeSelDialogScript::ButtonChOn(int challenge) {
    if (!ButtonPressed("challenge" + std::to_string(challenge), ButtonTouchFlg)) return;
    ButtonTouchFlg = true;
    // A copy is called, so the running function survives if the callback causes ParentCallBack to
    // be cleared or replaced.
    const CallBackInt callback = ParentCallBack;
    if (callback) callback(challenge);
}

void ChallengeSelDialogScript::CloseButtonOn() {
    if (GetNode().IsDestroyRequested()) return;
    ButtonPressed("challenge.close", false);
    eng::Trace::Event("dialog", "close", GetNode().Name());
    const CallBackInt callback = std::move(ParentCallBack);
    ParentCallBack = nullptr;
    GetWorld().Destroy(GetNode());
    if (callback) callback(-1);
}

}  // namespace kz
