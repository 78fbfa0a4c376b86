/*
 * Registers the display components with the registry, which ties each class to a name.
 */
#include "display/DisplayComponents.h"

#include "display/AllScalerScript.h"
#include "display/AnimeViewAutoScale.h"
#include "display/AspectUtility.h"
#include "display/BattleCameraScript.h"
#include "display/CanvasScreenAutoFix.h"
#include "display/CustomGraphicRaycaster.h"
#include "display/FrontCameraScript.h"
#include "display/WidthScaleScript.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace kz {

// Each name is spelled like its class, and a new display component needs its own line here.
// ScreenFitter is left out: its Fit is pure virtual, so it cannot be made on its own.
void RegisterDisplayComponents(eng::ComponentRegistry& registry) {
    registry.Add<AllScalerScript>("AllScalerScript");
    registry.Add<AnimeViewAutoScale>("AnimeViewAutoScale");
    registry.Add<AspectUtility>("AspectUtility");
    registry.Add<BattleCameraScript>("BattleCameraScript");
    registry.Add<CanvasScreenAutoFix>("CanvasScreenAutoFix");
    registry.Add<CustomGraphicRaycaster>("CustomGraphicRaycaster");
    registry.Add<FrontCameraScript>("FrontCameraScript");
    registry.Add<WidthScaleScript>("WidthScaleScript");
}

}  // namespace kz
