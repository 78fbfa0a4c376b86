#pragma once
// Runs timed routines: keeps each started coroutine chain in a slot, resumes it at the phase its
// current wait names, and destroys it when it ends or is stopped (by handle, or with its owner).
#include <cstdint>
#include <vector>

#include "time/Routine.h"

namespace eng {

class Time;

/// The routines one owner (a component) has started, linked through the scheduler's slots.
struct RoutineList {
    int32_t head = -1;
    int32_t count = 0;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts `r` and runs it to its first wait. `owner` (may be null) must outlive the routine or
    /// call StopAll first. Returns an empty handle when the routine ended at once.
    RoutineHandle Start(RoutineList* owner, Routine r);
    void Stop(RoutineHandle h);
    void StopAll(RoutineList& owner);
    bool IsRunning(RoutineHandle h) const;
    size_t ActiveCount() const { return slots_.size() - freeSlots_.size(); }

    void ResumeFrameWaits();
    void ResumeFixedStepWaits();
    void ResumeEndOfFrameWaits();

    /// Drops spare capacity and parked coroutine frames ("collect garbage").
    void Trim();

    // Called by the awaiters through detail::SuspendRoutine.
    void Suspend(uint32_t slot, std::coroutine_handle<> leaf, WaitKind kind, double seconds, bool (*pred)(void*), void* ctx);

private:
    struct Slot {
        Routine::Handle root;
        std::coroutine_handle<> leaf;
        RoutineList* owner = nullptr;
        int32_t prevOfOwner = -1;
        int32_t nextOfOwner = -1;
        uint32_t generation = 1;
        WaitKind kind = WaitKind::None;
        bool active = false;
        bool running = false;
        bool stopRequested = false;
        double until = 0;
        uint64_t stamp = 0;  // frame, fixed step or phase at suspension, by kind
        bool (*pred)(void*) = nullptr;
        void* predCtx = nullptr;
    };

    void Resume(uint32_t i);
    void Finish(uint32_t i);
    template <class Ready>
    void ResumeWhere(Ready ready);

    const Time& time_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint64_t phaseSerial_ = 1;
};

}  // namespace eng
