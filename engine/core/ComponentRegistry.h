#pragma once
// The table of component types that content may name. Each game and engine component is added
// once, by name, in one registration table; templates look their "type" up here.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FieldIO.h"

namespace eng {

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
        auto [it, inserted] = byName_.emplace(name, &t);
        if (!inserted && it->second != &t) throw std::logic_error(std::string("two component types named ") + name);
    }

    const ComponentType* Find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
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
};

}  // namespace eng
