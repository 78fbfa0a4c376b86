/*
 * Loads clips through fresh worlds that share one temporary cache folder, and compares each result
 * with a load that has no cache. The fixture copies the clips into a content folder of its own, so
 * a test can rewrite them without touching the shared ones. What the cache did is judged from
 * outside, by the number, size and inode of its entries.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/ContentError.h"
#include "engine/core/World.h"
#include "tests/engine/TestWorld.h"
#include "tests/engine/audio/AudioTestRegistry.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A piece of music (kept as 16-bit samples) and an effect (floats).
constexpr const char* kClips[] = {"audio/loop", "audio/layered"};

struct SoundCache : ::testing::Test {
    test::TempFolder content, cacheHome;

    void SetUp() override {
        fs::create_directories(content / "audio");
        for (const char* clip : kClips) fs::copy_file(test::FixtureContent() + "/" + clip + ".json", content / (std::string(clip) + ".json"));
    }
    std::string Text(const char* clip) {
        std::ifstream in(content / (std::string(clip) + ".json"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Write(const char* clip, const std::string& text) {
        std::ofstream(content / (std::string(clip) + ".json"), std::ios::trunc) << text;
    }
    // The clip's samples as a fresh world loads it, with the disk cache or without.
    eng::PcmBuffer Load(const char* clip, bool cached) {
        // A new world for each load keeps clips already in memory from answering in place of the
        // disk. An empty cache folder turns the disk cache off, which the first test confirms by
        // finding no entries.
        eng::World world(test::AudioRegistry(), {.contentRoot = content.Path().string(), .seed = 1,
                                                 .cacheFolder = cached ? cacheHome.Path().string() : std::string()});
        return world.GetResources().Load<eng::AudioClip>(clip)->Pcm();
    }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        if (fs::exists(cacheHome / "sounds"))
            for (const auto& e : fs::directory_iterator(cacheHome / "sounds")) out.push_back(e.path());
        return out;
    }
    // Tells whether a file was replaced by a new one of the same name; 0 stands for a file that
    // cannot be read.
    static ino_t Inode(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

void ExpectSame(const eng::PcmBuffer& a, const eng::PcmBuffer& b) {
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.samples16, b.samples16);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    EXPECT_EQ(a.loop, b.loop);
}

TEST_F(SoundCache, GivesTheSamplesSynthesisGivesEvenWhenAnEntryIsDamaged) {
    for (const char* clip : kClips) {
        SCOPED_TRACE(clip);
        std::error_code ec;
        // Clears what the previous clip left, so that exactly one entry is expected below.
        fs::remove_all(cacheHome / "sounds", ec);
        const eng::PcmBuffer fresh = Load(clip, false);
        EXPECT_TRUE(Entries().empty());
        ExpectSame(Load(clip, true), fresh);  // cold
        ASSERT_EQ(Entries().size(), 1u);
        const fs::path entry = Entries()[0];
        const ino_t stored = Inode(entry);
        ExpectSame(Load(clip, true), fresh);  // warm: read, not made again
        EXPECT_EQ(Inode(entry), stored);
        const auto whole = fs::file_size(entry);
        // A single missing byte must be enough for the entry to be refused.
        fs::resize_file(entry, whole - 1);
        ExpectSame(Load(clip, true), fresh);  // cut short: synthesised again and written whole
        EXPECT_EQ(fs::file_size(entry), whole);
    }
}

TEST_F(SoundCache, AChangedSoundIsNotServedStaleAndBadJsonStillFails) {
    const char* clip = kClips[0];
    const eng::PcmBuffer before = Load(clip, true);
    std::string text = Text(clip);
    // The 12 characters replaced are the whole key and value. At 120 instead of 150 the loop's 8
    // beats last 4 s instead of 3.2 s, so the frame count has to change.
    text.replace(text.find("\"tempo\": 150"), 12, "\"tempo\": 120");
    Write(clip, text);
    const eng::PcmBuffer after = Load(clip, true);
    EXPECT_NE(after.Frames(), before.Frames());
    ExpectSame(after, Load(clip, false));
    // The changed text got an entry of its own beside the old one.
    EXPECT_EQ(Entries().size(), 2u);

    // Entries for this clip are still on disk here, and they must not hide the broken source.
    Write(clip, "{ \"kind\": ");
    try {
        Load(clip, true);
        FAIL() << "bad JSON loaded";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("loop.json"), std::string::npos) << e.what();
    }
}

}  // namespace
