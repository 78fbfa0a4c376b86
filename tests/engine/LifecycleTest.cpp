/*
 * Pins the order in which a world calls component hooks by comparing a text log with the exact
 * lines expected. Each test builds nodes in its own world, attaches recorders that write
 * "label:Hook" to CallLog, steps frames and reads the log back. CallLog is shared by the whole
 * process, so the fixture clears it before a test body runs, and tests clear it again once the
 * setup calls are of no more interest. Frame lengths matter too, since they decide how many 0.02 s
 * fixed steps fall into a frame.
 */
#include <gtest/gtest.h>

#include "tests/engine/TestWorld.h"

using test::CallLog;
using test::Recorder;
using Lines = std::vector<std::string>;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { CallLog::Clear(); }
    std::unique_ptr<eng::World> world = test::MakeWorld();

    // The label must be set before the component is added: on an active node Awake and OnEnable
    // run inside AddComponent and are already logged under it.
    Recorder& Add(eng::Node& n, const std::string& label) {
        CallLog::NextLabel() = label;
        return n.AddComponent<Recorder>();
    }
};

TEST_F(Lifecycle, FirstFramesRunHooksInDocumentedOrder) {
    eng::Node& n = world->CreateNode("n");
    Add(n, "a");
    Add(n, "b");
    // Drops the Awake and OnEnable lines that Add caused. The tests that pass true here are the
    // ones that expect FixedUpdate lines.
    CallLog::Clear(true);
    world->Frame(0.02);  // exactly one fixed step
    world->Frame(0.01);  // no fixed step this frame
    // A phase finishes for both components before the next one begins, in the order they were
    // added. The second frame repeats neither Start nor FixedUpdate.
    EXPECT_EQ(CallLog::Lines(), (Lines{"a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                                       "a:LateUpdate", "b:LateUpdate", "a:Update", "b:Update", "a:LateUpdate",
                                       "b:LateUpdate"}));
}

TEST_F(Lifecycle, InactiveNodeWakesOnlyWhenActivated) {
    eng::Node& parent = world->CreateNode("parent");
    parent.SetActive(false);
    // The child's own switch stays on, yet it sleeps because its parent is off.
    eng::Node& child = world->CreateNode("child", &parent);
    Add(parent, "p");
    Add(child, "c");
    test::Frames(*world, 2);
    EXPECT_TRUE(CallLog::Lines().empty());

    parent.SetActive(true);
    // No frame runs in between, so SetActive itself makes these calls. The parent's recorder gets
    // both hooks before the child's gets its first.
    EXPECT_EQ(CallLog::Lines(), (Lines{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));
    CallLog::Clear();
    parent.SetActive(false);
    parent.SetActive(true);
    // Awake does not come again on a second activation.
    EXPECT_EQ(CallLog::Lines(), (Lines{"p:OnDisable", "c:OnDisable", "p:OnEnable", "c:OnEnable"}));
    CallLog::Clear();
    world->Frame(0.01);
    // Start was still owed, as no frame had run while the nodes were active.
    EXPECT_EQ(CallLog::Lines(), (Lines{"p:Start", "c:Start", "p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate"}));
}

TEST_F(Lifecycle, ChildSwitchedOffStaysOffWhenParentReturns) {
    eng::Node& parent = world->CreateNode("parent");
    eng::Node& child = world->CreateNode("child", &parent);
    Add(child, "c");
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The parent going off and on adds no lines, because the child was already inactive through
    // its own switch.
    EXPECT_EQ(CallLog::Lines(), (Lines{"c:Awake", "c:OnEnable", "c:OnDisable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButIsNotEnabled) {
    eng::Node& n = world->CreateNode("n");
    // The node has to be off before the recorder is added, or OnEnable would run before
    // SetEnabled(false) is reached.
    n.SetActive(false);
    auto& r = Add(n, "r");
    r.SetEnabled(false);
    n.SetActive(true);
    test::Frames(*world, 1, 0.01);
    EXPECT_EQ(CallLog::Lines(), (Lines{"r:Awake"}));
    r.SetEnabled(true);
    test::Frames(*world, 1, 0.01);
    EXPECT_EQ(CallLog::Lines(), (Lines{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

// A component that destroys another node in its Update, and one that destroys itself.
struct Destroyer : eng::Component {
    eng::Handle<eng::Node> victim;
    bool self = false;
    void Update() override {
        // The handle is empty until a test sets it, so a frame run before that destroys nothing.
        if (auto* v = victim.Get()) GetWorld().Destroy(*v);
        if (self) GetWorld().Destroy(GetNode());
        CallLog::Add("destroyer:Update");
    }
};

TEST_F(Lifecycle, DestructionDuringUpdateIsDeferredToEndOfFrame) {
    eng::Node& killer = world->CreateNode("killer");
    auto& d = killer.AddComponent<Destroyer>();
    eng::Node& victim = world->CreateNode("victim");
    eng::Node& victimChild = world->CreateNode("victimChild", &victim);
    Add(victim, "v");
    Add(victimChild, "vc");
    // Uses up the Start calls, so that the next frame's log holds only the updates and the
    // destruction.
    world->Frame(0.01);
    CallLog::Clear();

    d.victim = &victim;
    const eng::Handle<eng::Node> hv(victim), hc(victimChild);
    world->Frame(0.01);
    // The victim was asked to go during this frame's Update: it gets no Update after that, but its
    // handles stay valid until the end of the frame, where OnDisable then OnDestroy run.
    EXPECT_EQ(CallLog::Lines(), (Lines{"destroyer:Update", "v:OnDisable", "vc:OnDisable", "v:OnDestroy", "vc:OnDestroy"}));
    EXPECT_FALSE(hv);
    EXPECT_FALSE(hc);
    // Only the killer is left: the child went with the victim instead of becoming a root.
    EXPECT_EQ(world->ActiveScene().roots.size(), 1u);
}

TEST_F(Lifecycle, NodeDestroyingItselfFinishesItsUpdate) {
    eng::Node& n = world->CreateNode("n");
    auto& d = n.AddComponent<Destroyer>();
    Add(n, "r");
    world->Frame(0.01);
    CallLog::Clear();
    d.self = true;
    const eng::Handle<Destroyer> h(d);
    world->Frame(0.01);
    // The recorder sits after the destroyer on the same node, so its Update was still to come and
    // is dropped, while the destroyer's running Update gets to its last line.
    EXPECT_EQ(CallLog::Lines(), (Lines{"destroyer:Update", "r:OnDisable", "r:OnDestroy"}));
    EXPECT_FALSE(h);
}

TEST_F(Lifecycle, NeverActiveComponentGetsNoDestroyCallback) {
    eng::Node& n = world->CreateNode("n");
    n.SetActive(false);
    Add(n, "r");
    world->Destroy(n);
    world->Frame(0.01);
    // Awake never ran, so there is no OnDisable or OnDestroy to match it.
    EXPECT_TRUE(CallLog::Lines().empty());
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheNode) {
    eng::Node& n = world->CreateNode("n");
    auto& a = Add(n, "a");
    Add(n, "b");
    world->Destroy(a);
    world->Frame(0.01);
    EXPECT_EQ(n.Components().size(), 1u);
    // Destroyed before its first frame, "a" gets no Start or Update, but its closing hooks still
    // wait until after b's LateUpdate.
    EXPECT_EQ(CallLog::Lines(), (Lines{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "b:Start", "b:Update",
                                       "b:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(Lifecycle, ComponentsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : eng::Component {
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            CallLog::NextLabel() = "late";
            GetWorld().CreateNode("late").AddComponent<Recorder>();
        }
    };
    world->CreateNode("s").AddComponent<Spawner>();
    world->Frame(0.01);
    // Awake and OnEnable run at once, in the middle of the spawner's Update; Start and the first
    // Update wait for the next frame.
    EXPECT_EQ(CallLog::Lines(), (Lines{"late:Awake", "late:OnEnable"}));
    CallLog::Clear();
    world->Frame(0.01);
    EXPECT_EQ(CallLog::Lines(), (Lines{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(Lifecycle, SwitchesMadeEarlierInAPhaseAreSeenLaterInIt) {
    // Far down the list, past long idle stretches (which the phases skip): whatever an earlier
    // component switches on, off or destroys is seen in the same pass.
    struct Switcher : eng::Component {
        std::vector<eng::Component*> on, off, gone;
        void Update() override {
            for (auto* c : on) c->SetEnabled(true);
            for (auto* c : off) c->SetEnabled(false);
            for (auto* c : gone) GetWorld().Destroy(c->GetNode());
            on.clear(), off.clear(), gone.clear();
        }
    };
    // Made before the recorders, so its Update comes ahead of theirs in the pass.
    auto& sw = world->CreateNode("switcher").AddComponent<Switcher>();
    std::vector<Recorder*> r;
    for (int i = 0; i < 40; ++i) r.push_back(&Add(world->CreateNode("n"), "r" + std::to_string(i)));
    world->Frame(0.01);
    for (int i = 0; i < 40; ++i)
        if (i != 25 && i != 38) r[i]->SetEnabled(false);
    CallLog::Clear();
    // Listed as 33 then 7 on purpose: the OnEnable lines follow this list, the Update lines follow
    // creation order.
    sw.on = {r[33], r[7]};
    sw.off = {r[25]};
    sw.gone = {r[38]};
    world->Frame(0.01);
    EXPECT_EQ(CallLog::Lines(), (Lines{"r33:OnEnable", "r7:OnEnable", "r25:OnDisable", "r7:Update", "r33:Update",
                                       "r7:LateUpdate", "r33:LateUpdate", "r38:OnDisable", "r38:OnDestroy"}));
}

TEST_F(Lifecycle, ApplicationPauseReachesEnabledComponents) {
    eng::Node& n = world->CreateNode("n");
    Add(n, "on");
    eng::Node& off = world->CreateNode("off");
    Add(off, "off");
    // Switched off before the log is cleared, which keeps its OnDisable line out of the
    // comparison.
    off.SetActive(false);
    CallLog::Clear();
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    EXPECT_EQ(CallLog::Lines(), (Lines{"on:Pause", "on:Resume"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
    eng::Node& n = world->CreateNode("n");
    Add(n, "r");
    auto fixedSteps = [&] {
        return std::count(CallLog::Lines().begin(), CallLog::Lines().end(), std::string("r:FixedUpdate"));
    };
    CallLog::Clear(true);
    world->Frame(0.1);  // five steps of 0.02 s
    EXPECT_EQ(fixedSteps(), 5);
    CallLog::Clear(true);
    // 0.3333 / 0.02 is 16.67, so 16 whole steps run and about 0.013 s is left over, too little for
    // a step in the frame after.
    world->Frame(5.0);  // a long stall is capped at 0.3333 s: 16 steps
    EXPECT_EQ(fixedSteps(), 16);
    CallLog::Clear(true);
    world->GetTime().timeScale = 0;
    world->Frame(0.1);
    EXPECT_EQ(fixedSteps(), 0);
}

TEST_F(Lifecycle, PersistentNodesSurviveSceneChanges) {
    eng::Node& keep = world->CreateNode("keep");
    Add(keep, "keep");
    eng::Node& child = world->CreateNode("child", &keep);
    world->DontDestroyOnLoad(child);  // applies to its root
    eng::Node& temp = world->CreateNode("temp");
    Add(temp, "temp");
    world->Scenes().LoadScene("Empty");
    // Clearing after LoadScene shows that the change itself happens inside the next frame, ahead
    // of the Start calls: "temp" is destroyed without ever starting.
    CallLog::Clear();
    world->Frame(0.01);
    EXPECT_EQ(world->ActiveScene().name, "Empty");
    EXPECT_EQ(world->Find("/keep/child"), &child);
    EXPECT_EQ(world->Find("temp"), nullptr);
    EXPECT_EQ(CallLog::Lines(), (Lines{"temp:OnDisable", "temp:OnDestroy", "keep:Start", "keep:Update", "keep:LateUpdate"}));
}

}  // namespace
