#pragma once
// The physics world: a Box2D world behind an engine system.
//
//   eng::PhysicsWorld physics;              // outlive the world, or RemoveSystem it first
//   world.AddSystem(physics);
//   physics.LoadSettings(world.GetResources());   // content/settings/physics.json, if present
//
// Each fixed step (after every FixedUpdate): node transforms are pushed to the bodies that follow
// them (static colliders, and any body whose node was moved), Box2D steps 0.02 s, dynamic and
// kinematic bodies write their position and z rotation back to their nodes, then contact and
// trigger Enter/Stay/Exit reach every enabled component on both colliders' nodes.
//
// Events: pairs with a dynamic body come from Box2D. Box2D makes none between two non-dynamic
// bodies, so trigger pairs there are found here, by the rule "at least one side is a trigger and
// at least one side has a Rigidbody". Both kinds honour the layer matrix, and layers that ignore
// each other are never even compared: thousands of bullets on a layer that ignores itself cost a
// flat amount each. A trigger on its kinematic Rigidbody's own node (a bullet) is kept out of
// Box2D, so moving it costs no broad-phase work; it meets dynamic bodies where the step began,
// exactly as a Box2D sensor would. A collider that leaves
// the world (disabled, deactivated, destroyed) ends its pairs at once: the other side receives
// Exit right away (after the running callbacks when it happens during delivery), while the
// leaving node, no longer active, receives nothing.
//
// Queries see bodies where the last step (or SyncTransforms) put them; colliders made or resized
// since are included (a bullet with the layer it had at the last step or when it was made).
// Triggers are hit unless `hitTriggers` is false. A ray that starts inside a collider does not hit that collider; of two hits at the
// same distance either may be reported. OverlapCircle lists what it finds in no particular order.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/Math.h"
#include "core/Object.h"
#include "core/System.h"
#include "physics/RayHit.h"

namespace eng {

class Collider;
class Component;
class PhysicsBackend;
class Resources;

struct PhysicsStats {
    int bodies = 0;         // Box2D bodies, static followers included
    int fixtures = 0;
    int touchingPairs = 0;  // collider pairs in contact or overlapping after the last step
};

class PhysicsWorld final : public System {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr const char* kSettingsFile = "settings/physics.json";

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity and the layer matrix from content/settings/physics.json; a missing file leaves the
    /// defaults. {"gravity": [0, -9.81], "ignore": [["LayerA", "LayerB"], [8, 9], ...]}
    void LoadSettings(Resources& resources);
    /// The same from another content file, which must exist.
    void LoadSettings(Resources& resources, const std::string& file);

    Vec2 Gravity() const;
    void SetGravity(Vec2 g);
    /// The 32 x 32 layer matrix, symmetric; every pair collides by default.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // --- queries; `mask` has one bit per layer
    std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask = kAllLayers,
                                  bool hitTriggers = true) const;
    std::optional<RayHit> Linecast(Vec2 from, Vec2 to, uint32_t mask = kAllLayers, bool hitTriggers = true) const;
    /// Fills `out` with the colliders overlapping the circle; returns how many it wrote (at most
    /// out.size()).
    int OverlapCircle(Vec2 center, float radius, uint32_t mask, std::span<Handle<Component>> out,
                      bool hitTriggers = true) const;
    /// One collider overlapping the circle, or an empty handle.
    Handle<Collider> OverlapCircleAny(Vec2 center, float radius, uint32_t mask = kAllLayers,
                                      bool hitTriggers = true) const;

    /// Pushes node transforms to their bodies now, instead of at the next step.
    void SyncTransforms();
    PhysicsStats Stats() const;

    void FixedStep(World& world) override;

    /// Engine use: the Box2D side, for the physics components.
    PhysicsBackend& Backend() { return *backend_; }

private:
    std::unique_ptr<PhysicsBackend> backend_;
};

}  // namespace eng
