#pragma once
// One coin or item spot on a ground segment (tagged "ItemTag"). The girl reads ItemKind when she
// touches it; the picture shown in it is a copy from the run's coin and item pools.
#include "common/EN_DROP_ITEM_KIND.h"
#include "common/EN_POOL_OBJ.h"
#include "engine/core/Component.h"

namespace kz {

class RunGameManagerScript;

class SetItemObjScript : public eng::Component {
public:
    /// Gold and silver spots show bronze coins once this many were picked up in the stage.
    static constexpr int kGoldCoinLimit = 10;
    static constexpr int kSilverCoinLimit = 30;

    EN_DROP_ITEM_KIND ItemKind = EN_DROP_ITEM_KIND::COIN_BRONZE;
    eng::Handle<RunGameManagerScript> RGManager;

    template <class V>
    void Fields(V& v) {
        v("ItemKind", ItemKind);
    }

    /// With `on`, takes the picture of ItemKind from its pool into the spot (none when the pool
    /// is exhausted); without, nothing.
    void SetAnimeObj(bool on);
    /// The pool a spot of `kind` takes its picture from, given the stage's gold and silver counts.
    static EN_POOL_OBJ PoolFor(EN_DROP_ITEM_KIND kind, int stageGoldCoins, int stageSilverCoins);
};

}  // namespace kz
