#include <gtest/gtest.h>

#include "tests/engine/TestWorld.h"

namespace {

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
    ExpectNear(child.Position(), {10, 2, 0});
    EXPECT_NEAR(child.ZDegrees(), 90, 1e-3f);
    ExpectNear(child.LossyScale(), {2, 2, 1});

    child.SetPosition({10, 4, 0});
    ExpectNear(child.LocalPosition(), {2, 0, 0});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({3, -1, 0})), {3, -1, 0});
}

TEST(Node, ReparentingKeepsWorldPlaceUnlessAskedNot) {
    auto world = test::MakeWorld();
    eng::Node& a = world->CreateNode("a");
    a.SetLocalPosition({5, 5, 0});
    eng::Node& b = world->CreateNode("b");
    b.SetLocalPosition({1, 2, 0});
    b.SetParent(&a);
    ExpectNear(b.Position(), {1, 2, 0});
    ExpectNear(b.LocalPosition(), {-4, -3, 0});
    b.SetParent(nullptr, false);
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
    b.SetAsFirstSibling();
    EXPECT_EQ(&root.Child(0), &b);
    EXPECT_EQ(a.SiblingIndex(), 1);
    a.SetSiblingIndex(0);
    EXPECT_EQ(&root.Child(0), &a);

    EXPECT_EQ(root.Find("B/Deep"), &deep);
    EXPECT_EQ(deep.Find("../../A"), &a);
    EXPECT_EQ(world->Find("/Root/B/Deep"), &deep);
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
    EXPECT_EQ(child.GetComponent<eng::Component>(), &r);
    EXPECT_EQ(world->FindObjectOfType<test::Recorder>(), &r);
    child.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<test::Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<test::Recorder>(true), &r);
}

}  // namespace
