// Every enemy figure template loads, is wired to its own parts, and plays its attack and death.
// The enemies' behaviour lives in other components: these tests switch those off and look only at
// what the templates carry (links, hit boxes, the animator and its clips).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTable.h"
#include "enemies/BaseTekiScript.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiAniEvent.h"
#include "enemies/TekiHitBaiScript.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "world/MovingObject.h"

namespace {

constexpr int kStageTeki = 15, kTeki = 16;
// 99072 is 256 + 512 + 32768 + 65536, that is bits 8, 9, 15 and 16, so the mask covers both enemy
// layers above.
constexpr uint32_t kHerGroundMask = 99072;  // the layers her attack ray sees

// Folder names under Enemies/, pasted into the template paths by AllFigures.
const char* const kFamilies[] = {"meadow", "bamboo", "desert", "seaside", "snowfield", "cave", "volcano", "castletown"};

/// Counts the attack events its node receives.
struct AtkEventCounter : eng::Component {
    int calls = 0;
    void AtkEvent() { ++calls; }
    template <class O>
    static void Operations(O& o) {
        // The animation event finds the method by this name; nothing in the tests calls AtkEvent
        // directly, so renaming the string leaves the count at zero.
        o("AtkEvent", &AtkEventCounter::AtkEvent);
    }
};

// Built once, on the first call, and shared by the worlds of both tests. It holds the game's own
// components plus the counter, which the attack test adds to a figure.
const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        kz::RegisterComponents(reg);
        reg.Add<AtkEventCounter>("AtkEventCounter");
        return reg;
    }();
    return r;
}

// The flag decides which owner script, layer and tag the wiring test expects.
struct Figure {
    std::string path;
    bool stage;
};

// Three roles and five stage sizes for each of eight families: 24 plus 40, so 64 figures in all.
// The path is built differently for the two kinds, as only the roles sit in a Figure subfolder.
std::vector<Figure> AllFigures() {
    std::vector<Figure> out;
    for (const char* f : kFamilies) {
        for (const char* role : {"Zako", "TyuuBoss", "Boss"})
            out.push_back({std::string("Enemies/") + f + "/Figure/" + role, false});
        for (const char* size : {"SS", "S", "M", "L", "LL"})
            out.push_back({std::string("Enemies/") + f + "/Stage" + size, true});
    }
    return out;
}

class EnemyFigure : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
        world->AddSystem(physics);
        // Needs the world's resources, so it has to come after the world is made.
        physics.LoadSettings(world->GetResources());
    }
    void TearDown() override {
        // Ends the world here, while the physics system it was given is still alive.
        world.reset();
    }

    /// The template under a holder, its behaviour switched off before anything of it runs.
    eng::Node& Make(const Figure& f) {
        eng::Node& holder = world->CreateNode("Holder");
        // An inactive holder keeps the new figure from running until its scripts are switched off
        // below. Both tests destroy this holder, through the root's parent, to remove the figure.
        holder.SetActive(false);
        holder.SetPosition({6, 1, 0});
        eng::Node& n = world->Instantiate(*world->GetResources().Load<eng::Template>(f.path), &holder);
        // A figure lacks some of these scripts (a stage enemy has no BaseTekiScript, for one), so
        // the list can hold nulls and the loop skips them. The element type is spelled out because
        // the three pointer types differ.
        for (eng::Component* c : std::vector<eng::Component*>{n.GetComponent<kz::BaseTekiScript>(), n.GetComponent<kz::StageTekiScript>(),
                                                              n.GetComponent<kz::MovingObject>()})
            if (c) c->SetEnabled(false);
        holder.SetActive(true);
        world->Frame(1.0 / 60);
        return n;
    }
    // Whole frames at 60 per second, with any fraction dropped: 0.15 gives 9 frames and 1.5 gives
    // 90.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) world->Frame(1.0 / 60);
    }

    eng::PhysicsWorld physics;  // outlives the world
    std::unique_ptr<eng::World> world;
};

/// The renderers a figure draws with: every SpriteRenderer under its rig.
std::vector<eng::SpriteRenderer*> Parts(const eng::Node& root) {
    std::vector<eng::SpriteRenderer*> out;
    // Without a node named Rig the list stays empty, which the minimum count in
    // ExpectBlinksEveryPart then reports.
    if (eng::Node* rig = root.Find("Rig")) rig->GetComponentsInChildren(out, true);
    return out;
}

void ExpectBlinksEveryPart(const eng::Node& root, const std::vector<eng::Handle<eng::SpriteRenderer>>& meshes) {
    const std::vector<eng::SpriteRenderer*> parts = Parts(root);
    ASSERT_GE(parts.size(), 2u);
    // Equal counts together with the search below make the match one to one: a duplicate or
    // foreign entry in the blink list would leave some part unlisted.
    ASSERT_EQ(meshes.size(), parts.size());
    for (eng::SpriteRenderer* p : parts) {
        EXPECT_TRUE(p->sprite) << p->GetNode().Name() << " has no picture";
        bool listed = false;
        for (const auto& m : meshes) listed |= m.Get() == p;
        EXPECT_TRUE(listed) << p->GetNode().Name() << " does not blink";
    }
}

/// Her attacks find the hit box where it is drawn: on the layer and with the tag they look for,
/// a trigger, leading back to the owner.
void ExpectHitBox(eng::PhysicsWorld& physics, const eng::Node& root, int layer, const char* tag, bool stage) {
    std::vector<kz::TekiHitBaiScript*> boxes;
    root.GetComponentsInChildren(boxes, true);
    // The loop below passes trivially on an empty list, so a figure without a hit box has to fail
    // here.
    ASSERT_FALSE(boxes.empty());
    physics.SyncTransforms();
    for (kz::TekiHitBaiScript* box : boxes) {
        eng::Node& n = box->GetNode();
        EXPECT_EQ(n.Layer(), layer) << n.Name();
        EXPECT_EQ(n.Tag(), tag) << n.Name();
        // Exactly one of the two owner links may be set, and it must lead to the script on this
        // figure's own root.
        if (stage) {
            EXPECT_EQ(box->MyStageTekiScript.Get(), root.GetComponent<kz::StageTekiScript>());
            EXPECT_FALSE(box->MyBaseTekiScript);
        } else {
            EXPECT_EQ(box->MyBaseTekiScript.Get(), root.GetComponent<kz::BaseTekiScript>());
            EXPECT_FALSE(box->MyStageTekiScript);
        }
        eng::Collider* c = n.GetComponent<eng::Collider>();
        ASSERT_NE(c, nullptr) << n.Name();
        EXPECT_TRUE(c->isTrigger) << n.Name();
        const eng::Bounds b = c->WorldBounds();
        const eng::Vec2 centre{b.center.x, b.center.y};
        // A small circle at the middle of the box must find this very collider through her mask,
        // and nothing through the opposite mask. This relies on one figure standing in the world
        // at a time, since each one is made at the same position.
        EXPECT_EQ(physics.OverlapCircleAny(centre, 0.05f, kHerGroundMask).Get(), c) << n.Name();
        EXPECT_FALSE(physics.OverlapCircleAny(centre, 0.05f, ~kHerGroundMask)) << n.Name();
    }
}

TEST_F(EnemyFigure, EveryTemplateIsWiredToItsOwnParts) {
    for (const Figure& f : AllFigures()) {
        SCOPED_TRACE(f.path);
        eng::Node& root = Make(f);
        eng::Animator* anim = root.GetComponent<eng::Animator>();
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(anim->IsBound());
        EXPECT_TRUE(anim->IsInState("Idle"));
        auto* event = root.GetComponent<kz::TekiAniEvent>();
        ASSERT_NE(event, nullptr) << "the attack event must sit on the Animator's node";
        const eng::AnimatorController& ctl = *anim->controller;
        for (const char* state : {"Idle", "Atk", "Die"}) EXPECT_GE(ctl.FindState(state), 0) << state;
        // Fatal checks, because the indexes found here go straight into Parameters() below, and a
        // missing parameter gives a negative one.
        ASSERT_GE(ctl.FindParameter("AtkTrig"), 0);
        ASSERT_GE(ctl.FindParameter("DieFlg"), 0);
        EXPECT_EQ(ctl.Parameters()[ctl.FindParameter("AtkTrig")].type, eng::AnimatorParameterType::Trigger);
        EXPECT_EQ(ctl.Parameters()[ctl.FindParameter("DieFlg")].type, eng::AnimatorParameterType::Bool);
        if (f.stage) {
            auto* sc = root.GetComponent<kz::StageTekiScript>();
            ASSERT_NE(sc, nullptr);
            EXPECT_EQ(sc->MyAnimator.Get(), anim);
            EXPECT_EQ(sc->AtkPos.Get(), root.Find("AtkPos"));
            EXPECT_EQ(event->StageTekiSc.Get(), sc);
            EXPECT_FALSE(event->BaseTekiSc);
            ASSERT_GE(ctl.FindParameter("Speed"), 0);
            EXPECT_EQ(ctl.Parameters()[ctl.FindParameter("Speed")].type, eng::AnimatorParameterType::Float);
            auto* move = root.GetComponent<kz::MovingObject>();
            ASSERT_NE(move, nullptr);
            // Make has switched the mover off, so these are the values the template carries: a
            // direction pointing left along x, with no vertical part.
            EXPECT_EQ(move->Speed, 4);
            EXPECT_EQ(move->Direction.x, -1);
            EXPECT_EQ(move->Direction.y, 0);
            ExpectBlinksEveryPart(root, sc->SpMeshArray);
            ExpectHitBox(physics, root, kStageTeki, "StageTekiTag", true);
        } else {
            auto* body = root.GetComponent<kz::BaseTekiScript>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->AtkData.empty()) << "attack tables come from the bodies that extend the figure";
            EXPECT_EQ(body->MyAnimator.Get(), anim);
            ASSERT_NE(root.Find("AtkPoint"), nullptr);
            EXPECT_EQ(body->AtkPointTransform.Get(), root.Find("AtkPoint"));
            EXPECT_EQ(event->BaseTekiSc.Get(), body);
            EXPECT_FALSE(event->StageTekiSc);
            ExpectBlinksEveryPart(root, body->SpMeshArray);
            ExpectHitBox(physics, root, kTeki, "TekiTag", false);
        }
        // Removes the holder and the figure with it. The frame that follows completes the removal
        // before the next figure is made in the same place.
        world->Destroy(*root.Parent());
        world->Frame(1.0 / 60);
    }
}

// The attack: a wind-up, the event exactly once, then back to Idle. Death: the rig flattens and sinks.
TEST_F(EnemyFigure, AttacksOnceOnItsTriggerThenDiesOnItsFlag) {
    for (const Figure& f : AllFigures()) {
        SCOPED_TRACE(f.path);
        eng::Node& root = Make(f);
        // Added to the root, the node that also carries the Animator, since that is where the
        // attack event is delivered.
        auto& counter = root.AddComponent<AtkEventCounter>();
        eng::Animator& anim = *root.GetComponent<eng::Animator>();
        eng::Node& rigNode = *root.Find("Rig");
        // Taken before any clip plays, as the sinking at the end is measured against it.
        const float restY = rigNode.LocalPosition().y;

        anim.SetTrigger("AtkTrig");
        // One frame lets the controller act on the trigger and enter the attack state.
        world->Frame(1.0 / 60);
        ASSERT_TRUE(anim.IsInState("Atk"));
        Seconds(0.15);
        EXPECT_EQ(counter.calls, 0) << "the event comes after a wind-up the player can see";
        // With the frames before, this makes 1 + 9 + 90 = 100 frames since the trigger, by which
        // time the event has been raised and the clip has handed back to Idle.
        Seconds(1.5);
        EXPECT_EQ(counter.calls, 1);
        EXPECT_TRUE(anim.IsInState("Idle"));
        // Another 120 frames without a new trigger: a trigger that stayed set, or an event in the
        // Idle clip, would raise the count.
        Seconds(2);
        EXPECT_EQ(counter.calls, 1) << "Idle raises no attack";

        anim.SetBool("DieFlg", true);
        // After 72 frames the figure must still be in Die, with its rig under half height and
        // below its resting place.
        Seconds(1.2);
        EXPECT_TRUE(anim.IsInState("Die"));
        EXPECT_LT(rigNode.LocalScale().y, 0.5f);
        EXPECT_LT(rigNode.LocalPosition().y, restY);
        // The count is unchanged, so dying raises no attack either.
        EXPECT_EQ(counter.calls, 1);
        world->Destroy(*root.Parent());
        world->Frame(1.0 / 60);
    }
}

}  // namespace
