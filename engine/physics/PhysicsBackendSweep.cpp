// Trigger pairs Box2D does not make, and the triggers it does not hold.
//
// Box2D makes no contact between two non-dynamic bodies, so those trigger pairs are found here by
// a sort and sweep on x. The colliders off the dynamic bodies sit in one bucket per layer, sorted
// by minX and kept from step to step (a nearly sorted list makes the insertion sort close to
// linear); only buckets whose layers the matrix lets meet are swept against each other, so
// bullets that ignore each other are never paired, whatever their number.
//
// A trigger on a kinematic body (a bullet, a hit box, a pick-up on a scrolling ground segment) is
// an "own" trigger: Box2D would re-insert it into its broad-phase whenever the body moves, which
// for the coins of the scrolling ground was most of the cost of a step, so it is not given to Box2D
// at all. Its shape is kept here in the body's frame; it meets the dynamic bodies' fixtures where
// the step began, with Box2D's own overlap test, as a sensor contact would; the queries look it up
// in its bucket. Solid colliders stay in Box2D with the rest of their body.
#include <algorithm>
#include <cmath>

#include "core/Node.h"
#include "physics/PhysicsBackend.h"
#include "physics/PhysicsBackendDetail.h"

namespace eng {
using physics_detail::PairKey;
namespace {

// Box2D counts shapes a hair apart as overlapping: a dynamic fixture's box is widened by more than
// that, so the range search never misses such a pair.
constexpr float kReach = b2_linearSlop;
// An item that moved further than this since the last refresh is sorted apart and merged in.
constexpr float kFarMove = 1;

bool SameTransform(const b2Transform& a, const b2Transform& b) {
    return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

bool Overlap(const b2Shape& sa, const b2Transform& xa, const b2Shape& sb, const b2Transform& xb) {
    // Circles against circles are most trigger pairs (bullets): skip the general distance test.
    if (sa.GetType() == b2Shape::e_circle && sb.GetType() == b2Shape::e_circle) {
        const auto& ca = static_cast<const b2CircleShape&>(sa);
        const auto& cb = static_cast<const b2CircleShape&>(sb);
        const b2Vec2 d = b2Mul(xb, cb.m_p) - b2Mul(xa, ca.m_p);
        const float r = ca.m_radius + cb.m_radius;
        return b2Dot(d, d) < r * r;
    }
    return b2TestOverlap(&sa, 0, &sb, 0, xa, xb);
}

// The test a Box2D sensor contact makes: a polygon against a circle always puts the polygon first.
bool SensorOverlap(const b2Shape& own, const b2Transform& xo, const b2Shape& other, const b2Transform& xd) {
    if (own.GetType() > other.GetType()) return b2TestOverlap(&own, 0, &other, 0, xo, xd);
    return b2TestOverlap(&other, 0, &own, 0, xd, xo);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Own triggers

bool PhysicsBackend::WantsOwnShape(int32_t slot, int32_t ownerBody) const {
    const ColliderRec& r = colliders_[static_cast<size_t>(slot)];
    if (!r.shape.trigger || ownerBody < 0) return false;
    const BodyRec& b = bodies_[static_cast<size_t>(ownerBody)];
    const Collider* c = r.collider.Get();
    return b.body->GetType() == b2_kinematicBody && c;
}

void PhysicsBackend::BuildOwnShape(int32_t slot, int32_t bodySlot, const b2Shape& shape) {
    if (ownShapes_.size() < colliders_.size()) ownShapes_.resize(colliders_.capacity());
    OwnShape& os = ownShapes_[static_cast<size_t>(slot)];
    os.circular = shape.GetType() == b2Shape::e_circle;
    if (os.circular) os.circle = static_cast<const b2CircleShape&>(shape);
    else os.polygon = static_cast<const b2PolygonShape&>(shape);
    ColliderRec& r = colliders_[static_cast<size_t>(slot)];
    BodyRec& b = bodies_[static_cast<size_t>(bodySlot)];
    r.own = true;
    r.body = bodySlot;
    r.nextOwn = b.firstOwn;
    b.firstOwn = slot;
    staleOwnLayers_ |= LayerTable::Mask(r.layer);
}

void PhysicsBackend::DropOwnShape(int32_t slot) {
    ColliderRec& r = colliders_[static_cast<size_t>(slot)];
    int32_t* link = &bodies_[static_cast<size_t>(r.body)].firstOwn;
    while (*link != slot) link = &colliders_[static_cast<size_t>(*link)].nextOwn;
    *link = r.nextOwn;
    r.own = false;
    r.body = -1;
    r.nextOwn = -1;
    staleOwnLayers_ |= LayerTable::Mask(r.layer);
}

// A body that became or stopped being kinematic: its triggers move into or out of Box2D.
void PhysicsBackend::RehomeTriggers(int32_t bodySlot) {
    const size_t begin = scratch_.size();
    for (b2Fixture* f = bodies_[static_cast<size_t>(bodySlot)].body->GetFixtureList(); f; f = f->GetNext())
        if (f->IsSensor()) scratch_.push_back(SlotOf(f));
    for (int32_t s = bodies_[static_cast<size_t>(bodySlot)].firstOwn; s >= 0; s = colliders_[static_cast<size_t>(s)].nextOwn)
        scratch_.push_back(static_cast<uint32_t>(s));
    for (size_t i = begin; i < scratch_.size(); ++i) {
        const auto slot = static_cast<int32_t>(scratch_[i]);
        const ColliderRec& r = colliders_[static_cast<size_t>(slot)];
        if (r.own != WantsOwnShape(slot, bodySlot)) BuildFixture(slot);
    }
    scratch_.resize(begin);
}

const b2Shape& PhysicsBackend::ShapeOf(uint32_t slot) const {
    const ColliderRec& r = colliders_[slot];
    return r.own ? ownShapes_[slot].Get() : *r.fixture->GetShape();
}

// After a step, the box covers where the body began and ended it, as Box2D's would.
b2AABB PhysicsBackend::OwnBox(uint32_t slot, bool afterStep) const {
    const BodyRec& b = bodies_[static_cast<size_t>(colliders_[slot].body)];
    const b2Shape& shape = ownShapes_[slot].Get();
    b2AABB box;
    shape.ComputeAABB(&box, b.body->GetTransform(), 0);
    if (afterStep && !SameTransform(b.before, b.body->GetTransform())) {
        b2AABB was;
        shape.ComputeAABB(&was, b.before, 0);
        box.Combine(was);
    }
    return box;
}

// ---------------------------------------------------------------------------------------------
// Buckets

bool PhysicsBackend::TakeItem(uint32_t slot, int layer, bool afterStep, SweepItem& item) const {
    const ColliderRec& r = colliders_[slot];
    if (r.sweepStamp == sweepStamp_ || r.layer != layer) return false;
    b2AABB box;
    const b2Body* body;
    bool trigger = true;
    if (r.fixture) {
        body = r.fixture->GetBody();
        if (body->GetType() == b2_dynamicBody) return false;  // Box2D's own pairs
        box = r.fixture->GetAABB(0);
        trigger = r.fixture->IsSensor();
    } else if (r.own) {
        body = bodies_[static_cast<size_t>(r.body)].body;
        box = OwnBox(slot, afterStep);
    } else {
        return false;
    }
    r.sweepStamp = sweepStamp_;
    item = {box.lowerBound.x, box.upperBound.x, box.lowerBound.y, box.upperBound.y, slot, body,
            trigger, !bodies_[static_cast<size_t>(r.body)].follower, r.own};
    return true;
}

// Colliders made, moved to another layer or taken off a dynamic body since the last look join
// their layer's bucket (as pending items); the ones that left it are dropped when it is refreshed.
void PhysicsBackend::ListNewItems() const {
    if (!sweepDirty_) return;
    sweepDirty_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        const ColliderRec& r = colliders_[i];
        const bool listable = r.own || (r.fixture && r.fixture->GetBody()->GetType() != b2_dynamicBody);
        if (!listable || r.listed == r.layer) continue;
        r.listed = static_cast<int8_t>(r.layer);
        Bucket& bk = buckets_[static_cast<size_t>(r.layer)];
        if (bk.jumped.size() == bk.jumped.capacity()) {
            // Grown once to hold every collider there could be, not doubled again and again.
            bk.jumped.reserve(std::max(colliders_.capacity(), 2 * bk.jumped.capacity()));
            bk.items.reserve(bk.jumped.capacity());
        }
        SweepItem pending{};
        pending.slot = static_cast<uint32_t>(i);
        bk.jumped.push_back(pending);
        bk.triggers += r.own || r.fixture->IsSensor() ? 1 : 0;
        bk.owns += r.own ? 1 : 0;
    }
}

// Brings one bucket up to date: every item's box, the list sorted, the counts exact.
void PhysicsBackend::RefreshBucket(int layer, bool afterStep) const {
    Bucket& bk = buckets_[static_cast<size_t>(layer)];
    auto drop = [&](uint32_t slot) {
        const ColliderRec& r = colliders_[slot];
        if (r.listed == layer && r.sweepStamp != sweepStamp_) r.listed = -1;  // gone or on a dynamic body now
    };
    size_t taken = 0;
    for (size_t j = 0; j < bk.jumped.size(); ++j) {
        const uint32_t slot = bk.jumped[j].slot;
        if (TakeItem(slot, layer, afterStep, bk.jumped[taken])) ++taken;
        else drop(slot);
    }
    bk.jumped.resize(taken);
    std::vector<SweepItem>& items = bk.items;
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const float was = items[i].minX;
        const uint32_t slot = items[i].slot;
        if (!TakeItem(slot, layer, afterStep, items[kept])) {
            drop(slot);
            continue;
        }
        // A bullet fired again across the screen would crawl through the whole list.
        if (std::abs(items[kept].minX - was) > kFarMove) bk.jumped.push_back(items[kept]);
        else ++kept;
    }
    items.resize(kept);
    for (size_t i = 1; i < items.size(); ++i) {
        const SweepItem item = items[i];
        size_t k = i;
        for (; k > 0 && items[k - 1].minX > item.minX; --k) items[k] = items[k - 1];
        items[k] = item;
    }
    if (!bk.jumped.empty()) {  // sorted apart, then merged in from the back
        std::sort(bk.jumped.begin(), bk.jumped.end(), [](const SweepItem& a, const SweepItem& b) { return a.minX < b.minX; });
        size_t i = items.size(), j = bk.jumped.size();
        items.resize(i + j);
        for (size_t w = items.size(); j > 0;) items[--w] = i > 0 && items[i - 1].minX > bk.jumped[j - 1].minX ? items[--i] : bk.jumped[--j];
        bk.jumped.clear();
    }
    bk.exact = items.size();
    bk.widestOwn = 0;
    bk.triggers = bk.owns = 0;
    for (const SweepItem& it : items) {
        if (it.own) bk.widestOwn = std::max(bk.widestOwn, it.maxX - it.minX);
        bk.triggers += it.trigger ? 1 : 0;
        bk.owns += it.own ? 1 : 0;
    }
}

// Refreshes the buckets that matter: those with own triggers (the queries read them) and those
// that can make a pair: a layer that meets another non-empty one, with a trigger on either side.
// In the run none can (the ground and the pick-ups ignore each other), so it costs next to nothing.
void PhysicsBackend::RefreshSweep(bool afterStep) const {
    ++sweepStamp_;
    ListNewItems();
    uint32_t present = 0, needed = 0;
    for (size_t layer = 0; layer < buckets_.size(); ++layer)
        if (!buckets_[layer].items.empty() || !buckets_[layer].jumped.empty()) present |= LayerTable::Mask(static_cast<int>(layer));
    for (int a = 0; a < LayerTable::kCount; ++a) {
        if (!((present >> a) & 1u)) continue;
        const Bucket& A = buckets_[static_cast<size_t>(a)];
        if (A.owns > 0) needed |= LayerTable::Mask(a);
        for (int b = a; b < LayerTable::kCount; ++b)
            if (((present >> b) & 1u) && Collides(a, b) && (A.triggers > 0 || buckets_[static_cast<size_t>(b)].triggers > 0))
                needed |= LayerTable::Mask(a) | LayerTable::Mask(b);
    }
    filled_.clear();
    ownLayers_ = 0;
    for (int layer = 0; layer < LayerTable::kCount; ++layer) {
        const Bucket& bk = buckets_[static_cast<size_t>(layer)];
        if (!((needed >> layer) & 1u)) {
            // Unneeded, it is still cleared of the pick-ups that came and went now and then.
            if (bk.items.size() + bk.jumped.size() > 2 * bk.exact + 16) RefreshBucket(layer, afterStep);
            continue;
        }
        RefreshBucket(layer, afterStep);
        if (bk.items.empty()) continue;
        filled_.push_back(layer);
        if (bk.owns > 0) ownLayers_ |= LayerTable::Mask(layer);
    }
    staleOwnLayers_ = 0;
}

void PhysicsBackend::RefreshIfStale(uint32_t mask) const {
    if (staleOwnLayers_ & mask) RefreshSweep(false);
}

// ---------------------------------------------------------------------------------------------
// Pairs

bool PhysicsBackend::WasTouching(uint32_t a, uint32_t b) const {
    const uint64_t key = PairKey(std::min(a, b), std::max(a, b));
    const auto it = std::lower_bound(state_.begin(), state_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != state_.end() && it->key == key && it->trigger;
}

// Box2D updates a sensor contact only while one of its bodies is awake; otherwise it keeps what
// it last found, and a remade fixture starts untouched.
void PhysicsBackend::OwnAgainstDynamic() {
    for (const DynamicItem& d : dynamicBefore_) {
        const ColliderRec& dr = colliders_[d.slot];
        if (dr.fixture != d.fixture) continue;  // gone since the step began
        b2AABB box = d.box;
        box.lowerBound -= b2Vec2(kReach, kReach);
        box.upperBound += b2Vec2(kReach, kReach);
        for (const int layer : filled_) {
            if (!((ownLayers_ >> layer) & 1u) || !Collides(dr.layer, layer)) continue;
            ForOwnNear(layer, box, [&](const SweepItem& it) {
                const ColliderRec& m = colliders_[it.slot];
                const BodyRec& mb = bodies_[static_cast<size_t>(m.body)];
                const bool touching =
                    mb.awakeBefore || d.awake
                        ? SensorOverlap(ownShapes_[it.slot].Get(), mb.before, *d.fixture->GetShape(), d.xf)
                        : m.builtStep != stepCount_ && dr.builtStep != stepCount_ && WasTouching(it.slot, d.slot);
                if (!touching) return;
                Pair p;
                p.a = std::min(it.slot, d.slot);
                p.b = std::max(it.slot, d.slot);
                p.key = PairKey(p.a, p.b);
                p.trigger = true;
                current_.push_back(p);
            });
        }
    }
}

// The rule for pairs off the dynamic bodies: at least one side is a trigger and at least one
// side has a Rigidbody. `a` starts no further right than `b`.
void PhysicsBackend::TestPair(const SweepItem& a, const SweepItem& b) {
    if (!(a.trigger || b.trigger) || !(a.rigidbody || b.rigidbody) || a.body == b.body) return;
    if (b.minY > a.maxY || a.minY > b.maxY) return;
    if (!Overlap(ShapeOf(a.slot), a.body->GetTransform(), ShapeOf(b.slot), b.body->GetTransform())) return;
    Pair p;
    p.a = std::min(a.slot, b.slot);
    p.b = std::max(a.slot, b.slot);
    p.key = PairKey(p.a, p.b);
    p.trigger = true;
    current_.push_back(p);
}

void PhysicsBackend::SweepPairs() {
    for (size_t i = 0; i < filled_.size(); ++i) {
        const int la = filled_[i];
        const Bucket& A = buckets_[static_cast<size_t>(la)];
        for (size_t j = i; j < filled_.size(); ++j) {
            const int lb = filled_[j];
            const Bucket& B = buckets_[static_cast<size_t>(lb)];
            if (!Collides(la, lb) || (A.triggers == 0 && B.triggers == 0)) continue;
            const std::vector<SweepItem>& a = A.items;
            const std::vector<SweepItem>& b = B.items;
            if (la == lb) {
                for (size_t x = 0; x < a.size(); ++x)
                    for (size_t k = x + 1; k < a.size() && a[k].minX <= a[x].maxX; ++k) TestPair(a[x], a[k]);
                continue;
            }
            // Two sorted lists: whichever item starts first meets the other list's items that
            // start before it ends.
            size_t x = 0, y = 0;
            while (x < a.size() && y < b.size()) {
                if (a[x].minX <= b[y].minX) {
                    for (size_t k = y; k < b.size() && b[k].minX <= a[x].maxX; ++k) TestPair(a[x], b[k]);
                    ++x;
                } else {
                    for (size_t k = x; k < a.size() && a[k].minX <= b[y].maxX; ++k) TestPair(b[y], a[k]);
                    ++y;
                }
            }
        }
    }
}

}  // namespace eng
