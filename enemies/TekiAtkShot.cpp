#include "enemies/TekiAtkShot.h"

#include <cmath>
#include <numbers>

#include "enemies/TekiScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/time/Random.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"

namespace kz {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180;
constexpr float kRadToDeg = 180 / std::numbers::pi_v<float>;
constexpr eng::Vec3 kLeft{-1, 0, 0};
constexpr eng::Vec3 kStill{0, 0, 0};
// Every bullet counts on contact from the moment it flies; none is thrown in an arc.
constexpr bool kColliderOn = true;
constexpr bool kNoParabola = false;
constexpr bool kKeepWorld = true;  // re-parenting keeps the bullet's world scale

// Off-screen rows start just past the right edge, on lanes 2 units apart.
constexpr float kOffScreenX = 12;
constexpr float kRowY[] = {2, 0, -2};
constexpr float kPlayerRowLift = 0.4f;
// Diagonal drops start high past the right edge and fall at 45°, not normalised: 1.13 × the speed.
constexpr float kDropY[] = {6, 8, 10};
constexpr eng::Vec3 kDropDir{-0.8f, -0.8f, 0};
constexpr float kDropTilt = 45;
// Holding columns stand half a unit ahead of the attack point; PLAYER bullets leave top first.
constexpr float kHoldingAhead = 0.5f;
constexpr float kLineHold = 3;
// Indexed by place in the column, so a PLAYER row can hold at most five bullets.
constexpr float kPlayerHold[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
constexpr float kSinglePlayerHold = 1;
// Objects: a fog covers the screen from behind the bullets; a thrust rises from below her.
constexpr eng::Vec3 kFogPos{0, 0, -14};
constexpr float kUnderAhead = 3;
constexpr float kUnderMin = -10, kUnderMax = -8.5f;

// The defaults describe a plain shot without zigzag flag, behaviour or hold, so each routine names
// only what differs.
struct Flight {
    eng::Vec3 dir;
    float speed = 0;
    bool gizagiza = false;
    EN_TAMADOUSA dousa = EN_TAMADOUSA::NON;
    float hold = 0;
};

// The turn that maps the left direction onto `dir` (the shortest rotation), in degrees.
float FacingTilt(const eng::Vec3& dir) {
    // Without this a still bullet would be turned half round: atan2(0, 0) gives 0, which ends up
    // as 180 below.
    if (dir.x == 0 && dir.y == 0) return 0;
    // The result lies above -180 and up to 180. Left (-1, 0) gives 180 - 180 = 0; down-left (-1,
    // -1) gives -135 - 180 = -315, brought back to 45.
    float deg = std::atan2(dir.y, dir.x) * kRadToDeg - 180;
    if (deg <= -180) deg += 360;
    return deg;
}

// A missing pool counts as an empty one. Callers stop at the first null, so bullets already
// launched fly on and the rest of the volley is dropped.
eng::Node* Take(const TekiAtkShot& s) {
    eng::Node* b = s.pool ? s.pool->GetInstance() : nullptr;
    if (!b) eng::Log::Dev(s.exhausted);
    return b;
}

// Reads position and turn back from the node, so it must come after both are set.
void TraceShot(const TekiAtkShot& s, const eng::Node& b, const eng::Vec3& dir, float speed) {
    if (!eng::Trace::Enabled()) return;
    const eng::Vec3 p = b.Position();
    eng::Trace::Event("bullet", "pattern", s.pattern, "x", p.x, "y", p.y, "dx", dir.x, "dy", dir.y, "speed", speed, "tilt",
                      b.ZDegrees());
}

// Place, turn (none: keep the pool's), scale, flight data. The pool has switched it on already.
void Launch(const TekiAtkShot& s, eng::Node& b, const eng::Vec3& pos, std::optional<float> tilt, const Flight& f) {
    b.SetPosition(pos);
    if (tilt) b.SetRotation(eng::Quat::FromZDegrees(*tilt));
    // Multiplies the scale the copy already has, so a bullet re-parented by FireHolding keeps the
    // adjustment made for its parent.
    b.SetLocalScale(b.LocalScale() * s.scale);
    if (TekiTamaScript* tama = b.GetComponent<TekiTamaScript>())
        tama->SetTamaData(s.teki, f.dir, f.speed, kColliderOn, f.gizagiza, f.dousa, f.hold, kNoParabola);
    TraceShot(s, b, f.dir, f.speed);
}

eng::Vec3 AtP(const TekiAtkShot& s) { return {s.at.x, s.at.y, s.depth}; }

// Direction and tilt both come from the table; they are not derived from each other here, so a
// changed ray needs both edited.
void FireFixedFan(const TekiAtkRow& row, const TekiAtkShot& s) {
    for (const TekiAtkRay& ray : row.rays) {
        eng::Node* b = Take(s);
        if (!b) return;
        Launch(s, *b, AtP(s), ray.tilt, {.dir = {ray.dx, ray.dy, 0}, .speed = s.speed, .gizagiza = row.gizagiza});
    }
}

void FireAimedFan(const TekiAtkRow& row, const TekiAtkShot& s) {
    // Tested before anything is taken, so no pooled copy is used up when she is absent.
    if (!s.player) return;
    const float theta = TekiScript::GetAim(s.at.xy(), TekiAtkAimPoint(*s.player));
    for (const float d : row.values) {
        eng::Node* b = Take(s);
        if (!b) return;
        // The row's values are degrees added to the aim. With an aim of 180 and a value of 15 the
        // direction is about (-0.97, -0.26) and the tilt 15.
        const float a = (theta + d) * kDegToRad;
        const eng::Vec3 dir{std::cos(a), std::sin(a), 0};
        Launch(s, *b, AtP(s), FacingTilt(dir), {.dir = dir, .speed = s.speed});
    }
}

// One direction, measured from the attack point, serves every bullet, so they fly side by side
// instead of meeting at her.
void FireAimedParallel(const TekiAtkRow& row, const TekiAtkShot& s) {
    if (!s.player) return;
    const eng::Vec2 to = TekiAtkAimPoint(*s.player) - s.at.xy();
    const float len = to.Length();
    // When the aim point is the attack point itself, this avoids dividing by zero and the bullets
    // get no direction.
    const eng::Vec3 dir = len > 0 ? eng::Vec3{to.x / len, to.y / len, 0} : kStill;
    for (const float dy : row.values) {
        eng::Node* b = Take(s);
        if (!b) return;
        Launch(s, *b, {s.at.x, s.at.y + dy, s.depth}, FacingTilt(dir), {.dir = dir, .speed = s.speed});
    }
}

void FireColumn(const TekiAtkRow& row, const TekiAtkShot& s) {
    // An empty tilt makes Launch leave the rotation alone.
    const std::optional<float> upright = s.columnKeepsTurn ? std::nullopt : std::optional<float>(0);
    for (const eng::Vec2& p : row.points) {
        eng::Node* b = Take(s);
        if (!b) return;
        // Each axis is chosen separately: an offset from the attack point or a fixed world
        // coordinate. Depth comes from the row, not from the shot.
        const float x = row.columnXFromP ? s.at.x + p.x : p.x;
        const float y = row.columnYFromP ? s.at.y + p.y : p.y;
        Launch(s, *b, {x, y, row.depth}, upright, {.dir = kLeft, .speed = s.speed});
    }
}

// The column waits on the enemy as its children, so it moves with it until it leaves.
void FireHolding(const TekiAtkRow& row, const TekiAtkShot& s) {
    const float x = row.count == 1 ? s.at.x : s.at.x - kHoldingAhead;
    // Centres the column on the attack point: five bullets at y 1 start from 3 and stand at 3, 2,
    // 1, 0 and -1.
    const float top = s.at.y + 0.5f * static_cast<float>(row.count - 1);
    for (int i = 0; i < row.count; ++i) {
        eng::Node* b = Take(s);
        if (!b) return;
        if (s.teki) b->SetParent(s.teki, kKeepWorld);
        float hold = kLineHold;
        if (row.dousa == EN_TAMADOUSA::PLAYER) hold = row.count == 1 ? kSinglePlayerHold : kPlayerHold[i];
        Launch(s, *b, {x, top - static_cast<float>(i), kTekiTamaZ}, 0.0f,
               {.dir = kStill, .speed = s.speed, .dousa = row.dousa, .hold = hold});
    }
}

void FireRandomShot(const TekiAtkRow& row, const TekiAtkShot& s, eng::Random& random) {
    eng::Node* b = Take(s);
    if (!b) return;
    // One draw serves both variants, as a height offset or as the slope of the flight.
    const float r = random.Range(-row.range, row.range);
    if (row.randomHeight) {
        // Stands where it appears; only a scrolling template carries it towards her.
        Launch(s, *b, {s.at.x, s.at.y + r, s.at.z}, 0.0f, {.dir = kStill, .speed = 0});
        return;
    }
    // Not unit length, so steeper shots have a longer direction: r = 0.5 gives a length of about
    // 1.12 and a tilt of about -26.6.
    const eng::Vec3 dir{-1, r, 0};
    Launch(s, *b, AtP(s), FacingTilt(dir), {.dir = dir, .speed = s.speed});
}

// Objects act on their own (a block falls, a fog drifts): placed upright, neither scaled nor
// given flight data.
void PlaceObject(const TekiAtkRow& row, const TekiAtkShot& s, eng::Random& random) {
    eng::Node* b = Take(s);
    if (!b) return;
    eng::Vec3 pos = AtP(s);
    if (row.place == TekiAtkPlace::ZeroPos) pos = kFogPos;
    // Only x and depth follow the attack point; the height is drawn between fixed world limits.
    if (row.place == TekiAtkPlace::UnderPos) pos = {s.at.x + kUnderAhead, random.Range(kUnderMin, kUnderMax), s.at.z};
    b->SetPosition(pos);
    b->SetRotation({});
    TraceShot(s, *b, kStill, 0);
}

// Splits the code into row (tens) and lane (units, shifted to -1, 0 or 1). Code 20 is row 2, lane
// -1, so y = -2 - 1 = -3.
void FireOffScreenRow(int code, const TekiAtkShot& s) {
    const int row = code / 10;
    const float lane = static_cast<float>(code % 10 - 1);
    if (row == kTekiAtkPlayerRow && !s.player) return;
    // Guards the kRowY lookup, and like the test above it runs before a bullet is taken.
    if (row < 0 || row > kTekiAtkPlayerRow) return;
    eng::Node* b = Take(s);
    if (!b) return;
    // Her row follows her height and keeps the copy's own depth: with her at y 1, the top lane
    // starts at 1 + 0.4 + 1 = 2.4. The fixed rows use depth 0.
    const eng::Vec3 pos = row == kTekiAtkPlayerRow ? eng::Vec3{kOffScreenX, s.player->y + kPlayerRowLift + lane, b->Position().z}
                                                   : eng::Vec3{kOffScreenX, kRowY[row] + lane, 0};
    Launch(s, *b, pos, 0.0f, {.dir = kLeft, .speed = s.speed});
}

void FireDiagonalDrop(int kind, const TekiAtkShot& s) {
    eng::Node* b = Take(s);
    if (!b) return;
    // Any kind other than 0 or 1 starts at the highest point, so the index stays in range.
    const float y = kDropY[kind == 0 ? 0 : kind == 1 ? 1 : 2];
    Launch(s, *b, {kOffScreenX, y, kTekiTamaZ}, kDropTilt, {.dir = kDropDir, .speed = s.speed});
}

eng::Handle<eng::Node>& StandIn() {
    static eng::Handle<eng::Node> girl;
    return girl;
}

}  // namespace

// Her at (2, -1) gives (5, -3); at (2, 1) it gives (5, 1).
eng::Vec2 TekiAtkAimPoint(eng::Vec2 player) { return {player.x + 3, player.y < 0 ? player.y - 2 : player.y}; }

void TekiAtkFire(const TekiAtkRow& row, const TekiAtkShot& shot, eng::Random& random) {
    switch (row.family) {
        case TekiAtkFamily::FixedFan: FireFixedFan(row, shot); break;
        case TekiAtkFamily::AimedFan: FireAimedFan(row, shot); break;
        case TekiAtkFamily::AimedParallel: FireAimedParallel(row, shot); break;
        case TekiAtkFamily::Column: FireColumn(row, shot); break;
        case TekiAtkFamily::Holding: FireHolding(row, shot); break;
        case TekiAtkFamily::RandomShot: FireRandomShot(row, shot, random); break;
        case TekiAtkFamily::Object: PlaceObject(row, shot, random); break;
        // Rows and drops fire nothing here; they need TekiAtkPlanSteps and TekiAtkFireStep.
        case TekiAtkFamily::OffScreenRow:
        case TekiAtkFamily::DiagonalDrop:
        case TekiAtkFamily::None: break;
    }
}

TekiAtkSteps TekiAtkPlanSteps(const TekiAtkRow& row, eng::Random& random) {
    TekiAtkSteps steps{.family = row.family, .gap = row.gap};
    // Writes without a bounds check: codes holds three entries, so a Drops row may list at most
    // three values.
    auto add = [&steps](int code) { steps.codes[static_cast<size_t>(steps.count++)] = code; };
    switch (row.spread) {
        case TekiAtkSpread::Horizontal:
        case TekiAtkSpread::Vertical:
        case TekiAtkSpread::Staggered: {
            // Drawn once, so all three shots share the row.
            const int r = row.row == kTekiAtkRandomRow ? random.Range(0, 3) : row.row;
            // For row 1, Horizontal gives 11, 11, 11 (the middle lane three times); the other two
            // give 10, 11, 12.
            for (int lane = 0; lane < 3; ++lane) add(r * 10 + (row.spread == TekiAtkSpread::Horizontal ? 1 : lane));
            break;
        }
        case TekiAtkSpread::OneDrop: add(random.Range(0, 3)); break;
        case TekiAtkSpread::Drops:
            for (const float k : row.values) add(static_cast<int>(k));
            break;
        case TekiAtkSpread::ThreeDrops: {
            // One draw repeated three times, so all the drops start from the same height.
            const int k = random.Range(0, 3);
            for (int i = 0; i < 3; ++i) add(k);
            break;
        }
    }
    return steps;
}

void TekiAtkFireStep(TekiAtkFamily family, int code, const TekiAtkShot& shot) {
    if (family == TekiAtkFamily::OffScreenRow) FireOffScreenRow(code, shot);
    if (family == TekiAtkFamily::DiagonalDrop) FireDiagonalDrop(code, shot);
}

std::optional<eng::Vec2> TekiAtkPlayerPosition() {
    if (const RunGameManagerScript* run = RunGameManagerScript::Instance()) {
        const Jumper* player = run->CurrentPlayableCharacters();
        if (!player) return std::nullopt;
        return player->FightPosition().xy();
    }
    const eng::Node* girl = StandIn().Get();
    if (!girl) return std::nullopt;
    return girl->Position().xy();
}

void SetTekiAtkStandIn(eng::Handle<eng::Node> girl) { StandIn() = girl; }

}  // namespace kz
