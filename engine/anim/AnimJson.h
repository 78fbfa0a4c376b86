#pragma once
// Private to engine/anim: small readers for the controller and clip files, on top of the field
// visitors, so every error carries the file and the JSON path.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/FieldIO.h"

namespace eng::animjson {

inline void ExpectObject(const nlohmann::json& j, ReadContext& ctx, const char* what) {
    if (!j.is_object()) ctx.Fail(std::string("expected ") + what + " (an object), found " + fields::KindOf(j));
}

/// Every key must be one of `keys`: a typo is a content error, not a silent default.
inline void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> keys, ReadContext& ctx,
                      const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (std::string_view k : keys) known = known || it.key() == k;
        if (!known) {
            fields::PathScope s(ctx, "." + it.key());
            ctx.Fail(std::string("unknown key of ") + what);
        }
    }
}

template <class T>
bool Optional(const nlohmann::json& j, const char* key, T& out, ReadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    fields::PathScope s(ctx, std::string(".") + key);
    fields::Read(*it, out, ctx);
    return true;
}

template <class T>
void Required(const nlohmann::json& j, const char* key, T& out, ReadContext& ctx, const char* what) {
    if (!Optional(j, key, out, ctx)) ctx.Fail(std::string(what) + " needs \"" + key + "\"");
}

/// Calls `f(element)` for each entry of the array at `key` (if present), with its path in scope.
template <class F>
void ForEach(const nlohmann::json& j, const char* key, ReadContext& ctx, F&& f) {
    auto it = j.find(key);
    if (it == j.end()) return;
    fields::PathScope s(ctx, std::string(".") + key);
    if (!it->is_array()) ctx.Fail(std::string("expected an array, found ") + fields::KindOf(*it));
    for (size_t i = 0; i < it->size(); ++i) {
        fields::PathScope si(ctx, "[" + std::to_string(i) + "]");
        f((*it)[i]);
    }
}

/// Fails at `key` of the current object.
[[noreturn]] inline void FailAt(ReadContext& ctx, const char* key, const std::string& what) {
    fields::PathScope s(ctx, std::string(".") + key);
    ctx.Fail(what);
}

}  // namespace eng::animjson
