// The small parts an enemy is put together from: hit boxes, the attack event, the hit-point bar
// and the falling block.
#include <cmath>
#include <vector>

#include "common/RunStatus.h"
#include "enemies/BaseTekiScript.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiAniEvent.h"
#include "enemies/TekiBlockScript.h"
#include "enemies/TekiHitBaiScript.h"
#include "enemies/TekiHpSliderScript.h"
#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Slider.h"
#include "world/MovingObject.h"

namespace kz {

namespace {

constexpr float kLeftEdgeX = -12;
constexpr float kPreparedX = 19;  // copies made in advance wait at x 20

}  // namespace

// --- hit box

void TekiHitBaiScript::Awake() {
    std::vector<eng::Handle<eng::Collider>>* owner = nullptr;
    if (BaseTekiScript* body = MyBaseTekiScript.Get()) owner = &body->MyColliders;
    else if (StageTekiScript* steki = MyStageTekiScript.Get()) owner = &steki->MyColliders;
    if (!owner) return;
    std::vector<eng::Collider*> own;
    GetNode().GetComponents(own);
    for (eng::Collider* c : own) owner->emplace_back(c);
}

// --- attack event

void TekiAniEvent::AtkEvent() {
    if (BaseTekiScript* body = BaseTekiSc.Get())
        if (TekiScript* teki = body->MyTekiSc.Get()) teki->AtkStart();
    if (StageTekiScript* steki = StageTekiSc.Get()) steki->AtkStart();
}

// --- hit-point bar

void TekiHpSliderScript::SetHpSlider(float tf) {
    if (eng::Slider* slider = HpSlider.Get()) slider->SetValue(tf);
}

// --- falling block

void TekiBlockScript::Start() {
    MyMovingObj = GetComponent<MovingObject>();
    FirestGroundFlg = false;
    // Copies made in advance wait off screen and park on their first frame; a block a pattern
    // has already placed in the picture keeps falling.
    if (GetNode().Position().x >= kPreparedX) GetNode().SetActive(false);
}

void TekiBlockScript::OnEnable() { FirestGroundFlg = false; }

void TekiBlockScript::OnDisable() { GetNode().SetPosition(TaikiPos); }

void TekiBlockScript::Update() {
    eng::Node& node = GetNode();
    if (!FirestGroundFlg) {
        if (const eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>()) {
            const eng::Vec3 p = node.Position();
            const float a = node.ZDegrees() * 0.017453292f;
            const eng::Vec2 up{-std::sin(a), std::cos(a)};
            const eng::Vec2 from{p.x, p.y};
            if (physics->Linecast(from, {from.x - up.x * RaySize, from.y - up.y * RaySize}, MaskLayer, false)) {
                // From now on it scrolls away with the ground.
                if (MovingObject* moving = MyMovingObj.Get()) moving->SetEnabled(true);
                FirestGroundFlg = true;
            }
        }
    }
    if (RunStatus::Is(EN_GAME_STATUS::STAGE_CHANGE_INIT) || node.Position().x < kLeftEdgeX) node.SetActive(false);
}

}  // namespace kz
