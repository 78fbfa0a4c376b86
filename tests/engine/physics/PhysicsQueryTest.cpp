// Ray, line and circle queries with layer masks and triggers.
#include <algorithm>
#include <span>

#include "tests/engine/physics/PhysicsTestWorld.h"

namespace {

using eng::LayerTable;
using eng::PhysicsWorld;
using eng::Vec2;

constexpr int kWalls = 8, kFar = 9;

// Along the x axis: a trigger at 1.5, a wall at 3 (layer 8), another at 6 (layer 9).
class PhysicsQuery : public physics_test::PhysicsTest {
protected:
    // The base class hooks the physics into the world before any collider is switched on. No frame
    // is run here: colliders can be queried as soon as their nodes are active.
    void SetUp() override {
        PhysicsTest::SetUp();
        Place("Zone", 1.5f, kWalls, true);
        Place("Near", 3, kWalls, false);
        Place("Far", 6, kFar, false);
    }
    // The boxes are one unit wide, so a ray from the origin meets each half a unit before its
    // centre: at 1, 2.5 and 5.5. The node is activated last, once the collider has its size and
    // trigger flag.
    void Place(const char* name, float x, int layer, bool trigger) {
        eng::Node& n = Make(name, {x, 0}, layer);
        Box(n, {1, 1}, trigger);
        n.SetActive(true);
    }
};

TEST_F(PhysicsQuery, RaycastFindsTheClosestColliderTheMaskAllows) {
    struct Case {
        const char* what;
        uint32_t mask;
        bool triggers;
        float distance;
        const char* hit;  // null: nothing
        float x;
    };
    const Case cases[] = {
        {"everything", PhysicsWorld::kAllLayers, true, 20, "Zone", 1},
        {"no triggers", PhysicsWorld::kAllLayers, false, 20, "Near", 2.5f},
        {"far layer only", LayerTable::Mask(kFar), true, 20, "Far", 5.5f},
        {"too short", PhysicsWorld::kAllLayers, false, 2, nullptr, 0},
        {"a layer with nothing", LayerTable::Mask(3), true, 20, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The direction has length 2 on purpose: it only aims the ray, and the reach is the
        // distance argument in world units. Hence a wall at 2.5 is reported at distance 2.5, with
        // fraction 2.5 / 20 = 0.125.
        const auto hit = physics.Raycast({0, 0}, {2, 0}, c.distance, c.mask, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->node->Name(), c.hit);
        EXPECT_EQ(hit->collider.Get(), hit->node->GetComponent<eng::Collider>());
        EXPECT_NEAR(hit->point.x, c.x, 1e-4f);
        // The normal points back against the ray, out of the face that was hit.
        EXPECT_NEAR(hit->normal.x, -1, 1e-4f);
        EXPECT_NEAR(hit->distance, c.x, 1e-4f);
        EXPECT_NEAR(hit->fraction, c.x / c.distance, 1e-5f);
    }
    // Cast from the right, with Far masked out. Near's right face is at 3.5, so the line covers
    // 6.5 of its 10 units, a fraction of 0.65.
    const auto line = physics.Linecast({10, 0}, {0, 0}, LayerTable::Mask(kWalls), false);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->node->Name(), "Near");
    EXPECT_NEAR(line->fraction, 0.65f, 1e-5f);
    EXPECT_NEAR(line->normal.x, 1, 1e-4f);
    EXPECT_FALSE(physics.Raycast({0, 0}, {0, 0}, 10));  // no direction
}

TEST_F(PhysicsQuery, OverlapCircleFillsTheCallersBuffer) {
    // The names are sorted so that the tests don't depend on the order of the results. The room
    // given must not exceed the 8 handles of the array.
    auto names = [&](Vec2 at, float radius, uint32_t mask, bool triggers, size_t room = 8) {
        eng::Handle<eng::Component> out[8];
        const int n = physics.OverlapCircle(at, radius, mask, std::span(out, room), triggers);
        std::vector<std::string> found;
        for (int i = 0; i < n; ++i) found.push_back(out[i]->GetNode().Name());
        std::sort(found.begin(), found.end());
        return found;
    };
    using physics_test::Lines;
    EXPECT_EQ(names({3, 0}, 0.6f, PhysicsWorld::kAllLayers, true), (Lines{"Near"}));
    // The circle spans x from 1 to 5. That takes in Zone, which ends at 2, but stops short of Far,
    // which begins at 5.5.
    EXPECT_EQ(names({3, 0}, 2, PhysicsWorld::kAllLayers, true), (Lines{"Near", "Zone"}));
    EXPECT_EQ(names({3, 0}, 2, PhysicsWorld::kAllLayers, false), (Lines{"Near"}));
    EXPECT_EQ(names({4.5f, 0}, 1.2f, LayerTable::Mask(kFar), true), (Lines{"Far"}));
    EXPECT_EQ(names({4.5f, 0}, 10, PhysicsWorld::kAllLayers, true, 2).size(), 2u);  // no room for the third
    // From 4 to 5 the circle lies in the gap between Near's right face at 3.5 and Far's left face
    // at 5.5.
    EXPECT_TRUE(names({4.5f, 0}, 0.5f, PhysicsWorld::kAllLayers, true).empty());
    // Far's top is at y = 0.5 and the circle reaches down to 0.4, so they overlap although the
    // centre is outside the box.
    EXPECT_EQ(physics.OverlapCircleAny({6, 0.7f}, 0.3f)->GetNode().Name(), "Far");
    EXPECT_FALSE(physics.OverlapCircleAny({6, 0.7f}, 0.3f, LayerTable::Mask(kWalls)));
}

TEST_F(PhysicsQuery, QueriesSeeMovesAfterTheStep) {
    eng::Node* near = world->Find("Near");
    near->SetPosition({3, 5, 0});
    // Writing the node's position doesn't move its collider yet, so the ray still finds Near at
    // its old place. The sync below carries the move over without a step.
    EXPECT_EQ(physics.Raycast({0, 0}, {1, 0}, 20, PhysicsWorld::kAllLayers, false)->node->Name(), "Near");
    physics.SyncTransforms();
    EXPECT_EQ(physics.Raycast({0, 0}, {1, 0}, 20, PhysicsWorld::kAllLayers, false)->node->Name(), "Far");
}

}  // namespace
