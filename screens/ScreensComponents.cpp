#include "screens/ScreensComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Label.h"
#include "screens/FadeCanvasScript.h"
#include "screens/KidouManagerScript.h"
#include "screens/PlaceholderScreenScript.h"
#include "screens/StageStartStoryScript.h"

namespace kz {

void RegisterScreensComponents(eng::ComponentRegistry& registry) {
    registry.Add<FadeCanvasScript>("FadeCanvasScript");
    registry.Add<KidouManagerScript>("KidouManagerScript");
    registry.Add<PlaceholderScreenScript>("PlaceholderScreenScript");
    registry.Add<StageStartStoryScript>("StageStartStoryScript");
}

}  // namespace kz
