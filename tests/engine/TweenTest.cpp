/*
 * Drives the tween manager with a hand-fed clock and checks what tweens apply, when they complete
 * and what their handles report. A step sets the frame length on Time and then updates the
 * manager; small probe objects record the values and completions that come back through the
 * callbacks. The tests go from plain playback, delays and loops to kills, slot reuse, dead owners
 * and callbacks that change the manager while it runs. The last test lets a real world advance the
 * tweens on its nodes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "tests/engine/TestWorld.h"

namespace eng {
namespace {

// A bare object whose id can own tweens, for the tests where only the owner's lifetime or identity
// matters.
struct Dummy : Object {};

// Just the accessors ColorTo, Fade and OrthoSize ask of their target.
struct Tinted : Object {
    Color color = Color::White();
    float alpha = 1;
    Color GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

struct Lens : Object {
    float size = 5;
    float OrthographicSize() const { return size; }
    void SetOrthographicSize(float s) { size = s; }
};

/// What a Value tween did: the last value it applied, how often, and its completions.
struct Probe {
    // Lies outside the 0 to 1 range the probes are tweened over, so it still reads as "nothing
    // applied yet".
    float value = -1;
    int applies = 0;
    int completions = 0;
    // The callback captures this probe by address, as does the one from Done. The probe must
    // therefore stay in place for as long as its tween can run.
    InplaceFunction<void(float)> Apply() {
        return [this](float v) {
            value = v;
            ++applies;
        };
    }
    InplaceFunction<void()> Done() {
        return [this] { ++completions; };
    }
};

class TweenTest : public ::testing::Test {
protected:
    // Quarter-second frames add up exactly, so cycle boundaries fall on known frames.
    void Run(int frames, double frame = 0.25) {
        // The clock moves first because Update takes the length of the frame from it.
        for (int k = 0; k < frames; ++k) {
            time.BeginFrame(frame);
            tweens.Update();
        }
    }
    // Runs 0 to 1 without an owner, so the value equals the share of the duration that has passed.
    // It overwrites the ease and the completion in def, while delay, loops and the other options
    // pass through.
    TweenHandle Linear(Probe& p, float duration, TweenDef def = {}) {
        def.ease = Ease::Linear;
        def.onComplete = p.Done();
        return tweens.Value({}, 0, 1, duration, p.Apply(), std::move(def));
    }

    // Must be declared before the manager, which is built from it and keeps reading it: members
    // are initialised in this order and destroyed in reverse.
    Time time;
    TweenManager tweens{time};
};

TEST_F(TweenTest, PlaysOnceWithOutQuadAndCompletesExactlyOnce) {
    Probe p;
    // 0.06 s frames sum to a hair under 0.6 s: the tween must still end on the 10th frame.
    const TweenHandle h = tweens.Value({}, 0, 10, 0.6f, p.Apply(), {.onComplete = p.Done()});
    // Five frames make 0.3 s of 0.6 s. No ease was given, so the default OutQuad applies: 1 - 0.5
    // * 0.5 = 0.75, which is 7.5 on the way to 10.
    Run(5, 0.06);
    EXPECT_NEAR(p.value, 7.5f, 1e-4f);  // OutQuad at half time
    Run(4, 0.06);
    EXPECT_TRUE(tweens.IsActive(h));

    Run(1, 0.06);
    // Compared exactly: the last frame must apply the end value itself, not a result of easing
    // that comes close to it.
    EXPECT_EQ(p.value, 10.0f);
    EXPECT_EQ(p.completions, 1);
    EXPECT_FALSE(tweens.IsActive(h));
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // A finished tween must leave its callbacks alone, so the count is kept and compared after
    // another second of frames.
    const int applies = p.applies;
    Run(4);
    EXPECT_EQ(p.applies, applies);
    EXPECT_EQ(p.completions, 1);
}

TEST_F(TweenTest, DelayEndsIntoTheTweenAndReadsTheStartThen) {
    float source = 0;
    int reads = 0;
    float applied = -1;
    tweens.Custom(
        {}, TweenValue{{10, 0, 0, 0}}, 1.0f,
        [&source, &reads] {
            ++reads;
            return TweenValue{{source, 0, 0, 0}};
        },
        [&applied](const TweenValue& v) { applied = v.v[0]; }, {.delay = 0.25f, .ease = Ease::Linear});

    // 0.2 s is still inside the 0.25 s delay, so neither the start is read nor a value applied.
    Run(2, 0.1);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(applied, -1.0f);

    source = 4;  // the value at the end of the delay counts, not the one at the start
    Run(1, 0.1);
    EXPECT_EQ(reads, 1);
    EXPECT_NEAR(applied, 4.0f + 6.0f * 0.05f, 1e-4f);  // 0.05 s of that frame was past the delay

    // Another second carries the tween past its end. The start was read once and kept, not read
    // again on each frame.
    Run(10, 0.1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(applied, 10.0f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case {
        LoopType type;
        int loops;
        Ease ease;
        double sampleAt;
        float sample;
        float end;  // unused for loops forever
    };
    // Cycles last 1 s, so the whole part of sampleAt is the cycle and the rest is the place within
    // it. At 1.25 s a yoyo is a quarter into its way back: linear gives 1 - 0.25 = 0.75, and
    // OutQuad at 0.75 gives 1 - 0.25 * 0.25 = 0.9375. At 5.25 s the cycle index 5 is odd, so the
    // endless yoyo is on its way back too.
    const Case cases[] = {
        {LoopType::Restart, 2, Ease::Linear, 1.25, 0.25f, 1.0f},
        {LoopType::Yoyo, 2, Ease::Linear, 1.25, 0.75f, 0.0f},  // an even count ends at the start
        {LoopType::Yoyo, 3, Ease::Linear, 2.25, 0.25f, 1.0f},
        {LoopType::Yoyo, 2, Ease::OutQuad, 1.25, 0.9375f, 0.0f},  // the way back is the curve reversed
        {LoopType::Restart, -1, Ease::Linear, 7.5, 0.5f, 0},
        {LoopType::Yoyo, -1, Ease::Linear, 5.25, 0.75f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loops " << c.loops << " yoyo " << (c.type == LoopType::Yoyo));
        // A manager for each case keeps tweens of earlier cases, above all the endless ones, out
        // of this one. The clock can be shared because only the frame steps matter.
        TweenManager local(time);
        Probe p;
        const TweenHandle h = local.Value({}, 0, 1, 1.0f, p.Apply(),
                                          {.ease = c.ease, .loops = c.loops, .loopType = c.type, .onComplete = p.Done()});
        double t = 0;
        // Runs up to a total time since the tween began, not for a further span: t is kept between
        // calls, so a later call adds just the missing frames.
        const auto runTo = [&](double until) {
            for (; t + 1e-9 < until; t += 0.25) {
                time.BeginFrame(0.25);
                local.Update();
            }
        };
        runTo(c.sampleAt);
        EXPECT_NEAR(p.value, c.sample, 1e-5f);
        if (c.loops < 0) {
            runTo(c.sampleAt + 100);
            EXPECT_TRUE(local.IsActive(h));
            EXPECT_EQ(p.completions, 0);
            // An endless tween has no end value or completion to check.
            continue;
        }
        // Stops one frame short of the end, so the next call shows that completion falls on
        // exactly the last frame and not earlier.
        runTo(c.loops - 0.25);
        EXPECT_TRUE(local.IsActive(h));
        runTo(c.loops);
        EXPECT_FALSE(local.IsActive(h));
        EXPECT_EQ(p.value, c.end);
        EXPECT_EQ(p.completions, 1);
    }
}

TEST_F(TweenTest, ZeroDurationCompletesOnFirstUpdate) {
    struct Case {
        int loops;
        LoopType type;
        float end;
    };
    // Endless looping with no duration must still finish, here on 1. Two yoyo cycles finish back
    // at 0, the same end they have when they take time.
    const Case cases[] = {{1, LoopType::Restart, 1.0f}, {-1, LoopType::Restart, 1.0f}, {2, LoopType::Yoyo, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        Probe p;
        const TweenHandle h = Linear(p, 0.0f, {.loops = c.loops, .loopType = c.type});
        Run(1);
        EXPECT_FALSE(tweens.IsActive(h));
        EXPECT_EQ(p.value, c.end);
        EXPECT_EQ(p.completions, 1);
    }
}

TEST_F(TweenTest, UnscaledRunsWhileGameTimeIsFrozen) {
    Probe scaled, unscaled;
    Linear(scaled, 1.0f);
    Linear(unscaled, 1.0f, {.unscaled = true});
    time.timeScale = 0;
    // Half a second of real time passes while game time stands still, so only the unscaled tween
    // moves, to 0.5.
    Run(2);
    // Accepts both -1 and 0: the frozen tween may apply its start value or nothing at all, but
    // must not advance.
    EXPECT_LE(scaled.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 0.5f);

    time.timeScale = 1;
    // The unscaled tween has now had its full second and completes; the scaled one has had only
    // these two frames.
    Run(2);
    EXPECT_FLOAT_EQ(scaled.value, 0.5f);
    EXPECT_EQ(unscaled.completions, 1);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Case {
        bool complete;
        LoopType type;
        int loops;
        float delay;
        double killAt;
        float value;
        int completions;
    };
    const Case cases[] = {
        {false, LoopType::Restart, 1, 0, 0.5, 0.5f, 0},  // stays where it was
        {true, LoopType::Restart, 1, 0, 0.5, 1.0f, 1},
        {true, LoopType::Yoyo, 2, 0, 0.5, 0.0f, 1},   // end of the last cycle, not of this one
        {true, LoopType::Yoyo, -1, 0, 1.5, 0.0f, 1},  // forever: end of the current cycle
        {true, LoopType::Restart, 1, 5, 0.5, 1.0f, 1},  // still waiting out its delay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "complete " << c.complete << " loops " << c.loops << " delay " << c.delay);
        TweenManager local(time);
        Probe p;
        const TweenHandle h = local.Value({}, 0, 1, 1.0f, p.Apply(),
                                          {.delay = c.delay, .ease = Ease::Linear, .loops = c.loops,
                                           .loopType = c.type, .onComplete = p.Done()});
        for (double t = 0; t + 1e-9 < c.killAt; t += 0.25) {
            time.BeginFrame(0.25);
            local.Update();
        }
        // The kill comes between updates, so a completing kill has to apply the end value and call
        // the completion by itself.
        local.Kill(h, c.complete);
        EXPECT_FALSE(local.IsActive(h));
        // Two more seconds of frames would expose a killed tween that still applies values or
        // completes a second time.
        for (int k = 0; k < 8; ++k) {
            time.BeginFrame(0.25);
            local.Update();
        }
        EXPECT_FLOAT_EQ(p.value, c.value);
        EXPECT_EQ(p.completions, c.completions);
        EXPECT_EQ(local.ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, StaleHandlesStayInactiveAfterSlotReuseAndTrim) {
    Probe a, b;
    const TweenHandle first = Linear(a, 1.0f);
    tweens.Kill(first);
    const TweenHandle second = Linear(b, 1.0f);
    // The rest proves something only if the slot really is shared, so the test stops here if it is
    // not.
    ASSERT_EQ(second.index, first.index);  // the slot is reused...
    EXPECT_FALSE(tweens.IsActive(first));  // ...but the old handle does not see the new tween
    // A completing kill through the old handle must not touch the tween now in that slot, hence no
    // completion for b.
    tweens.Kill(first, true);
    EXPECT_TRUE(tweens.IsActive(second));
    EXPECT_EQ(b.completions, 0);

    Probe spare[4];
    TweenHandle trailing[4];
    // These four take slots of their own while the second tween lives, and killing them leaves
    // free slots for Trim to give up.
    for (int k = 0; k < 4; ++k) trailing[k] = Linear(spare[k], 1.0f);
    for (const TweenHandle& h : trailing) tweens.Kill(h);
    tweens.Trim();
    EXPECT_TRUE(tweens.IsActive(second));
    Probe fresh[4];
    for (Probe& f : fresh) Linear(f, 1.0f);  // retakes the trimmed slots
    // Even after Trim, a new tween in the same slot must not match an old handle. What tells them
    // apart therefore has to survive the trimming.
    for (const TweenHandle& h : trailing) EXPECT_FALSE(tweens.IsActive(h));
    Run(4);
    EXPECT_EQ(b.completions, 1);
    for (const Probe& f : fresh) EXPECT_EQ(f.completions, 1);
}

TEST_F(TweenTest, DiesWithItsOwnerWithoutCompleting) {
    auto owner = std::make_unique<Dummy>();
    ObjectTable::Register(*owner);
    Probe running, killed;
    const TweenHandle h = tweens.Value(owner->Id(), 0, 1, 1.0f, running.Apply(), {.onComplete = running.Done()});
    const TweenHandle k = tweens.Value(owner->Id(), 0, 1, 1.0f, killed.Apply(), {.onComplete = killed.Done()});
    Run(2);
    const int applies = running.applies;
    // Copied now because the owner can no longer be asked for its id once it is destroyed.
    const ObjectId gone = owner->Id();
    owner.reset();

    // No update has run since the owner went, so the handle must notice the loss by itself.
    EXPECT_FALSE(tweens.IsActive(h));
    tweens.Kill(k, true);  // no target left to complete on
    Run(4);
    EXPECT_EQ(running.applies, applies);
    EXPECT_EQ(running.completions, 0);
    // Still the value after two of four frames, OutQuad at half time: 1 - 0.5 * 0.5 = 0.75. A kill
    // that had completed would have left 1.
    EXPECT_EQ(killed.value, 0.75f);
    EXPECT_EQ(killed.completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    // A tween for an owner that is already gone is refused, and the caller gets an empty handle.
    EXPECT_TRUE(tweens.Value(gone, 0, 1, 1.0f, running.Apply()).IsNone());
}

TEST_F(TweenTest, KillAllTakesOnlyThatOwnersTweens) {
    Dummy a, b;
    ObjectTable::Register(a);
    ObjectTable::Register(b);
    Probe pa1, pa2, pb;
    TweenHandle followUps[2];
    tweens.Value(a.Id(), 0, 1, 1.0f, pa1.Apply(), {.onComplete = [&] {
        // Started while KillAll runs (one lands after every slot): not part of that kill.
        for (TweenHandle& f : followUps) f = tweens.Value(a.Id(), 0, 1, 1.0f, nullptr);
        ++pa1.completions;
    }});
    tweens.Value(a.Id(), 0, 1, 1.0f, pa2.Apply(), {.onComplete = pa2.Done()});
    const TweenHandle hb = tweens.Value(b.Id(), 0, 1, 1.0f, pb.Apply(), {.onComplete = pb.Done()});
    // Counts the two tweens that existed when the call began, not the two that the first
    // completion adds for the same owner.
    EXPECT_EQ(tweens.KillAll(a.Id(), true), 2);
    EXPECT_EQ(pa1.value, 1.0f);
    EXPECT_EQ(pa1.completions, 1);
    EXPECT_EQ(pa2.completions, 1);
    for (const TweenHandle& f : followUps) EXPECT_TRUE(tweens.IsActive(f));
    EXPECT_TRUE(tweens.IsActive(hb));
    // With the first call over, the follow-ups are ordinary tweens of this owner, and now they are
    // the two that get killed.
    EXPECT_EQ(tweens.KillAll(a.Id()), 2);
    EXPECT_EQ(pb.completions, 0);
}

TEST_F(TweenTest, CompletionStartsTheNextTweenFromTheNextFrame) {
    // Two follow-ups: one retakes the finished tween's slot, the other goes after every slot.
    Probe next[2];
    int startedOnFrame = -1;
    // Also the loop counter below and captured by reference, so the completion can record the
    // frame it ran in. At 0.25 s a frame, 0.5 s ends on frame 2.
    int frame = 0;
    tweens.Value({}, 0, 1, 0.5f, nullptr, {.onComplete = [&] {
        for (Probe& n : next) Linear(n, 1.0f);
        startedOnFrame = frame;
    }});
    for (frame = 1; frame <= 2; ++frame) Run(1);
    EXPECT_EQ(startedOnFrame, 2);
    for (const Probe& n : next) EXPECT_EQ(n.applies, 0);  // not advanced in the frame that started it
    // The third frame is the first to advance the follow-ups, by one frame of 0.25 s and without
    // any time left over from the tween before.
    Run(1);
    for (const Probe& n : next) EXPECT_FLOAT_EQ(n.value, 0.25f);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenAndStartOthers) {
    // A completion sees its tween as over: killing it again does not complete it twice.
    int completions = 0;
    bool activeInCompletion = true;
    TweenHandle self;
    // Captured by reference because the handle is assigned only when Value returns; by the time
    // the callback runs it holds this tween.
    self = tweens.Value({}, 0, 1, 0.25f, nullptr, {.onComplete = [this, &self, &completions, &activeInCompletion] {
        ++completions;
        activeInCompletion = tweens.IsActive(self);
        tweens.Kill(self, true);
    }});

    // An apply that kills itself with completion lands on the end value once.
    Probe killer;
    TweenHandle killerHandle;
    killerHandle = tweens.Value({}, 0, 1, 1.0f, [this, &killer, &killerHandle](float v) {
        killer.value = v;
        ++killer.applies;
        // The kill applies the end value through this same callback. The check on v keeps that
        // inner call, which gets 1, from killing again.
        if (v > 0 && v < 1) tweens.Kill(killerHandle, true);
    }, {.ease = Ease::Linear, .onComplete = killer.Done()});

    // An apply that starts enough tweens to move every slot, then still uses its own captures.
    Probe spawner;
    Probe children[40];
    tweens.Value({}, 0, 1, 1.0f, [this, &spawner, &children](float v) {
        // Only the first call spawns. The children begin to advance one frame later and, at 0.25 s
        // each, finish in that frame.
        if (spawner.applies == 0)
            for (Probe& c : children) Linear(c, 0.25f);
        spawner.value = v;
        ++spawner.applies;
    }, {.ease = Ease::Linear});

    Run(4);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(activeInCompletion);
    EXPECT_EQ(killer.value, 1.0f);
    // The first frame applies 0.25, and the kill inside it applies 1. Nothing follows in the
    // remaining three frames.
    EXPECT_EQ(killer.applies, 2);
    EXPECT_EQ(killer.completions, 1);
    EXPECT_EQ(spawner.value, 1.0f);
    // One call for each of the four frames: adding forty tweens during the first neither skipped
    // nor repeated this one.
    EXPECT_EQ(spawner.applies, 4);
    for (const Probe& c : children) EXPECT_EQ(c.completions, 1);
}

TEST_F(TweenTest, ColorFadeAndOrthoSizeDriveTheirTargets) {
    Tinted sprite;
    Lens lens;
    // The targets are registered before handles to them are made, since the tweens find them
    // through those handles.
    ObjectTable::Register(sprite);
    ObjectTable::Register(lens);
    const TweenDef linear{.ease = Ease::Linear};
    tweens.ColorTo(Handle<Tinted>(sprite), Color{0, 0.5f, 1, 0}, 1.0f, linear);
    tweens.Fade(Handle<Tinted>(sprite), 0.0f, 1.0f, linear);
    tweens.OrthoSize(Handle<Lens>(lens), 9.0f, 1.0f, linear);
    // An empty handle names no target, so no tween is started and the result is an empty handle as
    // well.
    EXPECT_TRUE(tweens.Fade(Handle<Tinted>(), 0.0f, 1.0f).IsNone());

    Run(2);
    // Halfway from white (1, 1, 1, 1) to (0, 0.5, 1, 0): red is 0.5 and green 0.75. The lens
    // likewise goes from 5 to 9 and stands at 7.
    EXPECT_FLOAT_EQ(sprite.color.r, 0.5f);
    EXPECT_FLOAT_EQ(sprite.color.g, 0.75f);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.5f);
    EXPECT_FLOAT_EQ(sprite.alpha, 0.5f);
    EXPECT_FLOAT_EQ(lens.size, 7.0f);

    Run(2);
    EXPECT_EQ(sprite.color, (Color{0, 0.5f, 1, 0}));
    EXPECT_EQ(sprite.alpha, 0.0f);
    EXPECT_EQ(lens.size, 9.0f);
}

TEST(TweenNodes, MoveLocalMoveAndScaleDriveTheNodeAndDieWithIt) {
    auto world = test::MakeWorld();
    Node& parent = world->CreateNode("parent");
    // The offset makes world and local positions differ, so a Move that wrote its world target as
    // a local position would end 10 too far along x.
    parent.SetLocalPosition({10, 0, 0});
    Node& mover = world->CreateNode("mover", &parent);
    Node& local = world->CreateNode("local", &parent);
    Node& scaled = world->CreateNode("scaled");
    Node& doomed = world->CreateNode("doomed");
    TweenManager& tweens = world->Tweens();
    const TweenDef linear{.ease = Ease::Linear};
    int doomedCompletions = 0;

    tweens.Move(Handle<Node>(mover), {12, 4, 0}, 1.0f, linear);  // world space, under a moved parent
    tweens.LocalMove(Handle<Node>(local), {2, 4, 0}, 1.0f, linear);
    tweens.Scale(Handle<Node>(scaled), {3, 2, 1}, 1.0f, linear);
    tweens.Move(Handle<Node>(doomed), {5, 5, 0}, 1.0f, {.onComplete = [&doomedCompletions] { ++doomedCompletions; }});

    // Thirty frames of 1/60 s are half a second. The world updates its own tween manager, so
    // nothing else is called here. The mover is halfway from 10 to 12 in world space, the local
    // one from 0 to 2.
    test::Frames(*world, 30);
    EXPECT_NEAR(mover.Position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(mover.Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(local.LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(scaled.LocalScale().x, 2.0f, 1e-4f);
    // Halfway through its tween, so the completion count below would show a tween that outlived
    // its node.
    world->Destroy(doomed);

    test::Frames(*world, 30);
    // World positions are worked out through the parent and get a small tolerance, while local
    // position and scale must land exactly on their targets.
    EXPECT_NEAR(mover.Position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(mover.Position().y, 4.0f, 1e-5f);
    EXPECT_EQ(local.LocalPosition(), (Vec3{2, 4, 0}));
    EXPECT_EQ(scaled.LocalScale(), (Vec3{3, 2, 1}));
    EXPECT_EQ(doomedCompletions, 0);
    // Also shows that sixty frames of 1/60 s are enough to finish tweens of one second, and that
    // the destroyed node's tween is gone as well.
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace eng
