#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink(Handle<Node> n) {
//       for (;;) { n->SetActive(!n->ActiveSelf()); co_await WaitSeconds(0.5f); }
//   }
//
// A routine runs synchronously up to its first wait when started. Waits resume at their phase of a
// later frame: NextFrame, WaitSeconds (game time: frozen while the time scale is 0), WaitRealtime
// (unscaled time) and WaitUntil after Update; WaitFixedStep after the next fixed step; WaitEndOfFrame
// at the end of this frame. `co_await OtherRoutine()` runs a sub-routine to its end.
// Coroutine frames come from FramePool, so starting and resuming routines in steady play allocates
// nothing. Arguments are copied into the frame: take them by value.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "time/FramePool.h"

namespace eng {

class RoutineScheduler;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, Until, FixedStep, EndOfFrame };

/// Which scheduler slot a running coroutine chain belongs to.
struct RoutineContext {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineContext ctx;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        static void* operator new(size_t n) { return FramePool::Allocate(n); }
        static void operator delete(void* p, size_t n) noexcept { FramePool::Free(p, n); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(h_); }
    /// Hands the coroutine frame over (to the scheduler).
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine from another runs it as a sub-routine of the same chain.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        h_.promise().ctx = parent.promise().ctx;
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Stops its routine when a routine is stopped by handle, or says whether it still runs.
struct RoutineHandle {
    uint32_t index = 0xFFFFFFFFu;
    uint32_t generation = 0;
    bool IsNone() const { return index == 0xFFFFFFFFu; }
};

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double seconds, bool (*pred)(void*), void* predCtx);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, WaitKind::NextFrame, 0, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled).
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, WaitKind::Seconds, seconds, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of unscaled time: runs on while the game is paused.
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, WaitKind::Realtime, seconds, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

/// Waits until `pred()` is true, tested once per frame after Update (first in the next frame).
template <class Pred>
struct WaitUntil {
    explicit WaitUntil(Pred p) : pred(std::move(p)) {}
    Pred pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::SuspendRoutine(h, WaitKind::Until, 0, [](void* self) -> bool { return static_cast<WaitUntil*>(self)->pred(); }, this);
    }
    void await_resume() const noexcept {}
};

struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, WaitKind::FixedStep, 0, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendRoutine(h, WaitKind::EndOfFrame, 0, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

}  // namespace eng
