#pragma once
// A headless world with a physics world, and helpers to build bodies in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/TestWorld.h"

namespace physics_test {

/// Records the contact and trigger callbacks its node receives ("TriggerEnter other").
struct EventLog : eng::Component {
    std::vector<std::string> lines;  // Enter and Exit only
    int stays = 0;
    eng::Vec2 lastNormal;
    void Add(const char* what, const eng::Contact2D& c) {
        lines.push_back(std::string(what) + " " + c.other->Name());
        lastNormal = {c.normalX, c.normalY};
    }
    void OnCollisionEnter(const eng::Contact2D& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const eng::Contact2D& c) override {
        ++stays;
        lastNormal = {c.normalX, c.normalY};
    }
    void OnCollisionExit(const eng::Contact2D& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(const eng::Contact2D& c) override { Add("TriggerEnter", c); }
    void OnTriggerStay(const eng::Contact2D&) override { ++stays; }
    void OnTriggerExit(const eng::Contact2D& c) override { Add("TriggerExit", c); }
};

using Lines = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { world->AddSystem(physics); }

    /// A node at `pos`, built inactive so its components start with the given settings.
    eng::Node& Make(const std::string& name, eng::Vec2 pos, int layer = 0) {
        eng::Node& n = world->CreateNode(name);
        n.SetActive(false);
        n.SetPosition({pos.x, pos.y, 0});
        n.SetLayer(layer);
        return n;
    }
    eng::Rigidbody& Body(eng::Node& n, eng::BodyType type, float gravityScale = 1) {
        auto& rb = n.AddComponent<eng::Rigidbody>();
        rb.bodyType = type;
        rb.gravityScale = gravityScale;
        return rb;
    }
    eng::BoxCollider& Box(eng::Node& n, eng::Vec2 size, bool trigger = false) {
        auto& b = n.AddComponent<eng::BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    EventLog& Listen(eng::Node& n) { return n.AddComponent<EventLog>(); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world->Frame(0.02);
    }

    std::unique_ptr<eng::World> world = test::MakeWorld();
    eng::PhysicsWorld physics;
};

}  // namespace physics_test
