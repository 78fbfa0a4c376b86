/*
 * Handles both dialog buttons under one flag: closing sets ButtonTouchFlg, after which either
 * button refuses presses but still traces them.
 */
#include "screens/LineDialogScript.h"

#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "screens/ButtonSound.h"
#include "screens/OutsidePages.h"

namespace kz {

void LineDialogScript::Start() {
    ButtonTouchFlg = false;
    eng::Trace::Event("dialog", "open", GetNode().Name());
}

void LineDialogScript::TuikaButtonOn() {
    if (!ButtonPressed("line.add", ButtonTouchFlg)) return;
    // Raised before the page opens, so code that runs during that call already sees it.
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) pdata->WebWaitFlg = true;
    PlayButtonSound();
    OpenOutsidePage(GetWorld(), "line");
}

void LineDialogScript::CloseButtonOn() {
    if (!ButtonPressed("line.close", ButtonTouchFlg)) return;
    ButtonTouchFlg = true;
    eng::Trace::Event("dialog", "close", GetNode().Name());
    // Moved out before Destroy, because OnDestroy clears the member and the report would be lost
    // with it.
    const CallBackInt callback = std::move(ParentCallBack);
    ParentCallBack = nullptr;
    GetWorld().Destroy(GetNode());
    if (callback) callback(0);
}

}  // namespace kz
