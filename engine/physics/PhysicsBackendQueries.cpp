// Queries: rays and circles against the colliders, filtered by layer mask. Box2D answers for the
// fixtures it holds; own triggers (PhysicsBackendSweep.cpp) are looked up in their layers' buckets.
#include "physics/PhysicsBackend.h"

#include <algorithm>
#include <cmath>

#include "core/Node.h"
#include "physics/PhysicsBackendDetail.h"

namespace eng {
using namespace physics_detail;
namespace {

// A ray of "infinite" length still needs an end point.
constexpr float kLongestRay = 1.0e6f;

}  // namespace

// Keeps the nearest accepted fixture while Box2D reports candidates in no fixed order. Raycast
// then goes on with the same hit fields for the own triggers, so both sources compete for one
// result.
class PhysicsBackend::RayQuery final : public b2RayCastCallback {
public:
    RayQuery(const PhysicsBackend& b, uint32_t mask, bool triggers) : b_(b), mask_(mask), triggers_(triggers) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // Returning -1 tells Box2D to skip this fixture and leave the ray's length as it is; 0
        // would end the cast.
        if (!triggers_ && f->IsSensor()) return -1;
        const Collider* c = b_.colliders_[SlotOf(f)].collider.Get();
        // Layer 3 passes a mask of 8, since 8 >> 3 leaves bit 0 set. A record whose collider is
        // gone is skipped too.
        if (!c || !((mask_ >> LayerOf(c->GetNode())) & 1u)) return -1;
        hit = c;
        hitPoint = point;
        hitNormal = normal;
        hitFraction = fraction;
        return fraction;  // clip the ray: the closest hit wins
    }
    const Collider* hit = nullptr;
    b2Vec2 hitPoint{0, 0}, hitNormal{0, 0};
    // Stays 1, the full ray, when Box2D finds nothing, and so is also the right limit for the own
    // triggers.
    float hitFraction = 1;

private:
    const PhysicsBackend& b_;
    uint32_t mask_;
    bool triggers_;
};

// Takes the fixtures whose broad-phase boxes meet the query box, tests the real shapes and writes
// handles until out_ is full.
class PhysicsBackend::CircleQuery final : public b2QueryCallback {
public:
    CircleQuery(const PhysicsBackend& b, Vec2 center, float radius, uint32_t mask, bool triggers,
                std::span<Handle<Component>> out)
        : b_(b), mask_(mask), triggers_(triggers), out_(out) {
        circle_.m_p.Set(center.x, center.y);
        circle_.m_radius = radius;
        // circle_ already holds its centre in world coordinates, so its transform must add
        // nothing.
        xf_.SetIdentity();
    }
    bool ReportFixture(b2Fixture* f) override {
        if (!triggers_ && f->IsSensor()) return true;
        const Collider* c = b_.colliders_[SlotOf(f)].collider.Get();
        if (!c || !((mask_ >> LayerOf(c->GetNode())) & 1u)) return true;
        // The box query alone is too generous: for radius 1 at the origin, a tiny fixture at (0.9,
        // 0.9) lies in the box but about 1.27 from the centre.
        if (!b2TestOverlap(&circle_, 0, f->GetShape(), 0, xf_, f->GetBody()->GetTransform())) return true;
        out_[count++] = Handle<Component>(c);
        // Returning false ends the query once the span is full, which keeps the write above in
        // bounds.
        return count < out_.size();
    }
    const b2CircleShape& Circle() const { return circle_; }
    size_t count = 0;

private:
    const PhysicsBackend& b_;
    uint32_t mask_;
    bool triggers_;
    std::span<Handle<Component>> out_;
    b2CircleShape circle_;
    b2Transform xf_;
};

std::optional<RayHit> PhysicsBackend::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                              bool hitTriggers) const {
    const float len = direction.Length();
    // Written as !(x > 0) so that NaN is refused along with zero and negatives. An infinite
    // distance passes and is cut to kLongestRay next.
    if (!(len > 0) || !std::isfinite(len) || !(distance > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return std::nullopt;
    distance = std::min(distance, kLongestRay);
    // The direction need not be a unit vector: (3, 4) with distance 10 has length 5, is scaled by
    // 2 and ends (6, 8) from the origin.
    const Vec2 end = origin + direction * (distance / len);
    RayQuery q(*this, mask, hitTriggers);
    sim_.RayCast(&q, {origin.x, origin.y}, {end.x, end.y});
    if (hitTriggers) {
        // Must come before ownLayers_ and filled_ are read, because a refresh rebuilds both.
        RefreshIfStale(mask);
        if (mask & ownLayers_) {
            b2RayCastInput in;
            in.p1.Set(origin.x, origin.y);
            in.p2.Set(end.x, end.y);
            // Starts from Box2D's best hit: if that was at 0.4, a trigger at 0.6 is out of the
            // ray's reach.
            in.maxFraction = q.hitFraction;
            const b2AABB box{b2Min(in.p1, in.p2), b2Max(in.p1, in.p2)};
            for (const int layer : filled_) {
                if (!((mask & ownLayers_) >> layer & 1u)) continue;
                ForOwnNear(layer, box, [&](const SweepItem& it) {
                    const Collider* c = colliders_[it.slot].collider.Get();
                    // The bucket goes by the recorded layer and this test by the node's present
                    // one; a trigger has to pass both.
                    if (!c || !((mask >> LayerOf(c->GetNode())) & 1u)) return;
                    b2RayCastOutput out;
                    if (!ownShapes_[it.slot].Get().RayCast(&out, in, it.body->GetTransform(), 0)) return;
                    if (q.hit && !(out.fraction < q.hitFraction)) return;  // Box2D's hit wins a tie
                    q.hit = c;
                    // Shortening the ray with each hit means that later triggers must be nearer to
                    // replace it, so the order of buckets does not decide the result.
                    q.hitFraction = in.maxFraction = out.fraction;
                    q.hitPoint = (1.0f - out.fraction) * in.p1 + out.fraction * in.p2;  // as Box2D reports it
                    q.hitNormal = out.normal;
                });
            }
        }
    }
    if (!q.hit) return std::nullopt;
    RayHit hit;
    hit.collider = q.hit;
    hit.node = &q.hit->GetNode();
    hit.point = {q.hitPoint.x, q.hitPoint.y};
    hit.normal = {q.hitNormal.x, q.hitNormal.y};
    hit.fraction = q.hitFraction;
    // The fraction is a share of the capped distance: 0.25 of a ray of 8 is 2.
    hit.distance = q.hitFraction * distance;
    return hit;
}

// Fills out with Box2D's fixtures first and own triggers after, in no order of nearness, and
// returns how many were written. Matches beyond the span's size are dropped.
int PhysicsBackend::OverlapCircle(Vec2 center, float radius, uint32_t mask, std::span<Handle<Component>> out,
                                  bool hitTriggers) const {
    if (!(radius > 0) || out.empty() || !std::isfinite(center.x) || !std::isfinite(center.y)) return 0;
    CircleQuery q(*this, center, radius, mask, hitTriggers, out);
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    sim_.QueryAABB(&q, box);
    if (hitTriggers && q.count < out.size()) {
        RefreshIfStale(mask);
        const b2CircleShape& circle = q.Circle();
        b2Transform identity;
        identity.SetIdentity();
        for (const int layer : filled_) {
            if (!((mask & ownLayers_) >> layer & 1u)) continue;
            ForOwnNear(layer, box, [&](const SweepItem& it) {
                const Collider* c = colliders_[it.slot].collider.Get();
                // The visitor returns nothing and cannot stop the walk, so it checks for a full
                // span at each item before writing.
                if (q.count == out.size() || !c || !((mask >> LayerOf(c->GetNode())) & 1u)) return;
                if (!b2TestOverlap(&circle, 0, &ownShapes_[it.slot].Get(), 0, identity, it.body->GetTransform())) return;
                out[q.count++] = Handle<Component>(c);
            });
        }
    }
    return static_cast<int>(q.count);
}

}  // namespace eng
