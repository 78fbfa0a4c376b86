/*
 * Adds the four ad components to the engine's component registry, each under a string equal to its
 * class name.
 */
#include "ads/AdsComponents.h"

#include "ads/AdCardScript.h"
#include "ads/AdManager.h"
#include "ads/CustomBannerScript.h"
#include "ads/WebViewScript.h"
#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterAdsComponents(eng::ComponentRegistry& registry) {
    registry.Add<AdCardScript>("AdCardScript");
    registry.Add<AdManager>("AdManager");
    registry.Add<CustomBannerScript>("CustomBannerScript");
    registry.Add<WebViewScript>("WebViewScript");
}

}  // namespace kz
