#pragma once
// The autoplay bot (--autoplay): plays the game like a decent player. On the run screen it watches
// the ground ahead of the girl and jumps gaps and steps (holding for a full jump, jumping again in
// the air when a fall would end in a pit); by a seeded chance it hesitates or lets go too early,
// so it misses sometimes and long unattended sessions go through every path — falls, restarts,
// stage changes, clears and game overs. On the result screen it spends its points as the balance
// model's steady player does (hearts and jumps at their price points, attack, then the rest). On
// the other screens it taps to go on. Its touches land on
// the touch areas that do what it wants (jump, go on), wherever the window's size puts them. It
// reports one line per finished run and asks the program to quit after the number of runs it was
// given, or when no run has started or ended for a long while (Stalled()).
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/AutoplayBotDodge.h"
#include "common/EN_LV_KIND.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/time/Random.h"

namespace eng {
class InputSystem;
class PhysicsWorld;
class World;
}  // namespace eng

namespace kz {

struct RunSnapshot;
class Jumper;
class LevelManager;

struct AutoplaySettings {
    int runs = 0;              // stop after this many runs; 0: play on
    uint64_t seed = 0;
    float hesitateChance = 0.06f;  // a needed jump comes late...
    float frozenChance = 0.3f;     // ...and of those, this share too late (the rest at the last moment)
    float shortTapChance = 0.04f;  // a jump is let go at once
    float mikiriSlowChance = 0.1f;   // a threat within her mikiri reach is answered late (0.03–0.15 s)
    bool buysLevels = true;    // spends its points on the result screen
    int challenge = -1;        // 0..15: goes from the title to this challenge (its save has it open)
    std::ostream* report = nullptr;
    double stallSeconds = 600;  // unscaled seconds without a run starting or ending before giving up

    /// The same, erring as rarely as a steady player: about one jump in five hundred a real miss
    /// instead of one in fifty-five.
    static AutoplaySettings Steady(AutoplaySettings s) {
        s.hesitateChance = 0.02f;
        s.frozenChance = 0.1f;
        s.shortTapChance = 0.01f;
        s.mikiriSlowChance = 0.03f;
        return s;
    }
};

/// One finished run, as the bot saw it.
struct AutoplayResult {
    int run = 0;
    int area = 0;        // 1-based
    int stage = 0;       // stage reached inside the area, 1-based
    uint64_t points = 0;
    int hearts = 0;      // hearts left when it ended
    bool cleared = false;
    double seconds = 0;  // simulated seconds from the start of the run
    int kills = 0;       // enemies and stage enemies beaten
    int mikiri = 0;
    int bought = 0;      // levels it bought on the result screen before this run
};

class AutoplayBot : public eng::System {
public:
    AutoplayBot(eng::InputSystem& input, eng::PhysicsWorld& physics, AutoplaySettings settings);

    void FrameEnd(eng::World& world) override;

    int FinishedRuns() const { return finished_; }
    /// No run started or ended for `stallSeconds`: the bot has asked the program to quit.
    bool Stalled() const { return stalled_; }
    std::string StallReason() const;
    const AutoplayResult& LastResult() const { return last_; }
    static std::string Format(const AutoplayResult& r);

private:
    void PlayRun(eng::World& world, const RunSnapshot& run);
    void TapThrough(eng::World& world);
    /// The level the balance model's steady player buys next with the points it has, if any.
    static std::optional<EN_LV_KIND> NextPurchase();
    /// Presses on through the power-up panel (open, buy, close); false when nothing is to press.
    bool SpendPoints(eng::World& world);
    /// Presses the close button of a full-screen ad or a finished video; true while one is up.
    bool CloseAd(eng::World& world);
    /// Presses the touch area for `operation` (of the node named `node`, if given).
    void Press(eng::World& world, std::string_view operation, std::string_view node = {});
    void Release();
    /// The highest surface under world x below height `below`, or -100 over a pit.
    float GroundAt(float x, float below) const;
    /// How far ahead of her (x) the ground asks for a jump now — a pit, a step up or a wall within
    /// the next moment's run — or -1 when it does not.
    float ObstacleAhead(float x, float footY, float speed) const;
    enum class FallEnd { Lands, Pit, Wall };
    /// Where her fall ends: on ground, in a pit, or against the side of a ledge. `gravity`: her
    /// downward acceleration.
    FallEnd WhereFallEnds(float x, float y, float vy, float speed, float gravity) const;
    /// Whether the ground asks for a jump now (a pit, step or wall ahead; a fall that ends in a
    /// pit), after the bot's own hesitation.
    bool GroundAsksForJump(const Jumper& player, const eng::Vec3& pos, float vy, float speed);
    DodgeBody BodyOf(const Jumper& player, const LevelManager* level) const;
    /// The dodge's ground for the look-ahead.
    void ReadGroundAhead(const eng::Vec3& pos, float speed);

    eng::InputSystem& input_;
    eng::PhysicsWorld& physics_;
    AutoplaySettings settings_;
    eng::Random random_;
    uint32_t groundMask_ = 0;
    uint32_t threatMask_ = 0;
    DodgePlanner dodge_;
    bool groundPit_ = false;  // the jump the ground asks for is over a pit (not a wall)
    float groundWait_ = 0;  // seconds a jump the ground asks for has waited for a threat to pass
    float threatCooldown_ = 0;  // seconds until a threat is looked at again
    bool slowed_ = false;       // this threat is being answered late
    uint32_t runSerial_ = 0;
    bool runStarted_ = false;
    bool runReported_ = false;
    double runStartTime_ = 0;
    int lastHp_ = 0, lastStage_ = 0;
    int finished_ = 0;
    AutoplayResult last_;
    bool holding_ = false;
    float holdTime_ = 0;
    bool shortTap_ = false;
    float hesitate_ = -1;  // >= 0: counting down before a late jump
    bool frozen_ = false;  // this late jump does not come at the last moment
    std::string scene_;
    double sceneTime_ = 0;
    bool spent_ = false;  // points spent on this visit of the result screen
    int bought_ = 0;      // levels bought since the last run ended
    double nextTap_ = 0;
    eng::Vec2 pressPoint_;
    double lastProgress_ = 0;  // unscaled time a run last started or ended
    bool stalled_ = false;
    std::string challengeNode_;  // the button of its challenge on the challenge select
};

}  // namespace kz
