// Physics components and settings from content files.
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/TestWorld.h"

namespace {

// The static is filled once, on the first call, so each test's fresh world is built from the same
// registry object.
const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        eng::RegisterPhysicsComponents(reg);
        return reg;
    }();
    return r;
}

class PhysicsContent : public ::testing::Test {
protected:
    void SetUp() override { world.AddSystem(physics); }
    // A malformed template throws out of this call, before anything is instantiated; the bad body
    // type test below depends on that.
    eng::TemplateRef Load(const std::string& path) { return {path, world.GetResources().Load<eng::Template>(path)}; }

    // Declared ahead of the world, so it is constructed first and destroyed last: it outlives the
    // world that steps it.
    eng::PhysicsWorld physics;
    eng::World world{Registry(), {.contentRoot = test::FixtureContent(), .seed = 1}};
};

TEST_F(PhysicsContent, TemplateBuildsBodiesAndColliders) {
    eng::Node& floor = world.Instantiate(Load("templates/physics/Floor"));
    eng::Node& crate = world.Instantiate(*Load("templates/physics/Crate"), {0, 3, 0}, eng::Quat{});
    auto* rb = crate.GetComponent<eng::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType, eng::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(rb->mass, 2);
    EXPECT_TRUE(rb->fixedRotation);
    auto* sensor = crate.Find("Sensor")->GetComponent<eng::CircleCollider>();
    ASSERT_NE(sensor, nullptr);
    EXPECT_TRUE(sensor->isTrigger);
    EXPECT_EQ(sensor->AttachedRigidbody(), rb);  // the child's collider rides its parent's body
    EXPECT_EQ(floor.GetComponent<eng::BoxCollider>()->AttachedRigidbody(), floor.GetComponent<eng::Rigidbody>());
    // One body for the floor and one for the crate. The sensor adds a collider to the crate's
    // body, not a third body.
    EXPECT_EQ(physics.Stats().bodies, 2);

    rb->AddImpulse({0, 4});
    EXPECT_NEAR(rb->Velocity().y, 2, 1e-5f);  // J / m with m = 2
    // Cancels the impulse so that the crate drops from rest. The 200 frames of 0.02 s below give
    // it four seconds to fall and settle.
    rb->SetVelocity({0, 0});
    // The floor box is 4 wide (scaled) with its top at y = 0; the crate stands 2 high on it.
    for (int i = 0; i < 200; ++i) world.Frame(0.02);
    EXPECT_NEAR(crate.Position().y, 1.0f, 0.03f);
    // The ray runs at y = -0.25, below the floor's top and so below the crate as well. A floor 4
    // wide centred on x = 0 is met at x = -2.
    const auto hit = physics.Raycast({-10, -0.25f}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node.Get(), &floor);
    EXPECT_NEAR(hit->point.x, -2, 1e-4f);
    // The crate's box is on its node's layer; its sensor, on a child node, on that node's.
    const int water = world.Layers().Find("Water");
    // Three rays down the same line, told apart by their filters. With only the Water layer the
    // crate's box is hit. With no filter the sensor comes first, since triggers count by default.
    // With Water masked out and triggers off, both are passed over and the floor is left.
    EXPECT_EQ(physics.Raycast({0, 10}, {0, -1}, 20, eng::LayerTable::Mask(water))->node.Get(), &crate);
    EXPECT_EQ(physics.Raycast({0, 10}, {0, -1}, 20)->node->Name(), "Sensor");
    EXPECT_EQ(physics.Raycast({0, 10}, {0, -1}, 20, ~eng::LayerTable::Mask(water), false)->node.Get(), &floor);
}

// The path must lead to the offending field and the message must quote its value, so that an
// author can find the mistake from the error alone.
TEST_F(PhysicsContent, BadBodyTypeNamesFileAndPath) {
    try {
        Load("templates/physics/BadBodyType");
        FAIL() << "expected a content error";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(e.File().find("BadBodyType.json"), std::string::npos);
        EXPECT_EQ(e.JsonPath(), "$.components[0].bodyType");
        EXPECT_NE(std::string(e.what()).find("Flying"), std::string::npos);
    }
}

TEST_F(PhysicsContent, SettingsSetGravityAndTheLayerMatrix) {
    // A missing settings file is no error: the default gravity stays in force.
    physics.LoadSettings(world.GetResources());  // the fixtures have no settings/physics.json
    EXPECT_FLOAT_EQ(physics.Gravity().y, -9.81f);
    physics.LoadSettings(world.GetResources(), "templates/physics/Settings.json");
    EXPECT_FLOAT_EQ(physics.Gravity().y, -5);
    const int water = world.Layers().Find("Water"), ui = world.Layers().Find("UI");
    // An ignored pair holds in both orders, and a layer can be set to ignore itself, as 3 does
    // here. Pairs that are not listed go on colliding.
    EXPECT_FALSE(physics.LayersCollide(water, ui));
    EXPECT_FALSE(physics.LayersCollide(ui, water));
    EXPECT_FALSE(physics.LayersCollide(3, 3));
    EXPECT_TRUE(physics.LayersCollide(water, water));
    EXPECT_TRUE(physics.LayersCollide(0, ui));
}

TEST_F(PhysicsContent, BadSettingsNameFileAndPath) {
    struct Case {
        const char* file;
        const char* path;
        const char* says;
    };
    // The paths are as deep as the mistake: [1][1] is the second layer of the second pair, while a
    // malformed pair is reported as a whole, as [0].
    for (const Case& c : {Case{"BadLayerName", "$.ignore[1][1]", "Lava"}, Case{"BadPair", "$.ignore[0]", "pair"},
                          Case{"BadLayerNumber", "$.ignore[0][1]", "0 to 31"}}) {
        SCOPED_TRACE(c.file);
        const std::string file = std::string("templates/physics/") + c.file + ".json";
        try {
            physics.LoadSettings(world.GetResources(), file);
            // Unlike FAIL, this doesn't return from the test, so the remaining cases still run.
            ADD_FAILURE() << "expected a content error";
        } catch (const eng::ContentError& e) {
            EXPECT_NE(e.File().find(c.file), std::string::npos);
            EXPECT_EQ(e.JsonPath(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(physics.LayersCollide(4, 5));  // a failed load changes nothing
}

}  // namespace
