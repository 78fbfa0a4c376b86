/*
 * Checks how PoolScript shares one pool per template and lends out copies of it. A request through
 * GetObjectPool first looks for a pool of that template anywhere in the scene, and otherwise adds
 * one to the shared "ObjectPool" node. GetInstance then walks pooledObjectList in creation order,
 * takes the first copy that is switched off, makes a new one while the list is below maxCount, and
 * otherwise returns null. Switching a copy off is the whole of giving it back, so the tests drive
 * the pool through SetActive and Destroy and read the result from the list size and node identity.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/EN_POOL_OBJ.h"
#include "engine/core/World.h"
#include "tests/engine/TestWorld.h"
#include "world/PoolScript.h"
#include "world/WorldComponents.h"

namespace {

using kz::PoolScript;

// Built on the first call and kept for the whole process, so it outlives each test's world.
const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        kz::RegisterWorldComponents(r);
        r.Add<test::Recorder>("Recorder");  // the fixture bullet's
        return r;
    }();
    return reg;
}

// The members are initialised in the order they are declared: Make reads world's resources, so
// world has to stay above spark and coin.
class Pools : public ::testing::Test {
protected:
    // The name is pasted into the JSON text unescaped, so it must not hold quotes or backslashes.
    // The Glow child lets a test see that a copy brings its children along.
    eng::TemplateRef Make(const std::string& name) {
        const auto j = nlohmann::json::parse(R"({ "name": ")" + name + R"(", "children": [ { "name": "Glow" } ] })");
        return {"test/" + name, eng::Template::FromJson(j, name + ".json", "test/" + name, world.GetResources(), false)};
    }
    PoolScript& Pool(const eng::TemplateRef& tpl, int mcount = 50, int pcount = 30, int ival = 0) {
        return PoolScript::GetObjectPool(world, tpl, mcount, pcount, ival);
    }

    eng::World world{Registry(), {.contentRoot = test::FixtureContent(), .seed = 1}};
    eng::TemplateRef spark = Make("Spark");
    eng::TemplateRef coin = Make("Coin");
};

TEST_F(Pools, OnePoolPerTemplateOnTheSharedRoot) {
    PoolScript& a = Pool(spark, 60, 30, 5);
    eng::Node* root = world.Find("/ObjectPool");
    ASSERT_NE(root, nullptr);
    // GetTransform is static: it gives the node that all the pools share, not one pool's own
    // place.
    EXPECT_EQ(PoolScript::GetTransform(), root);
    EXPECT_EQ(&a.GetNode(), root);
    EXPECT_EQ(a.maxCount, 60);
    EXPECT_EQ(a.prepareCount, 30);
    EXPECT_EQ(a.Interval(), 5);

    // Asked again with other sizes: the first pool, unchanged.
    PoolScript& again = Pool(spark, 1, 1, 0);
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(a.maxCount, 60);

    PoolScript& b = Pool(coin, 200, 50, 5);
    EXPECT_NE(&b, &a);
    EXPECT_EQ(&b.GetNode(), root);
    std::vector<PoolScript*> pools;
    // Both pools are components of the one root node, so two templates give two PoolScripts there
    // and no further nodes.
    root->GetComponents(pools);
    EXPECT_EQ(pools.size(), 2u);
}

TEST_F(Pools, TheScenesOwnRootAndPoolsAreUsed) {
    // Made before the first request, so the pool code has to find this node by name instead of
    // creating one.
    eng::Node& own = world.CreateNode("ObjectPool");
    // A pool placed by content elsewhere in the scene.
    const auto j = nlohmann::json::parse(R"({ "name": "Effects", "components": [
        { "type": "PoolScript", "template": "templates/Bullet", "maxCount": 7, "prepareCount": 3, "interval": 2 } ] })");
    world.Instantiate(*eng::Template::FromJson(j, "Effects.json", "test/Effects", world.GetResources(), false));
    // Carries the same template id as the placed pool's "template" field, which lets the request
    // below find that pool.
    const eng::TemplateRef bullet{"templates/Bullet", world.GetResources().Load<eng::Template>("templates/Bullet")};

    EXPECT_EQ(&Pool(spark).GetNode(), &own);
    EXPECT_EQ(PoolScript::GetTransform(), &own);
    // The sizes passed here, 50, 30 and 0, are ignored because the placed pool exists already; it
    // keeps 7, 3 and 2 from its content.
    PoolScript& placed = Pool(bullet, 50, 30, 0);
    EXPECT_EQ(placed.GetNode().Name(), "Effects");
    EXPECT_EQ(placed.maxCount, 7);
    EXPECT_EQ(placed.prepareCount, 3);
    EXPECT_EQ(placed.Interval(), 2);
    eng::Node* copy = placed.GetInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Tag(), "Tama");
    // With no parent given, a copy goes under the node of its own pool, here Effects and not the
    // shared root.
    EXPECT_EQ(copy->Parent(), &placed.GetNode());
    std::vector<PoolScript*> onRoot;
    own.GetComponents(onRoot);
    // The one pool on the root is spark's; the bullet request added none.
    EXPECT_EQ(onRoot.size(), 1u);
}

TEST_F(Pools, CopiesAreReusedOnceSwitchedOffAndNeverExceedMaxCount) {
    PoolScript& pool = Pool(spark, 2, 2, 0);
    eng::Node* a = pool.GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->Parent(), &pool.GetNode());
    EXPECT_NE(a->Find("Glow"), nullptr);

    eng::Node& holder = world.CreateNode("Holder");
    eng::Node* b = pool.GetInstance(&holder);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->Parent(), &holder);
    EXPECT_EQ(pool.GetInstance(), nullptr);  // exhausted: empty, and nothing made
    EXPECT_EQ(pool.pooledObjectList.size(), 2u);

    // A copy switched off is free: it comes back under the new parent, switched on.
    b->SetActive(false);
    // The copy a is still switched on, so the search passes over it and reaches b.
    eng::Node* again = pool.GetInstance(&holder);
    EXPECT_EQ(again, b);
    EXPECT_TRUE(b->ActiveSelf());
    a->SetActive(false);
    // This copy was under the pool's node until now; reuse moves it to the parent of the new
    // request.
    EXPECT_EQ(pool.GetInstance(&holder), a);
    EXPECT_EQ(a->Parent(), &holder);
    EXPECT_EQ(pool.pooledObjectList.size(), 2u);
}

TEST_F(Pools, TheFirstFreeCopyInCreationOrderIsTaken) {
    // Nothing is prepared, so each of the three requests below makes a copy, and the list order is
    // a, b, c.
    PoolScript& pool = Pool(spark, 5, 0, 0);
    eng::Node* a = pool.GetInstance();
    eng::Node* b = pool.GetInstance();
    eng::Node* c = pool.GetInstance();
    ASSERT_TRUE(a && b && c);
    // Freed last to first: the earliest made comes back first, not the last freed.
    c->SetActive(false);
    b->SetActive(false);
    a->SetActive(false);
    EXPECT_EQ(pool.GetInstance(), a);
    EXPECT_EQ(pool.GetInstance(), b);
    c->SetActive(false);
    a->SetActive(false);
    // At this point b is in use while a and c are free, so the search gives a, then skips b and
    // gives c.
    EXPECT_EQ(pool.GetInstance(), a);
    EXPECT_EQ(pool.GetInstance(), c);
    // Room for five was there, yet the list stays at three: a free copy is preferred to a new one.
    EXPECT_EQ(pool.pooledObjectList.size(), 3u);
}

TEST_F(Pools, TheOneHeartEffectIsTakenOnlyOnceAtATime) {
    // The sizes come from the game's own table, so this also pins the HEAL row to a single copy at
    // a time.
    const kz::PoolSize& heal = kz::PoolSizeOf(kz::EN_POOL_OBJ::HEAL);
    PoolScript& pool = Pool(spark, heal.maxCount, heal.prepareCount, heal.interval);
    eng::Node* first = pool.GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetInstance(), nullptr);
    first->SetActive(false);
    EXPECT_EQ(pool.GetInstance(), first);
}

TEST_F(Pools, DestroyedCopiesAreDroppedAndStopCounting) {
    PoolScript& pool = Pool(spark, 2, 2, 0);
    eng::Node* a = pool.GetInstance();
    eng::Node* b = pool.GetInstance();
    ASSERT_TRUE(a && b);
    // Destroyed while still in use, whereas b below is free when it goes; together they cover both
    // states a copy can be in.
    world.Destroy(*a);
    b->SetActive(false);
    world.Destroy(*b);  // free, but on its way out: not handed out again
    eng::Node* c = pool.GetInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // The request itself cleared both dying copies from the list, before the frame ended. That
    // made room under the limit of 2, and c is the one entry left.
    EXPECT_EQ(pool.pooledObjectList.size(), 1u);
    test::Frames(world, 1);
    EXPECT_NE(pool.GetInstance(), nullptr);
    EXPECT_EQ(pool.pooledObjectList.size(), 2u);
    // The limit holds again with c and the second new copy both in use.
    EXPECT_EQ(pool.GetInstance(), nullptr);
}

TEST_F(Pools, APoolTakesItsCopiesWithItAndTheLastOneForgetsTheRoot) {
    PoolScript& sparks = Pool(spark, 5, 2, 0);
    PoolScript& coins = Pool(coin, 5, 2, 0);
    eng::Node& holder = world.CreateNode("Holder");
    // Handles turn false when their node is destroyed, so they can be tested after the frame in
    // which a raw pointer would dangle.
    const eng::Handle<eng::Node> parked(sparks.GetInstance());
    // Lives under another parent, so it can't go merely as a child of the pool's node; the pool
    // has to destroy it itself.
    const eng::Handle<eng::Node> lent(sparks.GetInstance(&holder));
    const eng::Handle<eng::Node> coinCopy(coins.GetInstance());
    eng::Node* root = PoolScript::GetTransform();

    // This destroys the component and leaves the root node alive, which is why root can still be
    // compared further down.
    world.Destroy(sparks);
    test::Frames(world, 1);
    EXPECT_FALSE(parked);
    EXPECT_FALSE(lent);
    EXPECT_TRUE(coinCopy);
    EXPECT_EQ(PoolScript::GetTransform(), root);  // the coins' pool is still on it

    world.Destroy(coins);
    test::Frames(world, 1);
    EXPECT_FALSE(coinCopy);
    EXPECT_EQ(PoolScript::GetTransform(), nullptr);
    // The next request finds the scene's root node again.
    EXPECT_EQ(&Pool(spark).GetNode(), root);
}

TEST_F(Pools, TheRunsPoolsMakeNoCopyWhilePreTakenOnesSuffice) {
    std::vector<eng::TemplateRef> templates;
    std::vector<PoolScript*> pools;
    for (size_t i = 0; i < kz::kPoolObjCount; ++i) {
        // Pools are told apart by template, so each row of the size table needs a template of its
        // own.
        templates.push_back(Make("Pool" + std::to_string(i)));
        const kz::PoolSize& size = kz::kPoolSizes[i];
        pools.push_back(&Pool(templates.back(), size.maxCount, size.prepareCount, size.interval));
    }
    // Pre-take prepareCount copies of each, then let them switch themselves off.
    std::vector<eng::Node*> taken;
    for (size_t i = 0; i < kz::kPoolObjCount; ++i)
        for (int k = 0; k < kz::kPoolSizes[i].prepareCount; ++k) taken.push_back(pools[i]->GetInstance());
    // Switching off waits until all copies are taken. Done inside the loop above, the first copy
    // would be reused each time and the pool would hold one instead of prepareCount.
    for (eng::Node* n : taken) {
        ASSERT_NE(n, nullptr);
        n->SetActive(false);
    }
    // Play: as many copies at once as were prepared, several times over.
    for (int round = 0; round < 3; ++round) {
        taken.clear();
        for (size_t i = 0; i < kz::kPoolObjCount; ++i)
            for (int k = 0; k < kz::kPoolSizes[i].prepareCount; ++k) taken.push_back(pools[i]->GetInstance());
        for (eng::Node* n : taken) n->SetActive(false);
        test::Frames(world, 1);
    }
    // The size must be exactly prepareCount: a row with 3 has 3 copies after the pre-take and
    // still 3 after three rounds of 3 requests.
    for (size_t i = 0; i < kz::kPoolObjCount; ++i)
        EXPECT_EQ(pools[i]->pooledObjectList.size(), static_cast<size_t>(kz::kPoolSizes[i].prepareCount)) << i;
}

}  // namespace
