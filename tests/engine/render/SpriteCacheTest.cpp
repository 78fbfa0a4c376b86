/*
 * Checks the disk cache of rasterised sprites: a cached picture must have the same pixels as a
 * freshly rasterised one, and an entry must be reused, added or repaired as the case demands. Load
 * builds a new world each time, so nothing carries over in memory and a second load can only
 * profit from the files in cacheHome. Whether an entry was read or rewritten is judged by its
 * inode.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A round, outlined shape: edges that rasterise to many shades.
std::string Picture(const char* fill) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="64" viewBox="0 0 96 64">)") +
           R"(<circle cx="40" cy="30" r="26" fill=")" + fill + R"(" stroke="#202040" stroke-width="3"/></svg>)";
}

struct SpriteCache : ::testing::Test {
    // The density is a static setting shared by the whole process, so each test sets it again in
    // case an earlier one changed it.
    void SetUp() override { eng::Sprite::SetRasterPixelsPerUnit(64); }  // as a 640-pixel-high window sets it
    test::TempFolder content, cacheHome;
    fs::path Entries() const { return cacheHome / "sprites"; }

    void WritePicture(const std::string& svg) {
        fs::create_directories(content / "art");
        std::ofstream(content / "art/pic.svg", std::ios::binary | std::ios::trunc) << svg;
    }
    // The pixels of art/pic as a fresh world loads it, with the disk cache or without.
    std::vector<uint32_t> Load(bool cached) {
        eng::ComponentRegistry registry;
        // The world refers to folders that outlive it, and it is gone when Load returns; only the
        // copied pixels are handed back.
        eng::World world(registry, {.contentRoot = content.Path().string(), .seed = 1,
                                    .cacheFolder = cached ? cacheHome.Path().string() : std::string()});
        const auto sprite = world.GetResources().Load<eng::Sprite>("art/pic");
        const eng::Texture& t = sprite->GetTexture();
        std::vector<uint32_t> px;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) px.push_back(t.PixelAt(x, y));
        return px;
    }
    std::vector<fs::path> EntryFiles() const {
        std::vector<fs::path> out;
        // The folder may not exist before the first store, and iterating over a missing folder
        // would throw.
        if (fs::exists(Entries()))
            for (const auto& e : fs::directory_iterator(Entries())) out.push_back(e.path());
        return out;
    }
    // An entry replaced by a newly written file normally gets another inode, so an unchanged
    // number means it was left alone. Returns 0 if the file cannot be examined.
    static ino_t Inode(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(SpriteCache, GivesThePixelsRasterisingGivesAndIsReadNotRemade) {
    WritePicture(Picture("#f0a020"));
    const auto fresh = Load(false);
    EXPECT_TRUE(EntryFiles().empty());  // no cache, nothing written
    EXPECT_EQ(Load(true), fresh);       // cold: rasterised and stored
    const auto files = EntryFiles();
    ASSERT_EQ(files.size(), 1u);
    const ino_t stored = Inode(files[0]);
    EXPECT_EQ(Load(true), fresh);  // warm: read back
    EXPECT_EQ(Inode(files[0]), stored);
}

TEST_F(SpriteCache, AChangedPictureIsNotServedStale) {
    WritePicture(Picture("#f0a020"));
    const auto before = Load(true);
    // Only the colour differs and the text has the same length, so neither the path nor the size
    // of the picture tells the two apart.
    WritePicture(Picture("#20a0f0"));
    const auto after = Load(true);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Load(false));
    EXPECT_EQ(EntryFiles().size(), 2u);  // one per content
}

TEST_F(SpriteCache, ADamagedEntryIsRasterisedAgainAndMended) {
    WritePicture(Picture("#f0a020"));
    const auto fresh = Load(true);
    const fs::path entry = EntryFiles().at(0);
    const auto whole = fs::file_size(entry);
    // Cut to half, the entry still exists under its name but no longer holds the whole picture.
    // The load must notice this, give the right pixels and write the entry back at full size.
    fs::resize_file(entry, whole / 2);
    EXPECT_EQ(Load(true), fresh);
    EXPECT_EQ(fs::file_size(entry), whole);
    const ino_t mended = Inode(entry);
    EXPECT_EQ(Load(true), fresh);
    EXPECT_EQ(Inode(entry), mended);  // good again: read, not remade
}

TEST_F(SpriteCache, AnotherDensityIsRasterisedAtItsOwnSizeAndCachedBeside) {
    WritePicture(Picture("#f0a020"));
    eng::ComponentRegistry registry;
    eng::World world(registry, {.contentRoot = content.Path().string(), .seed = 1, .cacheFolder = cacheHome.Path().string()});
    const auto sprite = world.GetResources().Load<eng::Sprite>("art/pic");
    EXPECT_EQ(sprite->GetTexture().Width(), 96);
    eng::Sprite::SetRasterPixelsPerUnit(128);  // a window twice as high
    // The picture is 96 pixels wide at density 64, so at 128 it is 96 × 128 / 64 = 192.
    EXPECT_EQ(sprite->GetTexture().Width(), 192);
    eng::Sprite::SetRasterPixelsPerUnit(64);
    EXPECT_EQ(sprite->GetTexture().Width(), 96);
    // One entry for each density; going back to 64 adds no third.
    EXPECT_EQ(EntryFiles().size(), 2u);
}

}  // namespace
