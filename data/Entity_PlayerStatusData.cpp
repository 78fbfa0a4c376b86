/*
 * Loads the table of level values and prices and checks that it covers the levels a player can
 * reach. LoadResource reads it, then tests the row count, then the price at each parameter's cap
 * through PriceOf. Failures are reported through the read context with the JSON path of the
 * offending part.
 */
#include "data/Entity_PlayerStatusData.h"

#include <algorithm>

#include "data/LevelCaps.h"
#include "data/TableReading.h"

namespace kz {

int64_t Entity_PlayerStatusData::Param::PriceOf(EN_LV_KIND kind) const {
    switch (kind) {
        case EN_LV_KIND::ATK: return AtkPoint;
        case EN_LV_KIND::FIRST_ATK: return FirstAtkPoint;
        case EN_LV_KIND::RENZOKU_ATK: return RenzokuAtkPoint;
        case EN_LV_KIND::HP: return HpNumPoint;
        case EN_LV_KIND::JUMP: return JumpNumPoint;
        case EN_LV_KIND::LUCK: return LuckPoint;
        case EN_LV_KIND::PARA_NUM: break;
    }
    // A kind without a price column gets the same -1 that marks a highest level.
    return -1;
}

std::shared_ptr<Entity_PlayerStatusData> Entity_PlayerStatusData::LoadResource(eng::Resources& res,
                                                                               const std::string& name) {
    eng::ReadContext ctx{res, (res.Root() / tables::FileOf(name)).string()};
    auto table = tables::Read<Entity_PlayerStatusData>(res, name, ctx);
    // Rows start at level 0, so a highest cap of 10 would need 11 rows. This check comes before
    // the loop below, which indexes rows by cap.
    const size_t needed = static_cast<size_t>(*std::max_element(kMaxLvNum.begin(), kMaxLvNum.end())) + 1;
    if (table->param.size() < needed) {
        eng::fields::PathScope scope(ctx, ".param");
        ctx.Fail("expected at least " + std::to_string(needed) + " rows (one per reachable level), found " +
                 std::to_string(table->param.size()));
    }
    // Indexed by the same number that is cast to EN_LV_KIND below, so the order must match
    // PriceOf, or an error would name the wrong column.
    static constexpr const char* kColumns[kLevelKindCount] = {"AtkPoint",     "FirstAtkPoint", "RenzokuAtkPoint",
                                                              "HpNumPoint",   "JumpNumPoint",  "LuckPoint"};
    for (int k = 0; k < kLevelKindCount; ++k) {
        const int cap = kMaxLvNum[static_cast<size_t>(k)];
        if (table->param[static_cast<size_t>(cap)].PriceOf(static_cast<EN_LV_KIND>(k)) != -1) {
            eng::fields::PathScope scope(ctx, ".param[" + std::to_string(cap) + "]." + kColumns[k]);
            ctx.Fail("the highest level (" + std::to_string(cap) + ") must cost -1");
        }
    }
    return table;
}

}  // namespace kz
