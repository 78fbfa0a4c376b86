// The girl's combat side: the attack ray, strikes and their slash, the mikiri, her hit box and
// invincibility look, and the hearts, coins and items she picks up. Her movement is in Jumper.cpp.
#include "audio/SoundManager.h"
#include "common/EN_POOL_OBJ.h"
#include "common/EN_SE_SYSTEM.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiHitBaiScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Tween.h"
#include "player/AtkHaniScript.h"
#include "player/Jumper.h"
#include "player/KillsPlayerOnTouch.h"
#include "player/PlayerAnimeController.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"
#include "world/RunPools.h"
#include "world/SetItemObjScript.h"

namespace kz {
namespace {

// Without a sound manager instance the call is silently dropped, so callers need no check of their
// own.
void PlaySE(EN_SE_SYSTEM se, bool douji_non_flg) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySE(se, douji_non_flg);
}

// What a mikiri catches, by layer: stage-enemy hit boxes, the two bullet layers, touch hazards.
constexpr int kStageTekiLayer = 15;
constexpr int kTekiTamaLayer = 17;
constexpr int kTekiTama2Layer = 18;
constexpr int kTouchHazardLayer = 25;
// Each layer number becomes one bit, giving 0x02068000 for layers 15, 17, 18 and 25. A layer added
// here also needs its own case in CheckCounter, or its objects would set off the counter without
// being hit or removed.
constexpr uint32_t kCounterMask = 1u << kStageTekiLayer | 1u << kTekiTamaLayer | 1u << kTekiTama2Layer |
                                  1u << kTouchHazardLayer;

// The slash sprite of each kind of strike: where it starts, its sweep, and its size at the end
// (taller while the range-up item runs).
struct SlashLook {
    // Positions and scales are local to the sprite's parent node, so the sweep moves along with
    // her.
    eng::Vec3 from, to, scale, endScale, bigEndScale;
};
constexpr SlashLook kFirstSlash{{2, 0.19f, -3}, {7, 0.19f, -3}, {0.3f, 1, 1}, {1, 5, 1}, {2, 5, 1}};
constexpr SlashLook kFollowSlash{{2.58f, 0.38f, -3}, {8, 0.38f, -3}, {1.5f, 0.6f, 1}, {5, 0.6f, 1}, {5, 1.2f, 1}};
constexpr float kSlashStartAlpha = 0.3f;

// Any kind without a case of its own is reported as POWER_UP1, so the caller filters the kind
// before asking for a name.
const char* ItemKindName(EN_DROP_ITEM_KIND kind) {
    switch (kind) {
        case EN_DROP_ITEM_KIND::COIN_BRONZE: return "COIN_BRONZE";
        case EN_DROP_ITEM_KIND::COIN_SILVER: return "COIN_SILVER";
        case EN_DROP_ITEM_KIND::COIN_GOLD: return "COIN_GOLD";
        case EN_DROP_ITEM_KIND::HANI_UP: return "HANI_UP";
        case EN_DROP_ITEM_KIND::RENSHA_UP: return "RENSHA_UP";
        default: return "POWER_UP1";
    }
}

}  // namespace

// --- combat side

eng::Vec3 Jumper::GetAtkPoint() const {
    const eng::Node* origin = AtkPointObj.Get();
    return origin ? origin->Position() : GetNode().Position();
}

// Casts one ray straight right from the attack point and judges only the first thing it meets.
// Both outputs are written only when the result is true; after false they still hold whatever the
// caller had in them.
bool Jumper::CheckHitTeki(eng::Handle<eng::Node>& teki_go, eng::Vec2& hit_pos) {
    eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>();
    if (!physics) return false;
    const eng::Vec3 p = GetAtkPoint();
    // Only what stands first in line counts: a wall or the ground in between shields the enemy.
    const auto hit = physics->Raycast({p.x, p.y}, {1, 0}, kAttackReach, GroundMask);
    if (!hit || !hit->node) return false;
    const eng::Node& n = *hit->node;
    if (!n.CompareTag("TekiTag") && !n.CompareTag("TekiTamaAtkOkTag") && !n.CompareTag("StageTekiTag")) return false;
    teki_go = hit->node;
    hit_pos = hit->point;
    return true;
}

// The strike is traced even when there is no run manager, but damage needs one, because the attack
// values live in its PlayerData.
void Jumper::HitTekiAction(eng::Node& teki_go, int atkno) {
    eng::Trace::Event("strike", "no", atkno, "target", teki_go.Name());
    const RunGameManagerScript* rg = RGManagerSc.Get();
    if (!rg) return;
    AtkHaniScript::StrikeHitBox(teki_go, rg->PlayerData.Atk, rg->PlayerData.AtkKeisuu, atkno, kStrikeWait);
}

void Jumper::CreatePlayerTama(int atk_no) {
    const RunGameManagerScript* rg = RGManagerSc.Get();
    if (!rg) return;
    // The attack values are passed by value at the moment of the strike, so a change during the
    // wind-up does not alter this slash.
    StartRoutine(PlayerTamaHit(rg->PlayerData.Atk, rg->PlayerData.AtkKeisuu, atk_no));
}

eng::Routine Jumper::PlayerTamaHit(double damage, int keisuu, int atkno) {
    // The damage has to be in the range object before HaniOn opens it after the wind-up.
    if (AtkHaniScript* hani = AtkHaniSc.Get()) hani->SetDamage(damage, keisuu);
    PlaySE(EN_SE_SYSTEM::SE_ATK, false);
    co_await eng::WaitSeconds(kSlashWindUp);
    // The handle is resolved again because the range object may have been destroyed during the
    // wait.
    if (AtkHaniScript* hani = AtkHaniSc.Get()) hani->HaniOn(atkno);
    ShowSlash(atkno);
    co_await eng::WaitSeconds(kSlashSweep);
}

void Jumper::ShowSlash(int atkno) {
    // Strike 0 has its own sprite and look; strikes 1 and 2 share the second pair.
    const eng::Handle<eng::SpriteRenderer> sprite = atkno == 0 ? SpRen : SpRen2;
    eng::SpriteRenderer* ren = sprite.Get();
    if (!ren) return;
    const SlashLook& look = atkno == 0 ? kFirstSlash : kFollowSlash;
    eng::Node& node = ren->GetNode();
    eng::TweenManager& tweens = GetWorld().Tweens();
    // A slash still fading from the last strike gives way to this one.
    tweens.KillAll(sprite.Id());
    // The fade runs on the sprite and the move and scale run on its node, so both ids must be
    // cleared. Otherwise an old fade could switch the sprite off in the middle of the new slash.
    tweens.KillAll(node.Id());
    node.SetLocalPosition(look.from);
    node.SetLocalScale(look.scale);
    ren->SetColor({1, 1, 1, kSlashStartAlpha});
    ren->SetEnabled(true);
    // Flashes in, then fades out and switches off.
    tweens.ColorTo(sprite, eng::Color::White(), kSlashSweep, {.onComplete = [sprite] {
        // This runs a tween later, when the sprite may be gone, so the callback holds a handle and
        // tests it before use.
        if (!sprite) return;
        sprite->GetWorld().Tweens().ColorTo(sprite, eng::Color{1, 1, 1, 0}, kSlashSweep, {.onComplete = [sprite] {
            if (sprite) sprite->SetEnabled(false);
        }});
    }});
    const eng::Handle<eng::Node> n(&node);
    // Move and scale finish together with the flash, and the fade-out then plays at the end
    // position. The first slash goes from x 2 to 7 in 0.02 s and fades over the next 0.02 s.
    tweens.LocalMove(n, look.to, kSlashSweep);
    tweens.Scale(n, HaniPowerUpCt > 0 ? look.bigEndScale : look.endScale, kSlashSweep);
}

eng::Vec3 Jumper::FightPosition() const { return GetNode().Position() + eng::Vec3{0, kBodyMiddle, 0}; }

// Looks for threats around her and, if there are any, answers them all in one counter: swing,
// sound, an effect on each, and a timed attack boost.
void Jumper::CheckCounter() {
    if (Die_Flg) return;
    eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>();
    if (!physics) return;
    const eng::Vec3 p = FightPosition();
    // The centre lies 0.65 - 0.07 = 0.58 above her feet. With her feet at y 2 the circle is
    // centred on 2.58 and spans 1.38 to 3.78. The loop below reads one slot per counted result, so
    // the count has to stay within the buffer's five slots.
    const int found = physics->OverlapCircle({p.x, p.y - kCounterDrop}, kCounterRadius, kCounterMask, CounterGetCol);
    if (found == 0) return;
    // The controller refuses the swing while her damage reaction runs; the catch itself still goes
    // ahead.
    if (PlayerAnimeController* ac = PAniCtl.Get()) ac->CounterAtkAnimeStart();
    PlaySE(EN_SE_SYSTEM::SE_ATK_MIKIRI, false);
    const RunGameManagerScript* rg = RGManagerSc.Get();
    int bullets = 0, stage = 0, hazards = 0;
    for (int i = 0; i < found; ++i) {
        // A slot's collider can be gone by now, for instance through the handling of an earlier
        // slot, so each handle is resolved just before use.
        eng::Component* col = CounterGetCol[static_cast<size_t>(i)].Get();
        if (!col) continue;
        eng::Node& node = col->GetNode();
        // The position is read before the switch below, which may remove the node.
        PlaceEffect(EN_POOL_OBJ::MIKIRI_PA, node.Position());
        switch (node.Layer()) {
            case kTekiTamaLayer:
            case kTekiTama2Layer:
                ++bullets;
                if (TekiTamaScript* tama = node.GetComponent<TekiTamaScript>()) tama->CounterDestroy();
                break;
            case kStageTekiLayer:
                ++stage;
                // The hit box only points to its enemy, and the damage goes to that enemy's
                // script. Without the link or a run manager the catch is still counted in the
                // trace, but deals no damage.
                if (const TekiHitBaiScript* bai = node.GetComponent<TekiHitBaiScript>(); bai && rg)
                    if (StageTekiScript* steki = bai->MyStageTekiScript.Get())
                        steki->CounterHit(rg->PlayerData.Atk, rg->PlayerData.AtkKeisuu);
                break;
            case kTouchHazardLayer:
                ++hazards;
                if (KillsPlayerOnTouch* hazard = node.GetComponent<KillsPlayerOnTouch>()) hazard->CounterDestroy();
                break;
            default: break;
        }
        // Assigned, not added: three catches still give 3 seconds, and a new mikiri restarts the
        // time.
        AtkPowerUpCt = kAtkPowerUpSeconds;
        if (eng::Node* aura = RedOuraObj.Get()) aura->SetActive(true);
    }
    eng::Trace::Event("mikiri", "bullets", bullets, "stage", stage, "hazards", hazards);
    // Counted once per mikiri, however many things it caught.
    if (RunGameManagerScript* run = RGManagerSc.Get()) run->CountMikiri();
}

void Jumper::PlayerAtariHantei(bool on) {
    if (eng::Node* n = AtariObj.Get()) n->SetActive(on);
}

void Jumper::SSAnimeOnOff(bool on) {
    PlayerAnimeController* ac = PAniCtl.Get();
    if (!ac) return;
    // SetActive is called only on a real change, so repeating the same state costs nothing.
    if (eng::Node* n = ac->AnimeMeshObj.Get(); n && n->ActiveSelf() != on) n->SetActive(on);
    if (eng::Node* n = ac->AnimeBoneObj.Get(); n && n->ActiveSelf() != on) n->SetActive(on);
}

// Has a side effect: gold and silver raise the stage's counters, so call it exactly once per coin
// collected. With CoinScore 3, bronze gives 3, silver 30 and gold 150. A score of 0, as without a
// run manager, becomes 1, so a coin is worth at least one point.
uint64_t Jumper::GetCoinScore(EN_DROP_ITEM_KIND coin_kind) {
    RunGameManagerScript* rg = RGManagerSc.Get();
    uint64_t score = rg ? rg->CoinScore : 0;
    if (coin_kind == EN_DROP_ITEM_KIND::COIN_GOLD) {
        score *= 50;
        if (rg) ++rg->GetStageGCoinNum;
    } else if (coin_kind == EN_DROP_ITEM_KIND::COIN_SILVER) {
        score *= 10;
        if (rg) ++rg->GetStageSCoinNum;
    }
    return score == 0 ? 1 : score;
}

// --- pick-ups

void Jumper::OnTriggerEnter(const eng::Contact2D& contact) {
    eng::Node* other = contact.other;
    if (!other) return;
    if (other->CompareTag("HeartTag")) {
        PickUpHeart(*other);
    } else if (other->CompareTag("ItemTag")) {
        // A node with the item tag but no SetItemObjScript has no kind to read and is left alone.
        if (const auto* spot = other->GetComponent<SetItemObjScript>()) PickUpItem(*other, spot->ItemKind);
    }
}

void Jumper::PickUpHeart(eng::Node& heart) {
    PlaySE(EN_SE_SYSTEM::SE_HEAL, false);
    RunPools* pools = RunPools::Current();
    PoolScript* pool = pools ? pools->Pool(EN_POOL_OBJ::HEAL) : nullptr;
    // The glow is obtained first because the rest of the pick-up depends on it: with no copy
    // available the method returns before healing, and the heart stays active.
    eng::Node* effect = pool ? pool->GetInstance() : nullptr;
    if (!effect) {
        eng::Log::Dev("ハート２つでとったよ");
        return;
    }
    eng::Trace::Event("item", "kind", "HEART");
    // The healing glow follows her.
    effect->SetPosition(heart.Position());
    // Once she is the parent, the zero local position puts the glow at her node, which stands at
    // her feet.
    effect->SetParent(&GetNode(), true);
    effect->SetLocalPosition({0, 0, 0});
    if (RunGameManagerScript* rg = RGManagerSc.Get()) rg->GetHeartItem();
    heart.SetActive(false);
}

void Jumper::PlaceEffect(EN_POOL_OBJ pool, const eng::Vec3& at) {
    RunPools* pools = RunPools::Current();
    PoolScript* p = pools ? pools->Pool(pool) : nullptr;
    if (eng::Node* effect = p ? p->GetInstance() : nullptr) effect->SetPosition(at);
}

void Jumper::PickUpItem(eng::Node& item, EN_DROP_ITEM_KIND kind) {
    RunGameManagerScript* rg = RGManagerSc.Get();
    // This range test relies on the order of the enum: kinds moved outside these two ends would no
    // longer be traced.
    if (kind >= EN_DROP_ITEM_KIND::COIN_BRONZE && kind <= EN_DROP_ITEM_KIND::RENSHA_UP)
        eng::Trace::Event("item", "kind", ItemKindName(kind));
    switch (kind) {
        case EN_DROP_ITEM_KIND::COIN_BRONZE:
        case EN_DROP_ITEM_KIND::COIN_SILVER:
        case EN_DROP_ITEM_KIND::COIN_GOLD:
            PlaySE(EN_SE_SYSTEM::SE_COIN, true);
            PlaceEffect(EN_POOL_OBJ::COIN_GET_PA, item.Position());
            item.SetActive(false);
            // GetCoinScore runs only when there is a run manager to receive the points; the coin
            // disappears either way.
            if (rg) rg->AddPoints(GetCoinScore(kind));
            break;
        case EN_DROP_ITEM_KIND::HANI_UP:
            PlaySE(EN_SE_SYSTEM::SE_ITEM_GET, false);
            PlaceEffect(EN_POOL_OBJ::ITEM_GET, item.Position());
            item.SetActive(false);
            if (eng::Node* n = YellowOuraObj.Get()) n->SetActive(true);
            // Set, not added to: a second item restarts the full time.
            HaniPowerUpCt = rg ? rg->PlayerData.ItemTime : 0;
            // This widens the range itself, while the counter set above also makes ShowSlash
            // choose the larger end scale.
            if (AtkHaniScript* hani = AtkHaniSc.Get()) hani->SetAtkHani(true);
            break;
        case EN_DROP_ITEM_KIND::RENSHA_UP:
            PlaySE(EN_SE_SYSTEM::SE_ITEM_GET, false);
            PlaceEffect(EN_POOL_OBJ::ITEM_GET, item.Position());
            item.SetActive(false);
            if (eng::Node* n = BlueOuraObj.Get()) n->SetActive(true);
            // Restarted rather than extended, like the range item's time; without a run manager it
            // is 0.
            RengekiPowerUpCt = rg ? rg->PlayerData.ItemTime : 0;
            // Attack clips play at one and a half times their speed, so their events come sooner
            // as well: one placed 0.3 s into a clip arrives after 0.2 s.
            if (PlayerAnimeController* ac = PAniCtl.Get()) ac->SetAtkSpeed(1.5f);
            break;
        default: break;  // not a pick-up: the item stays
    }
}

}  // namespace kz
