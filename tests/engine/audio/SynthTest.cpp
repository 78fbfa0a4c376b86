/*
 * Checks the synthesiser from several sides: lengths and peaks worked out by hand, the parsing of
 * notes, a slow reference renderer, one CPU against many, error messages, WAV output and pinned
 * hashes. Tests of loaded clips go through the fixture's world, while those that need special
 * parameters or raw floats parse JSON and call the renderer directly. The reference works in three
 * steps: it adds up notes, removes the offset from zero and scales to the peak, and only then
 * compares. The threading test changes the CPU set of its own thread and has to restore it before
 * the second render.
 */
#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestRegistry.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <sched.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/NoteSequence.h"
#include "engine/core/FieldIO.h"
#include "engine/core/World.h"
#include "engine/platform/Hash64.h"
#include "tests/engine/TestWorld.h"

namespace {

using test::AudioRegistry;

// GoogleTest builds the fixture anew for each test, so no test sees clips loaded by another.
class Synthesis : public ::testing::Test {
protected:
    eng::World world{AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1}};
    std::shared_ptr<const eng::AudioClip> Load(const std::string& path) {
        return world.GetResources().Load<eng::AudioClip>(path);
    }
};

// Reads through Sample() rather than the float vector, so it works for clips kept as 16-bit
// samples as well.
float Peak(const eng::AudioClip& c) {
    float m = 0;
    for (size_t i = 0; i < c.Pcm().SampleCount(); ++i) m = std::max(m, std::abs(c.Pcm().Sample(i)));
    return m;
}

struct ClipCase {
    const char* path;
    size_t frames;
    int channels;
    float peak;
    bool loop;
    bool music;  // kept as 16-bit samples
};

TEST_F(Synthesis, LengthChannelsAndPeakFollowTheParameters) {
    const ClipCase cases[] = {
        {"audio/tone", 22050, 1, 0.5f, false, false},     // 0.5 s
        {"audio/layered", 24255, 2, 0.9f, false, false},  // last layer ends at 0.35 s, plus 2 echoes of 0.1 s
        {"audio/loop", 141120, 2, 0.8f, true, true},      // 2 bars of 4 beats at 150 per minute: 3.2 s
        {"audio/once", 33075, 1, 0.9f, false, true},      // a quarter at 120 (0.5 s) and its 0.25 s release
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = Load(c.path);
        EXPECT_EQ(clip->Frames(), c.frames);
        EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(c.frames) / 44100);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_EQ(clip->IsLoop(), c.loop);
        EXPECT_EQ(clip->Pcm().Is16Bit(), c.music);
        // Music may miss its peak by one 16-bit step, since its samples were rounded to that grid.
        EXPECT_NEAR(Peak(*clip), c.peak, c.music ? 1.0f / 32767 : 1e-6f);
        for (float s : clip->Pcm().samples) ASSERT_TRUE(std::isfinite(s));
    }
}

TEST_F(Synthesis, SineHasItsFrequency) {
    auto clip = Load("audio/tone");
    const auto& s = clip->Pcm().samples;
    int rising = 0;
    // Counts the upward passes through zero, one per cycle. The allowance of 1 covers a cycle cut
    // by the start or end of the clip.
    for (size_t i = 1; i < s.size(); ++i) rising += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(rising, 220, 1);  // 440 Hz for 0.5 s
}

TEST_F(Synthesis, SameParametersSameSamplesAnotherSeedOtherNoise) {
    auto a = Load("audio/layered");
    // A second world loads (and renders) it afresh.
    eng::World other(AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 99});
    auto b = other.GetResources().Load<eng::AudioClip>("audio/layered");
    // Two distinct objects prove that the second clip was not simply the first one handed out
    // again.
    ASSERT_NE(a.get(), b.get());
    EXPECT_EQ(a->Pcm().samples, b->Pcm().samples);

    nlohmann::json j = nlohmann::json::parse(world.GetResources().ReadText("audio/layered.json"));
    j["seed"] = 8;
    eng::ReadContext ctx{world.GetResources(), "layered.json", "$", {}};
    const eng::PcmBuffer reseeded = eng::Synth::Render(eng::SynthParams::FromJson(j, ctx));
    EXPECT_EQ(reseeded.Frames(), a->Frames());
    EXPECT_NE(reseeded.samples, a->Pcm().samples);
}

TEST_F(Synthesis, LoopSeamIsNoLouderThanAnyStepInside) {
    // The last note still sounds at the end of the loop: its tail must carry on at the start.
    const auto j = nlohmann::json::parse(R"({ "kind": "music", "tempo": 120, "voices": [
        { "instrument": { "wave": "triangle", "gate": 1, "envelope": { "release": 0.2 } },
          "notes": "C4/4 E4 G4 C5" } ] })");
    eng::ReadContext ctx{world.GetResources(), "seam", "$", {}};
    const eng::PcmBuffer pcm = eng::Synth::Render(eng::SynthParams::FromJson(j, ctx));
    const auto& s = pcm.samples;
    // Four quarters at 120 per minute last 2 s. The release adds nothing to that, because a loop
    // keeps its written length.
    ASSERT_EQ(pcm.Frames(), 88200u);
    float inside = 0;
    // The largest step between neighbouring samples inside the loop is the yardstick for the step
    // from its last sample back to its first.
    for (size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(s[i] - s[i - 1]));
    // Without sound at the very end, the seam would pass for the trivial reason that it is silent.
    EXPECT_GT(std::abs(s.back()), 0.1f);
    EXPECT_LE(std::abs(s.front() - s.back()), inside);
}

TEST_F(Synthesis, NoteSequencesParse) {
    struct Case {
        const char* text;
        int64_t length;  // in sixteenths
        std::vector<std::array<int64_t, 3>> notes;  // start and length in sixteenths, midi
    };
    const Case cases[] = {
        {"C4/4 E4/8 G4", 8, {{0, 4, 60}, {4, 2, 64}, {6, 2, 67}}},      // lengths carry over
        {"A4/8. r/16 Bb3/2", 12, {{0, 3, 69}, {4, 8, 58}}},             // dots, rests, flats
        {"C4+E4/2 F#4/4~ F#4/4", 16, {{0, 8, 60}, {0, 8, 64}, {8, 8, 66}}},  // chords, ties
        {"(C4/8 (D4)x2)x2 r/4 |", 16, {{0, 2, 60}, {2, 2, 62}, {4, 2, 62}, {6, 2, 60}, {8, 2, 62}, {10, 2, 62}}},  // repeats, bar line
    };
    // Expected values are given in sixteenths and scaled to ticks. The parser gets a bar of 16 of
    // them, so the bar line in the last case, after 12 sixteenths of notes and a quarter rest,
    // falls exactly on a bar's end.
    constexpr int64_t kSixteenth = eng::NoteSequence::kTicksPerWhole / 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::ReadContext ctx{world.GetResources(), "test", "$", {}};
        const auto r = eng::NoteSequence::Parse(c.text, kSixteenth * 16, 0, ctx);
        EXPECT_EQ(r.lengthTicks, c.length * kSixteenth);
        ASSERT_EQ(r.notes.size(), c.notes.size());
        for (size_t i = 0; i < c.notes.size(); ++i) {
            EXPECT_EQ(r.notes[i].start, c.notes[i][0] * kSixteenth) << i;
            EXPECT_EQ(r.notes[i].length, c.notes[i][1] * kSixteenth) << i;
            EXPECT_EQ(r.notes[i].midi, c.notes[i][2]) << i;
        }
    }
    // Triplets are exact, and transposition shifts every pitch.
    eng::ReadContext ctx{world.GetResources(), "test", "$", {}};
    const auto t = eng::NoteSequence::Parse("(C4/12)x3 D4/4@0.5", 0, 12, ctx);
    // Three twelfths make a quarter, and D4 adds another, so the total is half a whole note. The
    // third triplet starts after two twelfths, which is a sixth, and D4 moves from 62 to 74 with
    // the transposition of 12.
    EXPECT_EQ(t.lengthTicks, eng::NoteSequence::kTicksPerWhole / 2);
    EXPECT_EQ(t.notes[2].start, eng::NoteSequence::kTicksPerWhole / 6);
    EXPECT_EQ(t.notes[3].midi, 74);
    EXPECT_FLOAT_EQ(t.notes[3].velocity, 0.5f);

    // A name that is no pitch gives -1: letters outside A to G, lower case, and pitches above 127,
    // such as G#9, which would be 128.
    for (auto [name, midi] : {std::pair{"A4", 69}, {"C4", 60}, {"C-1", 0}, {"G9", 127}, {"H4", -1}, {"c4", -1}, {"C10", -1}, {"G#9", -1}})
        EXPECT_EQ(eng::NoteSequence::PitchOf(name), midi) << name;
}

// The synthesiser as first written, one sample at a time, straight from the parameters: the
// fast path must give the same samples.
struct RefTone {
    eng::Tone tone;
    double startHz, endHz;
    eng::Sweep sweep = eng::Sweep::Exponential;
    // Sweep time and gate are in seconds; the gate is the moment the release begins.
    double sweepTime, gate, gain = 1;
};

// Level of a note that is still held: a straight rise to 1, then a quadratic fall to the sustain
// level. With attack 0.05, decay 0.2 and sustain 0.5, the time 0.15 is halfway through the decay
// and gives 0.5 + 0.5 * 0.25 = 0.625. A decay of zero goes straight to the sustain level, so
// nothing is divided by it.
double RefHeld(const eng::Envelope& e, double attack, double t) {
    if (t < attack) return t / attack;
    t -= attack;
    if (t < e.decay) return e.sustain + (1 - e.sustain) * (1 - t / e.decay) * (1 - t / e.decay);
    return e.sustain;
}

// Smooths a jump of the waveform over the sample before and the sample after it; dt is the phase
// covered by one sample. The value climbs to 1 just before the wrap, is -1 at it and returns to 0
// one sample later. Added to a rise from -1 to 1, it makes both sides meet at 0; a fall needs it
// subtracted.
double RefBlep(double t, double dt) {
    if (t < dt) return (t /= dt, t + t - t * t - 1);
    if (t > 1 - dt) return (t = (t - 1) / dt, t * t + t + t + 1);
    return 0;
}

// Adds one note to the buffer without clearing it, so notes can be layered by repeated calls. The
// buffer must not be empty when wrapping, since its size is the divisor.
void RefRender(const RefTone& n, std::vector<float>& out, size_t startFrame, bool wrap) {
    constexpr double kRate = 44100, kTwoPi = 2 * 3.14159265358979323846;
    const eng::Envelope& env = n.tone.envelope;
    // The lower limits apply here as well, because the release is used as a divisor and sets the
    // length of the note.
    const double attack = std::max(env.attack, eng::Synth::kMinAttack), release = std::max(env.release, eng::Synth::kMinRelease);
    const size_t frames = static_cast<size_t>(std::ceil((n.gate + release) * kRate));
    const size_t sweepFrames = static_cast<size_t>(n.sweepTime * kRate);
    const bool sweeping = sweepFrames > 0 && n.startHz != n.endHz;
    const eng::Vibrato& vib = n.tone.vibrato;
    double hz = sweeping ? n.startHz : n.endHz, phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Sets the end frequency exactly, dropping the rounding error that the many small steps
        // have gathered.
        if (sweeping && i == sweepFrames) hz = n.endHz;
        double f = hz;
        // Depth is in semitones: 0.5 raises the pitch at most by a factor of 2^(0.5/12), about
        // 1.029. Counting time from the delay starts the sine at 0, so the pitch does not jump
        // when the vibrato sets in.
        if (vib.rate > 0 && vib.depth > 0 && t >= vib.delay) f *= std::exp2(vib.depth * std::sin(kTwoPi * vib.rate * (t - vib.delay)) / 12);
        const double dt = f / kRate, d = n.tone.duty;
        double s = 0;
        switch (n.tone.wave) {
            case eng::Waveform::Sine: s = std::sin(kTwoPi * phase); break;
            // The second correction belongs to the fall at the duty point. Taking off 2d - 1
            // centres the wave: at duty 0.3 the mean is 0.3 - 0.7 = -0.4, and the levels become
            // 1.4 and -0.6.
            case eng::Waveform::Square: s = (phase < d ? 1.0 : -1.0) + RefBlep(phase, dt) - RefBlep(std::fmod(phase - d + 1, 1.0), dt) - (2 * d - 1); break;
            // The shift of 0.75 makes the wave start at 0 and rise, as the sine does: phase 0.25
            // gives 1 and phase 0.75 gives -1.
            case eng::Waveform::Triangle: s = 4 * std::abs(std::fmod(phase + 0.75, 1.0) - 0.5) - 1; break;
            case eng::Waveform::Saw: s = 2 * phase - 1 - RefBlep(phase, dt); break;
            // Noise stays silent here, and none of the reference cases uses it.
            case eng::Waveform::Noise: break;
        }
        phase += dt;
        phase -= std::floor(phase);
        // Moves by an equal ratio or an equal difference per frame. From 300 to 900 Hz over 44100
        // frames, each frame multiplies by 3^(1/44100).
        if (sweeping && i < sweepFrames) hz = n.sweep == eng::Sweep::Exponential ? hz * std::pow(n.endHz / n.startHz, 1.0 / static_cast<double>(sweepFrames)) : hz + (n.endHz - n.startHz) / static_cast<double>(sweepFrames);
        const double x = 1 - (t - n.gate) / release;
        // The release starts from the level reached at the gate, even if the attack or decay was
        // still running, and falls with the square: halfway through, a quarter of that level is
        // left.
        const double level = t < n.gate ? RefHeld(env, attack, t) : x > 0 ? RefHeld(env, attack, n.gate) * x * x : 0;
        size_t at = startFrame + i;
        // A one-off sound is cut at the end of the buffer, while the tail of a loop goes on at its
        // start.
        if (at >= out.size() && !wrap) break;
        out[at % out.size()] += static_cast<float>(s * level * n.gain);
    }
}

// The offset from zero comes out: a loop's as a constant, a one-off sound's under a raised cosine.
void RefRemoveOffset(std::vector<float>& ref, bool loop) {
    const size_t n = ref.size();
    double sum = 0, bellSum = 0;
    for (float s : ref) sum += s;
    auto bell = [&](size_t i) { return loop ? 1.0 : 1 - std::cos(2 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(n - 1)); };
    for (size_t i = 0; i < n; ++i) bellSum += bell(i);
    for (size_t i = 0; i < n; ++i) ref[i] -= static_cast<float>(sum / bellSum * bell(i));
}

// Brings the raw sum of notes to the form of a finished render and returns the largest difference.
// It takes the reference by value because it alters it, and the reference must not be silent, as
// its loudest sample is a divisor. Buffers of unequal length start at 1, which fails the callers'
// limit of 1e-6.
float RefPeakDifference(std::vector<float> ref, const eng::PcmBuffer& pcm, double peak) {
    RefRemoveOffset(ref, pcm.loop);
    float loudest = 0;
    for (float s : ref) loudest = std::max(loudest, std::abs(s));
    float worst = ref.size() == pcm.samples.size() ? 0 : 1;
    for (size_t i = 0; i < ref.size() && i < pcm.samples.size(); ++i)
        worst = std::max(worst, std::abs(ref[i] * static_cast<float>(peak / loudest) - pcm.samples[i]));
    return worst;
}

TEST_F(Synthesis, RendersAsTheOneSampleAtATimeReference) {
    const char* layers[] = {
        R"({ "wave": "sine", "frequency": [300, 900], "vibrato": { "rate": 6, "depth": 0.5, "delay": 0.2 }, "duration": 1,
             "envelope": { "attack": 0.05, "decay": 0.2, "sustain": 0.5, "release": 0.3 } })",
        R"({ "wave": "square", "duty": 0.3, "frequency": [2000, 150], "sweep": "linear", "duration": 1 })",
        R"({ "wave": "saw", "frequency": "A3", "duration": 1, "envelope": { "release": 0.6 } })",
        R"({ "wave": "triangle", "frequency": 5000, "duration": 1, "vibrato": { "rate": 9, "depth": 2 } })",
    };
    for (const char* layer : layers) {
        SCOPED_TRACE(layer);
        eng::ReadContext ctx{world.GetResources(), "reference", "$", {}};
        const eng::SynthParams p = eng::SynthParams::FromJson(
            nlohmann::json::parse(std::string(R"({ "kind": "effect", "peak": 0.9, "layers": [)") + layer + "] }"), ctx);
        const eng::EffectLayer& l = p.effect.layers[0];
        std::vector<float> ref(44100);
        // The release of a layer lies inside its duration, so the gate is what remains: the saw
        // with a release of 0.6 s is held for 0.4 s. The sweep takes the whole duration.
        RefRender({l.tone, l.startHz, l.endHz, l.sweep, l.duration, l.duration - std::max(l.tone.envelope.release, eng::Synth::kMinRelease)},
                  ref, 0, false);
        EXPECT_LT(RefPeakDifference(ref, eng::Synth::Render(p), 0.9), 1e-6f);
    }

    // A loop longer than the spans it is rendered in, with chords, vibrato and tails wrapping round.
    eng::ReadContext ctx{world.GetResources(), "reference", "$", {}};
    const eng::SynthParams p = eng::SynthParams::FromJson(nlohmann::json::parse(R"({ "kind": "music", "tempo": 40, "peak": 0.8,
        "voices": [ { "instrument": { "wave": "square", "gate": 1, "vibrato": { "rate": 5, "depth": 0.3 },
                                      "envelope": { "attack": 0.3, "release": 1.5 } },
                      "notes": "C4+E4/2 G4/4@0.5 B4/4 | A4/1" } ] })"), ctx);
    const eng::Instrument& in = p.music.voices[0].instrument;
    std::vector<float> ref(eng::Synth::FrameOfTick(p.music.voices[0].lengthTicks, p.music.tempo));
    // Two bars at 40 per minute last 12 s, well over the 8 s asked for here.
    ASSERT_GT(ref.size(), 8u * 44100);
    for (const eng::NoteEvent& n : p.music.voices[0].notes) {
        const double hz = 440 * std::pow(2.0, (n.midi - 69) / 12.0);
        // A whole note is four beats of 60/tempo seconds, hence 240. At 40 per minute it lasts 6
        // s, and the half notes 3 s.
        const double written = static_cast<double>(n.length) * 240 / (p.music.tempo * eng::NoteSequence::kTicksPerWhole);
        // Equal start and end frequencies switch the sweep off. Here the release comes after the
        // gate, so the 1.5 s tail of the last note wraps to the start of the loop.
        RefRender({in.tone, hz, hz, eng::Sweep::Exponential, written, written * in.gate, n.velocity}, ref,
                  eng::Synth::FrameOfTick(n.start, p.music.tempo), true);
    }
    EXPECT_LT(RefPeakDifference(ref, eng::Synth::Render(p), 0.8), 1e-6f);
}

// Cores() reads the calling thread's CPU set: with one CPU the render takes its one-voice-at-a-time
// path, with many it spreads voices and spans of time over threads, a few voices at a time.
bool RunOnOneCpu(bool one, cpu_set_t& saved) {
    if (!one) return sched_setaffinity(0, sizeof saved, &saved) == 0;
    if (sched_getaffinity(0, sizeof saved, &saved) != 0 || CPU_COUNT(&saved) < 2) return false;
    cpu_set_t single;
    CPU_ZERO(&single);
    // Picks the first CPU of the allowed set, because CPU 0 need not be in it.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &single);
            break;
        }
    return sched_setaffinity(0, sizeof single, &single) == 0;
}

TEST_F(Synthesis, ManyCoresGiveTheSamplesOfOneVoiceAfterAnother) {
    // Long and wide enough that the voices cannot all have a buffer at once: they go through in
    // groups, and the sums must still come out as voice after voice.
    eng::ReadContext ctx{world.GetResources(), "cores", "$", {}};
    const eng::SynthParams p = eng::SynthParams::FromJson(nlohmann::json::parse(R"({ "kind": "music", "tempo": 120, "loop": true,
        "voices": [
          { "instrument": { "wave": "square", "duty": 0.3, "lowpass": 3000, "vibrato": { "rate": 5, "depth": 0.2 } },
            "gain": 0.4, "pan": 0.2, "notes": "(C5/8 E5 G5/4 B4/8 D5 G5/4 |)x12" },
          { "instrument": { "wave": "saw", "gate": 0.97, "lowpass": { "cutoff": 1200, "q": 0.8 },
                            "envelope": { "attack": 0.06, "release": 0.8 } },
            "gain": 0.2, "pan": -0.3, "notes": "(C4+E4+G4/1 |)x12" },
          { "instrument": { "wave": "triangle" }, "gain": 0.7, "notes": "(C3/4 G2/8 C3 r C3 G2/4 |)x12" },
          { "instrument": { "wave": "sine", "bend": 24, "bendTime": 0.04, "gate": 0.5 }, "gain": 0.5, "notes": "((C2/4 r)x2 |)x12" },
          { "instrument": { "wave": "noise", "lowpass": 9000, "envelope": { "decay": 0.03, "sustain": 0 } },
            "gain": 0.1, "pan": 0.4, "notes": "((r/8 C9/8@0.8)x4 |)x12" },
          { "instrument": { "wave": "noise", "envelope": { "decay": 0.2, "sustain": 0 } },
            "gain": 0.1, "pan": -0.4, "notes": "((C9/4 r/4)x2 |)x12" },
          { "instrument": { "wave": "square", "duty": 0.5, "envelope": { "release": 1.5 } },
            "gain": 0.2, "notes": "(E4/2 G4/2 |)x12" } ] })"), ctx);
    // Twelve bars of 2 s make 24 s.
    ASSERT_GT(eng::Synth::LengthSeconds(p), 20.0);
    cpu_set_t saved;
    if (!RunOnOneCpu(true, saved)) GTEST_SKIP() << "cannot pin the test to one CPU";
    const eng::PcmBuffer one = eng::Synth::Render(p);
    // Has to come before the second render, which would otherwise run on one CPU again and prove
    // nothing.
    ASSERT_TRUE(RunOnOneCpu(false, saved));
    const eng::PcmBuffer many = eng::Synth::Render(p);
    ASSERT_EQ(one.samples.size(), many.samples.size());
    EXPECT_EQ(one.channels, 2);
    // Float addition depends on its order, so exact equality holds only if the voices are summed
    // in the same order on both paths.
    EXPECT_TRUE(std::equal(one.samples.begin(), one.samples.end(), many.samples.begin()));  // bit for bit
}

struct BadCase {
    const char* file;
    // Compared in full, whereas the message need only contain the given text.
    const char* jsonPath;
    const char* message;
};

class BadClips : public Synthesis, public ::testing::WithParamInterface<BadCase> {};

// The file name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
std::string CaseName(const ::testing::TestParamInfo<BadCase>& info) { return info.param.file; }

TEST_P(BadClips, NameFileAndJsonPath) {
    const BadCase& c = GetParam();
    try {
        Load(std::string("audio/bad/") + c.file);
        FAIL() << "no error";
    } catch (const eng::ContentError& e) {
        // Only the end is compared, since the path may begin with the content root.
        EXPECT_TRUE(e.File().ends_with(std::string("audio/bad/") + c.file + ".json")) << e.File();
        EXPECT_EQ(e.JsonPath(), c.jsonPath);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Audio, BadClips,
    ::testing::Values(BadCase{"Wave", "$.layers[1].wave", "expected one of \"sine\", \"square\""},
                      BadCase{"Note", "$.voices[1].notes", "\"H4\" is not a pitch"},
                      BadCase{"BarLine", "$.voices[0].notes", "bar line falls inside a bar"},
                      BadCase{"Tie", "$.voices[0].notes", "a tied note must repeat"},
                      BadCase{"AttackType", "$.layers[0].envelope.attack", "expected a number, found a string"},
                      BadCase{"UnknownKey", "$.layers[0].frequncy", "unknown key of a layer"},
                      BadCase{"Peak", "$.peak", "expected 0.01 to 1, found 1.5"},
                      BadCase{"Release", "$.layers[0].envelope.release", "shorter than the layer's duration"},
                      BadCase{"Kind", "$", "needs \"kind\""}),
    CaseName);

// The outer error points at the template's clip field, and its text carries the clip's own file
// and JSON path, so both places can be found from one message.
TEST_F(Synthesis, BadClipInATemplateNamesBothFiles) {
    try {
        world.GetResources().Load<eng::Template>("audio/bad/SpeakerBadClip");
        FAIL() << "no error";
    } catch (const eng::ContentError& e) {
        EXPECT_TRUE(e.File().ends_with("audio/bad/SpeakerBadClip.json")) << e.File();
        EXPECT_EQ(e.JsonPath(), "$.components[0].clip");
        EXPECT_NE(std::string(e.what()).find("Wave.json: $.layers[1].wave"), std::string::npos) << e.what();
    }
}

// Reads four bytes, lowest first, by starting from the highest. The cast to an unsigned byte keeps
// values above 127 from spreading their sign over the result. The caller makes sure the bytes
// exist.
uint32_t U32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}

TEST_F(Synthesis, WritesAWavFile) {
    auto clip = Load("audio/layered");
    const std::string file = ::testing::TempDir() + "kz_audio_layered.wav";
    std::string error;
    ASSERT_TRUE(clip->WriteWav(file, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // The channel count is only 16 bits wide; the mask drops the two bytes that already belong to
    // the sample rate.
    EXPECT_EQ(U32(bytes, 22) & 0xFFFF, 2u);  // channels
    EXPECT_EQ(U32(bytes, 24), 44100u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // Two channels of two bytes each: the effect is kept as floats but written as 16-bit samples.
    // Its 24255 frames give 97020 bytes after the 44-byte header.
    EXPECT_EQ(U32(bytes, 40), clip->Frames() * 2 * 2);
    EXPECT_EQ(bytes.size(), 44 + clip->Frames() * 4);
    std::remove(file.c_str());

    EXPECT_FALSE(clip->WriteWav("/nonexistent-dir/x.wav", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos);
}

}  // namespace

namespace {

// Sounds cached on disk are keyed by Synth::kVersion. When this fails the synthesiser makes other
// samples than the version it names did: raise kVersion, and put the new hashes here.
TEST_F(Synthesis, SamplesAreThoseOfTheSynthesiserVersionCachesAreKeyedBy) {
    static_assert(eng::Synth::kVersion == 2, "new version: put its hashes below");
    const std::pair<const char*, uint64_t> pinned[] = {{"audio/layered", 0x91B93B49D7B6DEBBull},
                                                       {"audio/loop", 0x697EB8B5BFA1AEBDull},
                                                       {"audio/once", 0x779A6177B23AC69Bull}};
    for (const auto& [path, hash] : pinned) {
        const std::string file = std::string(path) + ".json";
        eng::ReadContext ctx{world.GetResources(), file, "$", {}};
        // Renders directly, so that neither a disk cache nor the rounding to 16 bits comes between
        // the synthesiser and the hash.
        const eng::PcmBuffer pcm = eng::Synth::Render(eng::SynthParams::FromJson(world.GetResources().ReadJson(file), ctx));
        EXPECT_EQ(eng::Hash64(pcm.samples.data(), pcm.samples.size() * sizeof(float)), hash) << path;
    }
}

}  // namespace
