#pragma once
// Gives its node a body in the physics world. Colliders on the node and its descendants (down to
// the next Rigidbody) move with it. Dynamic bodies fall and are pushed; kinematic bodies move only
// by velocity or by their node's transform; static bodies do not move by themselves.
//
// The fields may be changed at run time, directly or through the setters: the setters apply at
// once, direct writes at the next physics step.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "core/Component.h"
#include "core/Math.h"

namespace eng {

class PhysicsBackend;
struct ReadContext;

enum class BodyType : int { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    float linearDrag = 0;
    float mass = 1;  // dynamic bodies only; the inertia follows the colliders' shapes
    bool fixedRotation = false;

    template <class V>
    void Fields(V& v) {
        v("bodyType", bodyType);
        v("gravityScale", gravityScale);
        v("linearDrag", linearDrag);
        v("mass", mass);
        v("fixedRotation", fixedRotation);
    }

    /// World units per second. Kept while the node is inactive and given back when it returns.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    /// Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Changes the velocity at once by impulse / mass (dynamic bodies).
    void AddImpulse(Vec2 impulse);
    /// Acts during the next physics step only (call it every FixedUpdate for a steady force).
    void AddForce(Vec2 force);
    void Wake();
    /// A kinematic body whose only colliders are triggers on its own node (a bullet) is not woken
    /// by moves of its node: it may read asleep while it flies.
    bool IsAwake() const;
    /// True while the physics world holds a body for it.
    bool HasBody() const { return physicsSlot_ >= 0; }

    void SetBodyType(BodyType t);
    void SetGravityScale(float s);
    void SetLinearDrag(float d);
    void SetMass(float m);
    void SetFixedRotation(bool fixed);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsBackend;
    void Apply();
    int32_t physicsSlot_ = -1;
    Vec2 velocity_;           // while there is no body
    float angularVelocity_ = 0;
};

namespace fields {
// Body types read as "Dynamic", "Kinematic", "Static" (or 0, 1, 2) and are written as names.
template <class T>
void Read(const nlohmann::json& j, T& v, ReadContext& ctx);
template <class T>
nlohmann::json Write(const T& v);
template <>
void Read<BodyType>(const nlohmann::json& j, BodyType& v, ReadContext& ctx);
template <>
nlohmann::json Write<BodyType>(const BodyType& v);
}  // namespace fields

}  // namespace eng
