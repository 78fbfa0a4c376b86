/*
 * Scrolls a strip and its clone to the left together and wraps them round. Start has to measure
 * the width and store the start position before ResetData, which places the clone by both values.
 * Update then moves the pair by the same step.
 */
#include "world/Parallax.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderable.h"
#include "run/LevelManager.h"
#include "common/RunStatus.h"

namespace kz {

void Parallax::Start() {
    const eng::Node& node = GetNode();
    if (const eng::Renderable* r = node.GetComponentInChildren<eng::Renderable>()) _width = r->WorldBounds().Size().x;
    if (_width <= 0) eng::Log::Dev("Parallax on '", node.Name(), "' has no renderer with a width: the strip will not tile");
    _initialPosition = node.Position();
    ResetData();
}

void Parallax::ResetData() {
    eng::World& world = GetWorld();
    eng::Node& node = GetNode();
    // The clone of an earlier call goes first, so repeated resets do not pile up copies.
    if (eng::Node* old = _clone.Get()) world.Destroy(*old);
    node.SetPosition(_initialPosition);
    // A sibling, so it draws and leaves the screen with the strip.
    eng::Node& copy = world.Instantiate(node, node.Parent());
    copy.SetPosition({_initialPosition.x + _width, _initialPosition.y, _initialPosition.z});
    copy.SetRotation(node.Rotation());
    // Removed before its first frame: a copy that tiled itself would copy itself forever.
    if (Parallax* own = copy.GetComponent<Parallax>()) world.Destroy(*own);
    _clone = copy;
}

void Parallax::Update() {
    if (!RunStatus::WorldMoves()) return;  // with no run (other screens) it always moves
    float factor = ParallaxSpeed / 10.0f;
    if (const LevelManager* level = LevelManager::Instance()) factor *= level->Speed();
    _movement = eng::Vec3{-1, 0, 0} * (factor * GetWorld().GetTime().DeltaTime());

    eng::Node& node = GetNode();
    eng::Node* copy = _clone.Get();
    node.Translate(node.Rotation().Rotate(_movement));
    if (copy) copy->Translate(copy->Rotation().Rotate(_movement));
    // With a width of 20 and a start at 0, a strip at -20.3 jumps to -0.3. Adding the width,
    // rather than going back to the start, keeps the overshoot and so an even pace.
    if (node.Position().x + _width < _initialPosition.x) {
        const eng::Vec3 back{_width, 0, 0};
        node.Translate(back);
        if (copy) copy->Translate(back);
    }
}

void Parallax::OnDestroy() {
    // The clone is a sibling, not a child, so it has to be destroyed separately.
    if (eng::Node* copy = _clone.Get()) GetWorld().Destroy(*copy);
}

}  // namespace kz
