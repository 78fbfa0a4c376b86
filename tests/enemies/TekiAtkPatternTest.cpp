// The shape of every bullet pattern, written down from the design table: each row fires one
// pattern from the attack point P = (5, 2, −12) at the girl at (−4, −2) (aim point (−1, −4),
// 45° down-left) with speed 4 × 1.25 and scale 1.5, and lists every bullet in firing order.
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "enemies/TekiAtkTable.h"
#include "tests/enemies/TekiAttackKit.h"

namespace test {
namespace {

using K = kz::EN_TEKI_ATK_PATARN;
using kz::EN_TAMADOUSA;

/// An exact value, or a range for what the pattern draws.
struct V {
    // Both ends are inclusive, and an exact value is stored as lo equal to hi, so one comparison
    // serves both kinds.
    float lo, hi;
    V(float v) : lo(v), hi(v) {}  // NOLINT: a plain number reads as an exact value in the table
    V(float a, float b) : lo(a), hi(b) {}
};
V In(float a, float b) { return {a, b}; }
// Infinity marks a turn that depends on a drawn direction and so has no fixed number. It must be
// caught with isinf before any range check, which no finite tilt could pass.
const V kFaces(std::numeric_limits<float>::infinity());  // turned so its left side leads

// Depth is a plain float because no pattern in the table draws it; the other fields may be ranges.
// tilt is in degrees, and a positive one turns the left side downwards.
struct Bullet {
    V x, y;
    float z;
    V dx, dy, tilt;
};
constexpr float D = -0.70711f;  // the aim line, 45° down-left

Bullet B(V x, V y, float z, V dx, V dy, V tilt) { return {x, y, z, dx, dy, tilt}; }
// A shot straight to the left with no turn, the resting pose of a bullet.
Bullet Left(V x, V y, float z) { return {x, y, z, -1, 0, 0}; }
Bullet Still(V x, V y, float z) { return {x, y, z, 0, 0, 0}; }
// The drops start at x 12. Their direction (−0.8, −0.8) is not of unit length, so the values must
// be compared as they stand and not normalised first.
Bullet Drop(V y) { return {12, y, -12, -0.8f, -0.8f, 45}; }

// Selects the checks: an Object stops after scale and owner, and Zigzag is the one kind that must
// have its zigzag flag set.
enum class Is { Bullet, Object, Zigzag };

// The defaults describe a plain volley: all bullets at once, no holding, speed 4 × 1.25 = 5. A row
// with a dousa other than NON needs one entry in holds for each bullet, because the test reads
// holds[i] without checking its size.
struct PatternCase {
    K kind;
    std::vector<Bullet> bullets;
    float gap = 0;  // seconds between bullets
    EN_TAMADOUSA dousa = EN_TAMADOUSA::NON;
    std::vector<float> holds = {};
    Is is = Is::Bullet;
    float speed = 5;
};

// googletest finds this overload by the argument's type and prints the pattern's name in a failure
// in place of the raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << kz::TekiAtkRowOf(c.kind).member; }

// The table is a local static, built on first use, so it is ready when the test suite is
// instantiated during start-up. Rows must follow the enum's order, which PatternTable checks.
const std::vector<PatternCase>& Cases() {
    using enum EN_TAMADOUSA;
    // Aimed fans turn with their flight: 45° ± 50° gives −5° and 95°, and the narrow one 45° ± 30°
    // gives 15° and 75°. Level fans do not: the outer pair of the four-way flies 80° off the line
    // but tilts 60°. Waiting groups for the player release one after another, with holds from 1 s
    // upwards in steps of 0.5, while the LINE groups all hold for 3 s.
    static const std::vector<PatternCase> cases = {
        {K::NOT_ATK, {}},
        {K::ATK_LINE, {Left(5, 2, -12)}},
        {K::ATK_PLAYER, {B(5, 2, -12, D, D, 45)}},
        {K::ATK_PLAYER_3WAY, {B(5, 2, -12, -0.9962f, 0.0872f, -5), B(5, 2, -12, D, D, 45), B(5, 2, -12, 0.0872f, -0.9962f, 95)}},
        {K::ATK_LINE_3WAY, {B(5, 2, -12, -0.6428f, 0.7660f, -30), Left(5, 2, -12), B(5, 2, -12, -0.6428f, -0.7660f, 30)}},
        {K::ATK_LINE_4WAY, {B(5, 2, -12, -0.1736f, 0.9848f, -60), B(5, 2, -12, -0.891f, 0.454f, -20),
                            B(5, 2, -12, -0.891f, -0.454f, 20), B(5, 2, -12, -0.1736f, -0.9848f, 60)}},
        {K::ATK_3BALL, {Left(5, 3, -12), Left(5, 2, -12), Left(5, 1, -12)}},
        {K::ATK_3BALL_PLAYER, {B(5, 3, -12, D, D, 45), B(5, 2, -12, D, D, 45), B(5, 1, -12, D, D, 45)}},
        {K::ATK_BLOCK_OTOSI, {Still(5, 2, -12)}, 0, NON, {}, Is::Object, 0},
        {K::ATK_RANDOM_TAMA, {B(5, 2, -12, -1, In(-0.5f, 0.5f), kFaces)}},
        {K::ATK_GIZAGIZA_TAMA, {Left(5, 2, -12)}, 0, NON, {}, Is::Zigzag},
        {K::ATK_ATK_POS_RANDOM_FIX_TAMA, {Still(5, In(0.5f, 3.5f), -12)}, 0, NON, {}, Is::Bullet, 0},
        {K::ATK_FOG, {Still(0, 0, -14)}, 0, NON, {}, Is::Object, 0},
        {K::ATK_TUKIDASU, {Still(8, In(-10, -8.5f), -12)}, 0, NON, {}, Is::Object, 0},
        {K::ATK_RIGHT_TO_LEFT_5BALL, {Left(12, 3, -12), Left(20, 1.5f, -12), Left(28, 0, -12), Left(24, -1.5f, -12), Left(16, -3, -12)}},
        {K::ATK_NANAME_POS_RANDOM, {Drop(In(6, 10))}},
        {K::ATK_NANAME_POS1_3, {Drop(6), Drop(10)}},
        {K::ATK_NANAME_POS1_2_3, {Drop(10), Drop(8), Drop(6)}, 0.5f},
        {K::ATK_NANAME_3BALL_RANDOM, {Drop(In(6, 10)), Drop(In(6, 10)), Drop(In(6, 10))}, 0.2f},
        {K::ATK_YOKO_LINE_3BALL_POSY_RANDOM, {Left(12, In(-2, 2), 0), Left(12, In(-2, 2), 0), Left(12, In(-2, 2), 0)}, 0.2f},
        {K::ATK_YOKO_LINE_3BALL_ATKPOS, {Left(12, -1.6f, -3), Left(12, -1.6f, -3), Left(12, -1.6f, -3)}, 0.2f},
        {K::ATK_TATE_LINE_3BALL_POSY_RANDOM, {Left(12, In(-3, 1), 0), Left(12, In(-2, 2), 0), Left(12, In(-1, 3), 0)}},
        {K::ATK_TATE_LINE_3BALL_ATKPOS, {Left(12, -2.6f, -3), Left(12, -1.6f, -3), Left(12, -0.6f, -3)}},
        {K::ATK_TATEZURASI_LINE_3BALL_POSY_RANDOM, {Left(12, In(-3, 1), 0), Left(12, In(-2, 2), 0), Left(12, In(-1, 3), 0)}, 0.2f},
        {K::ATK_TATEZURASI_LINE_3BALL_ATKPOS, {Left(12, -2.6f, -3), Left(12, -1.6f, -3), Left(12, -0.6f, -3)}, 0.2f},
        {K::ATK_UESITA_4BALL, {Left(12, 1, 0), Left(15, 3, 0), Left(18, 1, 0), Left(21, 3, 0)}},
        {K::ATK_3TAMA_SHUTUGEN_LINE, {Still(4.5f, 3, -12), Still(4.5f, 2, -12), Still(4.5f, 1, -12)}, 0, LINE, {3, 3, 3}},
        {K::ATK_WAIT_3TAMA_PLAYER, {Still(4.5f, 3, -12), Still(4.5f, 2, -12), Still(4.5f, 1, -12)}, 0, PLAYER, {1, 1.5f, 2}},
        {K::ATK_1TAMA_SHUTUGEN_LINE, {Still(5, 2, -12)}, 0, LINE, {3}},
        {K::ATK_WAIT_1TAMA_PLAYER, {Still(5, 2, -12)}, 0, PLAYER, {1}},
        {K::ATK_5TAMA_SHUTUGEN_LINE,
         {Still(4.5f, 4, -12), Still(4.5f, 3, -12), Still(4.5f, 2, -12), Still(4.5f, 1, -12), Still(4.5f, 0, -12)}, 0, LINE,
         {3, 3, 3, 3, 3}},
        {K::ATK_WAIT_5TAMA_PLAYER,
         {Still(4.5f, 4, -12), Still(4.5f, 3, -12), Still(4.5f, 2, -12), Still(4.5f, 1, -12), Still(4.5f, 0, -12)}, 0, PLAYER,
         {1, 1.5f, 2, 2.5f, 3}},
        {K::ATK_LINE_4WAY_SEMAI, {B(5, 2, -12, -0.5f, 0.866f, -50), B(5, 2, -12, -0.9397f, 0.342f, -15),
                                  B(5, 2, -12, -0.9397f, -0.342f, 15), B(5, 2, -12, -0.5f, -0.866f, 50)}},
        {K::ATK_3WAY_SEMAI_PLAYER, {B(5, 2, -12, -0.9659f, -0.2588f, 15), B(5, 2, -12, D, D, 45), B(5, 2, -12, -0.2588f, -0.9659f, 75)}},
        {K::ATK_2BALL, {Left(5, 2.6f, -12), Left(5, 1.4f, -12)}},
        {K::ATK_2BALL_PLAYER, {B(5, 2.6f, -12, D, D, 45), B(5, 1.4f, -12, D, D, 45)}},
        {K::ATK_LINE_3WAY_SEMAI35, {B(5, 2, -12, -0.8192f, 0.5736f, -20), Left(5, 2, -12), B(5, 2, -12, -0.8192f, -0.5736f, 20)}},
        {K::ATK_LINE_3WAY_SEMAI25, {B(5, 2, -12, -0.9063f, 0.4226f, -13), Left(5, 2, -12), B(5, 2, -12, -0.9063f, -0.4226f, 13)}},
        {K::ATK_RANDOM_TAMA_WIDE, {B(5, 2, -12, -1, In(-0.8f, 0.8f), kFaces)}},
        {K::ATK_2TAMA_SHUTUGEN_LINE, {Still(4.5f, 2.5f, -12), Still(4.5f, 1.5f, -12)}, 0, LINE, {3, 3}},
        {K::ATK_WAIT_2TAMA_PLAYER, {Still(4.5f, 2.5f, -12), Still(4.5f, 1.5f, -12)}, 0, PLAYER, {1, 1.5f}},
        {K::ATK_PLAYER_2WAY, {B(5, 2, -12, -0.9659f, -0.2588f, 15), B(5, 2, -12, -0.2588f, -0.9659f, 75)}},
        {K::ATK_LINE_2WAY, {B(5, 2, -12, -0.9397f, 0.342f, -10), B(5, 2, -12, -0.9397f, -0.342f, 10)}},
    };
    return cases;
}

// Wide enough for the rounding of the table's sines and cosines to three or four decimals.
constexpr float kTol = 2e-3f;

// For an exact value this is a plain comparison within the tolerance; for a drawn one the
// tolerance widens the range at both ends.
void ExpectIn(const V& v, float got, const char* what, size_t i) {
    EXPECT_GE(got, v.lo - kTol) << what << " of bullet " << i;
    EXPECT_LE(got, v.hi + kTol) << what << " of bullet " << i;
}

class PatternGeometry : public TekiAttack, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternGeometry, FiresItsBulletsInOrder) {
    const PatternCase& c = GetParam();
    AddSlot(c.kind);
    teki->TamaCreate();
    const bool timed = c.gap > 0;
    // The slowest row fires three bullets 0.5 s apart and needs one second, so 90 frames cover
    // each timed row. Untimed rows run no frame at all and are checked at the point of launch.
    if (timed) Frames(90);  // the whole routine

    const std::vector<TracedShot> shots = Shots();
    const std::vector<eng::Node*> copies = Copies(0);
    // Trace and pool copies must agree in number before they are read in pairs. NOT_ATK passes
    // here with both lists empty and never enters the loop.
    ASSERT_EQ(shots.size(), c.bullets.size());
    ASSERT_EQ(copies.size(), c.bullets.size());
    for (size_t i = 0; i < c.bullets.size(); ++i) {
        const Bullet& e = c.bullets[i];
        const TracedShot& s = shots[i];
        const eng::Node& n = *copies[i];
        EXPECT_EQ(s.pattern, static_cast<int>(c.kind));
        ExpectIn(e.x, s.x, "x", i);
        ExpectIn(e.y, s.y, "y", i);
        EXPECT_NEAR(n.Position().z, e.z, kTol) << "depth of bullet " << i;
        ExpectIn(e.dx, s.dx, "dx", i);
        ExpectIn(e.dy, s.dy, "dy", i);
        if (std::isinf(e.tilt.lo)) {
            // Its left side leads: the left direction turned by the tilt is its flight direction.
            const float len = std::hypot(s.dx, s.dy);
            // Turning left, (−1, 0), by the tilt gives (−cos t, −sin t). The drawn direction is
            // longer than 1, for example (−1, 0.5), so it is divided by its length before
            // comparing.
            const float t = s.tilt * 3.14159265f / 180;
            EXPECT_NEAR(-std::cos(t), s.dx / len, kTol) << "turn of bullet " << i;
            EXPECT_NEAR(-std::sin(t), s.dy / len, kTol) << "turn of bullet " << i;
        } else {
            ExpectIn(e.tilt, s.tilt, "tilt", i);
        }
        EXPECT_NEAR(s.speed, c.speed, kTol);
        // In a timed row the earlier bullets have already flown on, so the node's place and turn
        // are compared with the trace only when no frame has passed.
        if (!timed) {
            EXPECT_NEAR(n.Position().x, s.x, kTol);
            EXPECT_NEAR(n.ZDegrees(), s.tilt, kTol);
        }
        if (i > 0) {
            // A gap of 0.2 s is 12 frames, and the margin of one and a half accepts 11 to 13. For
            // an untimed row the gap is 0 and all shots fall in the same frame.
            EXPECT_NEAR(static_cast<float>(s.frame - shots[i - 1].frame) / 60, c.gap, 1.5f / 60) << "gap before " << i;
        }

        const auto* tama = n.GetComponent<kz::TekiTamaScript>();
        ASSERT_NE(tama, nullptr);
        // Objects come from the same pool and carry the script too, but the pattern hands them
        // neither scale nor owner, so the checks after this do not apply to them.
        if (c.is == Is::Object) {
            EXPECT_FLOAT_EQ(n.LocalScale().x, 1) << "objects are not scaled";
            EXPECT_EQ(tama->TekiSc.Get(), nullptr) << "objects get no flight data";
            continue;
        }
        EXPECT_FLOAT_EQ(n.LocalScale().x, kAtkTamaBai);
        EXPECT_FLOAT_EQ(n.LocalScale().y, kAtkTamaBai);
        // The link to the firing enemy is set here, unlike for the stage enemy's bullets, where it
        // stays null.
        EXPECT_EQ(tama->TekiSc.Get(), teki);
        EXPECT_TRUE(tama->ColliderOnFlg);
        EXPECT_FALSE(tama->HoubutuFlg);
        EXPECT_FLOAT_EQ(tama->Speed, c.speed);
        EXPECT_EQ(tama->GizaGizaFlg, c.is == Is::Zigzag);
        EXPECT_EQ(tama->TamaDousa, c.dousa);
        // A holding bullet has its behaviour and hold time set but no speed vector yet, and stays
        // a child of the enemy so that it moves along with it. Every other bullet must be free of
        // the enemy from the start, or the enemy's movement would drag it.
        if (c.dousa != EN_TAMADOUSA::NON) {
            EXPECT_FLOAT_EQ(tama->AutoMoveTime, c.holds[i]) << "hold of bullet " << i;
            EXPECT_EQ(n.Parent(), tekiNode) << "a holding bullet waits on its enemy";
            EXPECT_EQ(tama->Speed_vec, (eng::Vec3{0, 0, 0}));
        } else {
            EXPECT_NE(n.Parent(), tekiNode);
        }
    }
}

// The row's member name becomes the test's name, so a single pattern can be run by name.
// googletest requires these names to be unique.
INSTANTIATE_TEST_SUITE_P(EveryPattern, PatternGeometry, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PatternCase>& p) {
                             return std::string(kz::TekiAtkRowOf(p.param.kind).member);
                         });

// With the size equal to the enum's count and row i holding value i, no pattern can be missing,
// doubled or out of place. A new pattern fails here until it gets its row.
TEST(PatternTable, HasOneRowPerPatternInOrder) {
    ASSERT_EQ(Cases().size(), static_cast<size_t>(kz::kTekiAtkPatarnCount));
    for (size_t i = 0; i < Cases().size(); ++i) EXPECT_EQ(static_cast<size_t>(Cases()[i].kind), i);
}

// The random rows and drops pick whole lanes: one row for a horizontal line, three neighbouring
// lanes for a vertical one, one height for the three drops.
TEST_F(TekiAttack, RandomRowsAndDropsPickWholeLanes) {
    struct Seen { bool lane[3] = {}; };
    // Fires one pattern on its own. The three slot lists are emptied together so that the new slot
    // is the only one, and the trace is cleared so that Shots returns this volley alone.
    auto fire = [&](K kind) {
        body->AtkData.clear();
        body->TekiTamaPoolObj.clear();
        teki->AtkPatarn.clear();
        AddSlot(kind, 200);
        Traced().clear();
        teki->TamaCreate();
        // Forty frames are about 0.67 s, enough for three bullets 0.2 s apart, which need 0.4 s.
        Frames(40);
        return Shots();
    };
    Seen yoko, tate, drops;
    // With three equally likely lanes, twenty draws would miss one of them about once in 1,100
    // tries for each pattern. Fewer rounds would make the final check fail by chance more often.
    for (int n = 0; n < 20; ++n) {
        const auto y = fire(K::ATK_YOKO_LINE_3BALL_POSY_RANDOM);
        ASSERT_EQ(y.size(), 3u);
        const int row = static_cast<int>(std::lround((2 - y[0].y) / 2));  // lanes 2, 0, −2
        // Rounding alone would accept a height between lanes: 1.2 rounds to lane 0. Comparing with
        // the lane's exact height, 2 − 2 × row, rejects it.
        ASSERT_TRUE(row >= 0 && row <= 2 && std::fabs(y[0].y - (2.0f - 2.0f * static_cast<float>(row))) < kTol) << y[0].y;
        yoko.lane[row] = true;
        EXPECT_FLOAT_EQ(y[1].y, y[0].y);
        EXPECT_FLOAT_EQ(y[2].y, y[0].y);

        const auto t = fire(K::ATK_TATE_LINE_3BALL_POSY_RANDOM);
        ASSERT_EQ(t.size(), 3u);
        // The middle bullet tells the lane, as the other two sit 1 below and 1 above it: lane 0
        // gives heights 1, 2 and 3.
        const int trow = static_cast<int>(std::lround((2 - t[1].y) / 2));
        ASSERT_TRUE(trow >= 0 && trow <= 2) << t[1].y;
        tate.lane[trow] = true;
        EXPECT_NEAR(t[0].y, t[1].y - 1, kTol);
        EXPECT_NEAR(t[2].y, t[1].y + 1, kTol);

        const auto d = fire(K::ATK_NANAME_3BALL_RANDOM);
        ASSERT_EQ(d.size(), 3u);
        // Heights 6, 8 and 10 become 0, 1 and 2. All three drops of a volley must share the height
        // of the first, so it is drawn once and not per bullet.
        const int kind = static_cast<int>(std::lround((d[0].y - 6) / 2));  // heights 6, 8, 10
        ASSERT_TRUE(kind >= 0 && kind <= 2 && std::fabs(d[0].y - (6.0f + 2.0f * static_cast<float>(kind))) < kTol) << d[0].y;
        drops.lane[kind] = true;
        EXPECT_FLOAT_EQ(d[1].y, d[0].y);
        EXPECT_FLOAT_EQ(d[2].y, d[0].y);
    }
    // The checks above show that no other lane is used; this one shows that each of the three does
    // come up.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(yoko.lane[i]) << "row " << i;
        EXPECT_TRUE(tate.lane[i]) << "row " << i;
        EXPECT_TRUE(drops.lane[i]) << "kind " << i;
    }
}

// A girl standing above 0 is aimed at level, 3 units ahead of her.
TEST_F(TekiAttack, AimsAheadOfAGirlAboveTheGround) {
    // From (−4, 2) the aim point is (−1, 2), level with the attack point, so the shot flies
    // straight left. With the 2 units of drop used for a girl below 0, the aim would be (−1, 0)
    // and the direction about (−0.95, −0.32).
    girl->SetPosition({-4, 2, 0});
    AddSlot(K::ATK_PLAYER);
    teki->TamaCreate();
    const auto shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0].dx, -1, kTol);
    EXPECT_NEAR(shots[0].dy, 0, kTol);
    EXPECT_NEAR(shots[0].tilt, 0, kTol);
}

}  // namespace
}  // namespace test
