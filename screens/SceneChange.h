#pragma once
// The pieces every screen change is made of: the next screen loads in the background with its
// activation held back, the leaving screen waits until the load reads ready (0.899), and at the
// change unreferenced resources are released and garbage is collected. The order of the pieces
// differs from screen to screen; each manager puts them together itself.
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/time/Routine.h"

namespace eng {
class World;
}

namespace kz {

class FadeCanvasScript;

/// The load progress from which the next screen counts as ready.
inline constexpr float kSceneReady = 0.899f;

/// Begins loading `name` with its activation held back.
std::shared_ptr<eng::SceneLoad> BeginHeldLoad(eng::World& world, const std::string& name);
/// Waits, a frame at a time, until the load is ready; a load that never gets there keeps waiting.
eng::Routine WaitUntilReady(std::shared_ptr<eng::SceneLoad> load);
/// Lets the held load take over; the trace tells how long it was loading and waited on
/// (`scene to=NAME load=SECONDS`, unscaled game seconds since it was begun).
void AllowActivation(eng::World& world, eng::SceneLoad& load);
/// The cleanup of every screen change: unreferenced resources released, garbage collected twice.
void ReleaseAndCollect(eng::World& world);
/// Shows the fade node and fades to black, cleans up, and lets the held load take over once the
/// screen is black (at once without a fade).
void FadeToLoadedScene(eng::World& world, FadeCanvasScript* fade, const std::shared_ptr<eng::SceneLoad>& load);

}  // namespace kz
