#pragma once
// The table of component types that content may name. Each game and engine component is added
// once, by name, in one registration table; templates look their "type" up here.
//
// A type may also declare operations that content can call by name (animation events):
//   template <class O> void Operations(O& o) { o("AttackStart", &Blade::AttackStart); }
// with member functions taking nothing, an int, a float or a const char*.
//
// A type whose component instantiates templates when it wakes, chosen from state only the main
// thread may read, can name them ahead so that a scene load parses them (and rasterises their
// art) on the loading thread rather than at activation:
//   static void ScenePreload(World& world, std::vector<std::string>& templates);
#include <map>
#include <string_view>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/FieldIO.h"

namespace eng {

template <class T>
struct OperationProbe {
    template <class F>
    void operator()(const char*, F) {}
};

template <class T>
struct OperationCaller {
    T& self;
    const char* op;
    const OperationArg& arg;
    bool found = false;
    template <class R>
    void operator()(const char* name, R (T::*fn)()) {
        if (!Match(name)) return;
        (self.*fn)();
    }
    template <class R, class A>
    void operator()(const char* name, R (T::*fn)(A)) {
        if (!Match(name)) return;
        using Arg = std::decay_t<A>;
        if constexpr (std::is_same_v<Arg, int>) (self.*fn)(arg.intValue);
        else if constexpr (std::is_same_v<Arg, float>) (self.*fn)(arg.floatValue);
        else if constexpr (std::is_same_v<Arg, const char*>) (self.*fn)(arg.stringValue);
        else static_assert(sizeof(Arg) == 0, "operations take nothing, an int, a float or a const char*");
    }
    bool Match(const char* name) {
        if (found || std::string_view(name) != op) return false;
        found = true;
        return true;
    }
};

/// Calls `operation` on every component of `node` that declares it; returns how many did.
int InvokeOperation(Node& node, const char* operation, const OperationArg& arg = {});

class ComponentRegistry {
public:
    template <class T>
    void Add(const char* name) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(std::is_default_constructible_v<T>, "content-made components need a default constructor");
        ComponentType& t = ComponentTypeOf<T>();
        if (t.name && std::string(t.name) != name)
            throw std::logic_error(std::string("component registered under two names: ") + t.name + ", " + name);
        t.name = name;
        t.read = [](Component& c, const nlohmann::json& j, ReadContext& ctx) {
            fields::Reader r(j, ctx);
            if constexpr (fields::HasFields<T>) static_cast<T&>(c).Fields(r);
            r.RejectUnknown({"type", "enabled"}, name_of<T>());
        };
        t.write = [](const Component& c, nlohmann::json& out) {
            if constexpr (fields::HasFields<T>) {
                fields::Writer w(out);
                const_cast<T&>(static_cast<const T&>(c)).Fields(w);
            }
        };
        t.clone = [](const Component& src, Component& dst, const CloneContext& ctx) {
            if constexpr (fields::HasFields<T>) fields::CloneRecord(static_cast<T&>(dst), static_cast<const T&>(src), ctx);
        };
        if constexpr (requires(OperationProbe<T>& p) { T::Operations(p); } ||
                      requires(T& x, OperationProbe<T>& p) { x.Operations(p); }) {
            t.invoke = [](Component& c, const char* op, const OperationArg& arg) {
                OperationCaller<T> call{static_cast<T&>(c), op, arg};
                static_cast<T&>(c).Operations(call);
                return call.found;
            };
        }
        if constexpr (requires(World& w, std::vector<std::string>& out) { T::ScenePreload(w, out); }) {
            t.scenePreload = &T::ScenePreload;
        }
        auto [it, inserted] = byName_.emplace(name, &t);
        if (!inserted && it->second != &t) throw std::logic_error(std::string("two component types named ") + name);
        if (inserted && t.scenePreload) preloading_.push_back(&t);
    }

    const ComponentType* Find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    /// The types that name templates to load ahead with their scene.
    const std::vector<const ComponentType*>& PreloadingTypes() const { return preloading_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [n, t] : byName_) out.push_back(n);
        return out;
    }

private:
    template <class T>
    static const char* name_of() {
        return ComponentTypeOf<T>().name;
    }
    std::map<std::string, const ComponentType*> byName_;
    std::vector<const ComponentType*> preloading_;
};

}  // namespace eng
