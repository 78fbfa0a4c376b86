/*
 * Chooses the pool that fits an item spot and hangs one of its copies in the spot as the picture.
 * SetAnimeObj reads the stage's coin counts from the run manager, passes them to PoolFor and takes
 * the copy through the current RunPools, leaving the spot empty if any link is absent.
 */
#include "world/SetItemObjScript.h"

#include "engine/core/Node.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"
#include "world/RunPools.h"

namespace kz {

EN_POOL_OBJ SetItemObjScript::PoolFor(EN_DROP_ITEM_KIND kind, int stageGoldCoins, int stageSilverCoins) {
    switch (kind) {
        case EN_DROP_ITEM_KIND::COIN_GOLD:
            // The limit itself already switches: 9 gold coins still give gold, 10 give bronze.
            return stageGoldCoins >= kGoldCoinLimit ? EN_POOL_OBJ::COIN_BRONZE : EN_POOL_OBJ::COIN_GOLD;
        case EN_DROP_ITEM_KIND::COIN_SILVER:
            return stageSilverCoins >= kSilverCoinLimit ? EN_POOL_OBJ::COIN_BRONZE : EN_POOL_OBJ::COIN_SILVER;
        case EN_DROP_ITEM_KIND::HANI_UP:
            return EN_POOL_OBJ::HANI_ZANGEKI_ITEM;
        case EN_DROP_ITEM_KIND::RENSHA_UP:
            return EN_POOL_OBJ::RENGEKI_ITEM;
        case EN_DROP_ITEM_KIND::COIN_BRONZE:
        case EN_DROP_ITEM_KIND::POWER_UP1:
            break;
    }
    return EN_POOL_OBJ::COIN_BRONZE;
}

void SetItemObjScript::SetAnimeObj(bool on) {
    if (!on) return;
    if (!RGManager) RGManager = RunGameManagerScript::Instance();
    RunGameManagerScript* run = RGManager.Get();
    if (!run) return;
    const EN_POOL_OBJ pool = PoolFor(ItemKind, run->GetStageGCoinNum, run->GetStageSCoinNum);
    RunPools* pools = RunPools::Current();
    PoolScript* source = pools ? pools->Pool(pool) : nullptr;
    if (!source) return;
    // The copy becomes a child of the spot, so a zero local position centres it there.
    if (eng::Node* picture = source->GetInstance(&GetNode())) picture->SetLocalPosition({0, 0, 0});
}

}  // namespace kz
