#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/NoteSequence.h"
#include "engine/core/FieldIO.h"
#include "engine/core/World.h"
#include "tests/engine/TestWorld.h"

namespace {

const eng::ComponentRegistry& AudioRegistry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        eng::RegisterAudioComponents(r);
        return r;
    }();
    return reg;
}

class Synthesis : public ::testing::Test {
protected:
    eng::World world{AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1}};
    std::shared_ptr<const eng::AudioClip> Load(const std::string& path) {
        return world.GetResources().Load<eng::AudioClip>(path);
    }
};

float Peak(const eng::AudioClip& c) {
    float m = 0;
    for (float s : c.Pcm().samples) m = std::max(m, std::abs(s));
    return m;
}

struct ClipCase {
    const char* path;
    size_t frames;
    int channels;
    float peak;
    bool loop;
};

TEST_F(Synthesis, LengthChannelsAndPeakFollowTheParameters) {
    const ClipCase cases[] = {
        {"audio/tone", 22050, 1, 0.5f, false},      // 0.5 s
        {"audio/layered", 24255, 2, 0.9f, false},   // last layer ends at 0.35 s, plus 2 echoes of 0.1 s
        {"audio/loop", 141120, 2, 0.8f, true},      // 2 bars of 4 beats at 150 per minute: 3.2 s
        {"audio/once", 33075, 1, 0.9f, false},      // a quarter at 120 (0.5 s) and its 0.25 s release
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto clip = Load(c.path);
        EXPECT_EQ(clip->Frames(), c.frames);
        EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(c.frames) / 44100);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_EQ(clip->IsLoop(), c.loop);
        EXPECT_NEAR(Peak(*clip), c.peak, 1e-6f);
        for (float s : clip->Pcm().samples) ASSERT_TRUE(std::isfinite(s));
    }
}

TEST_F(Synthesis, SineHasItsFrequency) {
    auto clip = Load("audio/tone");
    const auto& s = clip->Pcm().samples;
    int rising = 0;
    for (size_t i = 1; i < s.size(); ++i) rising += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(rising, 220, 1);  // 440 Hz for 0.5 s
}

TEST_F(Synthesis, SameParametersSameSamplesAnotherSeedOtherNoise) {
    auto a = Load("audio/layered");
    // A second world loads (and renders) it afresh.
    eng::World other(AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 99});
    auto b = other.GetResources().Load<eng::AudioClip>("audio/layered");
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
    ASSERT_EQ(pcm.Frames(), 88200u);
    float inside = 0;
    for (size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(s[i] - s[i - 1]));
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
    EXPECT_EQ(t.lengthTicks, eng::NoteSequence::kTicksPerWhole / 2);
    EXPECT_EQ(t.notes[2].start, eng::NoteSequence::kTicksPerWhole / 6);
    EXPECT_EQ(t.notes[3].midi, 74);
    EXPECT_FLOAT_EQ(t.notes[3].velocity, 0.5f);

    for (auto [name, midi] : {std::pair{"A4", 69}, {"C4", 60}, {"C-1", 0}, {"G9", 127}, {"H4", -1}, {"c4", -1}, {"C10", -1}, {"G#9", -1}})
        EXPECT_EQ(eng::NoteSequence::PitchOf(name), midi) << name;
}

struct BadCase {
    const char* file;
    const char* jsonPath;
    const char* message;
};

class BadClips : public Synthesis, public ::testing::WithParamInterface<BadCase> {};

std::string CaseName(const ::testing::TestParamInfo<BadCase>& info) { return info.param.file; }

TEST_P(BadClips, NameFileAndJsonPath) {
    const BadCase& c = GetParam();
    try {
        Load(std::string("audio/bad/") + c.file);
        FAIL() << "no error";
    } catch (const eng::ContentError& e) {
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
    EXPECT_EQ(U32(bytes, 22) & 0xFFFF, 2u);  // channels
    EXPECT_EQ(U32(bytes, 24), 44100u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(U32(bytes, 40), clip->Frames() * 2 * 2);
    EXPECT_EQ(bytes.size(), 44 + clip->Frames() * 4);
    std::remove(file.c_str());

    EXPECT_FALSE(clip->WriteWav("/nonexistent-dir/x.wav", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos);
}

}  // namespace
