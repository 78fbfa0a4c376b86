/*
 * Provides plain value types whose operators return new values. Angles enter and leave in degrees,
 * while Quat stores half-angle sines and cosines and relies on unit length in its inverse,
 * rotation and angle formulas. Bounds keeps half-sizes, which lets an overlap test compare centre
 * distances with sums of extents.
 */
#pragma once
// Small value types of the engine: vectors, a quaternion for rotations, colours, helpers.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison of floats, with no tolerance.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected, with z as 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

/// RGBA colour, each channel 0..1.
struct Color {
    // Opaque white by default; ReadColor relies on this alpha when an array gives only three
    // channels.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
};

/// Unit quaternion. 2D code uses only the z-angle helpers.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;

    static Quat FromZDegrees(float deg) {
        // Dividing by 360 and not 180 gives half the angle in radians. For 90 degrees it is pi/4,
        // so z and w are both about 0.707.
        const float half = deg * std::numbers::pi_v<float> / 360.0f;
        return {0, 0, std::sin(half), std::cos(half)};
    }
    static Quat FromEulerDegrees(const Vec3& e);
    /// The rotation's angle about z in degrees, in (-180, 180].
    float ZDegrees() const {
        // For that same quaternion siny is 1 and cosy is 0, which gives 90 again. A turn of 270
        // comes back as -90.
        const float siny = 2.0f * (w * z + x * y);
        const float cosy = 1.0f - 2.0f * (y * y + z * z);
        return std::atan2(siny, cosy) * 180.0f / std::numbers::pi_v<float>;
    }
    // The right-hand rotation is applied first: (a * b).Rotate(v) equals a.Rotate(b.Rotate(v)), so
    // the order matters.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Flipping the vector part inverts the rotation only at unit length; no division by the
    // squared length is done.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Vec3 Rotate(const Vec3& v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        const Vec3 q{x, y, z};
        const Vec3 t = Cross(q, v) * 2.0f;
        return v + t * w + Cross(q, t);
    }

private:
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
};

inline Quat Quat::FromEulerDegrees(const Vec3& e) {
    // Converts degrees to half-angle radians, as in FromZDegrees. With x and y at 0 the result
    // reduces to the same {0, 0, sin, cos}.
    const float k = std::numbers::pi_v<float> / 360.0f;
    const float cx = std::cos(e.x * k), sx = std::sin(e.x * k);
    const float cy = std::cos(e.y * k), sy = std::sin(e.y * k);
    const float cz = std::cos(e.z * k), sz = std::sin(e.z * k);
    // Applied z, then x, then y (the usual order of 2D/3D editors).
    return {cx * sy * sz + sx * cy * cz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

/// An axis-aligned box by its centre and half-sizes.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    // Lets Bounds be used as a record in component fields, with the keys "center" and "extents".
    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("extents", extents);
    }
    /// Boxes that only touch count as intersecting.
    bool Intersects(const Bounds& o) const {
        // Centres 3 apart with half-sizes 1 and 2 give 3 <= 3, which counts. All three axes must
        // overlap, so two boxes with no depth intersect only at equal z.
        return std::fabs(center.x - o.center.x) <= extents.x + o.extents.x &&
               std::fabs(center.y - o.center.y) <= extents.y + o.extents.y &&
               std::fabs(center.z - o.center.z) <= extents.z + o.extents.z;
    }
    // Moves every side outwards by `amount`, so the full size grows by twice that on each axis, z
    // included.
    void Expand(float amount) { extents = extents + Vec3{amount, amount, amount}; }
    Vec3 Size() const { return extents * 2.0f; }
    /// The axis-aligned box around a w x h rectangle centred on `center`, turned by `zDegrees`.
    static Bounds AroundRect(const Vec3& center, float w, float h, float zDegrees) {
        const float r = zDegrees * 3.14159265358979f / 180.0f;
        // Absolute values keep the half-sizes positive in every quadrant. A 4 x 2 rectangle turned
        // by 90 degrees gets extents of about (1, 2, 0).
        const float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
        return {center, {0.5f * (w * c + h * s), 0.5f * (w * s + h * c), 0}};
    }
};

// t is not clamped: Lerp(0, 10, 1.5) is 15. Pass t through Clamp01 where overshoot is unwanted.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace eng
