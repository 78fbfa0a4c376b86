#include "enemies/TekiTamaScript.h"

#include "engine/core/Node.h"

namespace kz {

void TekiTamaScript::SetTamaData(eng::Node* /*teki_obj*/, const eng::Vec3& /*sp_vec*/, float /*sp*/, bool /*collider_on*/,
                                 bool /*gizagiza*/, EN_TAMADOUSA /*dousa*/, float /*auto_time*/, bool /*houbutu*/) {}
void TekiTamaScript::CounterDestroy() {}
void TekiTamaScript::Awake() {}
void TekiTamaScript::Start() {}
void TekiTamaScript::OnEnable() {}
void TekiTamaScript::OnDisable() {}
void TekiTamaScript::Update() {}
void TekiTamaScript::FixedUpdate() {}
void TekiTamaScript::OnTriggerEnter(const eng::Contact2D& /*contact*/) {}

}  // namespace kz
