#include "enemies/BaseTekiScript.h"

#include <algorithm>
#include <string_view>

#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "world/PoolScript.h"

namespace kz {

namespace {

constexpr float kAttackPointDepth = -12;  // the bullets' depth
constexpr float kBlinkSeconds = 0.3f;
const eng::Vec3 kPreparedAt{20, 0, 0};    // off screen to the right

// The animation parameters are looked up by name; the ids only tell them apart.
int NameId(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int>(h);
}

constexpr const char* kAtkTrig = "AtkTrig";
constexpr const char* kDieFlg = "DieFlg";

}  // namespace

// The hit boxes below fill MyColliders as they wake; the list starts empty with the body.
void BaseTekiScript::Awake() {}

void BaseTekiScript::Start() {
    if (eng::Node* point = AtkPointTransform.Get()) {
        const eng::Vec3 p = point->Position();
        point->SetPosition({p.x, p.y, kAttackPointDepth});
    }
    AnimaID[static_cast<size_t>(EN_ANIMA_ID::ATK)] = NameId(kAtkTrig);
    AnimaID[static_cast<size_t>(EN_ANIMA_ID::DIE)] = NameId(kDieFlg);
    IdleAnime();
}

void BaseTekiScript::SetTekiScript(eng::Node& go) {
    MyTekiSc = go.GetComponent<TekiScript>();
    SetPoolData();
}

void BaseTekiScript::SetPoolData() {
    TekiTamaPoolObj.assign(AtkData.size(), {});
    const TekiScript* teki = MyTekiSc.Get();
    if (!teki) return;
    eng::World& world = GetWorld();
    for (size_t i = 0; i < AtkData.size(); ++i) {
        const auto listed = std::find(teki->AtkPatarn.begin(), teki->AtkPatarn.end(), static_cast<EN_ATKPATARN>(i));
        if (listed == teki->AtkPatarn.end()) continue;
        const ST_ATK_DATA& slot = AtkData[i];
        if (!slot.AtkObj) continue;
        PoolScript& pool = PoolScript::GetObjectPool(world, slot.AtkObj, slot.PoolNum + 10, slot.PoolNum, 5);
        TekiTamaPoolObj[i] = &pool;
        // PoolNum + 1 copies made now, parked off screen; each switches itself off on its first
        // frame. Enemies sharing a template all take theirs in this one frame, so the pool's cap
        // can be reached: then the rest of this slot is left to be made in play.
        for (int k = 0; k <= slot.PoolNum; ++k) {
            eng::Node* copy = pool.GetInstance();
            if (!copy) break;
            copy->SetPosition(kPreparedAt);
        }
    }
}

void BaseTekiScript::ColliderOnOff(bool tb) {
    for (const auto& h : MyColliders)
        if (eng::Collider* c = h.Get()) c->SetEnabled(tb);
}

void BaseTekiScript::AtkAnimePlay() {
    if (eng::Animator* anim = MyAnimator.Get()) anim->SetTrigger(kAtkTrig);
}

void BaseTekiScript::DieAnime() {
    if (eng::Animator* anim = MyAnimator.Get()) anim->SetBool(kDieFlg, true);
}

void BaseTekiScript::IdleAnime() {
    if (eng::Animator* anim = MyAnimator.Get()) anim->SetBool(kDieFlg, false);
}

void BaseTekiScript::DamageRed() {
    if (SpMeshArray.empty()) return;
    StartRoutine(Blink());
}

eng::Routine BaseTekiScript::Blink() {
    for (const auto& h : SpMeshArray)
        if (eng::SpriteRenderer* sp = h.Get()) sp->SetColor(eng::Color{1, 0, 0, 1});
    co_await eng::WaitSeconds(kBlinkSeconds);
    for (const auto& h : SpMeshArray)
        if (eng::SpriteRenderer* sp = h.Get()) sp->SetColor(eng::Color::White());
}

}  // namespace kz
