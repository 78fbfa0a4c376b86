#pragma once
// Every enemy bullet: set up by its pattern (SetTamaData), it flies straight, zigzags, or holds
// still first (LINE leaves early when she is level with it, PLAYER aims at her when its time is
// up). It ends by switching itself off — back to its pool — when it touches her (a heart lost
// unless she is invincible), a bullet-removing object or a mikiri, leaves the screen on the left,
// loses its enemy while holding, or when the stage changes or the run ends.
#include "enemies/TekiEnums.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Node;
}

namespace kz {

class TekiScript;

class TekiTamaScript : public eng::Component {
public:
    eng::Vec3 Speed_vec;
    eng::Vec3 Speed_DownVec;
    float Speed = 2;
    bool ColliderOnFlg = false;
    bool GizaGizaFlg = false;
    bool UpFlg = false;
    float YTimeCt = 0;
    bool HoubutuFlg = false;
    EN_TAMADOUSA TamaDousa = EN_TAMADOUSA::NON;
    float AutoMoveTime = 0;
    eng::Handle<TekiScript> TekiSc;
    eng::Vec3 TaikiPos{20, 0, -12};
    eng::Vec3 MotoScale{1, 1, 1};

    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
        v("TaikiPos", TaikiPos);
    }

    void SetTamaData(eng::Node* teki_obj, const eng::Vec3& sp_vec, float sp, bool collider_on, bool gizagiza,
                     EN_TAMADOUSA dousa, float auto_time, bool houbutu);
    /// Caught by a mikiri: harmless, back to its pool.
    void CounterDestroy();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const eng::Contact2D& contact) override;

    /// Leaves the screen on the left here.
    static constexpr float kLeftEdgeX = -12;
    /// A LINE bullet leaves early once she is this close to its height.
    static constexpr float kLevelDistance = 0.5f;
    /// A zigzag bullet's first leg, then every later one.
    static constexpr float kFirstZigzag = 0.3f;
    static constexpr float kZigzag = 0.2f;

private:
    void Launch();
    bool setUp_ = false;  // a pattern has handed it its flight: it is not parked on its first frame
};

}  // namespace kz
