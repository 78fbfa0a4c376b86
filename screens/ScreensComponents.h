#pragma once
// The components of the screens and dialogs.
namespace eng {
class ComponentRegistry;
}

namespace kz {

void RegisterScreensComponents(eng::ComponentRegistry& registry);

}  // namespace kz
