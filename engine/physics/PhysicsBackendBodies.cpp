// Bodies and fixtures: the slots that tie Box2D bodies to Rigidbodies and fixtures to Colliders.
#include "physics/PhysicsBackend.h"

#include <algorithm>
#include <cmath>

#include "core/Node.h"
#include "physics/PhysicsBackendDetail.h"

namespace eng {
using namespace physics_detail;
namespace {

// Box2D welds polygon points closer than half a slop: a thinner shape has no usable area.
constexpr float kMinExtent = b2_linearSlop;

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

}  // namespace

int32_t PhysicsBackend::NewBodySlot() {
    // A reused slot comes from the end of the free list. Growing the table instead can move every
    // record, so a BodyRec reference taken before this call must be fetched again.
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
    const size_t capacity = colliders_.capacity();
    colliders_.emplace_back();
    // The sweep's lists grow with the slots, in this frame (which makes a node anyway), so a
    // later step that lists the new collider allocates nothing.
    if (colliders_.capacity() != capacity)
        for (Bucket& bk : buckets_)
            if (bk.items.capacity() > 0 || bk.jumped.capacity() > 0) {
                bk.items.reserve(colliders_.capacity());
                bk.jumped.reserve(colliders_.capacity());
            }
    return static_cast<int32_t>(colliders_.size() - 1);
}

b2Body* PhysicsBackend::CreateB2Body(int32_t slot, const Node& node, b2BodyType type) {
    const Vec3 p = node.Position();
    const Quat q = node.Rotation();
    b2BodyDef def;
    def.type = type;
    def.position.Set(p.x, p.y);
    def.angle = ZRadians(q);
    // The slot number itself is stored in the pointer-sized field, not an address.
    def.userData.pointer = static_cast<uintptr_t>(slot);
    b2Body* body = sim_.CreateBody(&def);
    BodyRec& r = bodies_[static_cast<size_t>(slot)];
    // Wipes the whole record, so callers set rigidbody or follower after this call.
    r = BodyRec{};
    r.body = body;
    r.node = node;
    r.bodyPos = body->GetPosition();
    r.bodyAngle = body->GetAngle();
    // Remembering the node's pose makes PushTransform see no move until the node really changes.
    r.nodePos = p;
    r.nodeRot = q;
    r.before = body->GetTransform();
    r.type = type == b2_dynamicBody ? BodyType::Dynamic : type == b2_kinematicBody ? BodyType::Kinematic : BodyType::Static;
    return body;
}

void PhysicsBackend::DestroyBodySlot(int32_t slot) {
    BodyRec& r = bodies_[static_cast<size_t>(slot)];
    sim_.DestroyBody(r.body);
    // A null body marks the slot as free for the loops that walk the table.
    r = BodyRec{};
    freeBodies_.push_back(slot);
}

// Box2D derives mass from density and area; content gives a mass, so scale what Box2D found.
void PhysicsBackend::ApplyMass(int32_t bodySlot) {
    BodyRec& r = bodies_[static_cast<size_t>(bodySlot)];
    b2Body* b = r.body;
    const Rigidbody* rb = r.rigidbody.Get();
    if (b->GetType() != b2_dynamicBody) {
        r.mass = rb ? rb->mass : 1.0f;  // applied when it turns dynamic
        return;
    }
    // Zero or negative masses are raised to 0.0001, because Box2D would replace them with 1.
    const float m = std::max(rb ? rb->mass : 1.0f, 1e-4f);
    // Starts again from density and area, so the ratio below is not taken from a mass scaled
    // earlier.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float cc = b2Dot(md.center, md.center);
    if (b->GetFixtureList() && md.mass > 0) {
        // Box2D gives inertia about the body's origin, and only the part about the center scales
        // by the mass ratio. A 2 by 1 box centered at (1, 0) has mass 2 and inertia 2.833, of
        // which 0.833 is about its center. For a mass of 6 that part becomes 2.5, and adding 6 * 1
        // gives 8.5.
        const float aboutCenter = md.I - md.mass * cc;
        md.I = aboutCenter * (m / md.mass) + m * cc;
    } else {
        // Without fixtures the body still gets its mass, but no inertia to turn with.
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = m;
    b->SetMassData(&md);
    // Keeps the requested mass, not the raised one; otherwise a mass of 0 would differ from the
    // record at every sync and be applied again each time.
    r.mass = rb ? rb->mass : 1.0f;
}

void PhysicsBackend::ApplyBodySettings(int32_t bodySlot, Rigidbody& rb) {
    BodyRec& r = bodies_[static_cast<size_t>(bodySlot)];
    b2Body* b = r.body;
    bool massChanged = false;
    if (r.type != rb.bodyType) {
        r.type = rb.bodyType;
        b->SetType(ToB2(rb.bodyType));
        // Triggers on a kinematic body are kept outside Box2D, so a new type can change where they
        // belong. The body already has its new type here.
        RehomeTriggers(bodySlot);
        sweepDirty_ = true;  // its fixtures join or leave the sweep
        // SetType recomputes mass from density, which loses the mass the content asked for.
        massChanged = true;
    }
    if (r.gravityScale != rb.gravityScale) {
        r.gravityScale = rb.gravityScale;
        b->SetGravityScale(rb.gravityScale);
    }
    if (r.drag != rb.linearDrag) {
        r.drag = rb.linearDrag;
        // Negative drag counts as zero, while the record keeps the raw value so the comparison
        // above settles.
        b->SetLinearDamping(std::max(0.0f, rb.linearDrag));
    }
    if (r.fixedRotation != rb.fixedRotation) {
        r.fixedRotation = rb.fixedRotation;
        b->SetFixedRotation(rb.fixedRotation);  // resets the mass data
        massChanged = true;
    }
    // Runs last and once, after the type and rotation changes that each reset the mass data.
    if (massChanged || r.mass != rb.mass) ApplyMass(bodySlot);
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsBackend::AddBody(Rigidbody& rb) {
    world_ = &rb.GetWorld();
    if (rb.physicsSlot_ >= 0) return;
    if (sim_.IsLocked()) {
        // The component keeps slot -1 while it waits. RunDeferred calls back here if it is still
        // enabled, and a duplicate request then stops at the slot check above.
        deferred_.push_back({Deferred::Op::AddBody, -1, &rb});
        return;
    }
    const int32_t s = NewBodySlot();
    b2Body* b = CreateB2Body(s, rb.GetNode(), ToB2(rb.bodyType));
    BodyRec& r = bodies_[static_cast<size_t>(s)];
    r.rigidbody = rb;
    r.mass = -1;  // forces the first ApplyMass
    // Must be set before ReattachBelow, because OwnerBodyOf skips a Rigidbody without a slot.
    rb.physicsSlot_ = s;
    // The fresh record holds the same gravity scale, drag and rotation defaults as a new Box2D
    // body, so just the differences are sent.
    ApplyBodySettings(s, rb);
    // Restores the motion RemoveBody saved in the component. It comes after the settings because
    // SetFixedRotation clears the spin.
    b->SetLinearVelocity({rb.velocity_.x, rb.velocity_.y});
    b->SetAngularVelocity(rb.angularVelocity_ * kDegToRad);
    // Colliders already on this node or below (and not under a nearer Rigidbody) now ride on it.
    ReattachBelow(rb.GetNode(), s);
}

void PhysicsBackend::ReattachBelow(Node& n, int32_t bodySlot) {
    for (size_t i = 0; i < n.Components().size(); ++i) {
        auto* c = FastCast<Collider>(n.Components()[i].get());
        // Colliders already on this body are left alone. Others, including those with no body
        // (-1), are rebuilt, and OwnerBodyOf then picks the nearest Rigidbody.
        if (c && c->physicsSlot_ >= 0 && colliders_[static_cast<size_t>(c->physicsSlot_)].body != bodySlot)
            BuildFixture(c->physicsSlot_);
    }
    for (Node* ch : n.Children()) {
        const Rigidbody* nested = ch->GetComponent<Rigidbody>();
        // A nested Rigidbody with a body keeps its whole subtree; one without a slot does not stop
        // the walk.
        if (nested && nested->physicsSlot_ >= 0) continue;
        ReattachBelow(*ch, bodySlot);
    }
}

void PhysicsBackend::RemoveBody(Rigidbody& rb) {
    const int32_t s = rb.physicsSlot_;
    if (s < 0) return;
    // Cleared before RetireBody, whose rebuilds look for an owner through OwnerBodyOf and would
    // otherwise find this dying body again.
    rb.physicsSlot_ = -1;
    b2Body* b = bodies_[static_cast<size_t>(s)].body;
    rb.velocity_ = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    rb.angularVelocity_ = b->GetAngularVelocity() / kDegToRad;
    if (sim_.IsLocked()) {
        // The request carries the slot because the component has just given it up. The slot joins
        // the free list when RetireBody runs, so nothing reuses it before then.
        deferred_.push_back({Deferred::Op::RemoveBody, s, {}});
        return;
    }
    RetireBody(s);
}

// Its colliders fall to the next Rigidbody up or become static followers (or wait for their own
// OnDisable when their node is going inactive too).
void PhysicsBackend::RetireBody(int32_t slot) {
    b2Body* b = bodies_[static_cast<size_t>(slot)].body;
    // Uses scratch_ as a stack: entries below begin belong to someone else and are still there
    // after the final resize.
    const size_t begin = scratch_.size();
    // Slots are collected first because dropping a fixture changes the list being walked.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) scratch_.push_back(SlotOf(f));
    for (int32_t s = bodies_[static_cast<size_t>(slot)].firstOwn; s >= 0; s = colliders_[static_cast<size_t>(s)].nextOwn)
        scratch_.push_back(static_cast<uint32_t>(s));
    const size_t end = scratch_.size();
    // Dropping needs the body's record, so it comes before the destroy. Rebuilding comes after,
    // and the first static follower may take the slot just freed.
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
    // BuildFixture reads the collider from the record and gives up if it is empty, so this comes
    // first.
    r.collider = c;
    c.physicsSlot_ = s;
    BuildFixture(s);
}

void PhysicsBackend::RemoveCollider(Collider& c) {
    const int32_t s = c.physicsSlot_;
    if (s < 0) return;
    // Cleared even if removal must wait, so lookups through the component report no fixture from
    // now on.
    c.physicsSlot_ = -1;
    if (sim_.IsLocked()) {
        deferred_.push_back({Deferred::Op::RemoveCollider, s, {}});
        return;
    }
    RemoveColliderSlot(s);
}

void PhysicsBackend::RemoveColliderSlot(int32_t slot) {
    DropFixture(slot);
    // Pairs are ended while the record still names its collider; the next line erases it.
    EndPairsOf(static_cast<uint32_t>(slot));
    colliders_[static_cast<size_t>(slot)] = ColliderRec{};
    freeColliders_.push_back(slot);
    // A removal made during a delivery does not start another one inside it.
    if (!delivering_) Deliver();
}

void PhysicsBackend::RefreshCollider(Collider& c) {
    if (c.physicsSlot_ < 0) return;
    ColliderRec& r = colliders_[static_cast<size_t>(c.physicsSlot_)];
    if (sim_.IsLocked()) {
        r.dirty = true;
        return;
    }
    // Setting a field to the value it already has costs no rebuild, unless one is still owed.
    if (r.dirty || c.Shape() != r.shape) BuildFixture(c.physicsSlot_);
}

Rigidbody* PhysicsBackend::AttachedRigidbody(const Collider& c) const {
    if (c.physicsSlot_ < 0) return nullptr;
    const ColliderRec& r = colliders_[static_cast<size_t>(c.physicsSlot_)];
    // A static follower's record has an empty Rigidbody handle, so this yields null for it.
    return r.body >= 0 ? bodies_[static_cast<size_t>(r.body)].rigidbody.Get() : nullptr;
}

bool PhysicsBackend::HasFixture(const Collider& c) const {
    if (c.physicsSlot_ < 0) return false;
    const ColliderRec& r = colliders_[static_cast<size_t>(c.physicsSlot_)];
    return r.fixture != nullptr || r.own;
}

int32_t PhysicsBackend::OwnerBodyOf(const Collider& c) const {
    for (const Node* n = &c.GetNode(); n; n = n->Parent()) {
        const Rigidbody* rb = n->GetComponent<Rigidbody>();
        // The slot test passes over a Rigidbody whose body is still waiting to be made or has just
        // been given up, and the search goes on upwards.
        if (rb && rb->IsActiveAndEnabled() && rb->physicsSlot_ >= 0) return rb->physicsSlot_;
    }
    return -1;
}

void PhysicsBackend::DropFixture(int32_t slot) {
    ColliderRec& r = colliders_[static_cast<size_t>(slot)];
    if (r.own) {
        DropOwnShape(slot);
        return;
    }
    if (!r.fixture) {
        r.body = -1;
        return;
    }
    const int32_t bs = r.body;
    b2Body* b = bodies_[static_cast<size_t>(bs)].body;
    b->DestroyFixture(r.fixture);  // Box2D wakes what rested on it
    r.fixture = nullptr;
    r.body = -1;
    // A follower exists for this one fixture and goes with it. On other bodies Box2D has just
    // recomputed mass from density, so the requested mass is put back.
    if (bodies_[static_cast<size_t>(bs)].follower) DestroyBodySlot(bs);
    else ApplyMass(bs);
}

void PhysicsBackend::BuildFixture(int32_t slot) {
    Collider* c = colliders_[static_cast<size_t>(slot)].collider.Get();
    if (!c) return;
    // The old fixture goes first, so an early return below leaves the collider with none rather
    // than with an outdated shape.
    DropFixture(slot);
    Node& n = c->GetNode();
    {
        ColliderRec& r = colliders_[static_cast<size_t>(slot)];
        r.dirty = false;
        r.builtStep = stepCount_;
        sweepDirty_ = true;
        // Recorded even if no fixture results, so SyncColliders does not retry a too thin box
        // until something about it changes.
        r.shape = c->Shape();
        r.scale = n.LossyScale();
        r.layer = LayerOf(n);
        r.parent = n.Parent() ? n.Parent()->Id() : ObjectId{};
        if (!n.ActiveInHierarchy() || !c->IsActiveAndEnabled() || sim_.IsLocked()) {
            // SyncColliders tries again once the node and collider are active.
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
    // Moves a world point to the body's origin and turns it back by the body's angle. With the
    // body at (5, 0) turned 90 degrees, world point (5, 2) becomes (2, 0). Scale stays in the
    // points, since a Box2D body has none.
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
        // Set builds a convex hull, so the clockwise order a mirrored scale produces does not
        // matter.
        poly.Set(pts, 4);
        b2shape = &poly;
    } else {
        // A circle cannot become an ellipse: radius 0.5 at scale (2, -3) gives 1.5.
        const float radius = shape.radius * std::max(std::abs(scale.x), std::abs(scale.y));
        if (radius < kMinExtent) return;
        circle.m_p = toBody(shape.offset.x, shape.offset.y);
        circle.m_radius = radius;
        b2shape = &circle;
    }
    const bool own = WantsOwnShape(slot, owner);
    if (own) {
        BuildOwnShape(slot, owner, *b2shape);
    } else {
        if (owner < 0) {
            owner = NewBodySlot();
            CreateB2Body(owner, n, b2_staticBody);
            // Set after CreateB2Body, which resets the record. DropFixture relies on it to destroy
            // the body.
            bodies_[static_cast<size_t>(owner)].follower = true;
        }
        b2FixtureDef def;
        def.shape = b2shape;
        // Makes mass equal to area, which gives ApplyMass proportions to scale; sensors count too.
        def.density = 1;
        def.friction = shape.friction;
        def.isSensor = shape.trigger;
        def.userData.pointer = static_cast<uintptr_t>(slot);
        // Box2D clones the shape, so the local polygon or circle may go out of scope.
        colliders_[static_cast<size_t>(slot)].fixture = bodies_[static_cast<size_t>(owner)].body->CreateFixture(&def);
    }
    ColliderRec& r = colliders_[static_cast<size_t>(slot)];
    r.body = owner;
    if (bodyNode != &n) {
        // SyncColliders compares this pose to notice a child moving relative to its body. A
        // collider on the body's own node moves with PushTransform instead.
        r.relPos = bodyNode->InverseTransformPoint(n.Position());
        r.relRot = bodyNode->Rotation().Inverse() * n.Rotation();
    }
    // CreateFixture has reset the mass from density. Own triggers add no fixture, so they leave it
    // unchanged.
    if (!own) ApplyMass(owner);
}

}  // namespace eng
