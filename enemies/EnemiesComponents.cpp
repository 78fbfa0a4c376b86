/*
 * Registers the enemies' components with the registry: big enemies, small flying ones, their parts
 * and their bullets.
 */
#include "enemies/EnemiesComponents.h"

#include "enemies/BaseTekiScript.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiAniEvent.h"
#include "enemies/TekiBlockScript.h"
#include "enemies/TekiHitBaiScript.h"
#include "enemies/TekiHpSliderScript.h"
#include "enemies/TekiScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/core/ComponentRegistry.h"

namespace kz {

// Each name is spelled like its class, and a new enemy component needs its own line here.
// ST_ATK_DATA, StageTekiDataSt and STekiShutuSt are plain data held by components, so they are not
// registered.
void RegisterEnemiesComponents(eng::ComponentRegistry& registry) {
    registry.Add<BaseTekiScript>("BaseTekiScript");
    registry.Add<StageTekiScript>("StageTekiScript");
    registry.Add<TekiAniEvent>("TekiAniEvent");
    registry.Add<TekiBlockScript>("TekiBlockScript");
    registry.Add<TekiHitBaiScript>("TekiHitBaiScript");
    registry.Add<TekiHpSliderScript>("TekiHpSliderScript");
    registry.Add<TekiScript>("TekiScript");
    registry.Add<TekiTamaScript>("TekiTamaScript");
}

}  // namespace kz
