/*
 * Ties the component to its Box2D body through a slot number: enabling asks the backend to add a
 * body, disabling removes it and sets the slot back to -1. Velocity calls go to the live body, or
 * to the stored velocity fields while there is none. The settings setters write the public field,
 * then call Apply to pass it on at once. The last part converts BodyType to and from JSON.
 */
#include "physics/Rigidbody.h"

#include <numbers>

#include "core/FieldIO.h"
#include "physics/PhysicsBackend.h"
#include "platform/Log.h"

namespace eng {
namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Null when the component holds no slot or has no backend, so callers cover both cases with one
// check.
b2Body* BodyOf(const Rigidbody& rb) {
    if (!rb.HasBody()) return nullptr;
    PhysicsBackend* p = PhysicsBackend::Of(rb);
    return p ? p->BodyOf(rb) : nullptr;
}

}  // namespace

void Rigidbody::OnEnable() {
    // The negated comparison also reports NaN, which mass <= 0 would let through.
    if (!(mass > 0)) Log::Dev("Rigidbody on ", GetNode().Name(), ": mass ", mass, " is not positive, 0.0001 is used");
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->AddBody(*this);
}

void Rigidbody::OnDisable() {
    // A repeated call ends here, so OnDestroy can follow an earlier OnDisable. The slot is cleared
    // only after RemoveBody has been given the component.
    if (physicsSlot_ < 0) return;
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->RemoveBody(*this);
    physicsSlot_ = -1;
}

// The qualified name bypasses virtual dispatch, so this class's cleanup runs even if a derived
// class overrides OnDisable.
void Rigidbody::OnDestroy() { Rigidbody::OnDisable(); }

Vec2 Rigidbody::Velocity() const {
    if (const b2Body* b = BodyOf(*this)) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return velocity_;
}

void Rigidbody::SetVelocity(Vec2 v) {
    if (b2Body* b = BodyOf(*this)) b->SetLinearVelocity({v.x, v.y});
    else velocity_ = v;
}

float Rigidbody::AngularVelocity() const {
    if (const b2Body* b = BodyOf(*this)) return b->GetAngularVelocity() * kRadToDeg;
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
    // Box2D works in radians: 180 degrees per second becomes about 3.14.
    if (b2Body* b = BodyOf(*this)) b->SetAngularVelocity(degreesPerSecond / kRadToDeg);
    else angularVelocity_ = degreesPerSecond;
}

void Rigidbody::AddImpulse(Vec2 impulse) {
    // With no body the impulse is dropped, not stored as SetVelocity does with its value; true
    // wakes a sleeping body.
    if (b2Body* b = BodyOf(*this)) b->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

void Rigidbody::AddForce(Vec2 force) {
    if (b2Body* b = BodyOf(*this)) b->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody::Wake() {
    if (b2Body* b = BodyOf(*this)) b->SetAwake(true);
}

bool Rigidbody::IsAwake() const {
    const b2Body* b = BodyOf(*this);
    return b && b->IsAwake();
}

void Rigidbody::Apply() {
    // With no body there is nothing to update; the new value simply stays in its field.
    if (!HasBody()) return;
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->ApplySettings(*this);
}

void Rigidbody::SetBodyType(BodyType t) {
    bodyType = t;
    Apply();
}
void Rigidbody::SetGravityScale(float s) {
    gravityScale = s;
    Apply();
}
void Rigidbody::SetLinearDrag(float d) {
    linearDrag = d;
    Apply();
}
void Rigidbody::SetMass(float m) {
    mass = m;
    Apply();
}
void Rigidbody::SetFixedRotation(bool fixed) {
    fixedRotation = fixed;
    Apply();
}

namespace fields {

template <>
void Read<BodyType>(const nlohmann::json& j, BodyType& v, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Dynamic") v = BodyType::Dynamic;
        else if (s == "Kinematic") v = BodyType::Kinematic;
        else if (s == "Static") v = BodyType::Static;
        else ctx.Fail("unknown body type \"" + s + "\" (Dynamic, Kinematic or Static)");
        return;
    }
    // Takes whole JSON numbers only: 1 is Kinematic, but 1.0 is a float to the JSON library and
    // reaches the failure at the end.
    if (j.is_number_integer()) {
        const auto n = j.get<int64_t>();
        if (n < 0 || n > 2) ctx.Fail("body types are 0 (Dynamic), 1 (Kinematic) or 2 (Static)");
        v = static_cast<BodyType>(n);
        return;
    }
    ctx.Fail(std::string("expected a body type (\"Dynamic\", \"Kinematic\" or \"Static\"), found ") + KindOf(j));
}

template <>
nlohmann::json Write<BodyType>(const BodyType& v) {
    switch (v) {
        case BodyType::Kinematic: return "Kinematic";
        case BodyType::Static: return "Static";
        case BodyType::Dynamic: break;
    }
    return "Dynamic";
}

}  // namespace fields
}  // namespace eng
