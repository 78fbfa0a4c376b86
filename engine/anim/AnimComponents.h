#pragma once
// The animation module's components, for the application's component table.
namespace eng {

class ComponentRegistry;

/// Adds Animator.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace eng
