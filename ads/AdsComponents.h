#pragma once
// The ad manager.
namespace eng {
class ComponentRegistry;
}

namespace kz {

void RegisterAdsComponents(eng::ComponentRegistry& registry);

}  // namespace kz
