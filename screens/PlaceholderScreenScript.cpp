/*
 * Runs a simple screen with one label, one way on and one way back. Start sets the game state, the
 * back key, the music and the texts, and the buttons stay locked until the opening fade has ended.
 * A tap and the title button both end in Leave, which locks the buttons again and starts the load
 * and the closing fade.
 */
#include "screens/PlaceholderScreenScript.h"

#include <algorithm>
#include <cstdio>

#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "common/EN_GAMEN_ST.h"
#include "common/NumberFormat.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/FadeCanvasScript.h"
#include "screens/SceneChange.h"

namespace kz {

void PlaceholderScreenScript::Start() {
    if (GameManagerScript* gm = GameManagerScript::Instance()) {
        gm->GamenStatus = static_cast<EN_GAMEN_ST>(GamenStatus);
        if (BackScene.empty()) {
            gm->SetBackButtonApplicationQuit();
        } else {
            // The action holds a handle instead of a bare pointer, so a back key pressed after
            // this component is gone does nothing.
            gm->BackButtonAction = BackAction("title", [self = eng::Handle<PlaceholderScreenScript>(this)] {
                if (self) self->TitleButtonOn();
            });
        }
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_MAIN);
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    // Only a result screen with ChallengeNo at -1 records progress. The record can rise but not
    // fall: with 9 stored, a run of 12 stores 12 and saves, while a run of 7 changes nothing.
    if (ShowResult && pdata && pdata->ChallengeNo == -1) {
        // STAND-IN(screens): the stages this run got through count as cleared (the stories and
        // rewards come with the real result screen); saved at once so the progress is never lost.
        const int reached = std::min(pdata->KonkaiClearStageNo, 96);
        if (pdata->GameData.StageClearNo < reached) {
            pdata->GameData.StageClearNo = reached;
            pdata->SaveData();
        }
    }
    if (InfoLabel && pdata) {
        std::string text;
        if (ShowResult) {
            text = std::string(pdata->AreaClearFlg ? "<color=#ffd43b>エリアクリア！</color>\n" : "ゲームオーバー\n") +
                   "今回のポイント <b>" + Thousands(pdata->KonkaiPoint) + "</b>\nクリアしたステージ " +
                   std::to_string(pdata->KonkaiClearStageNo) + " / 96\n\nタッチで次のランへ";
        } else {
            // A negative best is raised to 0 before the cast, since it would wrap to a huge
            // unsigned number.
            text = "最高ポイント <b>" + Thousands(static_cast<uint64_t>(std::max<int64_t>(pdata->GameData.MaxPoint, 0))) +
                   "</b>\nクリアしたステージ " + std::to_string(pdata->GameData.StageClearNo) + " / 96\n\nタッチでスタート";
        }
        InfoLabel->SetText(std::move(text));
    }
    // Comes after the save above, so that a failure of that save is already reported here.
    ShowSaveNotice(pdata);
    if (FadeSc) {
        FadeSc->GetNode().SetActive(true);
        // The lock opens only when the fade has finished, and the fade canvas is then switched
        // off.
        FadeSc->FadeOut([self = eng::Handle<PlaceholderScreenScript>(this)](int) {
            if (!self) return;
            self->ButtonLock = false;
            if (self->FadeSc) self->FadeSc->GetNode().SetActive(false);
        });
    } else {
        // Without a fade no callback will come, and the lock, which starts out true, would stay
        // shut.
        ButtonLock = false;
    }
}

// Missing player data is treated as a default SaveProblem. The label's node is switched on or off
// before the text is set, so a notice left over from the layout does not stay up.
void PlaceholderScreenScript::ShowSaveNotice(const PlayerDataManagerScript* pdata) {
    if (!SaveNoticeLabel) return;
    const SaveProblem problem = pdata ? pdata->LastSaveProblem() : SaveProblem{};
    SaveNoticeLabel->GetNode().SetActive(static_cast<bool>(problem));
    if (!problem) return;
    // On the result screen the save that failed is this run's.
    SaveNoticeLabel->SetText(std::string(ShowResult ? "この結果はセーブできませんでした：" : "セーブできません：") +
                             SaveProblemNotice(problem));
}

void PlaceholderScreenScript::TapEvent() { Leave(NextScene); }

void PlaceholderScreenScript::TitleButtonOn() {
    if (!BackScene.empty()) Leave(BackScene);
}

// The first caller wins: a tap and a back key in quick succession start a single load. The load
// begins before the fade and is handed to it, so loading can go on while the screen darkens.
void PlaceholderScreenScript::Leave(const std::string& scene) {
    if (ButtonLock) return;
    ButtonLock = true;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(EN_SE_SYSTEM::SE_PIKO_OK);
    async_ = BeginHeldLoad(GetWorld(), scene);
    FadeToLoadedScene(GetWorld(), FadeSc.Get(), async_);
}

}  // namespace kz
