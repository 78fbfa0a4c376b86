/*
 * Plays one shared effect at the touch point. Awake requires a camera on the node, and Update uses
 * it to turn the touch's screen position into a world position.
 */
#include "display/FrontCameraScript.h"

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace kz {

void FrontCameraScript::Awake() {
    _camera = GetNode().GetComponent<eng::Camera>();
    if (!_camera) throw eng::ContentError("node \"" + GetNode().Name() + "\"", "FrontCameraScript", "needs a Camera on the same node");
}

void FrontCameraScript::Update() {
    const auto* input = GetWorld().GetSystem<eng::InputSystem>();
    // A missing tapEffect only means that nothing plays, whereas a missing camera already stops
    // Awake with an error.
    if (!input || !input->TouchDown() || !_camera || !tapEffect) return;
    // An orthographic camera: the point 10 units ahead lies straight under the touch.
    const eng::Vec3 p = _camera->ScreenToWorld(input->TouchPosition());
    tapEffect->GetNode().SetPosition({p.x, p.y, -4});
    tapEffect->Play();
}

}  // namespace kz
