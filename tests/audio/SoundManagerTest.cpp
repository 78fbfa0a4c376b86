#include <gtest/gtest.h>

#include "audio/AudioGameComponents.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/engine/TestWorld.h"

namespace {

using kz::EN_BGM_KIND;
using kz::EN_SE_SYSTEM;
using kz::SoundManager;

// 1/64 s frames add up exactly on the audio clock.
constexpr double kFrame = 1.0 / 64;

const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        eng::RegisterAudioComponents(r);
        kz::RegisterAudioGameComponents(r);
        return r;
    }();
    return reg;
}

// Silent clips of an exact length: only the channels' logic is under test here.
bool SameVoice(eng::VoiceId a, eng::VoiceId b) { return a.index == b.index && a.generation == b.generation; }

eng::ResourceRef<eng::AudioClip> Clip(const std::string& name, double seconds) {
    eng::PcmBuffer pcm;
    pcm.samples.assign(static_cast<size_t>(seconds * 44100), 0.0f);
    return {"test/" + name, eng::AudioClip::FromPcm(std::move(pcm), name)};
}

class Sound : public ::testing::Test {
protected:
    Sound() {
        audio.Open(true);
        world.AddSystem(audio);
        world.Frame(kFrame);
        sm = &Make();
    }
    SoundManager& Make() {
        auto& m = world.CreateNode("SoundManager").AddComponent<SoundManager>();
        for (int i = 0; i < 3; ++i) m.BGM.push_back(Clip("bgm" + std::to_string(i), 2.0));
        for (int i = 0; i < 12; ++i) m.SE_System.push_back(Clip("se" + std::to_string(i), 0.5));  // 32 frames
        return m;
    }
    void Frames(int n) { test::Frames(world, n, kFrame); }
    float VoiceVolume(const eng::Handle<eng::AudioSource>& s) { return audio.Volume(s->Voice()); }
    int PlayingEffects() {
        int n = 0;
        for (const auto& s : sm->SEsources) n += s->IsPlaying();
        return n;
    }

    eng::AudioSystem audio;  // outlives the world
    eng::World world{Registry(), {.contentRoot = test::FixtureContent(), .seed = 1}};
    SoundManager* sm = nullptr;
};

TEST_F(Sound, WakesWithItsNineChannelsAndStaysTheOneSharedInstance) {
    EXPECT_EQ(SoundManager::Instance(), sm);
    EXPECT_EQ(&sm->GetNode().GetScene(), &world.PersistentScene());
    std::vector<eng::AudioSource*> sources;
    sm->GetNode().GetComponents(sources);
    ASSERT_EQ(sources.size(), 9u);
    EXPECT_TRUE(sm->BGMLoopsource->loop);
    EXPECT_FALSE(sm->BGMIntrosource->loop);
    EXPECT_TRUE(sm->SELoopsource->loop);
    for (const auto& se : sm->SEsources) {
        EXPECT_FALSE(se->loop);
        EXPECT_FLOAT_EQ(se->volume, 0.5f);
    }
    EXPECT_FLOAT_EQ(sm->BGMLoopsource->volume, 0.5f);
    EXPECT_FLOAT_EQ(sm->OriSEVol, 0.5f);

    // A copy on a later screen goes at once and leaves the first untouched.
    SoundManager& copy = Make();
    const eng::Handle<eng::Node> copyNode(copy.GetNode());
    EXPECT_EQ(SoundManager::Instance(), sm);
    Frames(1);
    EXPECT_FALSE(copyNode);
    EXPECT_EQ(SoundManager::Instance(), sm);

    world.Destroy(sm->GetNode());
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(Sound, MusicAskedForAgainGoesOnWithoutRestarting) {
    sm->PlayBGM(EN_BGM_KIND::BGM_BATTLE);
    EXPECT_EQ(sm->GetPlayBGM(), EN_BGM_KIND::BGM_BATTLE);
    EXPECT_EQ(sm->BGMLoopsource->clip.get(), sm->BGM[1].get());
    Frames(10);
    const eng::VoiceId voice = sm->BGMLoopsource->Voice();
    sm->PlayBGM(EN_BGM_KIND::BGM_BATTLE);
    EXPECT_TRUE(SameVoice(sm->BGMLoopsource->Voice(), voice));
    EXPECT_NEAR(sm->BGMLoopsource->Time(), 10 * kFrame, 1e-9);

    // By index: the recorded music stays; other music replaces the old.
    sm->PlayBGM(2);
    EXPECT_EQ(sm->GetPlayBGM(), EN_BGM_KIND::BGM_BATTLE);
    EXPECT_EQ(sm->BGMLoopsource->clip.get(), sm->BGM[2].get());
    EXPECT_EQ(sm->BGMLoopsource->Time(), 0);
    EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());
    Frames(64 * 3);  // a loop plays on past its length
    EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());

    // Numbers outside the list change nothing.
    for (int bad : {-1, 3, 100}) {
        sm->PlayBGM(bad);
        EXPECT_EQ(sm->BGMLoopsource->clip.get(), sm->BGM[2].get());
        EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());
    }

    sm->StopBGM();
    EXPECT_FALSE(sm->BGMLoopsource->IsPlaying());
    EXPECT_FALSE(sm->BGMLoopsource->clip);
    sm->PlayBGM(2);  // after a stop the same music starts again
    EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());
}

TEST_F(Sound, SixEffectsSoundAtOnceAndTheSeventhTakesTheOldestCopyOfTheCommonestEffect) {
    for (int i = 0; i < 6; ++i) {
        sm->PlaySE(EN_SE_SYSTEM::SE_COIN);  // the same effect, several times over
        Frames(1);
    }
    EXPECT_EQ(PlayingEffects(), 6);
    EXPECT_EQ(audio.BusyVoiceCount(), 6);
    for (const auto& se : sm->SEsources) {
        EXPECT_EQ(se->clip.get(), sm->SE_System[3].get());
        EXPECT_FLOAT_EQ(VoiceVolume(se), 0.5f);
    }
    // A seventh coin restarts the oldest coin; a jump then takes the next oldest.
    sm->PlaySE(EN_SE_SYSTEM::SE_COIN);
    EXPECT_EQ(sm->SEsources[0]->Time(), 0);
    EXPECT_EQ(audio.BusyVoiceCount(), 6);
    sm->PlaySE(EN_SE_SYSTEM::SE_JUMP);
    EXPECT_EQ(sm->SEsources[1]->clip.get(), sm->SE_System[1].get());
    // Three hits and three strikes: the strikes, whose oldest copy is older, give one up.
    Frames(32);
    for (EN_SE_SYSTEM se : {EN_SE_SYSTEM::SE_ATK, EN_SE_SYSTEM::SE_DIE, EN_SE_SYSTEM::SE_ATK,
                            EN_SE_SYSTEM::SE_DIE, EN_SE_SYSTEM::SE_ATK, EN_SE_SYSTEM::SE_DIE}) {
        sm->PlaySE(se);
        Frames(1);
    }
    sm->PlaySE(EN_SE_SYSTEM::SE_COIN);
    EXPECT_EQ(sm->SEsources[0]->clip.get(), sm->SE_System[3].get());
    sm->PlaySE(EN_SE_SYSTEM::SE_COIN);  // now the hits hold the most: their oldest goes
    EXPECT_EQ(sm->SEsources[1]->clip.get(), sm->SE_System[3].get());

    // Channels come free as their clips end, and are taken again in array order.
    Frames(32);
    EXPECT_EQ(PlayingEffects(), 0);
    sm->PlaySE(EN_SE_SYSTEM::SE_JUMP);
    EXPECT_TRUE(sm->SEsources[0]->IsPlaying());
    EXPECT_EQ(sm->SEsources[0]->clip.get(), sm->SE_System[1].get());
    Frames(10);
    sm->AudioSEPlay(2, true);
    EXPECT_TRUE(sm->SEsources[1]->IsPlaying());
    EXPECT_EQ(PlayingEffects(), 2);
}

// A coin run at the game's speeds (coins one unit apart) with a jump in the middle, on the game's
// own coin and jump clips: no coin goes unheard, only coins cut coins short, the jump sounds whole.
TEST_F(Sound, ACoinRunNeverSilencesTheJump) {
    eng::World content{Registry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}};
    for (int se : {1, 3}) {
        const char* path = se == 1 ? "audio/game/se_jump" : "audio/game/se_coin";
        sm->SE_System[static_cast<size_t>(se)] = {path, content.GetResources().Load<eng::AudioClip>(path)};
    }
    const double jumpLength = sm->SE_System[1]->Length();
    constexpr double dt = 1.0 / 512;
    constexpr int kCoins = 30;
    for (double speed : {10.0, 30.0, 50.0}) {
        SCOPED_TRACE(speed);
        Frames(64);  // the last run's sounds are over
        std::array<double, SoundManager::kSeChannelCount> started{};
        int coinsCutShort = 0, jumpChannel = -1;
        double now = 0, jumpAt = -1;
        auto play = [&](EN_SE_SYSTEM se) {
            std::array<eng::VoiceId, SoundManager::kSeChannelCount> before;
            std::array<bool, SoundManager::kSeChannelCount> busy;
            for (size_t i = 0; i < before.size(); ++i) {
                before[i] = sm->SEsources[i]->Voice();
                busy[i] = sm->SEsources[i]->IsPlaying();
            }
            sm->PlaySE(se);
            int taken = -1;
            for (size_t i = 0; i < before.size(); ++i)
                if (!SameVoice(before[i], sm->SEsources[i]->Voice())) {
                    EXPECT_EQ(taken, -1) << "one effect, one channel";
                    taken = static_cast<int>(i);
                }
            ASSERT_GE(taken, 0) << "dropped at " << now;
            const auto t = static_cast<size_t>(taken);
            EXPECT_EQ(sm->SEsources[t]->clip.get(), sm->SE_System[static_cast<size_t>(se)].get());
            const bool jumpSounding = jumpChannel >= 0 && now < jumpAt + jumpLength;
            if (busy[t]) {
                ASSERT_FALSE(jumpSounding && taken == jumpChannel) << "the jump was cut at " << now;
                ++coinsCutShort;
                for (size_t i = 0; i < started.size(); ++i)  // the oldest coin went
                    if (!(jumpSounding && static_cast<int>(i) == jumpChannel)) EXPECT_LE(started[t], started[i]);
            }
            started[t] = now;
            if (se == EN_SE_SYSTEM::SE_JUMP) jumpChannel = taken, jumpAt = now;
        };
        int next = 0;
        for (; next < kCoins || now < jumpAt + jumpLength; now += dt) {
            test::Frames(world, 1, dt);
            for (; next < kCoins && next / speed <= now; ++next) {
                play(EN_SE_SYSTEM::SE_COIN);
                if (next == kCoins / 2) play(EN_SE_SYSTEM::SE_JUMP);
            }
            if (jumpChannel >= 0 && now < jumpAt + jumpLength - dt)
                ASSERT_TRUE(sm->SEsources[static_cast<size_t>(jumpChannel)]->IsPlaying()) << "at " << now;
        }
        if (speed == 10.0) EXPECT_EQ(coinsCutShort, 0);  // a coin every 100 ms: they all fit
        else EXPECT_GT(coinsCutShort, 0);
    }
}

TEST_F(Sound, EffectNumbersOutsideTheListPlayNothing) {
    for (int bad : {-1, 12, 1000}) {
        sm->AudioSEPlay(bad);
        sm->PlaySE(static_cast<EN_SE_SYSTEM>(bad));
        sm->PlaySE_Loop(static_cast<EN_SE_SYSTEM>(bad));
    }
    sm->PlayBGM_NON_LOOP(static_cast<EN_BGM_KIND>(5));
    sm->PlayBGMIntroLoop(0, 9);
    EXPECT_EQ(audio.BusyVoiceCount(), 0);
    EXPECT_EQ(PlayingEffects(), 0);
}

TEST_F(Sound, TheLoopFadesOutOverFiveFrames) {
    world.GetTime().timeScale = 0;  // a paused run does not pause the sound
    sm->PlaySE_Loop(EN_SE_SYSTEM::SE_WARRNING);
    auto& loop = sm->SELoopsource;
    EXPECT_EQ(loop->clip.get(), sm->SE_System[8].get());
    EXPECT_FLOAT_EQ(VoiceVolume(loop), 0.5f);
    Frames(40);  // longer than the clip: it loops
    ASSERT_TRUE(loop->IsPlaying());

    sm->StopSE_Loop();
    EXPECT_TRUE(sm->LoopAudioStopFlg);
    EXPECT_EQ(sm->LoopAudioStopCt, 5);
    const eng::VoiceId voice = loop->Voice();
    for (float expected : {0.25f, 0.125f, 0.0625f, 0.03125f}) {
        Frames(1);
        EXPECT_TRUE(SameVoice(loop->Voice(), voice));
        EXPECT_FLOAT_EQ(VoiceVolume(loop), expected);
    }
    Frames(1);
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_FALSE(sm->LoopAudioStopFlg);

    // Once stopped a new loop starts at the effect volume.
    sm->PlaySE_Loop(EN_SE_SYSTEM::SE_HEAL);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->clip.get(), sm->SE_System[6].get());
    EXPECT_FLOAT_EQ(VoiceVolume(loop), 0.5f);
    Frames(10);
    EXPECT_TRUE(loop->IsPlaying());
}

// A second boss warning right after the first: its loop is asked for while the first one fades.
TEST_F(Sound, ALoopAskedForWhileTheLastFadesOutSoundsAtFullVolume) {
    auto& loop = sm->SELoopsource;
    for (int framesIntoFade : {0, 1, 4}) {
        SCOPED_TRACE(framesIntoFade);
        sm->PlaySE_Loop(EN_SE_SYSTEM::SE_WARRNING);
        Frames(3);
        sm->StopSE_Loop();
        Frames(framesIntoFade);
        sm->PlaySE_Loop(EN_SE_SYSTEM::SE_WARRNING);
        EXPECT_FALSE(sm->LoopAudioStopFlg);
        Frames(10);  // past the end of the old fade
        EXPECT_TRUE(loop->IsPlaying());
        EXPECT_EQ(loop->clip.get(), sm->SE_System[8].get());
        EXPECT_FLOAT_EQ(VoiceVolume(loop), 0.5f);
        sm->StopSE_Loop();
        Frames(6);
        ASSERT_FALSE(loop->IsPlaying());
    }
}

TEST_F(Sound, MuteSilencesEveryChannelAndKeepsTheVolumes) {
    sm->BGMVolumeChange(0.3f);
    sm->SEVolumeChange(0.8f);
    EXPECT_FLOAT_EQ(sm->OriSEVol, 0.8f);
    EXPECT_FLOAT_EQ(sm->SELoopsource->volume, 0.8f);
    sm->PlayBGM(EN_BGM_KIND::BGM_MAIN);
    sm->PlaySE_Loop(EN_SE_SYSTEM::SE_WARRNING);
    sm->PlaySE(EN_SE_SYSTEM::SE_COIN);
    EXPECT_FLOAT_EQ(VoiceVolume(sm->BGMLoopsource), 0.3f);
    EXPECT_FLOAT_EQ(VoiceVolume(sm->SEsources[0]), 0.8f);

    sm->SoundMute(true);
    EXPECT_TRUE(sm->volume.Mute);
    sm->PlaySE(EN_SE_SYSTEM::SE_JUMP);  // starts muted
    for (const auto* s : {&sm->BGMLoopsource, &sm->SELoopsource, &sm->SEsources[0], &sm->SEsources[1]}) {
        EXPECT_TRUE((*s)->IsPlaying());
        EXPECT_FLOAT_EQ(VoiceVolume(*s), 0.0f);
    }
    EXPECT_TRUE(sm->BGMIntrosource->mute);
    EXPECT_TRUE(sm->SEsources[5]->mute);

    sm->SoundMute(false);
    EXPECT_FLOAT_EQ(sm->volume.BGM, 0.3f);
    EXPECT_FLOAT_EQ(sm->volume.SE, 0.8f);
    EXPECT_FLOAT_EQ(VoiceVolume(sm->BGMLoopsource), 0.3f);
    EXPECT_FLOAT_EQ(VoiceVolume(sm->SELoopsource), 0.8f);
    EXPECT_FLOAT_EQ(VoiceVolume(sm->SEsources[1]), 0.8f);
}

TEST_F(Sound, OperationsKeptForLater) {
    // Played once on the one-shot channel, after stopping the loop.
    sm->PlayBGM(EN_BGM_KIND::BGM_MAIN);
    sm->PlayBGM_NON_LOOP(EN_BGM_KIND::BGM_BOSS);
    EXPECT_FALSE(sm->BGMLoopsource->IsPlaying());
    EXPECT_TRUE(sm->BGMIntrosource->IsPlaying());
    Frames(128);
    EXPECT_FALSE(sm->BGMIntrosource->IsPlaying());

    // Pause and resume both music channels.
    sm->PlayBGM(EN_BGM_KIND::BGM_MAIN);
    Frames(8);
    sm->PauseBGM();
    EXPECT_TRUE(sm->BGMLoopsource->IsPaused());
    Frames(8);
    sm->UnPauseBGM();
    EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());
    EXPECT_NEAR(sm->BGMLoopsource->Time(), 8 * kFrame, 1e-9);

    // An intro of 0.5 s, then the loop from the intro's end on the audio clock.
    sm->BGM[0] = Clip("intro", 0.5);
    sm->PlayBGMIntroLoop(0, 1);
    EXPECT_TRUE(sm->BGMIntrosource->IsPlaying());
    EXPECT_TRUE(sm->BGMLoopsource->IsScheduled());
    const eng::VoiceId loopVoice = sm->BGMLoopsource->Voice();
    sm->PlayBGMIntroLoop(0, 1);  // already in place: nothing restarts
    EXPECT_TRUE(SameVoice(sm->BGMLoopsource->Voice(), loopVoice));
    Frames(31);
    EXPECT_TRUE(sm->BGMLoopsource->IsScheduled());
    Frames(1);
    EXPECT_FALSE(sm->BGMLoopsource->IsScheduled());
    EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());
    EXPECT_FALSE(sm->BGMIntrosource->IsPlaying());

    // Fades tween the music volume, on unscaled time.
    world.GetTime().timeScale = 0;
    sm->BGMFadeOut(0.5f);
    Frames(16);
    EXPECT_NEAR(sm->volume.BGM, 0.25f, 0.02f);
    Frames(17);
    EXPECT_FLOAT_EQ(sm->volume.BGM, 0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(sm->BGMLoopsource), 0.0f);
    sm->BGMFadeIn(0.25f);
    Frames(17);
    EXPECT_FLOAT_EQ(sm->volume.BGM, 0.5f);
    EXPECT_FLOAT_EQ(VoiceVolume(sm->BGMLoopsource), 0.5f);
}

}  // namespace
