// The attack ray: what stands first in line to her right, on the layers of her GroundMask.
#include "engine/physics/BoxCollider.h"
#include "tests/player/GirlWorld.h"

namespace {

class GirlAims : public test::GirlWorld {
protected:
    eng::Node& Box(const char* name, const char* tag, const char* layer, float x) {
        eng::Node& n = world->CreateNode(name);
        n.SetTag(tag);
        n.SetLayer(world->Layers().Find(layer));
        n.SetPosition({x, kGroundTop + 0.75f, 2});
        n.AddComponent<eng::BoxCollider>().SetSize({1, 2});
        return n;
    }
    bool Aim(eng::Handle<eng::Node>& hit, eng::Vec2& at) {
        Frames(2);  // two frames hold at least one fixed step: the physics has seen every move
        return girl->CheckHitTeki(hit, at);
    }
};

TEST_F(GirlAims, FindsTheEnemyFirstInLineUnlessAWallStandsBetween) {
    Girl();
    eng::Handle<eng::Node> hit;
    eng::Vec2 at;
    EXPECT_FALSE(Aim(hit, at));  // nothing in reach

    eng::Node& enemy = Box("Teki", "TekiTag", "Teki", 2);
    ASSERT_TRUE(Aim(hit, at));
    EXPECT_EQ(hit.Get(), &enemy);
    EXPECT_NEAR(at.x, 1.5f, 1e-3f);

    eng::Node& wall = Box("Wall", "Untagged", "BlockLayer", -2);
    hit.Reset();
    EXPECT_FALSE(Aim(hit, at));
    EXPECT_FALSE(hit);
    world->Destroy(wall);
    Frames(1);

    // Beyond the reach of 16, or on a layer the ray does not see, nothing.
    enemy.SetPosition({kHomeX + 0.5f + 16.6f, enemy.Position().y, 2});
    EXPECT_FALSE(Aim(hit, at));
    enemy.SetPosition({2, enemy.Position().y, 2});
    enemy.SetLayer(world->Layers().Find("Item"));
    enemy.GetComponent<eng::BoxCollider>()->SetEnabled(false);
    enemy.GetComponent<eng::BoxCollider>()->SetEnabled(true);
    EXPECT_FALSE(Aim(hit, at));
}

}  // namespace
