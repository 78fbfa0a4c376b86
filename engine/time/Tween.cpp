#include "time/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "core/Node.h"
#include "time/Time.h"

namespace eng {

namespace {

// Summed frame times round: 1 s at 60 fps must end on frame 60, not 61 (as the routine waits do).
constexpr double kTimeTolerance = 1e-6;

TweenValue LerpValue(const TweenValue& a, const TweenValue& b, float t) {
    TweenValue r;
    for (int k = 0; k < 4; ++k) r.v[k] = Lerp(a.v[k], b.v[k], t);
    return r;
}

bool OwnerAlive(ObjectId owner) { return owner.IsNone() || ObjectTable::Lookup(owner) != nullptr; }

Vec3 ToVec3(const TweenValue& v) { return {v.v[0], v.v[1], v.v[2]}; }

}  // namespace

TweenManager::TweenManager(const Time& time) : time_(time) {
    // Room for a busy screen's tweens from the start, so play does not grow the table.
    tweens_.reserve(kInitialTweens);
    free_.reserve(kInitialTweens);
}

TweenManager::~TweenManager() = default;

// --- starting

TweenHandle TweenManager::Move(Handle<Node> node, const Vec3& to, float duration, TweenDef def) {
    if (!node) return {};
    return Custom(
        node.Id(), ToValue(to), duration, [node] { return ToValue(node->Position()); },
        [node](const TweenValue& v) { node->SetPosition(ToVec3(v)); }, std::move(def));
}

TweenHandle TweenManager::LocalMove(Handle<Node> node, const Vec3& to, float duration, TweenDef def) {
    if (!node) return {};
    return Custom(
        node.Id(), ToValue(to), duration, [node] { return ToValue(node->LocalPosition()); },
        [node](const TweenValue& v) { node->SetLocalPosition(ToVec3(v)); }, std::move(def));
}

TweenHandle TweenManager::Scale(Handle<Node> node, const Vec3& to, float duration, TweenDef def) {
    if (!node) return {};
    return Custom(
        node.Id(), ToValue(to), duration, [node] { return ToValue(node->LocalScale()); },
        [node](const TweenValue& v) { node->SetLocalScale(ToVec3(v)); }, std::move(def));
}

TweenHandle TweenManager::Value(ObjectId owner, float from, float to, float duration,
                                InplaceFunction<void(float)> apply, TweenDef def) {
    return Create(owner, TweenValue{{from, 0, 0, 0}}, TweenValue{{to, 0, 0, 0}}, duration, nullptr, nullptr,
                  std::move(apply), std::move(def));
}

TweenHandle TweenManager::Custom(ObjectId owner, const TweenValue& to, float duration,
                                 InplaceFunction<TweenValue()> read, InplaceFunction<void(const TweenValue&)> apply,
                                 TweenDef def) {
    return Create(owner, {}, to, duration, std::move(read), std::move(apply), nullptr, std::move(def));
}

TweenHandle TweenManager::Create(ObjectId owner, const TweenValue& from, const TweenValue& to, float duration,
                                 InplaceFunction<TweenValue()> read, InplaceFunction<void(const TweenValue&)> apply,
                                 InplaceFunction<void(float)> applyValue, TweenDef def) {
    if (!OwnerAlive(owner)) return {};
    uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = static_cast<uint32_t>(tweens_.size());
        tweens_.emplace_back();
        if (free_.capacity() < tweens_.capacity()) free_.reserve(tweens_.capacity());
    }
    // Generation 0 is never handed out, even after the counter's low half wraps.
    do {
        ++serial_;
    } while (static_cast<uint32_t>(serial_) == 0);

    Tween& t = tweens_[i];
    t.from = from;
    t.to = to;
    t.read = std::move(read);
    t.apply = std::move(apply);
    t.applyValue = std::move(applyValue);
    t.onComplete = std::move(def.onComplete);
    t.owner = owner;
    t.serial = serial_;
    t.delayLeft = def.delay > 0 ? def.delay : 0.0;
    t.inCycle = 0;
    t.cycle = 0;
    t.duration = duration > 0 ? duration : 0.0f;  // also NaN
    t.loops = def.loops < 0 ? -1 : std::max(def.loops, 1);
    t.ease = def.ease;
    t.loopType = def.loopType;
    t.unscaled = def.unscaled;
    t.active = true;
    t.started = false;
    t.running = false;
    t.killRequested = false;
    t.completeRequested = false;
    return {i, static_cast<uint32_t>(serial_)};
}

// --- queries and killing

bool TweenManager::Live(TweenHandle h) const {
    if (h.IsNone() || h.index >= tweens_.size()) return false;
    const Tween& t = tweens_[h.index];
    return t.active && static_cast<uint32_t>(t.serial) == h.generation && !t.killRequested;
}

bool TweenManager::IsActive(TweenHandle h) const { return Live(h) && OwnerAlive(tweens_[h.index].owner); }

size_t TweenManager::ActiveCount() const { return tweens_.size() - free_.size(); }

void TweenManager::Kill(TweenHandle h, bool complete) {
    if (!Live(h)) return;
    Tween& t = tweens_[h.index];
    if (t.running) {
        // Killed from its own read or apply: finished once that returns.
        t.killRequested = true;
        t.completeRequested = complete;
        return;
    }
    Finish(h.index, complete);
}

int TweenManager::KillAll(ObjectId owner, bool complete) {
    // Only the tweens that exist now: completion actions may start new ones for the same owner.
    const uint64_t newest = serial_;
    int killed = 0;
    for (uint32_t i = 0; i < tweens_.size(); ++i) {
        const Tween& t = tweens_[i];
        if (!t.active || t.killRequested || t.serial > newest || !(t.owner == owner)) continue;
        Kill({i, static_cast<uint32_t>(t.serial)}, complete);
        ++killed;
    }
    return killed;
}

// --- the frame

void TweenManager::Update() {
    assert(!updating_ && "TweenManager::Update is not re-entrant");
    updating_ = true;
    const uint64_t newest = serial_;
    // By index, re-reading the slot after every callback: callbacks may start tweens (the vector
    // grows) or kill them.
    for (uint32_t i = 0; i < tweens_.size(); ++i) {
        const Tween& t = tweens_[i];
        if (t.active && !t.killRequested && t.serial <= newest) Step(i);
    }
    updating_ = false;
}

void TweenManager::Step(uint32_t i) {
    {
        Tween& t = tweens_[i];
        if (!OwnerAlive(t.owner)) {
            Free(i);
            return;
        }
    }
    double dt = tweens_[i].unscaled ? time_.UnscaledDeltaTime() : time_.DeltaTime();
    if (!tweens_[i].started) {
        Tween& t = tweens_[i];
        t.delayLeft -= dt;
        if (t.delayLeft > kTimeTolerance) return;
        dt = std::max(0.0, -t.delayLeft);  // the rest of the frame goes to the tween
        t.delayLeft = 0;
        Begin(i);
        if (TakeRequest(i)) return;
    }

    Tween& t = tweens_[i];
    if (t.duration > 0) {
        t.inCycle += dt;
        if (t.inCycle + kTimeTolerance >= t.duration) {
            // A long frame can cross several short cycles.
            const double crossed = std::floor((t.inCycle + kTimeTolerance) / t.duration);
            t.cycle += static_cast<uint64_t>(crossed);
            t.inCycle = std::max(0.0, t.inCycle - crossed * t.duration);
        }
    }
    if (t.duration <= 0 || (t.loops > 0 && t.cycle >= static_cast<uint64_t>(t.loops))) {
        Finish(i, true);
        return;
    }
    const float p = static_cast<float>(t.inCycle / t.duration);
    const bool backwards = t.loopType == LoopType::Yoyo && (t.cycle & 1) != 0;
    const float e = Evaluate(t.ease, backwards ? 1.0f - p : p);
    Apply(i, LerpValue(t.from, t.to, e));
    TakeRequest(i);
}

void TweenManager::Begin(uint32_t i) {
    Tween& t = tweens_[i];
    t.started = true;
    if (!t.read) return;
    // Called from the stack: it may start tweens, which can move the slots.
    InplaceFunction<TweenValue()> read = std::move(t.read);
    t.running = true;
    const TweenValue from = read();
    Tween& after = tweens_[i];
    after.from = from;
    after.running = false;
}

void TweenManager::Apply(uint32_t i, TweenValue v) {
    // The callable runs from the stack (starting tweens can move the slots) and goes back after;
    // the slot cannot be freed meanwhile, as a kill from inside waits for `running` to clear.
    Tween& t = tweens_[i];
    t.running = true;
    if (t.applyValue) {
        InplaceFunction<void(float)> fn = std::move(t.applyValue);
        fn(v.v[0]);
        tweens_[i].applyValue = std::move(fn);
    } else if (t.apply) {
        InplaceFunction<void(const TweenValue&)> fn = std::move(t.apply);
        fn(v);
        tweens_[i].apply = std::move(fn);
    }
    tweens_[i].running = false;
}

bool TweenManager::TakeRequest(uint32_t i) {
    const Tween& t = tweens_[i];
    if (!t.killRequested) return false;
    Finish(i, t.completeRequested);
    return true;
}

void TweenManager::Finish(uint32_t i, bool complete) {
    // No end value and no completion action for a dead owner: its target is gone.
    complete = complete && OwnerAlive(tweens_[i].owner);
    InplaceFunction<void()> done;
    if (complete) {
        if (!tweens_[i].started) Begin(i);
        const Tween& t = tweens_[i];
        bool atStart = false;
        if (t.loopType == LoopType::Yoyo) {
            const uint64_t lastCycle = t.loops < 0 ? t.cycle : static_cast<uint64_t>(t.loops) - 1;
            atStart = (lastCycle & 1) != 0;
        }
        Apply(i, atStart ? t.from : t.to);
        done = std::move(tweens_[i].onComplete);
    }
    // Freed before the completion action runs: it sees the tween as over and may reuse the slot.
    Free(i);
    if (done) done();
}

void TweenManager::Free(uint32_t i) {
    Tween& t = tweens_[i];
    assert(t.active && !t.running);
    t.active = false;
    t.read.Reset();
    t.apply.Reset();
    t.applyValue.Reset();
    t.onComplete.Reset();
    free_.push_back(i);  // within capacity: see Create
}

void TweenManager::Trim() {
    // Handles stay sound without the trailing free slots: generations come from one counter, so a
    // recreated slot never repeats an old one.
    while (!tweens_.empty() && !tweens_.back().active) tweens_.pop_back();
    const size_t n = tweens_.size();
    std::erase_if(free_, [n](uint32_t i) { return i >= n; });
    // Back to the room a busy screen needs, not below it: a trim in play (a restart after a fall)
    // must not make the next tweens grow the table again.
    if (tweens_.capacity() > std::max(n, kInitialTweens)) {
        std::vector<Tween> room;
        room.reserve(std::max(n, kInitialTweens));
        for (Tween& t : tweens_) room.push_back(std::move(t));
        tweens_.swap(room);
    }
    std::vector<uint32_t> kept;
    kept.reserve(tweens_.capacity());
    kept.assign(free_.begin(), free_.end());
    free_.swap(kept);
}

}  // namespace eng
