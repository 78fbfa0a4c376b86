/*
 * Runs the announcement screen as a chain. Start sets the texts, begins uncovering the screen and
 * starts the held load; the end of the fade calls FadeOutEnd, which starts Leave; Leave times the
 * text fades, waits for the load and hands over to the loaded scene. Async links the steps, so it
 * must be set before Leave waits on it.
 */
#include "screens/ChangeMainSceneManagerScript.h"

#include "ads/AdManager.h"
#include "common/EN_GAMEN_ST.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/FadeCanvasScript.h"
#include "screens/SceneChange.h"

namespace kz {

namespace {
constexpr int kLastArea = 32;
constexpr int kStagesPerArea = 3;
constexpr int kAllStages = 96;
}  // namespace

// Three cleared stages make an area: 0 to 2 give area 1, 92 gives 92 / 3 + 1 = 31, and 93 to 95
// give 32, the last. From 96 on the area is held at 32, where the division would give 33. A
// challenge number other than -1 takes precedence, and both of its numbers show one higher than
// stored: 4 and 0 read as 5 - 1.
std::string ChangeMainSceneManagerScript::AnnounceText(int stageClearNo, int challengeNo, int challengeLv) {
    if (challengeNo != -1) return "チャレンジ " + std::to_string(challengeNo + 1) + " - " + std::to_string(challengeLv + 1);
    const int area = stageClearNo < kAllStages ? stageClearNo / kStagesPerArea + 1 : kLastArea;
    if (area == kLastArea) return "最終ステージ";
    return std::to_string(area) + " ステージ";
}

void ChangeMainSceneManagerScript::Awake() {
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->GamenStatus = EN_GAMEN_ST::BATTLE_CHANGE;
}

void ChangeMainSceneManagerScript::Start() {
    if (StageText) StageText->SetColor(eng::Color::White());
    if (StartText) StartText->SetColor(eng::Color::White());
    if (LoadingText) LoadingText->SetColor({1, 1, 1, 0});
    if (FadeSc) {
        FadeSc->GetNode().SetActive(true);
        // Captures a handle rather than the bare pointer, so a fade that ends after this component
        // is gone does nothing.
        FadeSc->FadeOut([self = eng::Handle<ChangeMainSceneManagerScript>(this)](int) {
            if (self) self->FadeOutEnd();
        });
    }
    if (const PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) {
        const std::string text = AnnounceText(pdata->GameData.StageClearNo, pdata->ChallengeNo, pdata->ChallengeLv);
        if (StageText) StageText->SetText(text);
        eng::Trace::Event("announce", "text", text);
    }
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->BackButtonAction = nullptr;
    Async = BeginHeldLoad(GetWorld(), "MainScene");
    // Without a fade nothing else would call FadeOutEnd. It comes after Async is set because it
    // starts the routine that waits on it.
    if (!FadeSc) FadeOutEnd();
}

void ChangeMainSceneManagerScript::FadeOutEnd() {
    ButtonLock = false;
    if (FadeSc) FadeSc->GetNode().SetActive(false);
    StartRoutine(Leave());
}

eng::Routine ChangeMainSceneManagerScript::Leave() {
    auto& tweens = GetWorld().Tweens();
    // Counted from the end of the fade, the texts hold for 1 s, fade until 2 s, and then the
    // loading label starts to blink.
    co_await eng::WaitSeconds(1.0f);
    if (StageText) tweens.Fade(StageText, 0.0f, 1.0f);
    if (StartText) tweens.Fade(StartText, 0.0f, 1.0f);
    co_await eng::WaitSeconds(1.0f);
    if (LoadingText) tweens.Fade(LoadingText, 1.0f, 0.5f, {.loops = -1, .loopType = eng::LoopType::Yoyo});
    if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
    co_await WaitUntilReady(Async);
    // The next screen takes over once this one is black.
    FadeToLoadedScene(GetWorld(), FadeSc.Get(), Async);
}

}  // namespace kz
