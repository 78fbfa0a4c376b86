#pragma once
// The highest level of each bought parameter, indexed by EN_LV_KIND.
#include <array>

#include "common/EN_LV_KIND.h"

namespace kz {

inline constexpr int kLevelKindCount = static_cast<int>(EN_LV_KIND::PARA_NUM);
inline constexpr std::array<int, kLevelKindCount> kMaxLvNum{999, 299, 299, 4, 4, 99};

constexpr int MaxLevelOf(EN_LV_KIND kind) { return kMaxLvNum[static_cast<size_t>(kind)]; }

}  // namespace kz
