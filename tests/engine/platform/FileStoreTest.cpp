/*
 * Runs eng::FileStore against a real folder on disk, covering writes, reads, removal, name checks
 * and failures. Each test gets its own fixture, with the store rooted in a fresh temporary folder,
 * so a listing of that folder shows exactly what the store and the test left there. The tests of
 * failed writes check two things: the call reports a reason, and the files already on disk are
 * unchanged.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "engine/platform/FileStore.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

class FileStoreTest : public ::testing::Test {
protected:
    // Must stay declared before store, which is built from its path. Destruction runs the other
    // way round, so the folder is removed last.
    test::TempFolder tmp;
    eng::FileStore store{tmp.Path()};

    // Sorted because directory_iterator gives no fixed order. Dot files are listed too, so a
    // temporary left behind by a write breaks the comparison.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileStoreTest, WriteReplacesContentAndLeavesNoTemporary) {
    EXPECT_FALSE(store.Exists("save.dat"));
    ASSERT_TRUE(store.WriteAll("save.dat", B("first, longer content")));
    // Shorter than the first content, so a write that failed to cut the file would leave a tail of
    // the old text.
    ASSERT_TRUE(store.WriteAll("save.dat", B("second")));
    EXPECT_TRUE(store.Exists("save.dat"));
    EXPECT_EQ(store.ReadAll("save.dat"), B("second"));
    ASSERT_TRUE(store.WriteAll("empty", {}));
    // An empty file reads as an empty value, which is distinct from the nullopt of a missing one.
    EXPECT_EQ(store.ReadAll("empty"), Bytes{});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"empty", "save.dat"}));

    EXPECT_TRUE(store.Remove("save.dat"));
    EXPECT_FALSE(store.Exists("save.dat"));
    EXPECT_TRUE(store.Remove("save.dat"));  // already gone is fine
}

TEST_F(FileStoreTest, MissingFileIsAClearFailure) {
    std::string error;
    EXPECT_EQ(store.ReadAll("nothing.dat", &error), std::nullopt);
    EXPECT_NE(error.find("nothing.dat"), std::string::npos) << error;

    std::filesystem::create_directory(tmp / "folder");
    EXPECT_FALSE(store.Exists("folder"));
    EXPECT_EQ(store.ReadAll("folder"), std::nullopt);
}

TEST_F(FileStoreTest, WriteThatFailsHalfWayKeepsTheOldFile) {
    ASSERT_TRUE(store.WriteAll("save.dat", B("old")));
    // A file size limit stops the write part-way through, even for root.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, so the saved value can be put back
    // without privileges.
    rlimit small = saved;
    small.rlim_cur = 1024;
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = store.WriteAll("save.dat", Bytes(8192, 'n'), &error);
    // Restored before any check, so that neither the reads below nor later tests run under the
    // small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("save.dat"), std::string::npos) << error;
    EXPECT_EQ(store.ReadAll("save.dat"), B("old"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.dat"});
}

TEST_F(FileStoreTest, FolderThatCannotExistFailsWithAReason) {
    // Under a regular file: no one can make this folder, root included.
    std::ofstream(tmp / "plain") << "x";
    eng::FileStore impossible(tmp / "plain" / "sub");
    std::string error;
    EXPECT_FALSE(impossible.WriteAll("save.dat", B("data"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(impossible.ReadAll("save.dat"), std::nullopt);
    EXPECT_EQ(Entries(), std::vector<std::string>{"plain"});
}

TEST_F(FileStoreTest, NamesThatLeaveTheFolderAreRefused) {
    std::filesystem::create_directory(tmp / "inner");
    std::ofstream(tmp / "outside") << "keep";
    eng::FileStore inner(tmp / "inner");
    // "a..b" is refused although it names no parent folder, while the leading dot of ".settings"
    // below is accepted.
    for (const char* name : {"", ".", "..", "../outside", "a/b", "/tmp/x", "sub\\x", "a..b", "line\nbreak"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(eng::FileStore::IsValidName(name));
        EXPECT_FALSE(inner.WriteAll(name, B("bad"), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(inner.ReadAll(name), std::nullopt);
        EXPECT_FALSE(inner.Exists(name));
        EXPECT_FALSE(inner.Remove(name));
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "inner"));
    EXPECT_EQ(store.ReadAll("outside"), B("keep"));
    EXPECT_TRUE(eng::FileStore::IsValidName(".settings"));
}

}  // namespace
