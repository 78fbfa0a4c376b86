#pragma once
// Numbers as the player reads them: whole numbers with comma thousands separators ("1,234,567").
#include <cstdint>
#include <string>

namespace kz {

/// Writes `v` grouped in threes into `out`, reusing its storage (a label that changes every
/// tenth of a second allocates nothing once the string has grown).
void FormatThousands(uint64_t v, std::string& out);

inline std::string Thousands(uint64_t v) {
    std::string out;
    FormatThousands(v, out);
    return out;
}

}  // namespace kz
