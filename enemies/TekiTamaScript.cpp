#include "enemies/TekiTamaScript.h"

#include <cmath>

#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "world/MovingObject.h"

namespace kz {

void TekiTamaScript::SetTamaData(eng::Node* teki_obj, const eng::Vec3& sp_vec, float sp, bool collider_on, bool gizagiza,
                                 EN_TAMADOUSA dousa, float auto_time, bool houbutu) {
    TekiSc = teki_obj ? teki_obj->GetComponent<TekiScript>() : nullptr;
    ColliderOnFlg = collider_on;
    Speed = sp;
    GizaGizaFlg = gizagiza;
    TamaDousa = dousa;
    HoubutuFlg = houbutu;
    Speed_vec = sp_vec;
    if (gizagiza) {
        UpFlg = GetWorld().GetRandom().Range(0, 2) == 0;
        YTimeCt = 0.3f;
        // A left-flying zigzag bullet climbs and falls at twice its forward speed.
        const float k = 2 * std::fabs(sp_vec.x);
        Speed_vec = {sp_vec.x, k, sp_vec.z};
        Speed_DownVec = {sp_vec.x, -k, sp_vec.z};
    }
    if (dousa != EN_TAMADOUSA::NON) {
        // A holding bullet neither scrolls nor expires.
        if (MovingObject* moving = GetNode().GetComponent<MovingObject>()) moving->SetEnabled(false);
        AutoMoveTime = auto_time;
    }
}

void TekiTamaScript::CounterDestroy() {
    ColliderOnFlg = false;
    GetNode().SetActive(false);
}
void TekiTamaScript::Awake() {}
void TekiTamaScript::Start() {}
void TekiTamaScript::OnEnable() {}
void TekiTamaScript::OnDisable() {}
void TekiTamaScript::Update() {}
void TekiTamaScript::FixedUpdate() {}
void TekiTamaScript::OnTriggerEnter(const eng::Contact2D& /*contact*/) {}

}  // namespace kz
