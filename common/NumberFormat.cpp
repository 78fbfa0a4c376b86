/*
 * Writes an unsigned number in decimal with a comma between groups of three digits, collecting the
 * digits lowest first.
 */
#include "common/NumberFormat.h"

namespace kz {

void FormatThousands(uint64_t v, std::string& out) {
    char digits[20];  // 2^64 has 20 digits
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out.clear();
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        // Here i digits are still to come, so 1234567 gets commas at i = 6 and i = 3.
        if (i > 0 && i % 3 == 0) out.push_back(',');
    }
}

}  // namespace kz
