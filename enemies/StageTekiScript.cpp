#include "enemies/StageTekiScript.h"

#include <cmath>

#include "engine/core/Node.h"

namespace kz {

void StageTekiScript::Awake() {}
void StageTekiScript::Start() {}
void StageTekiScript::OnEnable() {}
void StageTekiScript::Update() {}
void StageTekiScript::OnTriggerEnter(const eng::Contact2D& /*contact*/) {}
void StageTekiScript::InitStageTeki(double /*hp*/, int /*hp_keisuu*/, int64_t /*exp*/) {}
void StageTekiScript::SetStageTekiData(const StageTekiDataSt& /*steki_data*/, const eng::Vec3& /*kotei_vec*/) {}
void StageTekiScript::SetObjectSize(float /*fs*/) {}
void StageTekiScript::AtariTama(double /*damage*/, int /*damage_keisuu*/, int /*ano*/, eng::Node* /*hit_go*/, float /*wait*/) {}
void StageTekiScript::CounterHit(double /*damage*/, int /*damage_keisuu*/) {}
void StageTekiScript::AtkAnimePlay() {}
void StageTekiScript::DieAnime() {}
void StageTekiScript::DamageRed() {}

float StageTekiScript::GetAim(const eng::Vec2& p1, const eng::Vec2& p2) {
    return std::atan2(p2.y - p1.y, p2.x - p1.x) * 57.29578f;
}

}  // namespace kz
