#include "enemies/BaseTekiScript.h"

#include "engine/core/Node.h"

namespace kz {

void BaseTekiScript::Awake() {}
void BaseTekiScript::Start() {}
void BaseTekiScript::SetTekiScript(eng::Node& /*go*/) {}
void BaseTekiScript::SetPoolData() {}
void BaseTekiScript::ColliderOnOff(bool /*tb*/) {}
void BaseTekiScript::AtkAnimePlay() {}
void BaseTekiScript::DieAnime() {}
void BaseTekiScript::IdleAnime() {}
void BaseTekiScript::DamageRed() {}

}  // namespace kz
