/*
 * Checks how eng::MoveFolderFiles brings the files of an old folder into a new one, and which
 * temporaries FileStore clears away. Folders builds the starting state, and each move test then
 * looks at both sides, because the result has to be all or nothing: everything moved, or the old
 * files left in place. The last test stands apart and sets file ages by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/FileStore.h"
#include "engine/platform/FolderMove.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Outcome = eng::FolderMoveResult::Outcome;

// Binary mode keeps the bytes as given. The stream is a temporary, so the file is flushed and
// closed when the statement ends.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The data folder of old versions sits inside the new one, as the game's does.
struct Folders {
    test::TempFolder tmp;
    fs::path now = tmp.Path(), old = tmp / "kazekiri";
    Folders() {
        fs::create_directories(old);
        // The length is given because the text holds a zero byte, at which a plain C string would
        // stop: 2 + 4 + 1 + 5 = 12 bytes.
        Write(old / "PDATA.bin", std::string("\x01\x02save\0bytes", 12));
        Write(old / "config.json", "{}");
        Write(old / ".PDATA.bin.tmp-a1b2c3", "half");
    }
};

TEST(FolderMove, MovesEveryFileAndRemovesTheOldFolder) {
    Folders f;
    const auto r = eng::MoveFolderFiles(f.old, f.now);
    EXPECT_EQ(r.outcome, Outcome::Moved) << r.message;
    // Byte order puts capitals first, so PDATA.bin comes before config.json.
    EXPECT_EQ(r.files, (std::vector<std::string>{"PDATA.bin", "config.json"}));
    EXPECT_EQ(Read(f.now / "PDATA.bin"), std::string("\x01\x02save\0bytes", 12));
    EXPECT_EQ(Read(f.now / "config.json"), "{}");
    // A young temporary file (a save going on in another process) is neither moved nor removed,
    // so the old folder stays for it alone.
    EXPECT_FALSE(fs::exists(f.old / "PDATA.bin"));
    EXPECT_FALSE(fs::exists(f.now / ".PDATA.bin.tmp-a1b2c3"));
    // With the temporary gone nothing holds the old folder back, so moving one more file must also
    // remove it.
    fs::remove(f.old / ".PDATA.bin.tmp-a1b2c3");
    Write(f.old / "PDATA.bin.bad", "x");
    EXPECT_EQ(eng::MoveFolderFiles(f.old, f.now).outcome, Outcome::Moved);
    EXPECT_FALSE(fs::exists(f.old));
    // A missing old folder is a normal outcome, not a failure, so the move can be repeated.
    EXPECT_EQ(eng::MoveFolderFiles(f.old, f.now).outcome, Outcome::NothingToMove);
}

TEST(FolderMove, ASaveInBothFoldersKeepsBoth) {
    Folders f;
    Write(f.now / "PDATA.bin", "newer");
    const auto r = eng::MoveFolderFiles(f.old, f.now);
    EXPECT_EQ(r.outcome, Outcome::KeptBoth);
    EXPECT_NE(r.message.find("PDATA.bin is in both"), std::string::npos) << r.message;
    EXPECT_EQ(Read(f.now / "PDATA.bin"), "newer");
    EXPECT_EQ(Read(f.old / "PDATA.bin"), std::string("\x01\x02save\0bytes", 12));
    // One clash stops the whole move: config.json stays behind although the new folder has no such
    // file.
    EXPECT_FALSE(fs::exists(f.now / "config.json"));
}

TEST(FolderMove, AFailedCopyKeepsTheOldFolderWholeAndTakesTheCopiesBack) {
    Folders f;
    // Sorted after config.json and PDATA.bin, and too large to read: the move fails after two copies.
    {
        // Creates an empty file; the inner scope closes it before it is resized.
        std::ofstream(f.old / "usage-events.jsonl");
    }
    // Grows the file to one byte over the limit without writing its contents.
    fs::resize_file(f.old / "usage-events.jsonl", eng::FileStore::kMaxFileBytes + 1);
    const auto r = eng::MoveFolderFiles(f.old, f.now);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_NE(r.message.find("usage-events.jsonl"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("the old folder is kept whole"), std::string::npos) << r.message;
    EXPECT_EQ(Read(f.old / "PDATA.bin"), std::string("\x01\x02save\0bytes", 12));
    EXPECT_EQ(Read(f.old / "config.json"), "{}");
    for (const char* name : {"PDATA.bin", "config.json", "usage-events.jsonl"}) EXPECT_FALSE(fs::exists(f.now / name)) << name;
}

TEST(FileStoreTemporaries, OnlyOldLeftoversAreRemoved) {
    test::TempFolder tmp;
    for (const char* name : {".PDATA.bin.tmp-a1b2c3", ".config.json.tmp-zzzzzz", "PDATA.bin", ".tmp-abcdef", "PDATA.bin.tmp-a1b2c3"})
        Write(tmp / name, "x");
    Write(tmp / ".PDATA.bin.tmp-young1", "x");  // a write going on in another process
    // Five minutes back is old enough to count as a leftover. Of the five aged files only two have
    // the full form, a leading dot, a file name and then ".tmp-" with an ending:
    // "PDATA.bin.tmp-a1b2c3" lacks the dot and ".tmp-abcdef" the name. The "young1" file has the
    // form but not the age.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {".PDATA.bin.tmp-a1b2c3", ".config.json.tmp-zzzzzz", "PDATA.bin", ".tmp-abcdef", "PDATA.bin.tmp-a1b2c3"})
        fs::last_write_time(tmp / name, old);
    EXPECT_EQ(eng::FileStore(tmp.Path()).RemoveLeftoverTemporaries(), 2);
    for (const char* gone : {".PDATA.bin.tmp-a1b2c3", ".config.json.tmp-zzzzzz"}) EXPECT_FALSE(fs::exists(tmp / gone)) << gone;
    for (const char* kept : {"PDATA.bin", ".tmp-abcdef", "PDATA.bin.tmp-a1b2c3", ".PDATA.bin.tmp-young1"})
        EXPECT_TRUE(fs::exists(tmp / kept)) << kept;
}

}  // namespace
