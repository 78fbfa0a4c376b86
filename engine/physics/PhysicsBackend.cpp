// The physics world's life and its step: keeping Box2D and the nodes in step around it. Bodies
// and fixtures, contact pairs, queries and settings live in the PhysicsBackend*.cpp files beside it.
#include "physics/PhysicsBackend.h"

#include <vector>

#include "core/Node.h"
#include "core/World.h"
#include "physics/PhysicsBackendDetail.h"

namespace eng {
using namespace physics_detail;
namespace {

// Box2D's recommended iteration counts: enough for stacked boxes, cheap for a few bodies.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

}  // namespace

PhysicsBackend::PhysicsBackend(PhysicsWorld& owner) : owner_(owner), sim_(b2Vec2(0, -9.81f)), filter_(*this) {
    matrix_.fill(0xFFFFFFFFu);
    sim_.SetContactFilter(&filter_);
    bodies_.reserve(1024);
    colliders_.reserve(1024);
    freeBodies_.reserve(1024);
    freeColliders_.reserve(1024);
    state_.reserve(1024);
    current_.reserve(1024);
    dynamicBefore_.reserve(16);
    filled_.reserve(32);
    events_.reserve(2048);
    deferred_.reserve(64);
    // Every layer's sweep lists have room for as many colliders as the slots reserved above
    // (2.6 MB in all): a layer whose pick-ups come and go through a whole run lists them without
    // allocating.
    for (Bucket& bk : buckets_) {
        bk.items.reserve(colliders_.capacity());
        bk.jumped.reserve(colliders_.capacity());
    }
    scratch_.reserve(64);
}

PhysicsBackend::~PhysicsBackend() {
    // Live records mean the world still runs (its teardown disables every component): leave it
    // without a dangling system, and its components without slots into tables that are going.
    const bool worldAlive = AnyLiveRecord();
    for (BodyRec& r : bodies_)
        if (Rigidbody* rb = r.rigidbody.Get(); rb && rb->physicsSlot_ >= 0) rb->physicsSlot_ = -1;
    for (ColliderRec& r : colliders_)
        if (Collider* c = r.collider.Get()) c->physicsSlot_ = -1;
    if (worldAlive && world_) world_->RemoveSystem(owner_);
}

bool PhysicsBackend::AnyLiveRecord() const {
    for (const BodyRec& r : bodies_)
        if (r.body && (r.rigidbody.Get() || r.node.Get())) return true;
    for (const ColliderRec& r : colliders_)
        if (r.collider.Get()) return true;
    return false;
}

PhysicsBackend* PhysicsBackend::Of(const Component& c) {
    auto* p = c.GetWorld().GetSystem<PhysicsWorld>();
    return p ? &p->Backend() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Keeping Box2D and the nodes in step

void PhysicsBackend::WakeTouching(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

// A moved static body never wakes a sleeping neighbour by itself (neither side is active, so
// Box2D does not even update their contact): wake the dynamic bodies where it landed.
void PhysicsBackend::WakeDynamicAround(b2Body* staticBody) {
    struct Waker final : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    for (b2Fixture* f = staticBody->GetFixtureList(); f; f = f->GetNext()) sim_.QueryAABB(&waker, f->GetAABB(0));
}

void PhysicsBackend::PushTransform(int32_t bodySlot, Node& n) {
    const Vec3 p = n.Position();
    const Quat q = n.Rotation();
    BodyRec& r = bodies_[static_cast<size_t>(bodySlot)];
    if (p.x == r.nodePos.x && p.y == r.nodePos.y && q == r.nodeRot) return;
    for (int32_t s = r.firstOwn; s >= 0; s = colliders_[static_cast<size_t>(s)].nextOwn)
        staleOwnLayers_ |= LayerTable::Mask(colliders_[static_cast<size_t>(s)].layer);
    b2Body* b = r.body;
    const bool isStatic = b->GetType() == b2_staticBody;
    if (isStatic) WakeTouching(b);  // what rests on it must notice it leave
    b->SetTransform({p.x, p.y}, q == r.nodeRot ? r.bodyAngle : ZRadians(q));
    // A sleeping body misses the contacts a teleport makes. A kinematic body with no fixture in
    // Box2D (a bullet: its trigger is kept here) has none to miss: left asleep, it costs the step
    // nothing, and its triggers count as awake for the step it was moved in.
    if (b->GetFixtureList() || b->GetType() != b2_kinematicBody) b->SetAwake(true);
    r.pushed = true;
    if (isStatic) WakeDynamicAround(b);
    r.nodePos = p;
    r.nodeRot = q;
    r.bodyPos = b->GetPosition();
    r.bodyAngle = b->GetAngle();
}

void PhysicsBackend::SyncColliders() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderRec& r = colliders_[i];
        if (r.collider.Id().IsNone()) continue;  // free slot
        const auto slot = static_cast<int32_t>(i);
        Collider* c = r.collider.Get();
        if (!c) {  // gone without OnDisable: nothing left to tell
            RemoveColliderSlot(slot);
            continue;
        }
        Node& n = c->GetNode();
        if (r.dirty) {
            if (n.ActiveInHierarchy() && c->IsActiveAndEnabled()) BuildFixture(slot);
            continue;
        }
        const Vec3 scale = n.LossyScale();
        const ObjectId parent = n.Parent() ? n.Parent()->Id() : ObjectId{};
        bool rebuild = scale.x != r.scale.x || scale.y != r.scale.y || parent != r.parent || c->Shape() != r.shape;
        if (!rebuild && (r.fixture || r.own)) {
            const Node* bodyNode = bodies_[static_cast<size_t>(r.body)].node.Get();
            if (bodyNode && bodyNode != &n)
                rebuild = bodyNode->InverseTransformPoint(n.Position()) != r.relPos ||
                          !(bodyNode->Rotation().Inverse() * n.Rotation() == r.relRot);
        }
        if (rebuild) {
            BuildFixture(slot);
        } else if (LayerOf(n) != r.layer) {
            if (r.own) staleOwnLayers_ |= LayerTable::Mask(r.layer) | LayerTable::Mask(LayerOf(n));
            r.layer = LayerOf(n);
            if (r.fixture) r.fixture->Refilter();
            sweepDirty_ = true;
        }
    }
}

void PhysicsBackend::SyncBodies() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (!bodies_[i].body) continue;
        Node* n = bodies_[i].node.Get();
        Rigidbody* rb = bodies_[i].rigidbody.Get();
        if (!bodies_[i].follower && !rb) {  // gone without OnDisable
            RetireBody(static_cast<int32_t>(i));
            continue;
        }
        if (!n) continue;
        if (rb) ApplyBodySettings(static_cast<int32_t>(i), *rb);
        PushTransform(static_cast<int32_t>(i), *n);
    }
}

void PhysicsBackend::SyncTransforms() {
    if (sim_.IsLocked()) return;
    SyncColliders();
    SyncBodies();
}

void PhysicsBackend::RunDeferred() {
    for (size_t i = 0; i < deferred_.size(); ++i) {
        const Deferred d = deferred_[i];
        switch (d.op) {
            case Deferred::Op::AddBody:
                if (auto* rb = d.component.As<Rigidbody>(); rb && rb->IsActiveAndEnabled()) AddBody(*rb);
                break;
            case Deferred::Op::AddCollider:
                if (auto* c = d.component.As<Collider>(); c && c->IsActiveAndEnabled()) AddCollider(*c);
                break;
            case Deferred::Op::RemoveBody:
                RetireBody(d.slot);
                break;
            case Deferred::Op::RemoveCollider:
                RemoveColliderSlot(d.slot);
                break;
        }
    }
    deferred_.clear();
}

void PhysicsBackend::WriteBack() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRec& r = bodies_[i];
        if (!r.body || r.follower) continue;
        const b2Body* b = r.body;
        if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
        const b2Vec2 p = b->GetPosition();
        const float a = b->GetAngle();
        if (p == r.bodyPos && a == r.bodyAngle) continue;
        Node* n = r.node.Get();
        if (!n) continue;
        if (!(p == r.bodyPos)) n->SetPosition({p.x, p.y, n->Position().z});
        if (a != r.bodyAngle) n->SetRotation(Quat::FromZDegrees(a / kDegToRad));
        r.bodyPos = p;
        r.bodyAngle = a;
        // Read back what the node holds, so rounding through a parent does not look like a move.
        r.nodePos = n->Position();
        r.nodeRot = n->Rotation();
    }
}

// Where each body starts the step; own triggers meet the dynamic fixtures there (Box2D updates its
// sensor contacts before it moves anything).
void PhysicsBackend::NoteStepStart() {
    dynamicBefore_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRec& r = bodies_[i];
        const b2Body* b = r.body;
        if (!b) continue;
        r.before = b->GetTransform();
        r.awakeBefore = b->IsAwake() || r.pushed;
        r.pushed = false;
        if (b->GetType() != b2_dynamicBody) continue;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            DynamicItem d{{}, r.before, f, SlotOf(f), colliders_[SlotOf(f)].layer, r.awakeBefore};
            f->GetShape()->ComputeAABB(&d.box, d.xf, 0);
            dynamicBefore_.push_back(d);
        }
    }
}

void PhysicsBackend::Step(World& world, float dt) {
    world_ = &world;
    if (!adopted_) Adopt(world);
    SyncColliders();
    SyncBodies();
    NoteStepStart();
    sim_.Step(dt, kVelocityIterations, kPositionIterations);
    RunDeferred();
    WriteBack();
    CollectPairs();
    ++stepCount_;
}

// Components that were enabled before this physics world joined their world.
void PhysicsBackend::Adopt(World& world) {
    adopted_ = true;
    std::vector<Rigidbody*> bodies;
    world.FindObjectsOfType(bodies);
    for (Rigidbody* rb : bodies)
        if (rb->IsActiveAndEnabled() && rb->physicsSlot_ < 0) AddBody(*rb);
    std::vector<Collider*> colliders;
    world.FindObjectsOfType(colliders);
    for (Collider* c : colliders)
        if (c->IsActiveAndEnabled() && c->physicsSlot_ < 0) AddCollider(*c);
}

PhysicsStats PhysicsBackend::Stats() const {
    PhysicsStats s;
    s.bodies = sim_.GetBodyCount();
    for (const ColliderRec& r : colliders_) s.fixtures += r.fixture || r.own ? 1 : 0;
    s.touchingPairs = static_cast<int>(state_.size());
    return s;
}

}  // namespace eng
