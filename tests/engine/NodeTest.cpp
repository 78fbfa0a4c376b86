/*
 * Checks the node tree: handles to destroyed objects, local and world transforms, reparenting,
 * sibling order, and lookups by path, tag and type. The transform tests compare with values worked
 * out by hand. Two tests instead guard results that the engine keeps between calls: they walk
 * through a table of named changes and, after each one, compare the kept result with one worked
 * out afresh. Those changes act on one tree and build on each other, so moving or removing a row
 * alters what the later rows test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ChildComponentList.h"
#include "tests/engine/TestWorld.h"

namespace {

// The tolerance absorbs the rounding that rotations bring in; a 90 degree turn need not give exact
// zeros.
void ExpectNear(const eng::Vec3& a, const eng::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Handle, ReadsEmptyAfterDestructionAndNeverMatchesAReusedSlot) {
    auto world = test::MakeWorld();
    eng::Node& n = world->CreateNode("n");
    auto& r = n.AddComponent<test::Recorder>();
    eng::Handle<eng::Node> hn(n);
    eng::Handle<test::Recorder> hr(r);
    // A handle to a derived type converts to one of its base, and As goes back down to the derived
    // type.
    eng::Handle<eng::Component> asBase = hr;
    EXPECT_EQ(hn.Get(), &n);
    EXPECT_EQ(asBase.As<test::Recorder>(), &r);
    world->Destroy(n);
    EXPECT_TRUE(hn);  // still there until the end of the frame
    world->Frame(0.01);
    EXPECT_FALSE(hn);
    EXPECT_FALSE(hr);
    EXPECT_FALSE(asBase);
    // New objects take the freed slots; the old handles must not see them.
    for (int i = 0; i < 4; ++i) world->CreateNode("again").AddComponent<test::Recorder>();
    EXPECT_EQ(hn.Get(), nullptr);
    EXPECT_EQ(hr.Get(), nullptr);
}

TEST(Node, WorldTransformComposesParents) {
    auto world = test::MakeWorld();
    eng::Node& parent = world->CreateNode("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalZDegrees(90);
    parent.SetLocalScale({2, 2, 1});
    eng::Node& child = world->CreateNode("child", &parent);
    child.SetLocalPosition({1, 0, 0});
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then moved
    // by (10, 0, 0) to (10, 2, 0).
    ExpectNear(child.Position(), {10, 2, 0});
    EXPECT_NEAR(child.ZDegrees(), 90, 1e-3f);
    ExpectNear(child.LossyScale(), {2, 2, 1});

    child.SetPosition({10, 4, 0});
    // The same path backwards: (10, 4, 0) less the parent's position is (0, 4, 0), turned back it
    // is (4, 0, 0), and halved it is (2, 0, 0).
    ExpectNear(child.LocalPosition(), {2, 0, 0});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({3, -1, 0})), {3, -1, 0});
}

// The world values of the chain's last node, worked out afresh on a copy of the chain.
struct World3 {
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 scale;
    // Compares member by member, with no tolerance added: a kept value has to equal the fresh one,
    // not just come close.
    bool operator==(const World3&) const = default;
};
// Climbs from the leaf to its root, putting each node in front so that the chain runs root first,
// then rebuilds it with the same local values. The copies are new nodes, so no value kept from
// before a change can reach the result.
World3 Fresh(eng::World& world, const eng::Node& leaf) {
    std::vector<const eng::Node*> chain;
    for (const eng::Node* n = &leaf; n; n = n->Parent()) chain.insert(chain.begin(), n);
    eng::Node* copy = nullptr;
    for (const eng::Node* n : chain) {
        copy = &world.CreateNode("copy", copy);
        copy->SetLocalPosition(n->LocalPosition());
        copy->SetLocalRotation(n->LocalRotation());
        copy->SetLocalScale(n->LocalScale());
    }
    const World3 w{copy->Position(), copy->Rotation(), copy->LossyScale()};
    // The values were copied into w first, because this removes the whole copied chain, starting
    // from its root.
    world.DestroyImmediate(copy->Root());
    return w;
}

TEST(Node, KeptWorldValuesFollowEveryChangeAboveThem) {
    auto world = test::MakeWorld();
    eng::Node& a = world->CreateNode("a");
    eng::Node& b = world->CreateNode("b", &a);
    eng::Node& c = world->CreateNode("c", &b);
    eng::Node& d = world->CreateNode("d");
    c.SetLocalPosition({1, 0.5f, 2});
    b.SetLocalPosition({0.25f, -3, 0});
    d.SetLocalPosition({7, 7, 0});
    // Row order decides which nodes are above c. It starts under b, moves under d, and once d goes
    // under a the chain is a, d, c, so the next row's change to d must reach c as well.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a local position", [&] { a.SetLocalPosition({3, 1, 0}); }},
        {"a local rotation", [&] { a.SetLocalZDegrees(33); }},
        {"a local scale", [&] { a.SetLocalScale({2, 0.5f, 1}); }},
        {"b world position", [&] { b.SetPosition({-1, 4, 1}); }},
        {"b world rotation", [&] { b.SetRotation(eng::Quat::FromZDegrees(-70)); }},
        {"b translated", [&] { b.Translate({0.5f, 0.5f, 0}); }},
        {"c under d, kept in place", [&] { c.SetParent(&d); }},
        {"d under a, local kept", [&] { d.SetParent(&a, false); }},
        {"d local position", [&] { d.SetLocalPosition({-2, 1, 0}); }},
        {"c under a, local kept", [&] { c.SetParent(&a, false); }},
        {"c a root", [&] { c.SetParent(nullptr); }},
    };
    for (const auto& [what, change] : changes) {
        // Without these reads there might be no older value for the change to make stale, and the
        // comparison would prove little.
        SCOPED_TRACE(what);
        (void)c.Position(), (void)c.Rotation(), (void)c.LossyScale();  // kept from here on
        change();
        EXPECT_EQ((World3{c.Position(), c.Rotation(), c.LossyScale()}), Fresh(*world, c));
    }
}

TEST(Node, ReparentingKeepsWorldPlaceUnlessAskedNot) {
    auto world = test::MakeWorld();
    eng::Node& a = world->CreateNode("a");
    a.SetLocalPosition({5, 5, 0});
    eng::Node& b = world->CreateNode("b");
    b.SetLocalPosition({1, 2, 0});
    b.SetParent(&a);
    ExpectNear(b.Position(), {1, 2, 0});
    // The world place is kept by default, so the local position becomes (1, 2, 0) - (5, 5, 0) =
    // (-4, -3, 0).
    ExpectNear(b.LocalPosition(), {-4, -3, 0});
    b.SetParent(nullptr, false);
    // With false the local numbers stay, and without a parent they are the world position.
    ExpectNear(b.Position(), {-4, -3, 0});
    EXPECT_EQ(world->ActiveScene().roots.back(), &b);
}

TEST(Node, ReparentingUnderInactiveParentDeactivates) {
    auto world = test::MakeWorld();
    test::CallLog::Clear();
    eng::Node& off = world->CreateNode("off");
    off.SetActive(false);
    eng::Node& n = world->CreateNode("n");
    test::CallLog::NextLabel() = "n";
    n.AddComponent<test::Recorder>();
    // The move alone runs OnDisable, before any frame is stepped.
    n.SetParent(&off);
    EXPECT_FALSE(n.ActiveInHierarchy());
    EXPECT_EQ(test::CallLog::Lines().back(), "n:OnDisable");
}

TEST(Node, SiblingOrderAndFinds) {
    auto world = test::MakeWorld();
    eng::Node& root = world->CreateNode("Root");
    eng::Node& a = world->CreateNode("A", &root);
    eng::Node& b = world->CreateNode("B", &root);
    eng::Node& deep = world->CreateNode("Deep", &b);
    deep.SetTag("Enemy");
    // Turns the order A, B into B, A, which moves A to index 1 without touching it directly.
    b.SetAsFirstSibling();
    EXPECT_EQ(&root.Child(0), &b);
    EXPECT_EQ(a.SiblingIndex(), 1);
    a.SetSiblingIndex(0);
    EXPECT_EQ(&root.Child(0), &a);

    EXPECT_EQ(root.Find("B/Deep"), &deep);
    // The first ".." leads to B and the second to Root, from where A is a direct child.
    EXPECT_EQ(deep.Find("../../A"), &a);
    EXPECT_EQ(world->Find("/Root/B/Deep"), &deep);
    // A bare name is found at any depth, not only among the roots.
    EXPECT_EQ(world->Find("Deep"), &deep);
    EXPECT_EQ(world->Find("/Deep"), nullptr);  // a rooted path starts at a root
    EXPECT_EQ(world->FindWithTag("Enemy"), &deep);

    // Scene-wide finds skip inactive nodes; relative finds do not.
    b.SetActive(false);
    EXPECT_EQ(world->Find("Deep"), nullptr);
    EXPECT_EQ(world->FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(root.Find("B/Deep"), &deep);
}

TEST(Node, ComponentsFoundByType) {
    auto world = test::MakeWorld();
    eng::Node& root = world->CreateNode("root");
    eng::Node& child = world->CreateNode("child", &root);
    auto& r = child.AddComponent<test::Recorder>();
    auto& s = root.AddComponent<test::Sample>();
    EXPECT_EQ(root.GetComponentInChildren<test::Recorder>(), &r);
    EXPECT_EQ(child.GetComponentInParent<test::Sample>(), &s);
    // Asking for the base type finds the recorder too, since a lookup matches derived components.
    EXPECT_EQ(child.GetComponent<eng::Component>(), &r);
    EXPECT_EQ(world->FindObjectOfType<test::Recorder>(), &r);
    child.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<test::Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<test::Recorder>(true), &r);
}

// The kept list must find what a fresh search finds after every kind of change to the tree.
TEST(ChildComponentList, FindsWhatTheSearchFindsAfterEveryChange) {
    auto world = test::MakeWorld();
    eng::Node& root = world->CreateNode("root");
    eng::Node& a = world->CreateNode("a", &root);
    eng::Node& b = world->CreateNode("b", &root);
    eng::Node& deep = world->CreateNode("deep", &a);
    eng::Node& away = world->CreateNode("away");
    root.AddComponent<test::Recorder>();
    a.AddComponent<test::Recorder>();
    deep.AddComponent<test::Recorder>();
    away.AddComponent<test::Recorder>();
    test::Recorder* doomed = &b.AddComponent<test::Recorder>();
    // One list serves all the rows below, so it has to notice each change by itself, while the
    // plain search starts over every time.
    eng::ChildComponentList<test::Recorder> kept;
    // Destroy and the end of the frame are separate rows because the component is still there in
    // between. "deep" is moved out before "a" is destroyed, so it is not destroyed along with it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"a switched off", [&] { a.SetActive(false); }},
        {"a back on", [&] { a.SetActive(true); }},
        {"the root switched off", [&] { root.SetActive(false); }},
        {"the root back on", [&] { root.SetActive(true); }},
        {"a component added deep down", [&] { deep.AddComponent<test::Recorder>(); }},
        {"b put first", [&] { b.SetAsFirstSibling(); }},
        {"a node moved in", [&] { away.SetParent(&b); }},
        {"a node moved out", [&] { deep.SetParent(nullptr); }},
        {"a component destroyed", [&] { world->Destroy(*doomed); }},
        {"the frame ends", [&] { world->Frame(0.01); }},
        {"a child destroyed", [&] { world->DestroyImmediate(a); }},
        {"a child made", [&] { world->CreateNode("new", &root).AddComponent<test::Recorder>(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        std::vector<test::Recorder*> searched, listed;
        root.GetComponentsInChildren(searched);
        kept.ForEach(root, [&](test::Recorder& r) { listed.push_back(&r); });
        // Vectors compare in order, so a row that only reorders siblings, such as "b put first",
        // is tested as well.
        EXPECT_EQ(listed, searched);
    }
}

}  // namespace
