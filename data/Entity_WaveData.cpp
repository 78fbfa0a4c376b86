/*
 * Loads the wave table and checks its size, reporting a mismatch with the path of the row list.
 */
#include "data/Entity_WaveData.h"

#include "data/TableReading.h"

namespace kz {

std::shared_ptr<Entity_WaveData> Entity_WaveData::LoadResource(eng::Resources& res, const std::string& name) {
    eng::ReadContext ctx{res, (res.Root() / tables::FileOf(name)).string()};
    auto table = tables::Read<Entity_WaveData>(res, name, ctx);
    // 99 × 2 = 198 rows; the last, wave 1 of stage 98, is row 2 × 98 + 1 = 197.
    constexpr size_t kRows = size_t{kStageNumbers} * kWavesPerStage;
    if (table->param.size() != kRows) {
        eng::fields::PathScope scope(ctx, ".param");
        ctx.Fail("expected " + std::to_string(kRows) + " rows (two waves for each of the " +
                 std::to_string(kStageNumbers) + " stage numbers), found " + std::to_string(table->param.size()));
    }
    return table;
}

}  // namespace kz
