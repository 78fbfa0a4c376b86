/*
 * Keeps a callable's bytes in a fixed buffer beside a pointer to a table of functions that know
 * its real type. Construction fills both, and calling, copying and destroying then go through the
 * table. A null table pointer means empty, and the buffer holds no object in that state.
 */
#pragma once
// A callable stored inside the object itself: never touches the heap. A callable that does not fit
// is a compile error, so no allocation hides behind a tween's completion action or a setter.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

// On a platform with 8-byte pointers, the default 48 bytes hold a lambda capturing six of them.
template <class Signature, size_t Capacity = 48>
class InplaceFunction;

template <class R, class... Args, size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, InplaceFunction> && std::is_invocable_r_v<R, F&, Args...>)
    InplaceFunction(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity, "callable too large for InplaceFunction: capture less");
        static_assert(alignof(Fn) <= alignof(std::max_align_t));
        // Copying is required even of callables that are only moved, because moves are done by
        // copying; a lambda that captures a std::unique_ptr is refused.
        static_assert(std::is_copy_constructible_v<Fn>);
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
        ops_ = &OpsFor<Fn>;
    }

    InplaceFunction(const InplaceFunction& o) {
        if (o.ops_) {
            o.ops_->copy(storage_, o.storage_);
            // Set only after the copy has succeeded, so that ops_ never claims an object that was
            // not built.
            ops_ = o.ops_;
        }
    }
    InplaceFunction& operator=(const InplaceFunction& o) {
        if (this != &o) {
            // The old callable is destroyed first, so if the copy throws, this function is left
            // empty.
            Reset();
            if (o.ops_) {
                o.ops_->copy(storage_, o.storage_);
                ops_ = o.ops_;
            }
        }
        return *this;
    }
    // Copies, then empties the source. Being noexcept, it ends the program if the callable's copy
    // throws.
    InplaceFunction(InplaceFunction&& o) noexcept : InplaceFunction(static_cast<const InplaceFunction&>(o)) { o.Reset(); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        *this = static_cast<const InplaceFunction&>(o);
        o.Reset();
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    void Reset() {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }
    explicit operator bool() const { return ops_ != nullptr; }
    // Must not be called while empty, as ops_ is then null; test with operator bool first.
    R operator()(Args... args) const { return ops_->invoke(storage_, std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*invoke)(const void*, Args&&...);
        void (*copy)(void*, const void*);
        void (*destroy)(void*);
    };
    template <class Fn>
    static constexpr Ops OpsFor{
        [](const void* s, Args&&... a) -> R {
            // The call operator is const, yet the callable runs as non-const, so a mutable lambda
            // keeps its changes between calls.
            return (*const_cast<Fn*>(static_cast<const Fn*>(s)))(std::forward<Args>(a)...);
        },
        [](void* d, const void* s) { ::new (d) Fn(*static_cast<const Fn*>(s)); },
        [](void* s) { static_cast<Fn*>(s)->~Fn(); }};

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace eng
