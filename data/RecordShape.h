#pragma once
// What a decoded record must hold before the game may use it: the other parts index the level,
// stage and challenge arrays by kind and stage number without checking.
#include <optional>
#include <string>

#include "data/GameDataClass.h"

namespace kz {

/// Why `g` cannot be used (an array missing or of the wrong length, a level outside 0 to its
/// cap, a StageClearNo beyond "every stage cleared"), or nothing. A missing ChStageClearNo is
/// allowed: files from before the challenge mode lack it, and loading repairs it.
std::optional<std::string> CheckRecordShape(const GameDataClass& g);

}  // namespace kz
