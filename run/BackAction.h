#pragma once
// What the back key does now: an action and the name the trace gives it. Assigning a bare action
// (or nothing) leaves it unnamed.
#include <functional>
#include <string>
#include <utility>

namespace kz {

class BackAction {
public:
    BackAction() = default;
    BackAction(std::nullptr_t) {}
    template <class F>
        requires std::is_constructible_v<std::function<void()>, F>
    BackAction(F f) : run_(std::move(f)) {}
    BackAction(std::string name, std::function<void()> f) : name_(std::move(name)), run_(std::move(f)) {}

    explicit operator bool() const { return static_cast<bool>(run_); }
    void operator()() const {
        if (run_) run_();
    }
    /// Its name for the trace ("none" when empty, "set" when no name was given).
    const char* Name() const { return !run_ ? "none" : name_.empty() ? "set" : name_.c_str(); }

private:
    std::string name_;
    std::function<void()> run_;
};

}  // namespace kz
