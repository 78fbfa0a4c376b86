#pragma once
// Private to engine/physics: the Box2D world and the tables that tie its bodies and fixtures to
// nodes and components. Components hold only a slot index into these tables.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RayHit.h"
#include "physics/Rigidbody.h"

namespace eng {

class Node;
class World;

class PhysicsBackend {
public:
    explicit PhysicsBackend(PhysicsWorld& owner);
    ~PhysicsBackend();
    PhysicsBackend(const PhysicsBackend&) = delete;
    PhysicsBackend& operator=(const PhysicsBackend&) = delete;

    /// The physics world of the component's world, or null when it has none.
    static PhysicsBackend* Of(const Component& c);

    // --- component side
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    b2Body* BodyOf(const Rigidbody& rb) const;
    /// Applies the Rigidbody's fields to its body.
    void ApplySettings(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    /// Remakes the fixture if the shape asked for differs from the one built.
    void RefreshCollider(Collider& c);
    Rigidbody* AttachedRigidbody(const Collider& c) const;
    bool HasFixture(const Collider& c) const;

    // --- world side
    void Step(World& world, float dt);
    void SyncTransforms();
    void LoadSettings(Resources& res, const std::string& file);
    Vec2 Gravity() const;
    void SetGravity(Vec2 g);
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    std::optional<RayHit> Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask, bool hitTriggers) const;
    int OverlapCircle(Vec2 center, float radius, uint32_t mask, std::span<Handle<Component>> out, bool hitTriggers) const;
    PhysicsStats Stats() const;

private:
    struct BodyRec {
        b2Body* body = nullptr;      // null: free slot
        Handle<Node> node;
        Handle<Rigidbody> rigidbody; // empty for a static follower
        bool follower = false;       // a static body following one collider's node
        b2Vec2 bodyPos{0, 0};        // body pose after the last push or write-back
        float bodyAngle = 0;
        Vec3 nodePos;                // node pose at that moment
        Quat nodeRot;
        // The Rigidbody fields last applied.
        BodyType type = BodyType::Static;
        float gravityScale = 1, drag = 0, mass = 1;
        bool fixedRotation = false;
        int32_t firstOwn = -1;       // collider slot of its first own trigger (a list through ColliderRec)
        b2Transform before;          // pose and wakefulness when the step began
        bool awakeBefore = false;
        bool pushed = false;         // moved to its node since the last step began
    };
    struct ColliderRec {
        Handle<Collider> collider;   // empty: free slot
        b2Fixture* fixture = nullptr;
        bool own = false;            // a trigger kept here instead of in Box2D (see OwnShape)
        int32_t body = -1;           // body slot while there is a fixture or an own shape
        int32_t nextOwn = -1;        // the next own trigger on the same body
        bool dirty = false;          // to be (re)built at the next sync
        int layer = 0;
        ColliderShape shape;         // as built
        Vec3 scale;
        ObjectId parent;             // the node's parent at build time
        Vec3 relPos;                 // pose relative to the body's node, for a collider on a child
        Quat relRot;
        mutable uint32_t sweepStamp = 0;  // the refresh that last took it from its bucket
        mutable int8_t listed = -1;       // the layer whose bucket lists it, -1: none
        uint32_t builtStep = 0;      // the step in which its shape was last built
    };
    // The shape of an own trigger (a trigger on a kinematic body: a bullet, a pick-up), in the body's
    // frame: Box2D does not hold it, the layer buckets below find its pairs and query hits.
    struct OwnShape {
        b2CircleShape circle;
        b2PolygonShape polygon;
        bool circular = true;
        const b2Shape& Get() const { return circular ? static_cast<const b2Shape&>(circle) : polygon; }
    };
    // A collider off the dynamic bodies, as the trigger sweep and the queries see it.
    struct SweepItem {
        float minX, maxX, minY, maxY;
        uint32_t slot;
        const b2Body* body;
        bool trigger, rigidbody, own;
    };
    // The items of one layer, sorted by minX and kept from step to step (nearly sorted already).
    struct Bucket {
        std::vector<SweepItem> items;
        std::vector<SweepItem> jumped;  // new, or moved far since the last refresh: merged in
        float widestOwn = 0;         // the largest maxX - minX of its own triggers, to start a search
        int triggers = 0, owns = 0;  // exact after a refresh, never too few between
        size_t exact = 0;            // items after the last refresh
    };
    // A fixture on a dynamic body where the step began: own triggers meet it there, as Box2D's
    // sensor contacts would have.
    struct DynamicItem {
        b2AABB box;
        b2Transform xf;
        const b2Fixture* fixture;
        uint32_t slot;
        int layer;
        bool awake;
    };
    struct Pair {
        uint64_t key = 0;            // lower slot << 32 | higher slot
        uint32_t a = 0, b = 0;       // collider slots, a < b
        bool trigger = false;
        Vec2 point, normal;          // normal from a towards b
    };
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind = EventKind::Enter;
        bool trigger = false;
        Handle<Collider> a, b;
        Vec2 point, normal;
    };
    // Requests that came while Box2D was stepping; run right after the step.
    struct Deferred {
        enum class Op : uint8_t { AddBody, RemoveBody, AddCollider, RemoveCollider } op;
        int32_t slot = -1;
        Handle<Component> component;
    };

    class Filter final : public b2ContactFilter {
    public:
        explicit Filter(PhysicsBackend& b) : b_(b) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    private:
        PhysicsBackend& b_;
    };
    class RayQuery;
    class CircleQuery;

    static uint32_t SlotOf(const b2Fixture* f) { return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }
    int32_t NewBodySlot();
    int32_t NewColliderSlot();
    b2Body* CreateB2Body(int32_t slot, const Node& node, b2BodyType type);
    void DestroyBodySlot(int32_t slot);
    void RetireBody(int32_t slot);
    void ApplyMass(int32_t bodySlot);
    void ApplyBodySettings(int32_t bodySlot, Rigidbody& rb);
    int32_t OwnerBodyOf(const Collider& c) const;
    void BuildFixture(int32_t slot);
    void DropFixture(int32_t slot);
    void ReattachBelow(Node& n, int32_t bodySlot);
    void RemoveColliderSlot(int32_t slot);
    void WakeTouching(b2Body* body);
    void WakeDynamicAround(b2Body* staticBody);
    void PushTransform(int32_t bodySlot, Node& n);
    void SyncColliders();
    void SyncBodies();
    void NoteStepStart();
    void RunDeferred();
    void WriteBack();
    void CollectPairs();
    // Own triggers, layer buckets and the pairs Box2D does not make (PhysicsBackendSweep.cpp)
    bool WantsOwnShape(int32_t slot, int32_t ownerBody) const;
    void BuildOwnShape(int32_t slot, int32_t bodySlot, const b2Shape& shape);
    void DropOwnShape(int32_t slot);
    void RehomeTriggers(int32_t bodySlot);
    const b2Shape& ShapeOf(uint32_t slot) const;
    b2AABB OwnBox(uint32_t slot, bool afterStep) const;
    void ListNewItems() const;
    void RefreshBucket(int layer, bool afterStep) const;
    void RefreshSweep(bool afterStep) const;
    bool TakeItem(uint32_t slot, int layer, bool afterStep, SweepItem& item) const;
    void RefreshIfStale(uint32_t mask) const;
    template <class Visit>
    void ForOwnNear(int layer, const b2AABB& box, Visit&& visit) const;
    void OwnAgainstDynamic();
    void SweepPairs();
    void TestPair(const SweepItem& a, const SweepItem& b);
    bool WasTouching(uint32_t a, uint32_t b) const;
    void EndPairsOf(uint32_t slot);
    void Deliver();
    void DeliverSide(const Event& e, const Handle<Collider>& self, const Handle<Collider>& other, Vec2 normal);
    void Adopt(World& world);
    bool Collides(int a, int b) const { return (matrix_[static_cast<size_t>(a)] >> b) & 1u; }
    bool AnyLiveRecord() const;

    PhysicsWorld& owner_;
    World* world_ = nullptr;  // the world whose components were seen; for RemoveSystem on teardown
    bool adopted_ = false;
    b2World sim_;
    Filter filter_;
    std::array<uint32_t, 32> matrix_;
    std::vector<BodyRec> bodies_;
    std::vector<ColliderRec> colliders_;
    std::vector<int32_t> freeBodies_, freeColliders_;
    std::vector<Pair> state_, current_;
    // Buckets and own triggers: a query refreshes them when an own trigger of a layer it asks for
    // was made, moved or dropped since.
    mutable std::array<Bucket, 32> buckets_;
    mutable std::vector<int> filled_;      // layers whose bucket was refreshed and has items
    mutable uint32_t ownLayers_ = 0;       // layers with own triggers in their bucket
    mutable uint32_t staleOwnLayers_ = 0;  // layers whose own triggers changed since
    mutable uint32_t sweepStamp_ = 0;
    mutable bool sweepDirty_ = false;      // a collider may have joined a bucket since
    std::vector<OwnShape> ownShapes_;      // by collider slot
    std::vector<DynamicItem> dynamicBefore_;
    uint32_t stepCount_ = 0;
    std::vector<Event> events_;
    size_t nextEvent_ = 0;
    bool delivering_ = false;
    std::vector<Deferred> deferred_;
    std::vector<uint32_t> scratch_;
};

// Calls visit(item) for each own trigger of the layer's bucket whose box meets `box`.
template <class Visit>
void PhysicsBackend::ForOwnNear(int layer, const b2AABB& box, Visit&& visit) const {
    const std::vector<SweepItem>& items = buckets_[static_cast<size_t>(layer)].items;
    const float from = box.lowerBound.x - buckets_[static_cast<size_t>(layer)].widestOwn;
    size_t lo = 0, hi = items.size();
    while (lo < hi) {  // the first item that can reach `box` from the left
        const size_t mid = (lo + hi) / 2;
        if (items[mid].minX < from) lo = mid + 1;
        else hi = mid;
    }
    for (size_t i = lo; i < items.size() && items[i].minX <= box.upperBound.x; ++i) {
        const SweepItem& it = items[i];
        if (it.own && it.maxX >= box.lowerBound.x && it.minY <= box.upperBound.y && it.maxY >= box.lowerBound.y) visit(it);
    }
}

}  // namespace eng
