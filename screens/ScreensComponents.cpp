/*
 * Puts the component classes of the screens and dialogs into the engine's registry, each under a
 * text name equal to its class name.
 */
#include "screens/ScreensComponents.h"

#include "screens/AsobikataScript.h"
#include "screens/ChStageButtonScript.h"
#include "screens/ChallengeSelDialogScript.h"
#include "screens/ChangeMainSceneManagerScript.h"
#include "screens/FadeCanvasScript.h"
#include "screens/FadeLoopScript.h"
#include "screens/GTextDataScript.h"
#include "screens/KidouManagerScript.h"
#include "screens/LineDialogScript.h"
#include "screens/PopupScript.h"
#include "screens/PowerUpScript.h"
#include "screens/PowerUpViewScript.h"
#include "screens/ResultManagerScript.h"
#include "screens/SettingDialogScript.h"
#include "screens/SettingDialogScript2.h"
#include "screens/StageStartStoryScript.h"
#include "screens/StorySelectBarScript.h"
#include "screens/StorySelectScript.h"
#include "screens/StoryTutoImageScript.h"
#include "screens/TitleManagerScript.h"
#include "screens/YomikaesiStoryScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace kz {

// The header only forward-declares the registry, so callers need none of the screen headers; they
// are gathered here because Add takes each class as a template argument. A new screen component
// needs its include above and its own line here. The names are plain strings that the compiler
// does not check against the classes, so a renamed class keeps its old name until the string is
// changed as well.
void RegisterScreensComponents(eng::ComponentRegistry& registry) {
    registry.Add<ChangeMainSceneManagerScript>("ChangeMainSceneManagerScript");
    registry.Add<FadeCanvasScript>("FadeCanvasScript");
    registry.Add<FadeLoopScript>("FadeLoopScript");
    registry.Add<KidouManagerScript>("KidouManagerScript");
    registry.Add<AsobikataScript>("AsobikataScript");
    registry.Add<ChStageButtonScript>("ChStageButtonScript");
    registry.Add<ChallengeSelDialogScript>("ChallengeSelDialogScript");
    registry.Add<LineDialogScript>("LineDialogScript");
    registry.Add<PopupScript>("PopupScript");
    registry.Add<PowerUpScript>("PowerUpScript");
    registry.Add<PowerUpViewScript>("PowerUpViewScript");
    registry.Add<ResultManagerScript>("ResultManagerScript");
    registry.Add<SettingDialogScript>("SettingDialogScript");
    // The base class of SettingDialogScript, yet both need a line: the derived class has its own
    // Fields and Operations, where closing is called CloseButton instead of CloseDialog.
    registry.Add<SettingDialogScript2>("SettingDialogScript2");
    registry.Add<TitleManagerScript>("TitleManagerScript");
    registry.Add<StageStartStoryScript>("StageStartStoryScript");
    registry.Add<GTextDataScript>("GTextDataScript");
    registry.Add<StoryTutoImageScript>("StoryTutoImageScript");
    registry.Add<StorySelectScript>("StorySelectScript");
    registry.Add<StorySelectBarScript>("StorySelectBarScript");
    registry.Add<YomikaesiStoryScript>("YomikaesiStoryScript");
}

}  // namespace kz
