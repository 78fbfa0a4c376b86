#include "ads/AdsComponents.h"

#include "ads/AdManager.h"
#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterAdsComponents(eng::ComponentRegistry& registry) { registry.Add<AdManager>("AdManager"); }

}  // namespace kz
