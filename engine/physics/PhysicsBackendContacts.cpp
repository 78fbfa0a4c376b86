// Trigger and contact pairs: what began, lasted and ended this step, and telling the components.
#include "physics/PhysicsBackend.h"

#include <algorithm>
#include <utility>

#include "core/Node.h"

namespace eng {
namespace {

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

}  // namespace eng
