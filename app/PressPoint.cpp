/*
 * Walks the node tree of each active canvas, depth first, for an enabled touch area that runs the
 * wanted operation. Search does the matching and Reach then probes points of the area with the
 * UI's own hit test. The first point that really arrives at the area ends the whole walk; an area
 * that is covered is passed over and the search goes on.
 */
#include "app/PressPoint.h"

#include <algorithm>

#include "engine/core/FastCast.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace kz {

namespace {

// Fractions of the rect from its top-left corner. The lower middle first: clear of the buttons
// that sit in the corners of full-screen touch areas (pause).
constexpr eng::Vec2 kSpots[] = {{0.5f, 0.6875f}, {0.5f, 0.5f},   {0.25f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.25f},
                                {0.25f, 0.5f},   {0.75f, 0.5f},  {0.25f, 0.75f}, {0.5f, 0.75f}, {0.75f, 0.75f}};

std::optional<eng::Vec2> Reach(const eng::UiSystem& ui, eng::PointerTarget& handler) {
    const eng::Canvas* canvas = nullptr;
    const eng::UiSpace space = eng::RectTransform::SpaceOf(handler.GetNode(), &canvas);
    if (!canvas) return std::nullopt;
    const eng::CanvasMapping m = canvas->Mapping();
    const eng::RectF r = m.ToPixels(space.CanvasRect());
    // Only the part inside the window can be touched.
    const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
    // A rect from x = -100 to 300 is cut to 0 to 300, so the middle spot falls at 150, not at 100.
    const float x1 = std::min(r.x + r.w, m.outputSize.x), y1 = std::min(r.y + r.h, m.outputSize.y);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    for (const eng::Vec2 spot : kSpots) {
        const eng::Vec2 p{x0 + (x1 - x0) * spot.x, y0 + (y1 - y0) * spot.y};
        const eng::UiHit hit = ui.Hit(p);
        // Something drawn on top makes the hit resolve to another target, and the next spot is
        // tried. The hit test takes canvas output pixels, while the caller gets the point divided
        // by the pointer scale: at a scale of 2, x = 400 is returned as 200.
        if (hit && eng::UiSystem::TargetFor(*hit.node) == &handler) return p * (1.0f / ui.PointerScale());
    }
    return std::nullopt;
}

// `name` empty: any node's touch area.
std::optional<eng::Vec2> Search(const eng::UiSystem& ui, eng::Node& node, std::string_view operation, std::string_view name) {
    // An inactive node rules out its whole subtree.
    if (!node.ActiveInHierarchy()) return std::nullopt;
    if (name.empty() || node.Name() == name) {
        for (const auto& c : node.Components()) {
            if (auto* h = eng::FastCast<eng::PointerHandler>(c.get())) {
                if (h->IsActiveAndEnabled() && (h->onDownOperation == operation || h->onClickOperation == operation))
                    if (auto p = Reach(ui, *h)) return p;
            } else if (auto* b = eng::FastCast<eng::Button>(c.get())) {
                // A Button matches on its click operation alone; a PointerHandler also matches on
                // press.
                if (b->IsActiveAndEnabled() && b->onClickOperation == operation)
                    if (auto p = Reach(ui, *b)) return p;
            }
        }
    }
    // Children are searched even when this node's name does not match, since the name need only
    // fit the node that holds the touch area.
    for (eng::Node* child : node.Children())
        if (auto p = Search(ui, *child, operation, name)) return p;
    return std::nullopt;
}

}  // namespace

std::optional<eng::Vec2> PressPointFor(eng::World& world, std::string_view operation) { return PressPointFor(world, operation, {}); }

std::optional<eng::Vec2> PressPointFor(eng::World& world, std::string_view operation, std::string_view node) {
    const auto* ui = world.GetSystem<eng::UiSystem>();
    if (!ui) return std::nullopt;
    for (eng::Canvas* canvas : ui->Canvases())
        if (canvas->IsActiveAndEnabled())
            if (auto p = Search(*ui, canvas->GetNode(), operation, node)) return p;
    return std::nullopt;
}

}  // namespace kz
