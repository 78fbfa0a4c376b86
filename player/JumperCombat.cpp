// The girl's combat side: the attack ray, strikes, her hit box and invincibility look, and the
// hearts, coins and items she picks up. Her movement is in Jumper.cpp.
#include "audio/SoundManager.h"
#include "common/EN_POOL_OBJ.h"
#include "common/EN_SE_SYSTEM.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "player/Jumper.h"
#include "player/PlayerAnimeController.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"
#include "world/RunPools.h"
#include "world/SetItemObjScript.h"

namespace kz {
namespace {

void PlaySE(EN_SE_SYSTEM se, bool douji_non_flg) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySE(se, douji_non_flg);
}

}  // namespace

// --- combat side

bool Jumper::CheckHitTeki(eng::Handle<eng::Node>& teki_go, eng::Vec2& hit_pos) {
    eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>();
    if (!physics) return false;
    const eng::Node* origin = AtkPointObj.Get();
    const eng::Vec3 p = origin ? origin->Position() : GetNode().Position();
    // Only what stands first in line counts: a wall or the ground in between shields the enemy.
    const auto hit = physics->Raycast({p.x, p.y}, {1, 0}, kAttackReach, GroundMask);
    if (!hit || !hit->node) return false;
    const eng::Node& n = *hit->node;
    if (!n.CompareTag("TekiTag") && !n.CompareTag("TekiTamaAtkOkTag") && !n.CompareTag("StageTekiTag")) return false;
    teki_go = hit->node;
    hit_pos = hit->point;
    return true;
}

void Jumper::HitTekiAction(eng::Node& /*teki_go*/, int /*atkno*/) {}  // STAND-IN(fight)

void Jumper::CreatePlayerTama(int /*atk_no*/) {}  // STAND-IN(fight)

void Jumper::CheckCounter() {}  // STAND-IN(fight): the mikiri

void Jumper::PlayerAtariHantei(bool on) {
    if (eng::Node* n = AtariObj.Get()) n->SetActive(on);
}

void Jumper::SSAnimeOnOff(bool on) {
    PlayerAnimeController* ac = PAniCtl.Get();
    if (!ac) return;
    if (eng::Node* n = ac->AnimeMeshObj.Get(); n && n->ActiveSelf() != on) n->SetActive(on);
    if (eng::Node* n = ac->AnimeBoneObj.Get(); n && n->ActiveSelf() != on) n->SetActive(on);
}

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
        if (const auto* spot = other->GetComponent<SetItemObjScript>()) PickUpItem(*other, spot->ItemKind);
    }
}

void Jumper::PickUpHeart(eng::Node& heart) {
    PlaySE(EN_SE_SYSTEM::SE_HEAL, false);
    RunPools* pools = RunPools::Current();
    PoolScript* pool = pools ? pools->Pool(EN_POOL_OBJ::HEAL) : nullptr;
    eng::Node* effect = pool ? pool->GetInstance() : nullptr;
    if (!effect) {
        eng::Log::Dev("ハート２つでとったよ");
        return;
    }
    // The healing glow follows her.
    effect->SetPosition(heart.Position());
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
    switch (kind) {
        case EN_DROP_ITEM_KIND::COIN_BRONZE:
        case EN_DROP_ITEM_KIND::COIN_SILVER:
        case EN_DROP_ITEM_KIND::COIN_GOLD:
            PlaySE(EN_SE_SYSTEM::SE_COIN, true);
            PlaceEffect(EN_POOL_OBJ::COIN_GET_PA, item.Position());
            item.SetActive(false);
            if (rg) rg->AddPoints(GetCoinScore(kind));
            break;
        case EN_DROP_ITEM_KIND::HANI_UP:
            PlaySE(EN_SE_SYSTEM::SE_ITEM_GET, false);
            PlaceEffect(EN_POOL_OBJ::ITEM_GET, item.Position());
            item.SetActive(false);
            if (eng::Node* n = YellowOuraObj.Get()) n->SetActive(true);
            // Set, not added to: a second item restarts the full time.
            HaniPowerUpCt = rg ? rg->PlayerData.ItemTime : 0;
            // STAND-IN(fight): the big attack range opens here.
            break;
        case EN_DROP_ITEM_KIND::RENSHA_UP:
            PlaySE(EN_SE_SYSTEM::SE_ITEM_GET, false);
            PlaceEffect(EN_POOL_OBJ::ITEM_GET, item.Position());
            item.SetActive(false);
            if (eng::Node* n = BlueOuraObj.Get()) n->SetActive(true);
            RengekiPowerUpCt = rg ? rg->PlayerData.ItemTime : 0;
            if (PlayerAnimeController* ac = PAniCtl.Get()) ac->SetAtkSpeed(1.5f);
            break;
        default: break;  // not a pick-up: the item stays
    }
}

}  // namespace kz
