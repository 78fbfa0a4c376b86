#pragma once
namespace eng {
class ComponentRegistry;
/// Adds Canvas, CanvasScaler, RectTransform, CanvasGroup, Image, Button, PointerHandler, Slider
/// and Label.
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace eng
