#pragma once
// A small flying enemy (stage enemy). Waves send them in groups from the right edge; each scrolls
// left with the world, optionally drifting up or down or darting at where she was, fires a fixed
// number of shots as it passes given x positions, dies from her strikes (a mikiri always kills it)
// and is removed when it touches her or leaves the screen. Pooled by the stage controller.
#include <array>
#include <cstdint>
#include <vector>

#include "common/EN_TEKI_STATUS.h"
#include "enemies/StageTekiDataSt.h"
#include "engine/core/Component.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

namespace eng {
class Animator;
class Collider;
class Node;
class SpriteRenderer;
}  // namespace eng

namespace kz {

class MovingObject;
class RunGameManagerScript;

class StageTekiScript : public eng::Component {
public:
    double Hp = 0;
    int HpKeisuu = 0;
    int64_t Exp = 0;
    EN_TEKI_STATUS Teki_Status = EN_TEKI_STATUS::INIT;
    eng::Handle<RunGameManagerScript> RunGameMSc;
    float Hani_HitCt = 0;
    eng::Handle<eng::Animator> MyAnimator;                       // "AtkTrig", "DieFlg", "Speed", state "Idle"
    std::array<int, 2> AnimaID{};
    std::vector<eng::Handle<eng::SpriteRenderer>> SpMeshArray;   // tinted by the damage blink
    eng::Vec3 MoveVec;
    eng::Handle<eng::Node> AtkPos;                               // where its bullets start
    std::vector<float> AtkXPos;
    bool FirstHitFlg = true;
    float RenzokuTyuuCt = 0;
    std::vector<eng::Handle<eng::Collider>> MyColliders;         // filled by the hit boxes
    StageTekiDataSt STekiDataSt;
    int AtkCt = 0;
    float OriSize = 1;
    eng::Handle<MovingObject> MyMovingObj;
    bool KoteiVecFlg = false;

    template <class V>
    void Fields(V& v) {
        v("MyAnimator", MyAnimator);
        v("SpMeshArray", SpMeshArray);
        v("AtkPos", AtkPos);
    }

    // --- the stage enemy (StageTekiScript.cpp)
    void InitStageTeki(double hp, int hp_keisuu, int64_t exp);
    void SetStageTekiData(const StageTekiDataSt& steki_data, const eng::Vec3& kotei_vec);
    void SetObjectSize(float fs);
    void AtariTama(double damage, int damage_keisuu, int ano, eng::Node* hit_go, float wait);
    void CounterHit(double damage, int damage_keisuu);
    void AtkAnimePlay();
    void DieAnime();
    void DamageRed();
    static float GetAim(const eng::Vec2& p1, const eng::Vec2& p2);

    // --- its shot (StageTekiScriptAttack.cpp): the animation's attack event fires the row's pattern
    void AtkStart();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(const eng::Contact2D& contact) override;

private:
    eng::Routine HitRoutine(double damage, int damage_keisuu, int ano, eng::Handle<eng::Node> hit_go, float wait);
    eng::Routine DieRoutine();
    eng::Routine DamageEnshutu();
    eng::Routine DamageRedRoutine();
    void SetCollidersOn(bool on);
    /// Touched her or a bullet remover: gone at once, without points.
    void Remove();
    void FillAtkXPos();

    bool handedOut_ = false;   // a wave has set this copy up (it must not park itself)
    eng::Quat oriRotation_;    // MOVE_PLAYER_VEC turns the copy; every life starts unturned
};

}  // namespace kz
