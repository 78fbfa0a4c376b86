#pragma once
// The numbers of the result screen and its power-up panel as the player reads them, and the
// video reward's amount.
#include <cstdint>
#include <string>

#include "data/Decimal.h"

namespace kz {

/// The whole part of a balance with comma thousands separators (the balance may pass 2^64).
std::string PointThousands(const Decimal& point);
/// The best score shown: never below 0.
std::string BestThousands(int64_t maxPoint);
/// The rewarded video pays one and a half times the best score, truncated, and never wraps: a best
/// near the top of its range pays the largest amount a run's points can hold.
uint64_t VideoReward(int64_t maxPoint);

}  // namespace kz
