/*
 * Runs the newer settings dialog's code and keeps a badge hidden on top of it.
 */
#include "screens/SettingDialogScript.h"

#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "screens/ButtonSound.h"

namespace kz {

void SettingDialogScript::Start() {
    // HideBadge does nothing at 0, so a nonzero value is set before it is called.
    BadgeNum = -99;
    SettingDialogScript2::Start();
    HideBadge();
}

void SettingDialogScript::HideBadge() {
    if (!BadeObj || BadgeNum == 0) return;
    if (BadgeLabel) BadgeLabel->SetEnabled(false);
    BadeObj->SetActive(false);
}

void SettingDialogScript::RakutenButtonOn() {
    ButtonPressed("settings.rakuten", false);
    PlayButtonSound();
}

}  // namespace kz
