#pragma once
// Firing a pattern of the table (TekiAtkTable.h): one short routine per family of shot, all made
// of the same steps for every bullet — take it from the pool (or log that the pool ran dry and
// stop), place it, turn it, scale it, hand it its flight data. Big enemies and stage enemies fire
// through these with their own attack point, pool, speed and scale, so both fire the same shapes.
// Nothing here allocates: the pools hand out parked copies, and the trace line is formatted only
// while tracing.
#include <array>
#include <optional>

#include "enemies/TekiAtkTable.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Node;
class Random;
}  // namespace eng

namespace kz {

class PoolScript;

inline constexpr const char* kTekiTamaExhausted = "敵の弾が足りないよ";
inline constexpr const char* kStageTekiTamaExhausted = "ステージの敵の弾が足りないよ";
/// Bullets fly at this depth (in front of the enemies, behind her strikes).
inline constexpr float kTekiTamaZ = -12;

/// Everything one pattern call fires with; pointers are valid for the call only.
struct TekiAtkShot {
    PoolScript* pool = nullptr;        // the slot's (or the stage-enemy kind's) bullets
    eng::Node* teki = nullptr;         // the enemy firing; null for a stage enemy
    eng::Vec3 at;                      // the attack point, world
    std::optional<eng::Vec2> player;   // her world position; empty when she is not there
    float speed = 0;
    float scale = 1;                   // bullets' scale factor (the enemy's AtkTamaBai)
    float depth = kTekiTamaZ;          // depth of bullets fired from the attack point
    bool columnKeepsTurn = false;      // column bullets keep the turn they had in the pool
    const char* exhausted = kTekiTamaExhausted;  // the log line when the pool runs dry
    EN_TEKI_ATK_PATARN pattern = EN_TEKI_ATK_PATARN::NOT_ATK;  // named on the trace line
};

/// The shots of a row or drop routine, drawn when the pattern is called: off-screen row codes
/// (row × 10 + lane) or drop kinds, `gap` seconds apart (0: all at once).
struct TekiAtkSteps {
    TekiAtkFamily family = TekiAtkFamily::None;
    std::array<int, 3> codes{};
    int count = 0;
    float gap = 0;
};

/// Where aimed bullets go: 3 units ahead of her, and 2 below her while she is below 0 (so a shot
/// at a falling girl meets her).
eng::Vec2 TekiAtkAimPoint(eng::Vec2 player);

/// Fires one volley of a pattern whose family fires at once (all but rows and drops).
void TekiAtkFire(const TekiAtkRow& row, const TekiAtkShot& shot, eng::Random& random);
/// The row, lane or drop kinds of a row or drop pattern.
TekiAtkSteps TekiAtkPlanSteps(const TekiAtkRow& row, eng::Random& random);
/// One shot of a row routine (a code) or a drop routine (a kind).
void TekiAtkFireStep(TekiAtkFamily family, int code, const TekiAtkShot& shot);
/// True for the families that fire through TekiAtkPlanSteps and TekiAtkFireStep.
inline bool TekiAtkHasSteps(TekiAtkFamily f) { return f == TekiAtkFamily::OffScreenRow || f == TekiAtkFamily::DiagonalDrop; }

/// Her world position for the aimed patterns: the run's player character. On a screen without a
/// run (the pattern lab) the stand-in the screen names, if any.
std::optional<eng::Vec2> TekiAtkPlayerPosition();
void SetTekiAtkStandIn(eng::Handle<eng::Node> girl);

}  // namespace kz
