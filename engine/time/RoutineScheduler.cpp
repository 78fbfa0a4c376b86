#include "time/RoutineScheduler.h"

#include <cassert>

#include "time/Time.h"

namespace eng {

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds, bool (*pred)(void*), void* predCtx) {
    RoutineContext& ctx = h.promise().ctx;
    assert(ctx.scheduler && "a routine must be started through a component or a scheduler");
    ctx.scheduler->Suspend(ctx.slot, h, kind, seconds, pred, predCtx);
}
}  // namespace detail

namespace {
// Waits of game time end at the first frame whose clock has reached them; the tolerance absorbs the
// rounding of summed frame times (0.5 s at 60 fps is 30 frames, not 31).
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : slots_) {
        if (s.active && s.root) s.root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(RoutineList* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    uint32_t i;
    if (!freeSlots_.empty()) {
        i = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        i = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        // Room for every slot to be free, so that finishing routines never allocates.
        if (freeSlots_.capacity() < slots_.capacity()) freeSlots_.reserve(slots_.capacity());
    }
    Slot& s = slots_[i];
    s.root = h;
    s.leaf = h;
    s.owner = owner;
    s.kind = WaitKind::None;
    s.active = true;
    s.stopRequested = false;
    s.prevOfOwner = -1;
    s.nextOfOwner = -1;
    if (owner) {
        s.nextOfOwner = owner->head;
        if (owner->head >= 0) slots_[owner->head].prevOfOwner = static_cast<int32_t>(i);
        owner->head = static_cast<int32_t>(i);
        ++owner->count;
    }
    h.promise().ctx = {this, i};
    const RoutineHandle handle{i, s.generation};
    Resume(i);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return !h.IsNone() && h.index < slots_.size() && slots_[h.index].active &&
           slots_[h.index].generation == h.generation && !slots_[h.index].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    if (slots_[h.index].running) {
        slots_[h.index].stopRequested = true;  // ends when it next suspends
    } else {
        Finish(h.index);
    }
}

void RoutineScheduler::StopAll(RoutineList& owner) {
    // Start from the head each time: destroying a frame may stop other routines of this owner.
    for (;;) {
        int32_t i = owner.head;
        while (i >= 0 && slots_[i].stopRequested) i = slots_[i].nextOfOwner;
        if (i < 0) return;
        if (slots_[i].running) {
            slots_[i].stopRequested = true;  // ends when it next suspends
        } else {
            Finish(static_cast<uint32_t>(i));
        }
    }
}

void RoutineScheduler::Suspend(uint32_t slot, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                               bool (*pred)(void*), void* ctx) {
    Slot& s = slots_[slot];
    s.leaf = leaf;
    s.kind = kind;
    s.pred = pred;
    s.predCtx = ctx;
    switch (kind) {
        case WaitKind::Seconds:
            s.until = time_.TimeSinceStart() + seconds;
            s.stamp = time_.FrameCount();
            break;
        case WaitKind::Realtime:
            s.until = time_.UnscaledTime() + seconds;
            s.stamp = time_.FrameCount();
            break;
        case WaitKind::FixedStep:
            s.stamp = time_.FixedStepCount();
            break;
        case WaitKind::EndOfFrame:
            s.stamp = phaseSerial_;
            break;
        default:
            s.stamp = time_.FrameCount();
            break;
    }
}

void RoutineScheduler::Resume(uint32_t i) {
    slots_[i].running = true;
    slots_[i].kind = WaitKind::None;
    std::coroutine_handle<> leaf = slots_[i].leaf;
    leaf.resume();  // may start routines: slots_ can grow, so index again afterwards
    Slot& s = slots_[i];
    s.running = false;
    if (s.root.done()) {
        std::exception_ptr error = s.root.promise().error;
        Finish(i);
        if (error) std::rethrow_exception(error);
    } else if (s.stopRequested) {
        Finish(i);
    }
}

void RoutineScheduler::Finish(uint32_t i) {
    Slot& s = slots_[i];
    Routine::Handle root = s.root;
    if (s.owner) {
        if (s.prevOfOwner >= 0) slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
        else s.owner->head = s.nextOfOwner;
        if (s.nextOfOwner >= 0) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
        --s.owner->count;
    }
    s = Slot{.generation = s.generation + 1};
    freeSlots_.push_back(i);
    // Destroying the frame runs destructors of its locals, which may stop or start routines.
    root.destroy();
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
    ++phaseSerial_;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i) {
        const Slot& s = slots_[i];
        if (!s.active || s.running || s.stopRequested || s.kind == WaitKind::None) continue;
        if (ready(s)) Resume(static_cast<uint32_t>(i));
    }
}

void RoutineScheduler::ResumeFrameWaits() {
    const uint64_t frame = time_.FrameCount();
    const double now = time_.TimeSinceStart();
    const double unscaledNow = time_.UnscaledTime();
    ResumeWhere([&](const Slot& s) {
        if (s.stamp >= frame) return false;
        switch (s.kind) {
            case WaitKind::NextFrame: return true;
            case WaitKind::Seconds: return now + kTimeTolerance >= s.until;
            case WaitKind::Realtime: return unscaledNow + kTimeTolerance >= s.until;
            case WaitKind::Until: return s.pred(s.predCtx);
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeFixedStepWaits() {
    const uint64_t step = time_.FixedStepCount();
    ResumeWhere([&](const Slot& s) { return s.kind == WaitKind::FixedStep && s.stamp < step; });
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
    const uint64_t serial = phaseSerial_ + 1;  // the serial ResumeWhere is about to use
    ResumeWhere([&](const Slot& s) { return s.kind == WaitKind::EndOfFrame && s.stamp < serial; });
}

void RoutineScheduler::Trim() {
    // Slots keep their generations (stale handles must never match again); only spare capacity goes.
    slots_.shrink_to_fit();
    if (freeSlots_.capacity() > slots_.capacity()) {
        std::vector<uint32_t> kept;
        kept.reserve(slots_.capacity());  // room for every slot to be free, as Start keeps it
        kept.assign(freeSlots_.begin(), freeSlots_.end());
        freeSlots_.swap(kept);
    }
    FramePool::Trim();
}

}  // namespace eng
