/*
 * Runs the game's sound from one shared instance that outlives scene changes, on channels that
 * Awake adds to its own node. Music uses a looping and an intro channel, and the clip each holds
 * tells whether a piece is already on. One-shot effects share a fixed set of channels, with the
 * start order deciding which is given up when all are busy; one more channel carries the looping
 * effect. Update steps only that loop's fade-out, while music fades run as tweens.
 */
#include "audio/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kz {
namespace {

// A local static is built on first use, so it does not depend on the order in which globals are
// set up.
eng::Handle<SoundManager>& SharedInstance() {
    static eng::Handle<SoundManager> instance;
    return instance;
}

// Puts `clip` on the channel, stopping what it played. Assigning in place (not SetClip, which
// takes a copy) keeps the path's buffer: switching effect clips allocates nothing in play.
void Load(eng::AudioSource& channel, const eng::ResourceRef<eng::AudioClip>& clip) {
    if (channel.clip.get() == clip.get()) return;
    channel.Stop();
    channel.clip = clip;
}

// The clip has to go, not just the sound: PlayBGM and PlayBGMIntroLoop compare clips to decide
// whether there is anything to start.
void Clear(eng::AudioSource& channel) {
    channel.Stop();
    channel.clip.resource.reset();
    channel.clip.path.clear();
}

bool InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

SoundManager* SoundManager::Instance() { return SharedInstance().Get(); }

void SoundManager::Awake() {
    // The first manager wins. A later one, as when its scene is loaded again, leaves before making
    // channels, and its flag keeps Update idle until it is destroyed.
    if (SoundManager* first = Instance(); first && first != this) {
        duplicate_ = true;
        GetWorld().Destroy(GetNode());
        return;
    }
    SharedInstance() = this;
    GetWorld().DontDestroyOnLoad(GetNode());

    eng::Node& node = GetNode();
    auto channel = [&](bool loop, float vol) {
        auto& source = node.AddComponent<eng::AudioSource>();
        source.loop = loop;
        source.volume = vol;
        source.mute = volume.Mute;
        return eng::Handle<eng::AudioSource>(source);
    };
    BGMLoopsource = channel(true, volume.BGM);
    BGMIntrosource = channel(false, volume.BGM);
    SELoopsource = channel(true, volume.SE);
    for (auto& se : SEsources) se = channel(false, volume.SE);
    // The level AudioSEPlay puts a channel back to before each effect.
    OriSEVol = volume.SE;
    LoopAudioStopFlg = false;
    LoopAudioStopCt = 0;

    // The device copies are made now, as the screen comes in, not at each clip's first play.
    size_t longestPath = 0;
    if (eng::AudioSystem* audio = GetWorld().GetSystem<eng::AudioSystem>()) {
        for (const auto* list : {&BGM, &SE_System})
            for (const auto& clip : *list)
                if (clip) audio->Prepare(*clip);
    }
    for (const auto* list : {&BGM, &SE_System})
        for (const auto& clip : *list) longestPath = std::max(longestPath, clip.path.size());
    // A channel takes a clip's path with the clip: room for any of them now, so playing allocates nothing.
    for (const auto& h : {BGMLoopsource, BGMIntrosource, SELoopsource})
        if (h) h->clip.path.reserve(longestPath);
    for (auto& h : SEsources)
        if (h) h->clip.path.reserve(longestPath);
}

void SoundManager::OnDestroy() {
    // A duplicate being destroyed must not unregister the first manager.
    if (Instance() == this) SharedInstance().Reset();
}

void SoundManager::Update() {
    if (duplicate_ || !LoopAudioStopFlg) return;
    eng::AudioSource* loop = SELoopsource.Get();
    // The count is compared before it drops. From a count of 5 and volume 1, four frames give 0.5,
    // 0.25, 0.125 and 0.0625, and the fifth stops the loop.
    if (LoopAudioStopCt-- <= 1 || !loop) {
        if (loop) loop->Stop();
        LoopAudioStopFlg = false;
        return;
    }
    loop->SetVolume(loop->volume * 0.5f);
}

// --- effects

void SoundManager::PlaySE(EN_SE_SYSTEM se_kind, bool douji_non_flg) {
    AudioSEPlay(static_cast<int>(se_kind), douji_non_flg);
}

void SoundManager::AudioSEPlay(int index, bool /*douji_non_flg*/) {
    if (!InRange(index, SE_System.size())) return;
    const int channel = ChooseSeChannel();
    if (channel < 0) return;
    // ChooseSeChannel returns only channels that exist, so the pointer needs no check.
    eng::AudioSource* se = SEsources[static_cast<size_t>(channel)].Get();
    Load(*se, SE_System[static_cast<size_t>(index)]);
    se->SetVolume(OriSEVol);
    se->Play();
    // The counter only rises, so a smaller stamp means an older start.
    seStartOrder_[static_cast<size_t>(channel)] = ++seStarts_;
}

int SoundManager::ChooseSeChannel() const {
    std::array<const eng::AudioSource*, kSeChannelCount> busy{};
    for (size_t i = 0; i < SEsources.size(); ++i) {
        const eng::AudioSource* se = SEsources[i].Get();
        if (!se) continue;
        // The lowest-numbered idle channel is taken at once; the stamps matter only when none is
        // idle.
        if (!se->IsPlaying()) return static_cast<int>(i);
        busy[i] = se;
    }
    // All busy: a coin run must not silence the jump. The effect holding the most channels gives
    // up its oldest copy; between effects holding as many, the one with the older copy.
    int pick = -1, pickCount = 0;
    // For example, channels playing coin, coin, jump with stamps 5, 3, 1: coin holds two, so its
    // older copy on channel 1 is chosen although the jump is older still.
    for (size_t i = 0; i < busy.size(); ++i) {
        if (!busy[i]) continue;
        int count = 0;
        size_t oldest = i;
        for (size_t k = 0; k < busy.size(); ++k) {
            if (!busy[k] || busy[k]->clip.get() != busy[i]->clip.get()) continue;
            ++count;
            if (seStartOrder_[k] < seStartOrder_[oldest]) oldest = k;
        }
        // A busy channel counts at least itself, so the first one beats the initial 0 and `pick`
        // is valid before it is used as an index.
        if (count > pickCount ||
            (count == pickCount && seStartOrder_[oldest] < seStartOrder_[static_cast<size_t>(pick)])) {
            pick = static_cast<int>(oldest);
            pickCount = count;
        }
    }
    return pick;
}

void SoundManager::PlaySE_Loop(EN_SE_SYSTEM se_no) {
    const int index = static_cast<int>(se_no);
    eng::AudioSource* loop = SELoopsource.Get();
    if (!loop || !InRange(index, SE_System.size())) return;
    if (LoopAudioStopFlg) {
        // Still fading out from the last stop: that fade would silence this start too. Start afresh.
        LoopAudioStopFlg = false;
        LoopAudioStopCt = 0;
        loop->Stop();
    }
    // A loop already sounding runs on untouched, whichever effect was asked for.
    if (loop->IsPlaying()) return;
    // The fade leaves the channel's volume lowered, so it is restored before each start.
    loop->SetVolume(volume.SE);
    Load(*loop, SE_System[static_cast<size_t>(index)]);
    loop->Play();
}

// Only arms the fade; Update carries it out over the next frames.
void SoundManager::StopSE_Loop() {
    LoopAudioStopCt = kLoopFadeFrames;
    LoopAudioStopFlg = true;
}

// --- music

template <class F>
void SoundManager::ForEachMusicChannel(F&& f) {
    for (eng::AudioSource* s : {BGMLoopsource.Get(), BGMIntrosource.Get()})
        if (s) f(*s);
}

void SoundManager::PlayBGM(EN_BGM_KIND bgm_no) {
    NowPlayBGM = bgm_no;
    PlayBGM(static_cast<int>(bgm_no));
}

void SoundManager::PlayBGM(int index) {
    eng::AudioSource* loop = BGMLoopsource.Get();
    if (!loop || !InRange(index, BGM.size())) return;
    const auto& clip = BGM[static_cast<size_t>(index)];
    // Asking for the piece already loaded changes nothing, so a repeated call does not start it
    // over.
    if (loop->clip && loop->clip.get() == clip.get()) return;
    // Music changing while music plays (battle to boss) cross-fades.
    const bool crossFade = loop->IsPlaying();
    // Has to come before StopBGM, which stops the channel and drops its clip: after that there
    // would be nothing left to fade.
    if (crossFade) loop->StopFadingOut(kCrossFadeSeconds);
    StopBGM();
    Load(*loop, clip);
    if (crossFade) loop->PlayFadingIn(kCrossFadeSeconds);
    else loop->Play();
}

void SoundManager::StopBGM() {
    ForEachMusicChannel([](eng::AudioSource& s) { Clear(s); });
}

void SoundManager::PlayBGM_NON_LOOP(EN_BGM_KIND bgm_no) {
    const int index = static_cast<int>(bgm_no);
    eng::AudioSource* once = BGMIntrosource.Get();
    if (!once || !InRange(index, BGM.size())) return;
    // Also empties the loop channel, so the looping music does not play beneath this piece, and a
    // later PlayBGM is not taken for a repeat.
    StopBGM();
    Load(*once, BGM[static_cast<size_t>(index)]);
    once->Play();
}

void SoundManager::PlayBGMIntroLoop(int introPart, int loopPart) {
    eng::AudioSource* intro = BGMIntrosource.Get();
    eng::AudioSource* loop = BGMLoopsource.Get();
    if (!intro || !loop || !InRange(introPart, BGM.size()) || !InRange(loopPart, BGM.size())) return;
    const auto& introClip = BGM[static_cast<size_t>(introPart)];
    const auto& loopClip = BGM[static_cast<size_t>(loopPart)];
    if (!introClip || !loopClip) return;
    // Both parts must match for the call to count as a repeat; a different intro to the same loop
    // starts afresh.
    if (intro->clip.get() == introClip.get() && loop->clip.get() == loopClip.get()) return;
    StopBGM();
    Load(*intro, introClip);
    Load(*loop, loopClip);
    const eng::AudioSystem* audio = GetWorld().GetSystem<eng::AudioSystem>();
    // Both starts are set from a single clock reading, so the join does not depend on the time
    // between the two calls. With t = 10 and an 8-second intro, the loop is due at 18 less the
    // overlap.
    const double t = audio ? audio->DspTime() : 0;
    intro->PlayScheduled(t);
    loop->PlayScheduled(t + introClip->Length() - kIntroOverlapSeconds, 0);  // runs on from the intro
}

void SoundManager::PauseBGM() {
    ForEachMusicChannel([](eng::AudioSource& s) {
        if (s.IsPlaying()) s.Pause();
    });
}

void SoundManager::UnPauseBGM() {
    ForEachMusicChannel([](eng::AudioSource& s) {
        // A channel that StopBGM emptied has nothing to resume.
        if (s.clip) s.UnPause();
    });
}

void SoundManager::FadeBGMTo(float to, float tf) {
    eng::TweenManager& tweens = GetWorld().Tweens();
    // Two fades at once would both write the volume. Each step stores its value in volume.BGM, so
    // a new fade starts from the level reached: a fade-out cut short at 0.3 is followed by one
    // from 0.3.
    tweens.Kill(fade_);
    // On unscaled time, as the music itself: a fade asked for during a pause still ends.
    fade_ = tweens.Value(
        Id(), volume.BGM, to, tf,
        [self = eng::Handle<SoundManager>(this)](float v) {
            // The tween may outlast the manager; the handle then reads as null.
            if (!self) return;
            self->volume.BGM = v;
            if (eng::AudioSource* loop = self->BGMLoopsource.Get()) loop->SetVolume(v);
        },
        {.ease = eng::Ease::Linear, .unscaled = true});
}

void SoundManager::BGMFadeOut(float tf) { FadeBGMTo(0, tf); }

// Rises to a fixed level, not to the volume that was set before a fade-out.
void SoundManager::BGMFadeIn(float tf) { FadeBGMTo(kFadeInVolume, tf); }

// --- switches

void SoundManager::SoundMute(bool bo) {
    // Kept as well as applied, because ToggleMute and the mute label read the state from here.
    volume.Mute = bo;
    ForEachMusicChannel([bo](eng::AudioSource& s) { s.SetMute(bo); });
    if (eng::AudioSource* loop = SELoopsource.Get()) loop->SetMute(bo);
    for (auto& se : SEsources)
        if (eng::AudioSource* s = se.Get()) s->SetMute(bo);
}

void SoundManager::BGMVolumeChange(float vol) {
    volume.BGM = vol;
    ForEachMusicChannel([vol](eng::AudioSource& s) { s.SetVolume(vol); });
}

void SoundManager::SEVolumeChange(float vol) {
    volume.SE = vol;
    for (auto& se : SEsources)
        if (eng::AudioSource* s = se.Get()) s->SetVolume(vol);
    if (eng::AudioSource* loop = SELoopsource.Get()) loop->SetVolume(vol);
    // Without this the next effect would fall back to the old volume, as AudioSEPlay resets its
    // channel to OriSEVol.
    OriSEVol = vol;
}

}  // namespace kz
