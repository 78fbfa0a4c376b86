#pragma once
// Run-time description of a component class: its name in content, how to make one, and the
// field visitors that load it from JSON, write it back and clone it. Filled by ComponentRegistry.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Component;
class World;
struct ReadContext;
struct CloneContext;

/// The argument an animation event (or any caller by name) passes to a named operation.
struct OperationArg {
    int intValue = 0;
    float floatValue = 0;
    const char* stringValue = "";
};

struct ComponentType {
    const char* name = nullptr;  // set when the type is registered
    std::unique_ptr<Component> (*create)() = nullptr;
    void (*read)(Component&, const nlohmann::json&, ReadContext&) = nullptr;
    void (*write)(const Component&, nlohmann::json&) = nullptr;
    void (*clone)(const Component& src, Component& dst, const CloneContext&) = nullptr;
    /// True when `c` is of this type or derives from it.
    bool (*isInstance)(const Component& c) = nullptr;
    /// Calls the operation of that name, if the type declares one; false otherwise.
    bool (*invoke)(Component& c, const char* operation, const OperationArg& arg) = nullptr;
    /// The templates a component of this type will instantiate when it wakes, named on the main
    /// thread as a scene begins to load; the loading thread loads them when the scene holds such a
    /// component. Null when the type declares no `static void ScenePreload(World&, std::vector<std::string>&)`.
    void (*scenePreload)(World& world, std::vector<std::string>& templates) = nullptr;
    /// Which of FixedUpdate, Update and LateUpdate the type has its own of (kFixedUpdate ...):
    /// the world calls only those each frame.
    uint8_t frameHooks = kAllFrameHooks;
    static constexpr uint8_t kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameHooks = 7;
};

// A hook found on Component itself is the empty default; one that cannot be named is counted.
#define ENG_OWN_HOOK(T, hook)                                                          \
    [] {                                                                               \
        if constexpr (requires { &T::hook; })                                          \
            return !std::is_same_v<decltype(&T::hook), void (Component::*)()>;         \
        else                                                                           \
            return true;                                                               \
    }()

template <class T>
ComponentType& ComponentTypeOf() {
    static ComponentType type = [] {
        ComponentType t;
        if constexpr (std::is_default_constructible_v<T>) {
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        t.frameHooks = static_cast<uint8_t>((ENG_OWN_HOOK(T, FixedUpdate) ? ComponentType::kFixedUpdate : 0) |
                                            (ENG_OWN_HOOK(T, Update) ? ComponentType::kUpdate : 0) |
                                            (ENG_OWN_HOOK(T, LateUpdate) ? ComponentType::kLateUpdate : 0));
        return t;
    }();
    return type;
}

#undef ENG_OWN_HOOK

}  // namespace eng
