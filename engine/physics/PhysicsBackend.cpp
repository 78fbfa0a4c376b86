#include "engine/physics/PhysicsBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/ContentError.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Box2D's recommended iteration counts: enough for stacked boxes, cheap for a few bodies.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Box2D welds polygon points closer than half a slop: a thinner shape has no usable area.
constexpr float kMinExtent = b2_linearSlop;
constexpr float kFriction = 0.4f;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// A ray of "infinite" length still needs an end point.
constexpr float kLongestRay = 1.0e6f;

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

float ZRadians(const Quat& q) { return q.ZDegrees() * kDegToRad; }
// Code may give a node any number; physics reads one outside 0..31 as the default layer.
int LayerOf(const Node& n) { return n.Layer() >= 0 && n.Layer() < LayerTable::kCount ? n.Layer() : 0; }
uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

bool Overlap(const b2Fixture* a, const b2Transform& xa, const b2Fixture* b, const b2Transform& xb) {
    const b2Shape* sa = a->GetShape();
    const b2Shape* sb = b->GetShape();
    // Circles against circles are most trigger pairs (bullets): skip the general distance test.
    if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_circle) {
        const auto* ca = static_cast<const b2CircleShape*>(sa);
        const auto* cb = static_cast<const b2CircleShape*>(sb);
        const b2Vec2 d = b2Mul(xb, cb->m_p) - b2Mul(xa, ca->m_p);
        const float r = ca->m_radius + cb->m_radius;
        return b2Dot(d, d) < r * r;
    }
    return b2TestOverlap(sa, 0, sb, 0, xa, xb);
}

}  // namespace

class PhysicsBackend::RayQuery final : public b2RayCastCallback {
public:
    RayQuery(const PhysicsBackend& b, uint32_t mask, bool triggers) : b_(b), mask_(mask), triggers_(triggers) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!triggers_ && f->IsSensor()) return -1;
        const Collider* c = b_.colliders_[SlotOf(f)].collider.Get();
        if (!c || !((mask_ >> LayerOf(c->GetNode())) & 1u)) return -1;
        hit = c;
        hitPoint = point;
        hitNormal = normal;
        hitFraction = fraction;
        return fraction;  // clip the ray: the closest hit wins
    }
    const Collider* hit = nullptr;
    b2Vec2 hitPoint{0, 0}, hitNormal{0, 0};
    float hitFraction = 1;

private:
    const PhysicsBackend& b_;
    uint32_t mask_;
    bool triggers_;
};

class PhysicsBackend::CircleQuery final : public b2QueryCallback {
public:
    CircleQuery(const PhysicsBackend& b, Vec2 center, float radius, uint32_t mask, bool triggers,
                std::span<Handle<Component>> out)
        : b_(b), mask_(mask), triggers_(triggers), out_(out) {
        circle_.m_p.Set(center.x, center.y);
        circle_.m_radius = radius;
        xf_.SetIdentity();
    }
    bool ReportFixture(b2Fixture* f) override {
        if (!triggers_ && f->IsSensor()) return true;
        const Collider* c = b_.colliders_[SlotOf(f)].collider.Get();
        if (!c || !((mask_ >> LayerOf(c->GetNode())) & 1u)) return true;
        if (!b2TestOverlap(&circle_, 0, f->GetShape(), 0, xf_, f->GetBody()->GetTransform())) return true;
        out_[count++] = Handle<Component>(c);
        return count < out_.size();
    }
    size_t count = 0;

private:
    const PhysicsBackend& b_;
    uint32_t mask_;
    bool triggers_;
    std::span<Handle<Component>> out_;
    b2CircleShape circle_;
    b2Transform xf_;
};

bool PhysicsBackend::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return b_.Collides(b_.colliders_[SlotOf(a)].layer, b_.colliders_[SlotOf(b)].layer);
}

// ---------------------------------------------------------------------------------------------

PhysicsBackend::PhysicsBackend(PhysicsWorld& owner) : owner_(owner), sim_(b2Vec2(0, -9.81f)), filter_(*this) {
    matrix_.fill(0xFFFFFFFFu);
    sim_.SetContactFilter(&filter_);
    bodies_.reserve(1024);
    colliders_.reserve(1024);
    freeBodies_.reserve(1024);
    freeColliders_.reserve(1024);
    state_.reserve(1024);
    current_.reserve(1024);
    sweep_.reserve(1024);
    events_.reserve(2048);
    deferred_.reserve(64);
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

int32_t PhysicsBackend::NewBodySlot() {
    if (!freeBodies_.empty()) {
        const int32_t s = freeBodies_.back();
        freeBodies_.pop_back();
        return s;
    }
    bodies_.emplace_back();
    return static_cast<int32_t>(bodies_.size() - 1);
}

int32_t PhysicsBackend::NewColliderSlot() {
    if (!freeColliders_.empty()) {
        const int32_t s = freeColliders_.back();
        freeColliders_.pop_back();
        return s;
    }
    colliders_.emplace_back();
    return static_cast<int32_t>(colliders_.size() - 1);
}

b2Body* PhysicsBackend::CreateB2Body(int32_t slot, const Node& node, b2BodyType type) {
    const Vec3 p = node.Position();
    const Quat q = node.Rotation();
    b2BodyDef def;
    def.type = type;
    def.position.Set(p.x, p.y);
    def.angle = ZRadians(q);
    def.userData.pointer = static_cast<uintptr_t>(slot);
    b2Body* body = sim_.CreateBody(&def);
    BodyRec& r = bodies_[static_cast<size_t>(slot)];
    r = BodyRec{};
    r.body = body;
    r.node = node;
    r.bodyPos = body->GetPosition();
    r.bodyAngle = body->GetAngle();
    r.nodePos = p;
    r.nodeRot = q;
    r.type = type == b2_dynamicBody ? BodyType::Dynamic : type == b2_kinematicBody ? BodyType::Kinematic : BodyType::Static;
    return body;
}

void PhysicsBackend::DestroyBodySlot(int32_t slot) {
    BodyRec& r = bodies_[static_cast<size_t>(slot)];
    sim_.DestroyBody(r.body);
    r = BodyRec{};
    freeBodies_.push_back(slot);
}

// Box2D derives mass from density and area; content gives a mass, so scale what Box2D found.
void PhysicsBackend::ApplyMass(int32_t bodySlot) {
    BodyRec& r = bodies_[static_cast<size_t>(bodySlot)];
    b2Body* b = r.body;
    if (b->GetType() != b2_dynamicBody) return;
    const Rigidbody* rb = r.rigidbody.Get();
    const float m = std::max(rb ? rb->mass : 1.0f, 1e-4f);
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float cc = b2Dot(md.center, md.center);
    if (b->GetFixtureList() && md.mass > 0) {
        const float aboutCenter = md.I - md.mass * cc;
        md.I = aboutCenter * (m / md.mass) + m * cc;
    } else {
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = m;
    b->SetMassData(&md);
    r.mass = rb ? rb->mass : 1.0f;
}

void PhysicsBackend::ApplyBodySettings(int32_t bodySlot, Rigidbody& rb) {
    BodyRec& r = bodies_[static_cast<size_t>(bodySlot)];
    b2Body* b = r.body;
    bool massChanged = false;
    if (r.type != rb.bodyType) {
        r.type = rb.bodyType;
        b->SetType(ToB2(rb.bodyType));
        massChanged = true;
    }
    if (r.gravityScale != rb.gravityScale) {
        r.gravityScale = rb.gravityScale;
        b->SetGravityScale(rb.gravityScale);
    }
    if (r.drag != rb.linearDrag) {
        r.drag = rb.linearDrag;
        b->SetLinearDamping(std::max(0.0f, rb.linearDrag));
    }
    if (r.fixedRotation != rb.fixedRotation) {
        r.fixedRotation = rb.fixedRotation;
        b->SetFixedRotation(rb.fixedRotation);  // resets the mass data
        massChanged = true;
    }
    if (massChanged || r.mass != rb.mass) ApplyMass(bodySlot);
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsBackend::AddBody(Rigidbody& rb) {
    world_ = &rb.GetWorld();
    if (rb.physicsSlot_ >= 0) return;
    if (sim_.IsLocked()) {
        deferred_.push_back({Deferred::Op::AddBody, -1, &rb});
        return;
    }
    const int32_t s = NewBodySlot();
    b2Body* b = CreateB2Body(s, rb.GetNode(), ToB2(rb.bodyType));
    BodyRec& r = bodies_[static_cast<size_t>(s)];
    r.rigidbody = rb;
    r.mass = -1;  // forces the first ApplyMass
    rb.physicsSlot_ = s;
    ApplyBodySettings(s, rb);
    b->SetLinearVelocity({rb.velocity_.x, rb.velocity_.y});
    b->SetAngularVelocity(rb.angularVelocity_ * kDegToRad);
    // Colliders already on this node or below (and not under a nearer Rigidbody) now ride on it.
    ReattachBelow(rb.GetNode(), s);
}

void PhysicsBackend::ReattachBelow(Node& n, int32_t bodySlot) {
    for (size_t i = 0; i < n.Components().size(); ++i) {
        auto* c = FastCast<Collider>(n.Components()[i].get());
        if (c && c->physicsSlot_ >= 0 && colliders_[static_cast<size_t>(c->physicsSlot_)].body != bodySlot)
            BuildFixture(c->physicsSlot_);
    }
    for (Node* ch : n.Children()) {
        const Rigidbody* nested = ch->GetComponent<Rigidbody>();
        if (nested && nested->physicsSlot_ >= 0) continue;
        ReattachBelow(*ch, bodySlot);
    }
}

void PhysicsBackend::RemoveBody(Rigidbody& rb) {
    const int32_t s = rb.physicsSlot_;
    if (s < 0) return;
    rb.physicsSlot_ = -1;
    b2Body* b = bodies_[static_cast<size_t>(s)].body;
    rb.velocity_ = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    rb.angularVelocity_ = b->GetAngularVelocity() / kDegToRad;
    if (sim_.IsLocked()) {
        deferred_.push_back({Deferred::Op::RemoveBody, s, {}});
        return;
    }
    RetireBody(s);
}

// Its colliders fall to the next Rigidbody up or become static followers (or wait for their own
// OnDisable when their node is going inactive too).
void PhysicsBackend::RetireBody(int32_t slot) {
    b2Body* b = bodies_[static_cast<size_t>(slot)].body;
    const size_t begin = scratch_.size();
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) scratch_.push_back(SlotOf(f));
    const size_t end = scratch_.size();
    for (size_t i = begin; i < end; ++i) DropFixture(static_cast<int32_t>(scratch_[i]));
    DestroyBodySlot(slot);
    for (size_t i = begin; i < end; ++i) BuildFixture(static_cast<int32_t>(scratch_[i]));
    scratch_.resize(begin);
}

b2Body* PhysicsBackend::BodyOf(const Rigidbody& rb) const {
    if (rb.physicsSlot_ < 0) return nullptr;
    return bodies_[static_cast<size_t>(rb.physicsSlot_)].body;
}

void PhysicsBackend::ApplySettings(Rigidbody& rb) {
    if (rb.physicsSlot_ < 0 || sim_.IsLocked()) return;  // the next sync applies it
    ApplyBodySettings(rb.physicsSlot_, rb);
}

// ---------------------------------------------------------------------------------------------
// Colliders

void PhysicsBackend::AddCollider(Collider& c) {
    world_ = &c.GetWorld();
    if (c.physicsSlot_ >= 0) return;
    if (sim_.IsLocked()) {
        deferred_.push_back({Deferred::Op::AddCollider, -1, &c});
        return;
    }
    const int32_t s = NewColliderSlot();
    ColliderRec& r = colliders_[static_cast<size_t>(s)];
    r = ColliderRec{};
    r.collider = c;
    c.physicsSlot_ = s;
    BuildFixture(s);
}

void PhysicsBackend::RemoveCollider(Collider& c) {
    const int32_t s = c.physicsSlot_;
    if (s < 0) return;
    c.physicsSlot_ = -1;
    if (sim_.IsLocked()) {
        deferred_.push_back({Deferred::Op::RemoveCollider, s, {}});
        return;
    }
    RemoveColliderSlot(s);
}

void PhysicsBackend::RemoveColliderSlot(int32_t slot) {
    DropFixture(slot);
    EndPairsOf(static_cast<uint32_t>(slot));
    colliders_[static_cast<size_t>(slot)] = ColliderRec{};
    freeColliders_.push_back(slot);
    if (!delivering_) Deliver();
}

void PhysicsBackend::RefreshCollider(Collider& c) {
    if (c.physicsSlot_ < 0) return;
    ColliderRec& r = colliders_[static_cast<size_t>(c.physicsSlot_)];
    if (sim_.IsLocked()) {
        r.dirty = true;
        return;
    }
    if (r.dirty || c.Shape() != r.shape) BuildFixture(c.physicsSlot_);
}

Rigidbody* PhysicsBackend::AttachedRigidbody(const Collider& c) const {
    if (c.physicsSlot_ < 0) return nullptr;
    const ColliderRec& r = colliders_[static_cast<size_t>(c.physicsSlot_)];
    return r.body >= 0 ? bodies_[static_cast<size_t>(r.body)].rigidbody.Get() : nullptr;
}

bool PhysicsBackend::HasFixture(const Collider& c) const {
    return c.physicsSlot_ >= 0 && colliders_[static_cast<size_t>(c.physicsSlot_)].fixture != nullptr;
}

int32_t PhysicsBackend::OwnerBodyOf(const Collider& c) const {
    for (const Node* n = &c.GetNode(); n; n = n->Parent()) {
        const Rigidbody* rb = n->GetComponent<Rigidbody>();
        if (rb && rb->IsActiveAndEnabled() && rb->physicsSlot_ >= 0) return rb->physicsSlot_;
    }
    return -1;
}

void PhysicsBackend::DropFixture(int32_t slot) {
    ColliderRec& r = colliders_[static_cast<size_t>(slot)];
    if (!r.fixture) {
        r.body = -1;
        return;
    }
    const int32_t bs = r.body;
    b2Body* b = bodies_[static_cast<size_t>(bs)].body;
    b->DestroyFixture(r.fixture);  // Box2D wakes what rested on it
    r.fixture = nullptr;
    r.body = -1;
    if (bodies_[static_cast<size_t>(bs)].follower) DestroyBodySlot(bs);
    else ApplyMass(bs);
}

void PhysicsBackend::BuildFixture(int32_t slot) {
    Collider* c = colliders_[static_cast<size_t>(slot)].collider.Get();
    if (!c) return;
    DropFixture(slot);
    Node& n = c->GetNode();
    {
        ColliderRec& r = colliders_[static_cast<size_t>(slot)];
        r.dirty = false;
        r.shape = c->Shape();
        r.scale = n.LossyScale();
        r.layer = LayerOf(n);
        r.parent = n.Parent() ? n.Parent()->Id() : ObjectId{};
        if (!n.ActiveInHierarchy() || !c->IsActiveAndEnabled() || sim_.IsLocked()) {
            r.dirty = true;
            return;
        }
    }
    int32_t owner = OwnerBodyOf(*c);
    const Node* bodyNode = owner >= 0 ? bodies_[static_cast<size_t>(owner)].node.Get() : &n;
    if (!bodyNode) return;

    // The shape's points go through the node's full transform into the body's frame, which
    // covers offsets, scale, and colliders on child nodes alike.
    const ColliderShape& shape = colliders_[static_cast<size_t>(slot)].shape;
    const Vec3 scale = colliders_[static_cast<size_t>(slot)].scale;
    const Vec3 origin = bodyNode->Position();
    const float angle = ZRadians(bodyNode->Rotation());
    const float cs = std::cos(angle), sn = std::sin(angle);
    auto toBody = [&](float x, float y) {
        const Vec3 w = n.TransformPoint({x, y, 0});
        const float dx = w.x - origin.x, dy = w.y - origin.y;
        return b2Vec2(cs * dx + sn * dy, -sn * dx + cs * dy);
    };
    b2PolygonShape poly;
    b2CircleShape circle;
    const b2Shape* b2shape = nullptr;
    if (shape.kind == ColliderShape::Kind::Box) {
        if (std::abs(shape.size.x * scale.x) < kMinExtent || std::abs(shape.size.y * scale.y) < kMinExtent) return;
        const float hx = shape.size.x * 0.5f, hy = shape.size.y * 0.5f;
        const b2Vec2 pts[4] = {toBody(shape.offset.x - hx, shape.offset.y - hy), toBody(shape.offset.x + hx, shape.offset.y - hy),
                               toBody(shape.offset.x + hx, shape.offset.y + hy), toBody(shape.offset.x - hx, shape.offset.y + hy)};
        poly.Set(pts, 4);
        b2shape = &poly;
    } else {
        const float radius = shape.radius * std::max(std::abs(scale.x), std::abs(scale.y));
        if (radius < kMinExtent) return;
        circle.m_p = toBody(shape.offset.x, shape.offset.y);
        circle.m_radius = radius;
        b2shape = &circle;
    }
    if (owner < 0) {
        owner = NewBodySlot();
        CreateB2Body(owner, n, b2_staticBody);
        bodies_[static_cast<size_t>(owner)].follower = true;
    }
    b2FixtureDef def;
    def.shape = b2shape;
    def.density = 1;
    def.friction = kFriction;
    def.isSensor = shape.trigger;
    def.userData.pointer = static_cast<uintptr_t>(slot);
    ColliderRec& r = colliders_[static_cast<size_t>(slot)];
    r.fixture = bodies_[static_cast<size_t>(owner)].body->CreateFixture(&def);
    r.body = owner;
    if (bodyNode != &n) {
        r.relPos = bodyNode->InverseTransformPoint(n.Position());
        r.relRot = bodyNode->Rotation().Inverse() * n.Rotation();
    }
    ApplyMass(owner);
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
    b2Body* b = r.body;
    const bool isStatic = b->GetType() == b2_staticBody;
    if (isStatic) WakeTouching(b);  // what rests on it must notice it leave
    b->SetTransform({p.x, p.y}, q == r.nodeRot ? r.bodyAngle : ZRadians(q));
    b->SetAwake(true);  // a sleeping body misses the contacts a teleport makes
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
        if (!rebuild && r.fixture) {
            const Node* bodyNode = bodies_[static_cast<size_t>(r.body)].node.Get();
            if (bodyNode && bodyNode != &n)
                rebuild = bodyNode->InverseTransformPoint(n.Position()) != r.relPos ||
                          !(bodyNode->Rotation().Inverse() * n.Rotation() == r.relRot);
        }
        if (rebuild) {
            BuildFixture(slot);
        } else if (LayerOf(n) != r.layer) {
            r.layer = LayerOf(n);
            if (r.fixture) r.fixture->Refilter();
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

void PhysicsBackend::Step(World& world, float dt) {
    world_ = &world;
    if (!adopted_) Adopt(world);
    SyncColliders();
    SyncBodies();
    sim_.Step(dt, kVelocityIterations, kPositionIterations);
    RunDeferred();
    WriteBack();
    CollectPairs();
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

// ---------------------------------------------------------------------------------------------
// Events

void PhysicsBackend::CollectPairs() {
    current_.clear();
    for (b2Contact* ct = sim_.GetContactList(); ct; ct = ct->GetNext()) {
        if (!ct->IsTouching()) continue;
        const b2Fixture* fa = ct->GetFixtureA();
        const b2Fixture* fb = ct->GetFixtureB();
        Pair p;
        p.a = SlotOf(fa);
        p.b = SlotOf(fb);
        p.trigger = fa->IsSensor() || fb->IsSensor();
        if (!p.trigger) {
            b2WorldManifold wm;
            ct->GetWorldManifold(&wm);
            const int32 count = ct->GetManifold()->pointCount;
            b2Vec2 at(0, 0);
            for (int32 k = 0; k < count; ++k) at += wm.points[k];
            if (count > 0) at *= 1.0f / static_cast<float>(count);
            p.point = {at.x, at.y};
            p.normal = {wm.normal.x, wm.normal.y};
        }
        if (p.a > p.b) {
            std::swap(p.a, p.b);
            p.normal = p.normal * -1.0f;
        }
        p.key = PairKey(p.a, p.b);
        current_.push_back(p);
    }
    SweepTriggerPairs();
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());

    // Both lists are sorted by key: one pass tells what began, lasted and ended.
    auto emit = [&](EventKind kind, const Pair& p) {
        events_.push_back({kind, p.trigger, colliders_[p.a].collider, colliders_[p.b].collider, p.point, p.normal});
    };
    size_t i = 0, j = 0;
    while (i < state_.size() || j < current_.size()) {
        if (j == current_.size() || (i < state_.size() && state_[i].key < current_[j].key)) {
            emit(EventKind::Exit, state_[i++]);
        } else if (i == state_.size() || current_[j].key < state_[i].key) {
            emit(EventKind::Enter, current_[j++]);
        } else {
            if (state_[i].trigger == current_[j].trigger) {
                emit(EventKind::Stay, current_[j]);
            } else {  // a collider became (or stopped being) a trigger while touching
                emit(EventKind::Exit, state_[i]);
                emit(EventKind::Enter, current_[j]);
            }
            ++i;
            ++j;
        }
    }
    state_.swap(current_);
    Deliver();
}

// Trigger pairs between two non-dynamic bodies, which Box2D never makes contacts for. A sort
// and sweep on x: the list stays nearly sorted from one step to the next, so the insertion sort
// is close to linear, and it costs far less than one tree query per trigger.
void PhysicsBackend::SweepTriggerPairs() {
    ++sweepStamp_;
    int triggers = 0;
    auto take = [&](uint32_t slot, SweepItem& item) {
        ColliderRec& r = colliders_[slot];
        if (!r.fixture || r.sweepStamp == sweepStamp_) return false;
        const b2Body* body = r.fixture->GetBody();
        if (body->GetType() == b2_dynamicBody) return false;  // Box2D's own pairs
        r.sweepStamp = sweepStamp_;
        const b2AABB& box = r.fixture->GetAABB(0);
        item = {box.lowerBound.x, box.upperBound.x, box.lowerBound.y, box.upperBound.y, slot, body, r.layer,
                r.fixture->IsSensor(), !bodies_[static_cast<size_t>(r.body)].follower};
        triggers += item.trigger ? 1 : 0;
        return true;
    };
    size_t kept = 0;
    for (size_t i = 0; i < sweep_.size(); ++i)
        if (take(sweep_[i].slot, sweep_[kept])) ++kept;
    sweep_.resize(kept);
    SweepItem fresh;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (take(static_cast<uint32_t>(i), fresh)) sweep_.push_back(fresh);
    for (size_t i = 1; i < sweep_.size(); ++i) {
        const SweepItem item = sweep_[i];
        size_t k = i;
        for (; k > 0 && sweep_[k - 1].minX > item.minX; --k) sweep_[k] = sweep_[k - 1];
        sweep_[k] = item;
    }
    if (triggers == 0) return;

    const size_t n = sweep_.size();
    for (size_t i = 0; i < n; ++i) {
        const SweepItem& a = sweep_[i];
        for (size_t k = i + 1; k < n && sweep_[k].minX <= a.maxX; ++k) {
            const SweepItem& b = sweep_[k];
            if (!(a.trigger || b.trigger) || !(a.rigidbody || b.rigidbody) || a.body == b.body) continue;
            if (b.minY > a.maxY || a.minY > b.maxY || !Collides(a.layer, b.layer)) continue;
            const b2Fixture* fa = colliders_[a.slot].fixture;
            const b2Fixture* fb = colliders_[b.slot].fixture;
            if (!Overlap(fa, a.body->GetTransform(), fb, b.body->GetTransform())) continue;
            Pair p;
            p.a = std::min(a.slot, b.slot);
            p.b = std::max(a.slot, b.slot);
            p.key = PairKey(p.a, p.b);
            p.trigger = true;
            current_.push_back(p);
        }
    }
}

void PhysicsBackend::EndPairsOf(uint32_t slot) {
    size_t out = 0;
    for (size_t i = 0; i < state_.size(); ++i) {
        const Pair& p = state_[i];
        if (p.a == slot || p.b == slot) {
            events_.push_back({EventKind::Exit, p.trigger, colliders_[p.a].collider, colliders_[p.b].collider, p.point, p.normal});
        } else {
            state_[out++] = p;
        }
    }
    state_.resize(out);
}

// Callbacks may disable, deactivate or destroy anything: events they cause are appended and
// delivered in the same loop, and each event re-checks both sides before every call.
void PhysicsBackend::Deliver() {
    struct Reset {
        PhysicsBackend& b;
        ~Reset() {
            b.events_.clear();
            b.nextEvent_ = 0;
            b.delivering_ = false;
        }
    } reset{*this};
    delivering_ = true;
    while (nextEvent_ < events_.size()) {
        const Event e = events_[nextEvent_++];
        DeliverSide(e, e.a, e.b, e.normal);
        DeliverSide(e, e.b, e.a, e.normal * -1.0f);
    }
}

void PhysicsBackend::DeliverSide(const Event& e, const Handle<Collider>& self, const Handle<Collider>& other, Vec2 normal) {
    Collider* sc = self.Get();
    Collider* oc = other.Get();
    if (!sc || !oc) return;
    Node& n = sc->GetNode();
    if (!n.ActiveInHierarchy() || n.IsDestroyRequested()) return;
    const Contact2D contact{&oc->GetNode(), oc, e.point.x, e.point.y, normal.x, normal.y};
    for (size_t i = 0; i < n.Components().size(); ++i) {
        Component& comp = *n.Components()[i];
        if (!comp.IsActiveAndEnabled()) continue;
        switch (e.kind) {
            case EventKind::Enter: e.trigger ? comp.OnTriggerEnter(contact) : comp.OnCollisionEnter(contact); break;
            case EventKind::Stay: e.trigger ? comp.OnTriggerStay(contact) : comp.OnCollisionStay(contact); break;
            case EventKind::Exit: e.trigger ? comp.OnTriggerExit(contact) : comp.OnCollisionExit(contact); break;
        }
        if (!self.Get() || !other.Get() || !n.ActiveInHierarchy()) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Settings

void PhysicsBackend::LoadSettings(Resources& res, const std::string& file) {
    const nlohmann::json j = res.ReadJson(file);
    const std::string full = (res.Root() / file).string();
    auto fail = [&](const std::string& at, const std::string& what) { throw ContentError(full, at, what); };
    if (!j.is_object()) fail("$", "expected { \"gravity\": [x, y], \"ignore\": [[layer, layer], ...] }");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "gravity" && it.key() != "ignore") fail("$." + it.key(), "unknown key of the physics settings");

    Vec2 gravity{0, -9.81f};
    if (auto it = j.find("gravity"); it != j.end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            fail("$.gravity", "expected [x, y] in world units per second squared");
        gravity = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    std::array<uint32_t, 32> matrix;
    matrix.fill(0xFFFFFFFFu);
    if (auto it = j.find("ignore"); it != j.end()) {
        if (!it->is_array()) fail("$.ignore", "expected an array of layer pairs");
        for (size_t k = 0; k < it->size(); ++k) {
            const nlohmann::json& pair = (*it)[k];
            const std::string at = "$.ignore[" + std::to_string(k) + "]";
            if (!pair.is_array() || pair.size() != 2) fail(at, "expected a pair of layers, [\"LayerA\", \"LayerB\"]");
            int layers[2];
            for (size_t s = 0; s < 2; ++s) {
                const nlohmann::json& v = pair[s];
                const std::string here = at + "[" + std::to_string(s) + "]";
                if (v.is_string()) {
                    layers[s] = res.Layers().Find(v.get<std::string>());
                    if (layers[s] < 0) fail(here, "no layer is named \"" + v.get<std::string>() + "\"");
                } else if (v.is_number_integer()) {
                    const auto n = v.get<int64_t>();
                    if (n < 0 || n >= LayerTable::kCount) fail(here, "layers are numbered 0 to 31");
                    layers[s] = static_cast<int>(n);
                } else {
                    fail(here, "expected a layer name or number");
                }
            }
            matrix[static_cast<size_t>(layers[0])] &= ~LayerTable::Mask(layers[1]);
            matrix[static_cast<size_t>(layers[1])] &= ~LayerTable::Mask(layers[0]);
        }
    }
    SetGravity(gravity);
    if (matrix != matrix_) {
        matrix_ = matrix;
        for (ColliderRec& r : colliders_)
            if (r.fixture) r.fixture->Refilter();
    }
}

Vec2 PhysicsBackend::Gravity() const { return {sim_.GetGravity().x, sim_.GetGravity().y}; }

void PhysicsBackend::SetGravity(Vec2 g) {
    sim_.SetGravity({g.x, g.y});
    for (b2Body* b = sim_.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);  // resting bodies must feel it
}

void PhysicsBackend::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= LayerTable::kCount || b < 0 || b >= LayerTable::kCount) return;
    const uint32_t before = matrix_[static_cast<size_t>(a)];
    if (collide) {
        matrix_[static_cast<size_t>(a)] |= LayerTable::Mask(b);
        matrix_[static_cast<size_t>(b)] |= LayerTable::Mask(a);
    } else {
        matrix_[static_cast<size_t>(a)] &= ~LayerTable::Mask(b);
        matrix_[static_cast<size_t>(b)] &= ~LayerTable::Mask(a);
    }
    if (matrix_[static_cast<size_t>(a)] == before) return;
    for (ColliderRec& r : colliders_)
        if (r.fixture && (r.layer == a || r.layer == b)) r.fixture->Refilter();
}

bool PhysicsBackend::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LayerTable::kCount || b < 0 || b >= LayerTable::kCount) return false;
    return Collides(a, b);
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<RayHit> PhysicsBackend::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                              bool hitTriggers) const {
    const float len = direction.Length();
    if (!(len > 0) || !std::isfinite(len) || !(distance > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return std::nullopt;
    distance = std::min(distance, kLongestRay);
    const Vec2 end = origin + direction * (distance / len);
    RayQuery q(*this, mask, hitTriggers);
    sim_.RayCast(&q, {origin.x, origin.y}, {end.x, end.y});
    if (!q.hit) return std::nullopt;
    RayHit hit;
    hit.collider = q.hit;
    hit.node = &q.hit->GetNode();
    hit.point = {q.hitPoint.x, q.hitPoint.y};
    hit.normal = {q.hitNormal.x, q.hitNormal.y};
    hit.fraction = q.hitFraction;
    hit.distance = q.hitFraction * distance;
    return hit;
}

int PhysicsBackend::OverlapCircle(Vec2 center, float radius, uint32_t mask, std::span<Handle<Component>> out,
                                  bool hitTriggers) const {
    if (!(radius > 0) || out.empty() || !std::isfinite(center.x) || !std::isfinite(center.y)) return 0;
    CircleQuery q(*this, center, radius, mask, hitTriggers, out);
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    sim_.QueryAABB(&q, box);
    return static_cast<int>(q.count);
}

PhysicsStats PhysicsBackend::Stats() const {
    PhysicsStats s;
    s.bodies = sim_.GetBodyCount();
    for (const ColliderRec& r : colliders_) s.fixtures += r.fixture ? 1 : 0;
    s.touchingPairs = static_cast<int>(state_.size());
    return s;
}

}  // namespace eng
