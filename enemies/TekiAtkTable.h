#pragma once
// The 43 bullet patterns as data: each names its family of shot (TekiAtkShot.h) and that
// family's parameters, so a pattern reads as one row and each family is one short routine.
#include <span>

#include "enemies/TekiEnums.h"
#include "engine/core/Math.h"

namespace kz {

enum class TekiAtkFamily : int {
    None,           // fires nothing
    FixedFan,       // from the attack point along fixed directions, each with its own tilt
    AimedFan,       // from the attack point at angles about the aim line, each facing its flight
    AimedParallel,  // from points above and below the attack point, all along the aim line
    Column,         // from fixed points (some beside the attack point), upright, straight left
    Holding,        // a column beside the attack point that waits on the enemy, then leaves
    OffScreenRow,   // from just off the right edge in rows (a timed routine when spaced)
    DiagonalDrop,   // from high off the right edge, falling down to the left
    RandomShot,     // one bullet with a random slant or a random height
    Object,         // a falling block, a fog or a thrust put in place; it acts on its own
};

/// A bullet of a fixed fan: its flight direction and its tilt in degrees.
struct TekiAtkRay {
    float dx = -1, dy = 0;
    float tilt = 0;
};

/// How a row or drop routine picks and spaces its shots.
enum class TekiAtkSpread : int {
    Horizontal,  // rows: three shots of the middle lane, spaced
    Vertical,    // rows: the three lanes at once
    Staggered,   // rows: the three lanes, spaced
    OneDrop,     // drops: one, of a kind drawn from 0 … 2
    Drops,       // drops: the kinds listed, spaced
    ThreeDrops,  // drops: three of one kind drawn from 0 … 2, spaced
};

/// Where an object goes.
enum class TekiAtkPlace : int { AtkPos, ZeroPos, UnderPos };

/// Rows of off-screen shots: a row drawn from 0, 1, 2, or row 3 at her height.
inline constexpr int kTekiAtkRandomRow = -1;
inline constexpr int kTekiAtkPlayerRow = 3;

struct TekiAtkRow {
    EN_TEKI_ATK_PATARN kind = EN_TEKI_ATK_PATARN::NOT_ATK;
    const char* member = "NOT_ATK";  // as the enumeration names it
    const char* routine = "";        // the routine the attack table's designers know it by
    TekiAtkFamily family = TekiAtkFamily::None;
    bool rapid = false;              // repeated by the slot's rapid fire

    std::span<const TekiAtkRay> rays;   // FixedFan
    std::span<const float> values;      // AimedFan: degrees; AimedParallel: y offsets; Drops: kinds
    std::span<const eng::Vec2> points;  // Column
    bool columnXFromP = false;          // Column: x beside the attack point, else fixed
    bool columnYFromP = false;          // Column: y beside the attack point, else fixed
    float depth = -12;                  // Column
    bool gizagiza = false;              // FixedFan: zigzag flight
    int count = 0;                      // Holding: bullets in the column
    EN_TAMADOUSA dousa = EN_TAMADOUSA::NON;  // Holding
    int row = 0;                        // OffScreenRow: kTekiAtkRandomRow or a row
    TekiAtkSpread spread = TekiAtkSpread::Horizontal;  // OffScreenRow, DiagonalDrop
    float gap = 0;                      // OffScreenRow, DiagonalDrop: seconds between shots
    float range = 0;                    // RandomShot: half-width of the draw
    bool randomHeight = false;          // RandomShot: a still bullet at a random height
    TekiAtkPlace place = TekiAtkPlace::AtkPos;  // Object
};

/// The row of a pattern; the empty row for NOT_ATK and for values outside the table.
const TekiAtkRow& TekiAtkRowOf(EN_TEKI_ATK_PATARN kind);
/// Every row, in the enumeration's order.
std::span<const TekiAtkRow> TekiAtkRows();

}  // namespace kz
