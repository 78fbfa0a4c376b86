/*
 * Fills the registry with the component types of the engine and the game, so that content can ask
 * for them by name. The modules bring their own registration functions, and the components of the
 * app folder, which have none here, are added one by one at the end. GameHost calls this in its
 * constructor, before Open builds the world on the same registry.
 */
#include "app/ComponentTable.h"

#include "ads/AdsComponents.h"
#include "app/BulletStressScript.h"
#include "app/PatternLabScript.h"
#include "app/SandboxScript.h"
#include "audio/AudioGameComponents.h"
#include "data/DataComponents.h"
#include "display/DisplayComponents.h"
#include "enemies/EnemiesComponents.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "player/PlayerComponents.h"
#include "run/RunComponents.h"
#include "screens/ScreensComponents.h"
#include "world/GroundComponents.h"
#include "world/ScrollComponents.h"
#include "world/WorldComponents.h"

namespace kz {

void RegisterComponents(eng::ComponentRegistry& registry) {
    // Engine modules, then the game's components sorted by name.
    eng::RegisterAnimComponents(registry);
    eng::RegisterAudioComponents(registry);
    eng::RegisterPhysicsComponents(registry);
    eng::RegisterRenderComponents(registry);
    eng::RegisterUiComponents(registry);

    RegisterAdsComponents(registry);
    RegisterAudioGameComponents(registry);
    RegisterDataComponents(registry);
    RegisterDisplayComponents(registry);
    RegisterEnemiesComponents(registry);
    RegisterGroundComponents(registry);
    RegisterPlayerComponents(registry);
    RegisterRunComponents(registry);
    RegisterScreensComponents(registry);
    RegisterScrollComponents(registry);
    RegisterWorldComponents(registry);
    // The string is the name content uses: renaming the class leaves content working, changing the
    // string does not.
    registry.Add<BulletStressScript>("BulletStressScript");
    registry.Add<PatternLabScript>("PatternLabScript");
    registry.Add<SandboxScript>("SandboxScript");
    // Needs its own entry because the bullet template carries it; BulletStressScript::Start looks
    // for it on every copy.
    registry.Add<StressBullet>("StressBullet");
}

}  // namespace kz
