#pragma once
// The bot's dodge: a look ahead of most of a second at what can hurt her (bullets, stage enemies, touch
// hazards), with her few choices played through her real jump physics — stay, jump now full or
// short, let go of a held jump, each perhaps with one more jump later — to find one whose path no
// threat meets. A jump with threats in her mikiri circle cuts them, so a cut is one of the ways out.
// Fixed arrays only: it allocates nothing while she plays.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class PhysicsWorld;
}

namespace kz {

/// Her body as a jump moves it, from her template and the physics settings.
struct DodgeBody {
    float gravity = 44.1f;       // downward acceleration in play
    float jumpSpeed = 16;        // upward speed a jump gives, from rest
    float releaseBrake = 200;    // how fast letting go slows her rise, per second
    float jumpCeiling = 5;       // no jump starts higher than this
    float holdCeiling = 4.5f;    // a held jump is let go above this
    float top = 7, bottom = -7;  // the play area: her feet above the top or her head below the bottom is a heart
    float halfWidth = 0.3f, height = 1.3f;  // her hit box, from her feet
    float mikiriRadius = 1.2f, mikiriDrop = 0.07f;  // the circle a jump cuts, about her middle
    int mikiriMax = 5;          // a cut catches at most this many
};

/// Where she is now.
struct DodgeState {
    float x = -7, y = 0, vy = 0;
    bool grounded = true;
    int jumpsLeft = 2;
    int maxJumps = 2;           // what landing gives back
    bool holding = false;       // a jump is held...
    bool shortTap = false;      // ...and is about to be let go
    float holdTime = 0;
    float invincible = 0;       // seconds she cannot be hurt
};

enum class DodgeMove : uint8_t { Stay, JumpFull, JumpShort, Release };

struct DodgeChoice {
    DodgeMove now = DodgeMove::Stay;
    bool safe = true;        // no threat meets the chosen path within the look-ahead
    bool cuts = false;       // the move now is a mikiri
    float firstHit = 99;     // seconds to the first threat met (unsafe choices)
    bool jumpsLater = false; // the path chosen has a further jump later
};

class DodgePlanner {
public:
    static constexpr int kMaxThreats = 48;
    static constexpr float kStep = 0.02f;  // the physics' fixed step
    static constexpr int kSteps = 35;      // 0.7 s
    // One every 0.1 s, as far as the look-ahead goes: her step at 0.7 s reads the eighth.
    static constexpr int kGroundSamples = 8;

    struct Threat {
        eng::ObjectId id;
        eng::Vec2 center, half, velocity;
        // A zigzag shot: `velocity` for `flipIn` seconds more, then `other` and back, a leg each
        // `leg` seconds.
        bool zigzag = false;
        eng::Vec2 other;
        float flipIn = 0, leg = 0.2f;
        /// Its centre `t` seconds from now.
        eng::Vec2 At(float t) const;
    };

    /// Forgets the threats of the last frame (a new run).
    void Reset();
    /// The threats around her now, from the physics world; velocities from where each was at the
    /// last look (`now` in seconds), or for a new one its flight or the scroll.
    void Gather(const eng::PhysicsWorld& physics, uint32_t mask, eng::Vec2 her, double now, float scroll);
    /// Adds one threat by hand (what Gather finds).
    void Add(const Threat& t);
    int Count() const { return count_; }
    /// The ground under her `i` tenths of a second from now; over a pit, the last ground before it.
    void SetGround(int i, float y, bool pit = false) {
        ground_[static_cast<size_t>(i)] = y;
        pit_[static_cast<size_t>(i)] = pit;
    }
    void SetFlatGround(float y) {
        ground_.fill(y);
        pit_.fill(false);
    }

    /// How many threats can come near her column at `x` within the look-ahead (none: the dodge
    /// has nothing to do).
    int Near(float x, const DodgeBody& b) const {
        Focus(x, b);
        return nearCount_;
    }
    /// Whether doing nothing keeps her clear for the whole look-ahead.
    bool StaySafe(const DodgeState& s, const DodgeBody& b) const;
    /// The best move now. With `mustJump` (the ground asks for a jump) only a jump now is chosen,
    /// or, if `mayWait` and no jump now is safe, one within a moment.
    DodgeChoice Choose(const DodgeState& s, const DodgeBody& b, bool mustJump, bool mayWait = true) const;

private:
    struct Plan {
        DodgeMove now;
        int laterStep;        // -1: no later jump
        bool laterFull;
        int secondStep = -1;  // a second later jump (-1: none), full
    };
    struct Outcome {
        bool safe;
        float firstHit;
        int jumps;            // jumps used
        bool cutNow;
        float clearance;      // the nearest any threat came (capped)
    };
    /// A path being played, step by step: where she is, what her touch does next, what has met her.
    struct Run {
        Outcome out;
        float y = 0, vy = 0;
        bool grounded = true;
        int jumps = 0;
        // The fixed steps at which a jump lifts her and at which she starts to brake (-1: none).
        int impulseAt = -1, brakeAt = -1;
        bool heldFull = false, laterFull = false;
        int laterAt = -1;
        bool secondNow = false;  // the later jump under way is the second
        bool braking = false;
        bool over = false;       // something met her: the path ends here
        uint64_t gone = 0;       // the threats cut, one bit each
    };
    static_assert(kMaxThreats <= 64, "the threats cut are kept one bit each");
    /// Where she is before each step 1..kSteps of the move now alone, and at the end.
    using Trunkline = std::array<Run, kSteps + 2>;

    Run Begin(const DodgeState& s, const DodgeBody& b, DodgeMove now) const;
    void Step(Run& r, const DodgeState& s, const DodgeBody& b, const Plan& p, float margin, int k) const;
    Outcome Simulate(const DodgeState& s, const DodgeBody& b, const Plan& p, float margin) const;
    void Trunk(const DodgeState& s, const DodgeBody& b, DodgeMove now, float margin, Trunkline& at) const;
    /// A plan played on from where the move now alone has her at its first later jump.
    Outcome Branch(const Trunkline& trunk, const DodgeState& s, const DodgeBody& b, const Plan& p, float margin) const;
    /// Threats a jump from (x, feetY) at step `k` would cut; false if more than a cut catches.
    bool Cut(const DodgeBody& b, float x, float feetY, int k, uint64_t& gone, bool& any) const;

    /// Picks out the threats whose path crosses her column within the look-ahead: the others
    /// cannot meet her or be cut, whatever she does. Where they are at every step does not depend
    /// on what she does, so it is worked out here once for all her choices, with the ones close
    /// enough to her column at each step to touch her or be cut.
    void Focus(float x, const DodgeBody& b) const;

    static constexpr int kTimes = kSteps + 1;  // steps 0..kSteps
    using PerThreat = std::array<eng::Vec2, kMaxThreats>;
    using Picked = std::array<uint8_t, kMaxThreats>;

    std::array<Threat, kMaxThreats> threats_{};
    int count_ = 0;
    // The threats Focus picked, as indices into threats_ (worked out once per question: the
    // threats and what Focus was asked about are kept to know when it is the same question).
    mutable Picked near_{};
    mutable int nearCount_ = 0;
    mutable bool focused_ = false;
    mutable float focusX_ = 0, focusHalfWidth_ = 0, focusRadius_ = 0;
    // Each threat's centre at step k, and a step after it (the cut looks at both).
    mutable std::array<PerThreat, kTimes> at_{};
    mutable std::array<PerThreat, kTimes> atNext_{};
    // At step k, the picked threats that may come within the clearance that counts of her box...
    mutable std::array<Picked, kTimes> close_{};
    mutable std::array<uint8_t, kTimes> closeCount_{};
    // ...and those in reach of a cut made then, sideways.
    mutable std::array<Picked, kTimes> inReach_{};
    mutable std::array<uint8_t, kTimes> inReachCount_{};
    // The move now alone, for each of her first moves (Choose's working space).
    mutable std::array<Trunkline, 3> trunks_{};
    std::array<Threat, kMaxThreats> last_{};
    int lastCount_ = 0;
    double lastLook_ = 0;
    std::array<float, kGroundSamples> ground_{};
    std::array<bool, kGroundSamples> pit_{};
};

}  // namespace kz
