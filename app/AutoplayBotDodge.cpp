#include "app/AutoplayBotDodge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "enemies/TekiTamaScript.h"
#include "player/KillsPlayerOnTouch.h"

namespace kz {

namespace {

// What she sees of the play area: from a little behind her to past the right edge, floor to ceiling.
constexpr eng::Vec2 kSightCentre{5, 1};
constexpr float kSightRadius = 17;
// Her hit box grows by this in the look-ahead: the world does not move exactly as foreseen.
constexpr float kMargin = 0.12f;
// How far inside her mikiri circle a threat must be for the dodge to count on cutting it.
constexpr float kCutSlack = 0.05f;
// A clearance above this counts the same: far is far.
constexpr float kEnoughClearance = 0.4f;
// A jump pressed now lifts her at the next fixed step (the touch is read before it);
// letting go brakes her from that step too.
constexpr int kPressDelay = 1;
// A short tap is let go two frames after the press: she brakes from about the fourth step.
constexpr int kShortHold = 2;
// The steps from now at which a later jump is tried.
constexpr std::array<int, 7> kLaterSteps{3, 6, 10, 15, 20, 27, 35};
// The least steps between two later jumps tried together.
constexpr int kSecondGap = 4;
// How many steps the ground's jump may be put off.
constexpr int kGroundWait = 6;
// A step up higher than this is a wall (the ground's jumps see to those), not a place to land.
constexpr float kStepUp = 0.35f;
constexpr float kPitBelow = -50;

}  // namespace

eng::Vec2 DodgePlanner::Threat::At(float t) const {
    if (!zigzag || t <= flipIn) return {center.x + velocity.x * t, center.y + velocity.y * t};
    eng::Vec2 p{center.x + velocity.x * flipIn, center.y + velocity.y * flipIn};
    float left = t - flipIn;
    bool first = false;  // the leg after the flip goes the other way
    while (left > 0) {
        const float d = std::min(left, leg);
        const eng::Vec2& v = first ? velocity : other;
        p.x += v.x * d;
        p.y += v.y * d;
        left -= d;
        first = !first;
    }
    return p;
}

void DodgePlanner::Reset() {
    count_ = lastCount_ = 0;
    focused_ = false;
}

void DodgePlanner::Add(const Threat& t) {
    if (count_ < kMaxThreats) threats_[static_cast<size_t>(count_++)] = t;
    focused_ = false;
}

void DodgePlanner::Gather(const eng::PhysicsWorld& physics, uint32_t mask, eng::Vec2 her, double now, float scroll) {
    const float dt = static_cast<float>(now - lastLook_);
    lastLook_ = now;
    last_ = threats_;
    lastCount_ = count_;
    count_ = 0;
    focused_ = false;
    std::array<eng::Handle<eng::Component>, kMaxThreats> found{};
    const int n = physics.OverlapCircle({her.x + kSightCentre.x, her.y + kSightCentre.y}, kSightRadius, mask, found);
    for (int i = 0; i < n; ++i) {
        const auto* col = dynamic_cast<const eng::Collider*>(found[static_cast<size_t>(i)].Get());
        if (!col) continue;
        const eng::Node& node = col->GetNode();
        // A bullet still held without its sting, or a hazard already spent, cannot hurt her.
        const auto* tama = node.GetComponent<TekiTamaScript>();
        if (tama && !tama->ColliderOnFlg) continue;
        if (const auto* hazard = node.GetComponent<KillsPlayerOnTouch>(); hazard && hazard->ColliderOnFlg) continue;
        const eng::Bounds b = col->WorldBounds();
        Threat t{.id = col->Id(), .center = {b.center.x, b.center.y}, .half = {b.extents.x, b.extents.y}, .velocity = {-scroll, 0}};
        bool seen = false;
        for (int k = 0; k < lastCount_ && !seen; ++k) {
            const Threat& was = last_[static_cast<size_t>(k)];
            if (!(was.id == t.id)) continue;
            seen = true;
            // Some things move in the physics' steps, some every frame: a frame without a step
            // leaves the first kind where they were, still on their way.
            const eng::Vec2 moved{t.center.x - was.center.x, t.center.y - was.center.y};
            if (moved.x == 0 && moved.y == 0) t.velocity = was.velocity;
            else if (dt > 0 && dt < 0.2f) t.velocity = {moved.x / dt, moved.y / dt};
        }
        if (tama && tama->TamaDousa == EN_TAMADOUSA::NON && (!seen || tama->GizaGizaFlg)) {
            const eng::Vec2 up{tama->Speed_vec.x * tama->Speed, tama->Speed_vec.y * tama->Speed};
            const eng::Vec2 down{tama->Speed_DownVec.x * tama->Speed, tama->Speed_DownVec.y * tama->Speed};
            t.velocity = tama->GizaGizaFlg && !tama->UpFlg ? down : up;
            if (tama->GizaGizaFlg) {
                t.zigzag = true;
                t.other = tama->UpFlg ? down : up;
                t.flipIn = std::max(0.0f, tama->YTimeCt);
                t.leg = TekiTamaScript::kZigzag;
            }
        }
        Add(t);
    }
}

bool DodgePlanner::Cut(const DodgeBody& b, float x, float feetY, int k, uint64_t& gone, bool& any) const {
    const float cx = x, cy = feetY + b.height / 2 - b.mikiriDrop;
    const auto step = static_cast<size_t>(k);
    const Picked& reachable = inReach_[step];
    const int reachableCount = inReachCount_[step];
    int caught = 0;
    uint64_t in = 0;
    for (int n = 0; n < reachableCount; ++n) {
        const auto u = static_cast<size_t>(reachable[static_cast<size_t>(n)]);
        const uint64_t bit = uint64_t{1} << u;
        if (gone & bit) continue;
        const Threat& th = threats_[u];
        // Counted on only if it is well inside, now and a step on (the cut comes with the next
        // step, and what it sees may have moved): within the circle by the round body inside its box.
        const float reach = b.mikiriRadius - kCutSlack + std::min(th.half.x, th.half.y);
        bool inside = true;
        for (const eng::Vec2& at : {at_[step][u], atNext_[step][u]})
            inside = inside && (at.x - cx) * (at.x - cx) + (at.y - cy) * (at.y - cy) <= reach * reach;
        if (inside) {
            in |= bit;
            ++caught;
        }
    }
    any = caught > 0;
    // More than a cut catches: which ones go is a matter of chance; count on none.
    if (caught > b.mikiriMax) return false;
    gone |= in;
    return true;
}

DodgePlanner::Run DodgePlanner::Begin(const DodgeState& s, const DodgeBody& b, DodgeMove now) const {
    Run r{.out = {.safe = true, .firstHit = 99, .jumps = 0, .cutNow = false, .clearance = kEnoughClearance},
          .y = s.y, .vy = s.vy, .grounded = s.grounded, .jumps = s.jumpsLeft};
    r.heldFull = s.holding && !s.shortTap;
    if (s.holding && s.shortTap) r.brakeAt = kPressDelay;
    if (now == DodgeMove::Release && s.holding) {
        r.brakeAt = kPressDelay;
        r.heldFull = false;
    } else if ((now == DodgeMove::JumpFull || now == DodgeMove::JumpShort) && !s.holding && r.jumps > 0 && r.y <= b.jumpCeiling) {
        r.impulseAt = kPressDelay;
        r.laterFull = now == DodgeMove::JumpFull;
        --r.jumps;
        ++r.out.jumps;
    }
    // Let go of and still rising: the brake works every step until she stops.
    r.braking = !s.holding && s.vy > 0;
    return r;
}

[[gnu::always_inline]] inline void DodgePlanner::Step(Run& r, const DodgeState& s, const DodgeBody& b, const Plan& p, float margin, int k) const {
    Outcome& out = r.out;
    const float t = static_cast<float>(k) * kStep;
    const auto jumpable = [&] { return r.jumps > 0 && r.y <= b.jumpCeiling; };
    const auto end = [&] {
        out.safe = false;
        out.firstHit = std::min(out.firstHit, t);
        r.over = true;
    };
    if ((k == p.laterStep || (k == p.secondStep && r.laterAt >= 0 && r.laterAt < k)) && r.impulseAt < k && jumpable()) {
        r.secondNow = k == p.secondStep;
        r.laterAt = k + kPressDelay;
        --r.jumps;
        ++out.jumps;
    }
    const bool lifting = k == r.impulseAt || k == r.laterAt;
    if (lifting) {
        bool any = false;
        Cut(b, s.x, r.y, k - 1, r.gone, any);
        if (k == r.impulseAt) out.cutNow = any;
        const bool full = k == r.impulseAt ? r.laterFull : r.secondNow || p.laterFull;
        r.heldFull = full;
        r.braking = false;
        r.brakeAt = full ? -1 : k + kShortHold;
        r.vy = b.jumpSpeed;
        r.grounded = false;
    } else if ((k == r.impulseAt - 1 || k == r.laterAt - 1)) {
        // The touch is read: every jump starts from rest.
        r.vy = 0;
    }
    if (k == r.brakeAt) r.braking = true;
    if (r.heldFull && r.y > b.holdCeiling && r.brakeAt < 0) r.brakeAt = k + kPressDelay;
    if (r.braking && r.vy > 0) r.vy = std::max(r.vy - b.releaseBrake * kStep, 0.0f);
    const auto sample = static_cast<size_t>(std::min(kGroundSamples - 1, static_cast<int>(t * 10)));
    const float g = ground_[sample];
    // Falling over a pit with no jump left to climb out: as good as a heart lost.
    if (!r.grounded && r.vy < 0 && r.jumps == 0 && pit_[sample] && p.now != DodgeMove::Stay) return end();
    if (!r.grounded) {
        r.vy -= b.gravity * kStep;
        r.y += r.vy * kStep;
        if (r.vy <= 0 && g > kPitBelow && r.y <= g && r.y >= g - kStepUp - 0.5f) {
            r.y = g;
            r.vy = 0;
            r.grounded = true;
            r.jumps = s.maxJumps;
        }
    } else if (g > kPitBelow && std::fabs(g - r.y) > 0.01f) {
        if (g < r.y) r.grounded = false;               // off a step down: she falls
        else if (g - r.y <= kStepUp) r.y = g;          // up a small step
    }
    // Out over the top of the play area is a heart lost.
    if (r.y > b.top - 0.2f) return end();
    if (t < s.invincible) return;
    const float my = r.y + b.height / 2, hw = b.halfWidth + margin, hh = b.height / 2 + margin;
    const auto step = static_cast<size_t>(k);
    const Picked& close = close_[step];
    for (int n = 0; n < closeCount_[step]; ++n) {
        const auto u = static_cast<size_t>(close[static_cast<size_t>(n)]);
        if (r.gone & (uint64_t{1} << u)) continue;
        const Threat& th = threats_[u];
        const eng::Vec2& at = at_[step][u];
        const float gx = std::fabs(at.x - s.x) - th.half.x - hw;
        const float gy = std::fabs(at.y - my) - th.half.y - hh;
        const float gap = std::max(gx, gy);
        if (gap < 0) {
            out.safe = false;
            out.firstHit = t;
            r.over = true;
            return;
        }
        out.clearance = std::min(out.clearance, gap);
    }
}

DodgePlanner::Outcome DodgePlanner::Simulate(const DodgeState& s, const DodgeBody& b, const Plan& p, float margin) const {
    Run r = Begin(s, b, p.now);
    for (int k = 1; k <= kSteps && !r.over; ++k) Step(r, s, b, p, margin, k);
    return r.out;
}

void DodgePlanner::Trunk(const DodgeState& s, const DodgeBody& b, DodgeMove now, float margin, Trunkline& at) const {
    const Plan p{now, -1, false};
    at[1] = Begin(s, b, now);
    for (int k = 1; k <= kSteps; ++k) {
        Run& r = at[static_cast<size_t>(k + 1)];
        r = at[static_cast<size_t>(k)];
        if (!r.over) Step(r, s, b, p, margin, k);
    }
}

DodgePlanner::Outcome DodgePlanner::Branch(const Trunkline& trunk, const DodgeState& s, const DodgeBody& b, const Plan& p,
                                           float margin) const {
    // Up to the step of its first later jump a plan goes as the move now alone does.
    const int from = p.laterStep < 0 ? kSteps + 1 : p.laterStep;
    Run r = trunk[static_cast<size_t>(from)];
    for (int k = from; k <= kSteps && !r.over; ++k) Step(r, s, b, p, margin, k);
    return r.out;
}

void DodgePlanner::Focus(float x, const DodgeBody& b) const {
    if (focused_ && focusX_ == x && focusHalfWidth_ == b.halfWidth && focusRadius_ == b.mikiriRadius) return;
    focused_ = true;
    focusX_ = x;
    focusHalfWidth_ = b.halfWidth;
    focusRadius_ = b.mikiriRadius;
    nearCount_ = 0;
    const float horizon = static_cast<float>(kSteps + 1) * kStep;
    for (int i = 0; i < count_; ++i) {
        const Threat& th = threats_[static_cast<size_t>(i)];
        const float vx = std::max(std::fabs(th.velocity.x), th.zigzag ? std::fabs(th.other.x) : 0.0f);
        const float reach = th.half.x + std::max(b.halfWidth + kMargin, b.mikiriRadius) + 0.1f;
        // Where it can be over the look-ahead, against her column.
        if (th.center.x - vx * horizon <= x + reach && th.center.x + vx * horizon >= x - reach)
            near_[static_cast<size_t>(nearCount_++)] = static_cast<uint8_t>(i);
    }
    // The widest box the look-ahead tries her with: a threat at least the clearance that counts
    // away sideways from it cannot touch her then, nor narrow her berth.
    const float widest = b.halfWidth + kMargin;
    for (int k = 0; k < kTimes; ++k) {
        const auto step = static_cast<size_t>(k);
        const float t = static_cast<float>(k) * kStep;
        closeCount_[step] = inReachCount_[step] = 0;
        for (int n = 0; n < nearCount_; ++n) {
            const auto u = static_cast<size_t>(near_[static_cast<size_t>(n)]);
            const Threat& th = threats_[u];
            const eng::Vec2 at = th.At(t), next = th.At(t + kStep);
            at_[step][u] = at;
            atNext_[step][u] = next;
            if (std::fabs(at.x - x) - th.half.x - widest < kEnoughClearance) close_[step][closeCount_[step]++] = static_cast<uint8_t>(u);
            // A cut counts on what is inside its circle now and a step on: sideways inside first.
            const float reach = b.mikiriRadius - kCutSlack + std::min(th.half.x, th.half.y);
            if ((at.x - x) * (at.x - x) <= reach * reach && (next.x - x) * (next.x - x) <= reach * reach)
                inReach_[step][inReachCount_[step]++] = static_cast<uint8_t>(u);
        }
    }
}

bool DodgePlanner::StaySafe(const DodgeState& s, const DodgeBody& b) const {
    Focus(s.x, b);
    if (nearCount_ == 0) return true;
    return Simulate(s, b, {DodgeMove::Stay, -1, false}, kMargin).safe;
}

DodgeChoice DodgePlanner::Choose(const DodgeState& s, const DodgeBody& b, bool mustJump, bool mayWait) const {
    Focus(s.x, b);
    std::array<DodgeMove, 3> firsts{};
    int nFirsts = 0;
    const auto add = [&](DodgeMove m) { firsts[static_cast<size_t>(nFirsts++)] = m; };
    const bool canJump = !s.holding && s.jumpsLeft > 0 && s.y <= b.jumpCeiling;
    if (s.holding) {
        add(DodgeMove::Stay);
        add(DodgeMove::Release);
    } else {
        add(DodgeMove::Stay);
        if (canJump) {
            add(DodgeMove::JumpFull);
            add(DodgeMove::JumpShort);
        }
    }
    // With a berth first; when nothing clears with one, what clears at all; then with every step
    // for the later jump, not just a few; last, with two later jumps.
    DodgeChoice best{.now = firsts[0], .safe = false, .cuts = false, .firstHit = -1};
    float bestScore = 1e9f;
    const Trunkline* current = nullptr;
    // The least any safe plan starting with `now` can score: a jump now is one jump at least, and
    // no berth counts for more than the clearance that counts. A first move that cannot beat the
    // best safe plan found need not be played.
    const auto least = [&](DodgeMove now) {
        const bool jumpNow = now == DodgeMove::JumpFull || now == DodgeMove::JumpShort;
        float score = (jumpNow ? 3.0f : 0.0f) - 4.0f * kEnoughClearance - 0.01f;
        if (now != DodgeMove::Stay) score += 0.5f;
        if (mustJump && now == DodgeMove::Stay) score += 100;
        if (mustJump && now == DodgeMove::JumpShort) score += 50;
        return score;
    };
    const auto hopeless = [&](DodgeMove now) { return best.safe && least(now) >= bestScore; };
    const auto consider = [&](const Plan& p, float margin) {
        const Trunkline& trunk = *current;
        // The ground's jump may wait a moment for a threat to pass, no more.
        const bool putOff = mustJump && p.now == DodgeMove::Stay;
        if (putOff && (!mayWait || p.laterStep < 0 || p.laterStep > kGroundWait)) return;
        if (hopeless(p.now)) return;
        const Outcome o = Branch(trunk, s, b, p, margin);
        if (o.safe) {
            // Fewer jumps spent, a wide berth, and the move put off while it can be.
            float score = 3.0f * static_cast<float>(o.jumps) - 4.0f * o.clearance;
            if (p.now != DodgeMove::Stay) score += 0.5f;
            if (putOff) score += 100;  // only when no jump now is safe
            // A pit or a wall wants a full jump; a short one only if the full one meets something.
            if (mustJump && p.now == DodgeMove::JumpShort) score += 50;
            if (o.jumps >= s.jumpsLeft && !s.grounded) score += 2;  // none left for what comes next
            if (!best.safe || score < bestScore) {
                best = {.now = p.now, .safe = true, .cuts = o.cutNow, .firstHit = 99, .jumpsLater = p.laterStep >= 0};
                bestScore = score;
            }
        } else if (!best.safe && (o.firstHit > best.firstHit || (o.cutNow && !best.cuts && o.firstHit >= best.firstHit))) {
            best = {.now = p.now, .safe = false, .cuts = o.cutNow, .firstHit = o.firstHit, .jumpsLater = p.laterStep >= 0};
        }
    };
    for (int pass = 0; pass < 4 && !best.safe; ++pass) {
        const float margin = pass == 0 ? kMargin : 0.0f;
        for (int f = 0; f < nFirsts; ++f) {
            const DodgeMove now = firsts[static_cast<size_t>(f)];
            if (hopeless(now)) continue;  // a safe plan is found: this pass is the last
            // Every pass after the first plays with the same margin: the move now is played once for them.
            if (pass < 2) Trunk(s, b, now, margin, trunks_[static_cast<size_t>(f)]);
            current = &trunks_[static_cast<size_t>(f)];
            if (pass < 2) {
                consider({now, -1, false}, margin);
                for (const int later : kLaterSteps)
                    for (const bool full : {true, false}) consider({now, later, full}, margin);
            } else if (pass == 2) {
                for (int later = 1; later < kSteps; ++later)
                    for (const bool full : {true, false}) consider({now, later, full}, margin);
            } else {
                for (int later = 1; later < kSteps - kSecondGap; ++later)
                    for (int second = later + kSecondGap; second < kSteps; second += kSecondGap)
                        for (const bool full : {true, false}) consider({now, later, full, second}, margin);
            }
        }
    }
    return best;
}

}  // namespace kz
