/*
 * Pairs each UI component class with the string key it is registered under; the function keeps no
 * state of its own, and every key is written out separately from its type, so renaming a class
 * leaves its key unchanged.
 */
#include "ui/UiComponents.h"

#include "core/ComponentRegistry.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/CanvasScaler.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/PointerHandler.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"

namespace eng {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add<Canvas>("Canvas");
    registry.Add<CanvasScaler>("CanvasScaler");
    registry.Add<RectTransform>("RectTransform");
    registry.Add<CanvasGroup>("CanvasGroup");
    registry.Add<Image>("Image");
    registry.Add<Button>("Button");
    registry.Add<PointerHandler>("PointerHandler");
    registry.Add<Slider>("Slider");
    registry.Add<Label>("Label");
}

}  // namespace eng
