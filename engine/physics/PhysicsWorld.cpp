/*
 * Forwards settings, queries and stepping to a PhysicsBackend that each PhysicsWorld owns, which
 * keeps Box2D out of the header. The little logic here adapts arguments: a line cast becomes a ray
 * cast, and a single-result overlap becomes a query with a one-slot buffer. Simulation advances
 * through FixedStep, which hands on the fixed time step.
 */
#include "physics/PhysicsWorld.h"

#include "core/Resources.h"
#include "physics/PhysicsBackend.h"
#include "time/Time.h"

namespace eng {

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<PhysicsBackend>(*this)) {}

// Defaulted here because unique_ptr needs the complete PhysicsBackend to delete it, and the header
// only forward-declares that type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::LoadSettings(Resources& resources) {
    if (resources.Exists(kSettingsFile)) backend_->LoadSettings(resources, kSettingsFile);
}

void PhysicsWorld::LoadSettings(Resources& resources, const std::string& file) { backend_->LoadSettings(resources, file); }

Vec2 PhysicsWorld::Gravity() const { return backend_->Gravity(); }
void PhysicsWorld::SetGravity(Vec2 g) { backend_->SetGravity(g); }
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) { backend_->SetLayersCollide(a, b, collide); }
bool PhysicsWorld::LayersCollide(int a, int b) const { return backend_->LayersCollide(a, b); }

std::optional<RayHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                            bool hitTriggers) const {
    return backend_->Raycast(origin, direction, distance, mask, hitTriggers);
}

std::optional<RayHit> PhysicsWorld::Linecast(Vec2 from, Vec2 to, uint32_t mask, bool hitTriggers) const {
    // The direction is passed unnormalised, with its length as the distance: (1, 1) to (4, 5)
    // gives direction (3, 4) and distance 5.
    const Vec2 d = to - from;
    return backend_->Raycast(from, d, d.Length(), mask, hitTriggers);
}

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, uint32_t mask, std::span<Handle<Component>> out,
                                bool hitTriggers) const {
    return backend_->OverlapCircle(center, radius, mask, out, hitTriggers);
}

Handle<Collider> PhysicsWorld::OverlapCircleAny(Vec2 center, float radius, uint32_t mask, bool hitTriggers) const {
    // The one-slot buffer limits the result to a single collider, so a nonzero count means one[0]
    // was filled.
    Handle<Component> one[1];
    if (backend_->OverlapCircle(center, radius, mask, one, hitTriggers) == 0) return {};
    return Handle<Collider>::FromId(one[0].Id());
}

void PhysicsWorld::SyncTransforms() { backend_->SyncTransforms(); }
PhysicsStats PhysicsWorld::Stats() const { return backend_->Stats(); }
void PhysicsWorld::FixedStep(World& world) { backend_->Step(world, Time::kFixedDeltaTime); }

}  // namespace eng
