/*
 * Turns one JSON value into a number, vector, colour or rotation for the field visitors, or stops
 * with a ContentError. The functions build on one another: rotations go through ReadVec3, and
 * vectors and array colours go through ReadFloat entry by entry. Shape is checked before entries
 * are read, and a PathScope adds the index, so a bad second entry is reported at a path ending in
 * "[1]".
 */
#include "core/FieldIO.h"

#include <cstdlib>

namespace eng::fields {

// The article is part of the text because callers append it straight after "found ".
const char* KindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

float ReadFloat(const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail(std::string("expected a number, found ") + KindOf(j));
    return j.get<float>();
}

Vec3 ReadVec3(const nlohmann::json& j, ReadContext& ctx, float defaultZ) {
    // An array of the wrong length fails here too, and its message then says "found an array".
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        ctx.Fail(std::string("expected [x, y] or [x, y, z], found ") + KindOf(j));
    // With only [x, y] given, z keeps defaultZ.
    Vec3 v{0, 0, defaultZ};
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        (i == 0 ? v.x : i == 1 ? v.y : v.z) = ReadFloat(j[i], ctx);
    }
    return v;
}

Color ReadColor(const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        // Two hex digits give 0..255, scaled to 0..1: in "#ff8000" the pairs at 1, 3 and 5 become
        // 1, 0.502 and 0.
        auto channel = [&](size_t at) { return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
        return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        ctx.Fail(std::string("expected a colour [r, g, b, a?] or \"#rrggbbaa\", found ") + KindOf(j));
    // Array channels are taken as they are, neither scaled nor clamped. With three entries alpha
    // stays at Color's default of 1.
    Color c;
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        const float f = ReadFloat(j[i], ctx);
        (i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a) = f;
    }
    return c;
}

Quat ReadRotation(const nlohmann::json& j, ReadContext& ctx) {
    // A plain 90 and [0, 0, 90] give the same rotation.
    if (j.is_number()) return Quat::FromZDegrees(j.get<float>());
    return Quat::FromEulerDegrees(ReadVec3(j, ctx, 0));
}

}  // namespace eng::fields
