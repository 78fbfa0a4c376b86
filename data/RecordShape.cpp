/*
 * Vets a decoded record in two stages: array lengths first, then the values of the levels and the
 * stage number. The first failed check ends the work and its text is returned, so a caller sees
 * one reason at a time. The length checks must stay ahead of the level loop, which dereferences
 * LvData and indexes it directly.
 */
#include "data/RecordShape.h"

#include "data/LevelCaps.h"

namespace kz {
namespace {

// A null array passes when mayBeMissing is set, but one that is present must have the exact length
// even then.
std::optional<std::string> CheckLength(const char* name, const GameDataClass::IntArray& a, size_t want,
                                       bool mayBeMissing) {
    if (!a) {
        if (mayBeMissing) return std::nullopt;
        return std::string(name) + " is missing";
    }
    if (a->size() != want)
        return std::string(name) + " has " + std::to_string(a->size()) + " entries, expected " + std::to_string(want);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckRecordShape(const GameDataClass& g) {
    if (auto why = CheckLength("LvData", g.LvData, GameDataClass::kLvDataCount, false)) return why;
    if (auto why = CheckLength("ChLvData", g.ChLvData, GameDataClass::kLvDataCount, false)) return why;
    if (auto why = CheckLength("StageWaveClearNo", g.StageWaveClearNo, GameDataClass::kStageCount, false)) return why;
    if (auto why = CheckLength("ChStageClearNo", g.ChStageClearNo, GameDataClass::kChallengeCount, true)) return why;
    for (int k = 0; k < kLevelKindCount; ++k) {
        const int lv = (*g.LvData)[static_cast<size_t>(k)];
        const int cap = kMaxLvNum[static_cast<size_t>(k)];
        // Both ends are allowed: a level equal to its cap passes.
        if (lv < 0 || lv > cap)
            return "LvData[" + std::to_string(k) + "] is " + std::to_string(lv) + ", outside 0 to " + std::to_string(cap);
    }
    // The first stage not yet cleared: 96 once all 32 areas are.
    if (g.StageClearNo < 0 || g.StageClearNo > GameDataClass::kAllStagesCleared)
        return "StageClearNo is " + std::to_string(g.StageClearNo) + ", outside 0 to " +
               std::to_string(GameDataClass::kAllStagesCleared);
    return std::nullopt;
}

}  // namespace kz
