// The girl's animation choice: fed by hand on a bare animator, and from her own jumps.
#include "engine/render/SpriteRenderer.h"
#include "tests/player/GirlWorld.h"

namespace {

using kz::EN_PLAYER_ANIME;

// One frame's input from the girl.
struct In {
    bool jump = false, ground = false;
    float vspeed = 0;
    bool muteki = false, die = false;
};

// Her animator and controller alone, fed by hand.
class AnimeFeed : public ::testing::Test {
protected:
    AnimeFeed() {
        eng::Node& n = world.CreateNode("Player");
        world.CreateNode("Body", &n).AddComponent<eng::SpriteRenderer>();
        animator = &n.AddComponent<eng::Animator>();
        animator->SetController({"anim/player/Player", world.GetResources().Load<eng::AnimatorController>("anim/player/Player")});
        ctl = &n.AddComponent<kz::PlayerAnimeController>();
        world.Frame(1.0 / 60);
    }
    void Feed(const In& in) {
        ctl->UpdateAnimeData(in.jump, in.ground, in.vspeed, in.muteki, in.die);
        world.Frame(1.0 / 60);
    }

    eng::World world{test::GameRegistry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}};
    eng::Animator* animator = nullptr;
    kz::PlayerAnimeController* ctl = nullptr;
};

struct FeedCase {
    const char* name;
    std::vector<In> frames;
    EN_PLAYER_ANIME now;
    const char* state;
};

class AnimeAfterAHit : public AnimeFeed, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(AnimeAfterAHit, GoesWhereTheReactionLeftHer) {
    // In the air, rising; then hit (her fall is stopped) and the reaction runs 4 frames.
    Feed({.vspeed = 5});
    Feed({.vspeed = 0, .muteki = true});
    EXPECT_EQ(ctl->NowAnime, EN_PLAYER_ANIME::DAMAGE);
    EXPECT_EQ(ctl->BackAnime, EN_PLAYER_ANIME::NON);
    for (const In& in : GetParam().frames) Feed(in);
    Feed({});  // let the animator follow
    EXPECT_EQ(ctl->NowAnime, GetParam().now);
    EXPECT_EQ(animator->CurrentStateName(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimeAfterAHit,
    ::testing::Values(
        // A fall begun during the reaction, which ends mid-fall with no new fall: she runs.
        FeedCase{"FallThenRun", {{.vspeed = -1, .muteki = true}, {.vspeed = -3, .muteki = true}, {.vspeed = -5}},
                 EN_PLAYER_ANIME::RUN, "Run"},
        // ... but when a new fall begins right then, the fall pose comes back.
        FeedCase{"FallAgain", {{.vspeed = -1, .muteki = true}, {.vspeed = 2, .muteki = true}, {.vspeed = -1}},
                 EN_PLAYER_ANIME::JUMP_FALL, "Fall"},
        // A jump begun during the reaction returns to the jump.
        FeedCase{"Jump", {{.jump = true, .vspeed = 0, .muteki = true}, {.vspeed = 10, .muteki = true}, {.vspeed = 9}},
                 EN_PLAYER_ANIME::JUMP, "JumpStart"},
        // A landing during the reaction plays the landing when it ends.
        FeedCase{"Landing", {{.ground = true, .muteki = true}, {.ground = true, .muteki = true}, {.ground = true}},
                 EN_PLAYER_ANIME::JUMP_END, "JumpEnd"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimeFeed, DeathIsFinal) {
    Feed({.ground = true});
    Feed({.ground = true, .die = true});
    EXPECT_EQ(ctl->NowAnime, EN_PLAYER_ANIME::DIE);
    Feed({.jump = true, .ground = true, .die = true});
    Feed({.vspeed = -1, .die = true});
    ctl->RunAnimeStart();
    ctl->StartAnimation(EN_PLAYER_ANIME::DAMAGE);
    Feed({.die = true});
    EXPECT_EQ(ctl->NowAnime, EN_PLAYER_ANIME::DIE);
    EXPECT_EQ(animator->CurrentStateName(), "Die");
}

TEST_F(AnimeFeed, AStrikeHoldsOffTheJumpAndAHitCutsTheComboShort) {
    Feed({.ground = true});
    ctl->Atk1AnimeStart();
    Feed({.jump = true, .vspeed = 10});  // a jump during the strike
    EXPECT_EQ(ctl->NowAnime, EN_PLAYER_ANIME::ATK);
    EXPECT_EQ(animator->CurrentStateName(), "Atk");
    Feed({.vspeed = 8, .muteki = true});  // hit
    EXPECT_EQ(ctl->NowAnime, EN_PLAYER_ANIME::DAMAGE);
    EXPECT_FALSE(ctl->AtkFlg);
    ctl->Atk2AnimeStart();
    ctl->Atk1AnimeStart();
    Feed({.vspeed = 6, .muteki = true});
    EXPECT_EQ(ctl->NowAnime, EN_PLAYER_ANIME::DAMAGE);
    EXPECT_EQ(animator->CurrentStateName(), "Damage");
}

// A strike or the counter swing with no follow-up (there is no run manager to make one).
struct SwingCase {
    const char* name;
    bool counter;
    bool ground;
    EN_PLAYER_ANIME now;  // once it has played out
    const char* state;
};

class AnimeSwing : public AnimeFeed, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(AnimeSwing, EndsByItselfOnTheGroundOrInTheFall) {
    const In in{.ground = GetParam().ground, .vspeed = GetParam().ground ? 0.0f : 3.0f};
    Feed(in);
    if (GetParam().counter) ctl->CounterAtkAnimeStart();
    else ctl->Atk1AnimeStart();
    EXPECT_TRUE(ctl->AtkAnimeFlg);
    for (int i = 0; i < 30; ++i) Feed(in);  // 0.5 s: past every swing's end
    EXPECT_FALSE(ctl->AtkFlg);
    EXPECT_FALSE(ctl->AtkAnimeFlg);
    EXPECT_EQ(ctl->NowAnime, GetParam().now);
    EXPECT_EQ(animator->CurrentStateName(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimeSwing,
                         ::testing::Values(SwingCase{"StrikeOnTheGround", false, true, EN_PLAYER_ANIME::RUN, "Run"},
                                           SwingCase{"StrikeInTheAir", false, false, EN_PLAYER_ANIME::JUMP_FALL, "Fall"},
                                           SwingCase{"CounterOnTheGround", true, true, EN_PLAYER_ANIME::RUN, "Run"},
                                           SwingCase{"CounterInTheAir", true, false, EN_PLAYER_ANIME::JUMP_FALL, "Fall"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Landings from her own jumps and falls.
struct LandingCase {
    const char* name;
    float dropFrom;  // above the ground; 0: a held jump from the ground instead
    EN_PLAYER_ANIME landing;
    const char* state;
};

class Landing : public test::GirlWorld, public ::testing::WithParamInterface<LandingCase> {
protected:
    /// Frames until `done` holds (true), or false after `maxFrames`.
    template <class F>
    bool FramesUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
        return done();
    }
};

// She counts as landed within 0.8 of the ground, so the drop measured at that moment is up to
// 0.8 shorter than the whole fall.
TEST_P(Landing, IsHeavyOnlyFromHigherThanThree) {
    Girl();
    if (GetParam().dropFrom > 0) {
        girl->GetNode().SetPosition({kHomeX, kGroundTop + GetParam().dropFrom, 10});
    } else {
        girl->MainActionStart();
        Frames(3);
        EXPECT_EQ(State(), "JumpStart");
        EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::JUMP);
    }
    // A full jump rises for well under a second and lands within two.
    ASSERT_TRUE(FramesUntil([&] { return Body().Velocity().y < 0; }, 120));
    Frames(2);
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::JUMP_FALL);
    ASSERT_TRUE(FramesUntil([&] { return girl->Grounded(); }, 120));
    EXPECT_EQ(Anime().NowAnime, GetParam().landing);
    Frames(1);
    EXPECT_EQ(State(), GetParam().state);
    Frames(30);  // the landing played out: running again
    EXPECT_EQ(Anime().NowAnime, EN_PLAYER_ANIME::RUN);
    EXPECT_EQ(State(), "Run");
}

INSTANTIATE_TEST_SUITE_P(Heights, Landing,
                         ::testing::Values(LandingCase{"FullJump", 0, EN_PLAYER_ANIME::JUMP_END, "JumpEnd"},
                                           LandingCase{"DropOf2_8", 2.8f, EN_PLAYER_ANIME::JUMP_END, "JumpEnd"},
                                           LandingCase{"DropOf4", 4.0f, EN_PLAYER_ANIME::TYAKUTI, "Tyakuti"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
