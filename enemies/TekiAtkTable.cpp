/*
 * Builds the whole table of bullet patterns at compile time and hands its rows out by reference.
 * Each row comes from a builder for its family, which starts from the defaults of TekiAtkRow and
 * sets the fields that family needs. Rows hold spans and pointers into constant data, so that data
 * has to live as long as the table. A compile-time check ties a row's position to its pattern
 * value, which is why the lookup can be a bare index.
 */
#include "enemies/TekiAtkTable.h"

#include <array>

namespace kz {
namespace {

using K = EN_TEKI_ATK_PATARN;
using F = TekiAtkFamily;

// The fixed fans lean less than they fly: a 50° bullet is tilted 30°, so the art reads as a
// spray rather than as spokes.
constexpr TekiAtkRay kLeft[] = {{-1, 0, 0}};
// Directions are unit vectors and negative x flies left. The outer rays stand 50° off straight
// left (cos 50° = 0.643, sin 50° = 0.766), and the tilt takes the opposite sign to dy.
constexpr TekiAtkRay kFan3[] = {{-0.6427876f, 0.7660444f, -30}, {-1, 0, 0}, {-0.6427876f, -0.7660444f, 30}};
// The outer pair flies 80° off straight left, almost vertically, and the inner pair 27° off; no
// ray goes straight left.
constexpr TekiAtkRay kFan4[] = {{-0.1736f, 0.9848f, -60}, {-0.891f, 0.454f, -20}, {-0.891f, -0.454f, 20}, {-0.1736f, -0.9848f, 60}};
// The same shape drawn in to 60° and 20°, with tilts of 50° and 15°.
constexpr TekiAtkRay kFan4Narrow[] = {{-0.5f, 0.866f, -50}, {-0.9397f, 0.342f, -15}, {-0.9397f, -0.342f, 15}, {-0.5f, -0.866f, 50}};
constexpr TekiAtkRay kFan3Narrow35[] = {{-0.8192f, 0.5736f, -20}, {-1, 0, 0}, {-0.8192f, -0.5736f, 20}};
constexpr TekiAtkRay kFan3Narrow25[] = {{-0.9063f, 0.4226f, -13}, {-1, 0, 0}, {-0.9063f, -0.4226f, 13}};
// Two rays 20° either side of straight left, with the middle left open.
constexpr TekiAtkRay kFan2[] = {{-0.9397f, 0.342f, -10}, {-0.9397f, -0.342f, 10}};

// Degrees about the aim line: the 0 is the bullet that flies along it.
constexpr float kAim3[] = {-50, 0, 50};
constexpr float kAim3Narrow[] = {-30, 0, 30};
constexpr float kAim2[] = {-30, 30};  // the aim line itself stays empty

constexpr float kOne[] = {0};
constexpr float kThree[] = {1, 0, -1};
// Heights about the attack point: the two bullets start 1.2 apart and neither starts at the point
// itself.
constexpr float kTwo[] = {0.6f, -0.6f};

// Whether a point is an offset or a fixed place is decided by the row's two column flags, not
// here. These two lists are used as offsets on both axes.
constexpr eng::Vec2 kBalls3[] = {{0, 1}, {0, 0}, {0, -1}};
constexpr eng::Vec2 kBalls2[] = {{0, 0.6f}, {0, -0.6f}};
// Fixed places on both axes. At equal speed the smaller x arrives first, so the heights come in as
// 3, -3, 1.5, -1.5, 0: from the edges to the middle.
constexpr eng::Vec2 kRightToLeft5[] = {{12, 3}, {20, 1.5f}, {28, 0}, {24, -1.5f}, {16, -3}};
// Here x is fixed and y is an offset: bullets 3 apart, alternately 1 below and 1 above the attack
// point.
constexpr eng::Vec2 kUpDown4[] = {{12, -1}, {15, 1}, {18, -1}, {21, 1}};

// Kinds count from 0 while the pattern names count from 1, so POS1_3 is {0, 2}. They are floats
// because they share the values span with angles and offsets.
constexpr float kDrops13[] = {0, 2};
constexpr float kDrops321[] = {2, 1, 0};

// Fields not set here or by the calling builder keep the struct's defaults. The two strings are
// kept as pointers, so pass literals.
constexpr TekiAtkRow Row(K kind, const char* member, const char* routine, F family, bool rapid) {
    TekiAtkRow r;
    r.kind = kind;
    r.member = member;
    r.routine = routine;
    r.family = family;
    r.rapid = rapid;
    return r;
}
// Keeps a view of the rays, not a copy: pass one of the arrays above, not a temporary.
constexpr TekiAtkRow Fan(K k, const char* m, const char* routine, std::span<const TekiAtkRay> rays, bool gizagiza = false) {
    TekiAtkRow r = Row(k, m, routine, F::FixedFan, true);
    r.rays = rays;
    r.gizagiza = gizagiza;
    return r;
}
// Serves both aimed families, and the family decides the unit of values: 30 is degrees in an
// AimedFan but a height of 30 in an AimedParallel.
constexpr TekiAtkRow Aimed(K k, const char* m, const char* routine, F family, std::span<const float> values) {
    TekiAtkRow r = Row(k, m, routine, family, true);
    r.values = values;
    return r;
}
// The two flags are independent, so a column can have fixed x and still follow the attack point in
// height, as ATK_UESITA_4BALL does.
constexpr TekiAtkRow Column(K k, const char* m, const char* routine, std::span<const eng::Vec2> points, bool xFromP, bool yFromP,
                            float depth) {
    TekiAtkRow r = Row(k, m, routine, F::Column, true);
    r.points = points;
    r.columnXFromP = xFromP;
    r.columnYFromP = yFromP;
    r.depth = depth;
    return r;
}
constexpr TekiAtkRow Holding(K k, const char* m, const char* routine, int count, EN_TAMADOUSA dousa) {
    TekiAtkRow r = Row(k, m, routine, F::Holding, false);
    r.count = count;
    r.dousa = dousa;
    return r;
}
constexpr TekiAtkRow OffScreen(K k, const char* m, const char* routine, TekiAtkSpread spread, int row) {
    TekiAtkRow r = Row(k, m, routine, F::OffScreenRow, false);
    r.spread = spread;
    r.row = row;
    // Vertical fires its lanes together and needs no gap; the other spreads used here space their
    // shots by 0.2 seconds.
    r.gap = spread == TekiAtkSpread::Vertical ? 0 : 0.2f;
    return r;
}
// Only Drops needs a list of kinds; OneDrop and ThreeDrops draw theirs, so their rows pass an
// empty one.
constexpr TekiAtkRow Drop(K k, const char* m, const char* routine, TekiAtkSpread spread, std::span<const float> kinds, float gap) {
    TekiAtkRow r = Row(k, m, routine, F::DiagonalDrop, false);
    r.spread = spread;
    r.values = kinds;
    r.gap = gap;
    return r;
}
// The range is a half-width: 0.5 means a draw between -0.5 and 0.5.
constexpr TekiAtkRow Random(K k, const char* m, const char* routine, float range, bool randomHeight) {
    TekiAtkRow r = Row(k, m, routine, F::RandomShot, true);
    r.range = range;
    r.randomHeight = randomHeight;
    return r;
}
constexpr TekiAtkRow Object(K k, const char* m, const char* routine, TekiAtkPlace place) {
    TekiAtkRow r = Row(k, m, routine, F::Object, true);
    r.place = place;
    return r;
}

constexpr EN_TAMADOUSA LINE = EN_TAMADOUSA::LINE, PLAYER = EN_TAMADOUSA::PLAYER;
constexpr TekiAtkSpread H = TekiAtkSpread::Horizontal, V = TekiAtkSpread::Vertical, S = TekiAtkSpread::Staggered;
constexpr int R = kTekiAtkRandomRow, ATKPOS = kTekiAtkPlayerRow;

// The array has a fixed size, so one row too many does not compile. One too few leaves a default
// row at the end, whose kind 0 fails the order check at index 42.
constexpr std::array<TekiAtkRow, kTekiAtkPatarnCount> kRows = {
    Row(K::NOT_ATK, "NOT_ATK", "", F::None, false),
    Fan(K::ATK_LINE, "ATK_LINE", "CreateLine", kLeft),
    Aimed(K::ATK_PLAYER, "ATK_PLAYER", "CreatePlayerTama", F::AimedParallel, kOne),
    Aimed(K::ATK_PLAYER_3WAY, "ATK_PLAYER_3WAY", "CreateLine3Way_Player", F::AimedFan, kAim3),
    Fan(K::ATK_LINE_3WAY, "ATK_LINE_3WAY", "CreateLine3Way", kFan3),
    Fan(K::ATK_LINE_4WAY, "ATK_LINE_4WAY", "CreateLine4Way", kFan4),
    Column(K::ATK_3BALL, "ATK_3BALL", "Create3Ball", kBalls3, true, true, -12),
    Aimed(K::ATK_3BALL_PLAYER, "ATK_3BALL_PLAYER", "Create3Ball_Player", F::AimedParallel, kThree),
    Object(K::ATK_BLOCK_OTOSI, "ATK_BLOCK_OTOSI", "CreateObject_AtkPos", TekiAtkPlace::AtkPos),
    Random(K::ATK_RANDOM_TAMA, "ATK_RANDOM_TAMA", "CreateRandom1Tama", 0.5f, false),
    Fan(K::ATK_GIZAGIZA_TAMA, "ATK_GIZAGIZA_TAMA", "CreateGizaGizaTama", kLeft, true),
    Random(K::ATK_ATK_POS_RANDOM_FIX_TAMA, "ATK_ATK_POS_RANDOM_FIX_TAMA", "CreateFixTama_AtkPosRandom", 1.5f, true),
    Object(K::ATK_FOG, "ATK_FOG", "CreateObject_ZeroPos", TekiAtkPlace::ZeroPos),
    Object(K::ATK_TUKIDASU, "ATK_TUKIDASU", "CreateUnderPos", TekiAtkPlace::UnderPos),
    Column(K::ATK_RIGHT_TO_LEFT_5BALL, "ATK_RIGHT_TO_LEFT_5BALL", "CreateRightLeft5Tama", kRightToLeft5, false, false, -12),
    Drop(K::ATK_NANAME_POS_RANDOM, "ATK_NANAME_POS_RANDOM", "CreateNanameTama", TekiAtkSpread::OneDrop, {}, 0),
    Drop(K::ATK_NANAME_POS1_3, "ATK_NANAME_POS1_3", "CreateNanameTama", TekiAtkSpread::Drops, kDrops13, 0),
    Drop(K::ATK_NANAME_POS1_2_3, "ATK_NANAME_POS1_2_3", "NanameTama3", TekiAtkSpread::Drops, kDrops321, 0.5f),
    Drop(K::ATK_NANAME_3BALL_RANDOM, "ATK_NANAME_3BALL_RANDOM", "CreateNanameTama3Ren", TekiAtkSpread::ThreeDrops, {}, 0.2f),
    OffScreen(K::ATK_YOKO_LINE_3BALL_POSY_RANDOM, "ATK_YOKO_LINE_3BALL_POSY_RANDOM", "CreateGamenOutYokoLineTama3Ren", H, R),
    OffScreen(K::ATK_YOKO_LINE_3BALL_ATKPOS, "ATK_YOKO_LINE_3BALL_ATKPOS", "CreateGamenOutYokoLineTama3Ren", H, ATKPOS),
    OffScreen(K::ATK_TATE_LINE_3BALL_POSY_RANDOM, "ATK_TATE_LINE_3BALL_POSY_RANDOM", "CreateGamenOutTateLineTama3Ren", V, R),
    OffScreen(K::ATK_TATE_LINE_3BALL_ATKPOS, "ATK_TATE_LINE_3BALL_ATKPOS", "CreateGamenOutTateLineTama3Ren", V, ATKPOS),
    OffScreen(K::ATK_TATEZURASI_LINE_3BALL_POSY_RANDOM, "ATK_TATEZURASI_LINE_3BALL_POSY_RANDOM",
              "CreateGamenOutTateZurasiLineTama3Ren", S, R),
    OffScreen(K::ATK_TATEZURASI_LINE_3BALL_ATKPOS, "ATK_TATEZURASI_LINE_3BALL_ATKPOS", "CreateGamenOutTateZurasiLineTama3Ren", S,
              ATKPOS),
    Column(K::ATK_UESITA_4BALL, "ATK_UESITA_4BALL", "CreateRightLeftUesita4Tama", kUpDown4, false, true, 0),
    Holding(K::ATK_3TAMA_SHUTUGEN_LINE, "ATK_3TAMA_SHUTUGEN_LINE", "Create3TamaShutugen", 3, LINE),
    Holding(K::ATK_WAIT_3TAMA_PLAYER, "ATK_WAIT_3TAMA_PLAYER", "Create3TamaShutugen", 3, PLAYER),
    Holding(K::ATK_1TAMA_SHUTUGEN_LINE, "ATK_1TAMA_SHUTUGEN_LINE", "Create1TamaShutugen", 1, LINE),
    Holding(K::ATK_WAIT_1TAMA_PLAYER, "ATK_WAIT_1TAMA_PLAYER", "Create1TamaShutugen", 1, PLAYER),
    Holding(K::ATK_5TAMA_SHUTUGEN_LINE, "ATK_5TAMA_SHUTUGEN_LINE", "Create5TamaShutugen", 5, LINE),
    Holding(K::ATK_WAIT_5TAMA_PLAYER, "ATK_WAIT_5TAMA_PLAYER", "Create5TamaShutugen", 5, PLAYER),
    Fan(K::ATK_LINE_4WAY_SEMAI, "ATK_LINE_4WAY_SEMAI", "CreateLine4Way_Semai", kFan4Narrow),
    Aimed(K::ATK_3WAY_SEMAI_PLAYER, "ATK_3WAY_SEMAI_PLAYER", "Create3WaySemai_Player", F::AimedFan, kAim3Narrow),
    Column(K::ATK_2BALL, "ATK_2BALL", "Create2Ball", kBalls2, true, true, -12),
    Aimed(K::ATK_2BALL_PLAYER, "ATK_2BALL_PLAYER", "Create2Ball_Player", F::AimedParallel, kTwo),
    Fan(K::ATK_LINE_3WAY_SEMAI35, "ATK_LINE_3WAY_SEMAI35", "CreateLine3Way_Semai35", kFan3Narrow35),
    Fan(K::ATK_LINE_3WAY_SEMAI25, "ATK_LINE_3WAY_SEMAI25", "CreateLine3Way_Semai25", kFan3Narrow25),
    Random(K::ATK_RANDOM_TAMA_WIDE, "ATK_RANDOM_TAMA_WIDE", "CreateRandom1TamaWide", 0.8f, false),
    Holding(K::ATK_2TAMA_SHUTUGEN_LINE, "ATK_2TAMA_SHUTUGEN_LINE", "Create2TamaShutugen", 2, LINE),
    Holding(K::ATK_WAIT_2TAMA_PLAYER, "ATK_WAIT_2TAMA_PLAYER", "Create2TamaShutugen", 2, PLAYER),
    Aimed(K::ATK_PLAYER_2WAY, "ATK_PLAYER_2WAY", "CreateLine2Way_Player", F::AimedFan, kAim2),
    Fan(K::ATK_LINE_2WAY, "ATK_LINE_2WAY", "CreateLine2Way", kFan2),
};

constexpr bool InEnumerationOrder() {
    for (size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<size_t>(kRows[i].kind) != i) return false;
    return true;
}
// Inserting or moving a row without the same change in the enumeration stops the build here,
// before a lookup could return another pattern's row.
static_assert(InEnumerationOrder(), "the pattern table is indexed by the pattern's value");

}  // namespace

const TekiAtkRow& TekiAtkRowOf(EN_TEKI_ATK_PATARN kind) {
    // The signed cast lets the test below catch negative values: both -1 and 43 end up at row 0,
    // which fires nothing. The reference stays valid for the whole program.
    const auto i = static_cast<int>(kind);
    return i >= 0 && i < kTekiAtkPatarnCount ? kRows[static_cast<size_t>(i)] : kRows[0];
}

std::span<const TekiAtkRow> TekiAtkRows() { return kRows; }

}  // namespace kz
