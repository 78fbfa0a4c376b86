// Trigger and contact pairs: what began, lasted and ended this step, and telling the components.
#include "physics/PhysicsBackend.h"

#include <algorithm>
#include <utility>

#include "core/Node.h"
#include "physics/PhysicsBackendDetail.h"

namespace eng {
using physics_detail::PairKey;

// Rebuilds current_ from nothing, sorts it by key and merges it against state_, the pairs of the
// step before, queueing events for the differences and for pairs that last. Callbacks run only at
// the end, when state_ already describes this step.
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
        // Only solid pairs get a point and normal here, since a Box2D sensor contact has no
        // manifold points.
        if (!p.trigger) {
            b2WorldManifold wm;
            ct->GetWorldManifold(&wm);
            const int32 count = ct->GetManifold()->pointCount;
            b2Vec2 at(0, 0);
            for (int32 k = 0; k < count; ++k) at += wm.points[k];
            // The contact point is the mean of the manifold's points: (1, 0) and (3, 0) give (2,
            // 0). The check keeps an empty manifold from dividing by zero.
            if (count > 0) at *= 1.0f / static_cast<float>(count);
            p.point = {at.x, at.y};
            p.normal = {wm.normal.x, wm.normal.y};
        }
        // The smaller slot goes first, so a pair has one key whichever fixture Box2D calls A.
        // Slots 7 and 3 with normal (0, 1) become 3 and 7 with (0, -1), and the normal still
        // points from a to b.
        if (p.a > p.b) {
            std::swap(p.a, p.b);
            p.normal = p.normal * -1.0f;
        }
        p.key = PairKey(p.a, p.b);
        current_.push_back(p);
    }
    // Box2D's own pairs all have a dynamic side; the rest are found here (PhysicsBackendSweep.cpp).
    RefreshSweep(true);
    OwnAgainstDynamic();
    SweepPairs();
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // The merge below needs each key once: a key held once in state_ and twice in current_ would
    // give a Stay and then a false Enter.
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());

    // Both lists are sorted by key: one pass tells what began, lasted and ended.
    auto emit = [&](EventKind kind, const Pair& p) {
        events_.push_back({kind, p.trigger, colliders_[p.a].collider, colliders_[p.b].collider, p.point, p.normal});
    };
    // With keys 2 and 5 in state_ and 5 and 9 in current_, the pass queues Exit for 2, Stay for 5
    // and Enter for 9.
    size_t i = 0, j = 0;
    while (i < state_.size() || j < current_.size()) {
        if (j == current_.size() || (i < state_.size() && state_[i].key < current_[j].key)) {
            // An Exit is built from the stored pair, so its point and normal are those of the last
            // step that found it touching.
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
    // The swap must come before delivery: a callback that leads to EndPairsOf has to edit this
    // step's pairs, not the old ones.
    state_.swap(current_);
    Deliver();
}

// Queues an Exit for each stored pair of the slot and leaves delivery to others. The handles are
// read from colliders_ here, so the slot must still hold its collider.
void PhysicsBackend::EndPairsOf(uint32_t slot) {
    size_t out = 0;
    for (size_t i = 0; i < state_.size(); ++i) {
        const Pair& p = state_[i];
        if (p.a == slot || p.b == slot) {
            events_.push_back({EventKind::Exit, p.trigger, colliders_[p.a].collider, colliders_[p.b].collider, p.point, p.normal});
        } else {
            // Closes the gaps in place without reordering: the next merge and the binary search in
            // WasTouching both need state_ sorted by key.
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
        // Done in a destructor so that the queue is emptied and the flag dropped even when a
        // callback throws.
        ~Reset() {
            b.events_.clear();
            b.nextEvent_ = 0;
            b.delivering_ = false;
        }
    } reset{*this};
    delivering_ = true;
    while (nextEvent_ < events_.size()) {
        // A copy, because a callback may append to events_ and move its storage while DeliverSide
        // still holds references into the event.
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
    // Only the receiver's node has to be active, so an active node can still hear the Exit of a
    // partner that was switched off.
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
        // The handles are tested before n is touched again, as n was reached through self's
        // collider and may have gone with it.
        if (!self.Get() || !other.Get() || !n.ActiveInHierarchy()) return;
    }
}

}  // namespace eng
