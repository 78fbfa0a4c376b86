// The bullet and attack-object templates load with the game's components and carry the layers,
// bodies and colliders the fight relies on; the spike and the fog play their animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/TekiBlockScript.h"
#include "enemies/TekiHpSliderScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Slider.h"
#include "player/KillsPlayerOnTouch.h"
#include "tests/kit/BareRun.h"
#include "world/MovingObject.h"
#include "world/NonActiveThisTimed.h"

namespace {

// Builds one template at a time from the content folder into a bare world and reads the resulting
// nodes back. Most tests inspect a node as it stands right after instantiation, before a frame has
// run, so they check what the template itself sets. The fog and spike tests then step the world in
// sixtieths of a second and sample it at chosen moments. Their frame loops add up, so each check
// depends on the loops before it.
class TamaTemplates : public ::testing::Test {
protected:
    // A zero `at` means "keep the template's own position", which is what lets the bullet and fog
    // tests read the depth their templates set. Any other value replaces all three coordinates, so
    // a caller that moves a node must pass its z as well, as the spike test does with -12.
    eng::Node& Make(const std::string& path, eng::Vec3 at = {0, 0, 0}) {
        const eng::TemplateRef tpl{path, world.GetResources().Load<eng::Template>(path)};
        eng::Node& n = world.Instantiate(*tpl);
        if (at != eng::Vec3{0, 0, 0}) n.SetLocalPosition(at);
        return n;
    }
    int Layer(const char* name) { return world.Layers().Find(name); }

    // GoogleTest constructs a new fixture for each test, so nodes and elapsed time never carry
    // over from one test to the next.
    eng::World world{test::GameRegistry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}};
};

TEST_F(TamaTemplates, BulletsAreKinematicTriggersSmallerThanTheirPictures) {
    struct Case {
        const char* path;
        bool drifts;  // scrolls with the world on top of its own flight
    };
    // The first element names Case so that the list's type can be deduced; the bare braces after
    // it rely on that.
    for (const Case c : {Case{"Enemies/Tama/Small", false}, {"Enemies/Tama/Needle", false}, {"Enemies/Tama/Star", false},
                         {"Enemies/Tama/Spark", false}, {"Enemies/Tama/Orb", false}, {"Enemies/Tama/OrbDrift", true},
                         {"Enemies/Tama/StageSmall", false},
                         {"Enemies/Tama/StageNeedle", false}, {"Enemies/Tama/StageSpark", false}}) {
        // Adds the template path to failure messages inside the loop. A failed ASSERT leaves the
        // whole test, so the paths after it go unchecked.
        SCOPED_TRACE(c.path);
        eng::Node& b = Make(c.path);
        EXPECT_EQ(b.Layer(), Layer("TekiTama"));  // a layer the mikiri looks for
        EXPECT_EQ(b.Tag(), "Untagged");           // her strike never hits a bullet
        EXPECT_FLOAT_EQ(b.LocalPosition().z, -12);
        EXPECT_NE(b.GetComponent<kz::TekiTamaScript>(), nullptr);
        ASSERT_NE(b.GetComponent<eng::Rigidbody>(), nullptr);
        EXPECT_EQ(b.GetComponent<eng::Rigidbody>()->bodyType, eng::BodyType::Kinematic);
        const auto* circle = b.GetComponent<eng::CircleCollider>();
        const auto* sprite = b.GetComponent<eng::SpriteRenderer>();
        ASSERT_NE(circle, nullptr);
        ASSERT_TRUE(sprite && sprite->sprite);
        EXPECT_TRUE(circle->isTrigger);
        const eng::Vec2 drawn = sprite->sprite->Size();
        // The diameter must be under 90 % of the picture's shorter side: a 0.5 by 0.3 picture
        // allows less than 0.27.
        EXPECT_LT(circle->radius * 2, std::min(drawn.x, drawn.y) * 0.9f) << "the hit circle must sit inside the drawing";
        const auto* moving = b.GetComponent<kz::MovingObject>();
        // Checked both ways: a drifting bullet must have the component and the others must not.
        EXPECT_EQ(moving != nullptr, c.drifts);
        if (moving) {
            EXPECT_FLOAT_EQ(moving->Speed, 10);  // exactly the ground's scroll
        }
    }
}

TEST_F(TamaTemplates, TheBlockIsSolidGroundThatScrollsOnceItLands) {
    eng::Node& block = Make("Enemies/Tama/Block");
    EXPECT_EQ(block.Layer(), Layer("BlockLayer"));  // she stands on it and her strikes stop at it
    const auto* body = block.GetComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType, eng::BodyType::Dynamic);
    EXPECT_TRUE(body->fixedRotation);
    ASSERT_NE(block.GetComponent<eng::BoxCollider>(), nullptr);
    EXPECT_FALSE(block.GetComponent<eng::BoxCollider>()->isTrigger);
    const auto* script = block.GetComponent<kz::TekiBlockScript>();
    ASSERT_NE(script, nullptr);
    // Compared for equality, so an extra layer in the mask fails just as a missing one does.
    EXPECT_EQ(script->MaskLayer, eng::LayerTable::Mask(Layer("Ground")) | eng::LayerTable::Mask(Layer("BlockLayer")));
    const auto* moving = block.GetComponent<kz::MovingObject>();
    ASSERT_NE(moving, nullptr);
    // The component is there from the start but switched off, so the block does not scroll at
    // spawn.
    EXPECT_FALSE(moving->Enabled());
}

TEST_F(TamaTemplates, TheFogIsAHarmlessVeilThatFadesAndGoes) {
    eng::Node& fog = Make("Enemies/Tama/Fog");
    EXPECT_FLOAT_EQ(fog.LocalPosition().z, -14);  // in front of the bullets it hides
    std::vector<eng::Collider*> colliders;
    fog.GetComponentsInChildren<eng::Collider>(colliders, true);
    EXPECT_TRUE(colliders.empty());
    const auto* veil = fog.Find("Veil")->GetComponent<eng::SpriteRenderer>();
    // One second in, the veil must be nearly opaque.
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    EXPECT_GT(veil->GetColor().a, 0.8f);
    // 310 frames in total, about 5.2 seconds, by which time the fog must have switched itself off.
    for (int i = 0; i < 250; ++i) world.Frame(1.0 / 60);
    EXPECT_FALSE(fog.ActiveInHierarchy());
}

TEST_F(TamaTemplates, TheSpikeRisesThroughHerLaneHoldsAndWithdraws) {
    eng::Node& spike = Make("Enemies/Tama/Spike", {9, -9, -12});
    eng::Node* thrust = spike.Find("Thrust");
    ASSERT_NE(thrust, nullptr);
    EXPECT_EQ(thrust->Layer(), Layer("TouchHazard"));  // the mikiri looks for it there
    ASSERT_NE(thrust->GetComponent<eng::BoxCollider>(), nullptr);
    EXPECT_TRUE(thrust->GetComponent<eng::BoxCollider>()->isTrigger);
    EXPECT_EQ(thrust->GetComponent<eng::Rigidbody>()->bodyType, eng::BodyType::Kinematic);
    const auto* hazard = thrust->GetComponent<kz::KillsPlayerOnTouch>();
    ASSERT_NE(hazard, nullptr);
    // The reference must resolve to this instance's root, not merely be set.
    EXPECT_EQ(hazard->OyaObj.Get(), &spike);  // used up, the whole spike goes
    EXPECT_NE(spike.GetComponent<kz::MovingObject>(), nullptr);
    // Samples at 1 s (risen), 2.5 s (withdrawn) and about 2.7 s (inactive). Heights are world
    // positions, so from the root's y of -9 the thrust has climbed 8 units to reach -1. A change
    // to the animation's timing has to keep these moments inside its phases.
    for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
    EXPECT_NEAR(thrust->Position().y, -1, 0.05f);  // its tip stands a unit above the ground she runs on
    for (int i = 0; i < 90; ++i) world.Frame(1.0 / 60);
    EXPECT_LT(thrust->Position().y, -8.5f);  // back below the screen
    for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
    EXPECT_FALSE(spike.ActiveInHierarchy());  // back to its pool
}

TEST_F(TamaTemplates, TheHitPointBarIsAFullSliderWithItsFill) {
    eng::Node& bar = Make("Enemies/HpBar");
    EXPECT_EQ(bar.Layer(), Layer("UI"));
    const auto* script = bar.GetComponent<kz::TekiHpSliderScript>();
    ASSERT_NE(script, nullptr);
    // Taken through the script's own reference rather than looked up on the node, so the
    // template's wiring is tested too.
    eng::Slider* slider = script->HpSlider.Get();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1);
    EXPECT_FALSE(slider->IsInteractable());
    EXPECT_NE(slider->FillRect(), nullptr);
}

}  // namespace
