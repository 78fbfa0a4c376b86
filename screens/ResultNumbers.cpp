/*
 * Turns balances and best scores into display text and works out the rewarded video's payout, with
 * negative input treated as 0.
 */
#include "screens/ResultNumbers.h"

#include <algorithm>
#include <limits>

#include "common/NumberFormat.h"

namespace kz {

std::string PointThousands(const Decimal& point) {
    std::string digits = point.ToString();
    if (const size_t dot = digits.find('.'); dot != std::string::npos) digits.resize(dot);
    if (!digits.empty() && digits[0] == '-') return "0";
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 the commas fall at i = 1 and i = 4, where 6 and 3 digits remain: 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string BestThousands(int64_t maxPoint) { return Thousands(static_cast<uint64_t>(std::max<int64_t>(maxPoint, 0))); }

uint64_t VideoReward(int64_t maxPoint) {
    if (maxPoint <= 0) return 0;
    const long double reward = static_cast<long double>(maxPoint) * 1.5L;
    constexpr long double kTop = static_cast<long double>(std::numeric_limits<uint64_t>::max());
    if (reward >= kTop) return std::numeric_limits<uint64_t>::max();
    // The cast truncates: a best of 5 gives 7.5 and pays 7.
    return static_cast<uint64_t>(reward);
}

}  // namespace kz
