// Saves that cannot be written: the game plays on, the player is told once on standard error
// (with or without the developer log), and nothing already on disk is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "data/GameDataCodec.h"
#include "data/SaveFile.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using Kind = SaveProblem::Kind;

constexpr std::string_view kToldPrefix = "kazekiri: progress is not being saved: ";

/// Every file and folder under `root` with the bytes of the files: what must not change.
std::map<std::string, test::Bytes> Snapshot(const fs::path& root) {
    std::map<std::string, test::Bytes> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        if (e.is_directory()) {
            out[name + "/"] = {};
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            out[name] = test::Bytes(std::istreambuf_iterator<char>(in), {});
        }
    }
    return out;
}

std::vector<std::string> Told() {
    std::vector<std::string> told;
    for (const auto& line : test::LogCapture::Lines())
        if (line.starts_with(kToldPrefix)) told.push_back(line);
    return told;
}

/// Makes a folder read-only; false when this user may write into it all the same (root).
bool MakeReadOnly(const fs::path& dir) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path probe = dir / "probe";
    const bool written = static_cast<bool>(std::ofstream(probe));
    std::error_code ec;
    fs::remove(probe, ec);
    return !written;
}

test::Bytes Healthy(uint64_t playCt) {
    GameDataClass g = GameDataClass::Fresh();
    g.PlayCt = playCt;
    return SaveSettings{}.MakeCipher().Encrypt(EncodeGameData(g));
}

void WriteFile(const fs::path& p, const test::Bytes& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Unwritable {
    const char* what;
    Kind kind;
    std::string advice;  // part of the line on standard error
    // Sets the scene up under `root`; the data folder to save to, or nothing when the situation
    // cannot be made for this user.
    std::function<std::optional<fs::path>(const fs::path& root)> provoke;
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.what; }

class SaveProblems : public ::testing::TestWithParam<Unwritable> {
protected:
    test::DataFolder root;
    test::LogCapture log;
    std::unique_ptr<eng::World> world = test::MakeGameWorld();
    ~SaveProblems() override {
        // A read-only folder must be writable again to be cleaned up.
        for (const auto& e : fs::recursive_directory_iterator(root.Path()))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        PlayerDataManagerScript::ResetConfiguration();
    }
};

TEST_P(SaveProblems, AreToldOnceAndOverwriteNothing) {
    const Unwritable& c = GetParam();
    const std::optional<fs::path> data = c.provoke(root.Path());
    if (!data) GTEST_SKIP() << "this user may write into a read-only folder (root): the case cannot be made";
    ASSERT_TRUE(PlayerDataManagerScript::Configure(SaveSettings{.dataFolder = *data}));
    eng::Log::SetEnabled(false);  // the player is told without --log too
    const auto before = Snapshot(root.Path());

    PlayerDataManagerScript& m = test::AddManager(*world);
    m.GameData.PlayCt += 1;
    EXPECT_FALSE(m.SaveData());  // the end of one run
    EXPECT_FALSE(m.SaveData());  // and of the next
    EXPECT_EQ(m.LastSaveProblem().kind, c.kind);

    const auto told = Told();
    ASSERT_EQ(told.size(), 1u) << log.All();
    const std::string file = (*data / "PDATA.bin").string();
    EXPECT_NE(told[0].find("'" + file + "'"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(c.advice), std::string::npos) << told[0];
    EXPECT_EQ(Snapshot(root.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, SaveProblems,
    ::testing::Values(
        Unwritable{"read-only folder", Kind::FolderNotWritable, "is writable",
                   [](const fs::path& root) -> std::optional<fs::path> {
                       fs::create_directory(root / "data");
                       WriteFile(root / "data" / "PDATA.bin", Healthy(4));
                       if (!MakeReadOnly(root / "data")) return std::nullopt;
                       return root / "data";
                   }},
        // Works as root too: no folder can be written where a file stands.
        Unwritable{"data folder is a file", Kind::FolderNotWritable, "exists and is writable",
                   [](const fs::path& root) -> std::optional<fs::path> {
                       std::ofstream(root / "data") << "not a folder";
                       return root / "data";
                   }},
        Unwritable{"save file is a folder", Kind::NotAFile, "move it away so the game can save there",
                   [](const fs::path& root) -> std::optional<fs::path> {
                       fs::create_directories(root / "PDATA.bin");
                       std::ofstream(root / "PDATA.bin" / "inside") << "kept";
                       return root;
                   }},
        Unwritable{"unreadable file in a read-only folder", Kind::UnreadableFileKept, "move the unreadable file away",
                   [](const fs::path& root) -> std::optional<fs::path> {
                       fs::create_directory(root / "data");
                       std::ofstream(root / "data" / "PDATA.bin") << "not a save file";
                       if (!MakeReadOnly(root / "data")) return std::nullopt;
                       return root / "data";
                   }},
        // Works as root too: every name the unreadable file could be set aside as is taken.
        Unwritable{"unreadable file with no name left to set it aside", Kind::UnreadableFileKept,
                   "move the unreadable file away", [](const fs::path& root) -> std::optional<fs::path> {
                       std::ofstream(root / "PDATA.bin") << "not a save file";
                       for (int n = 0; n < 1000; ++n)
                           std::ofstream(root / ("PDATA.bin.bad" + (n ? "." + std::to_string(n) : std::string())));
                       return root;
                   }}),
    [](const auto& p) { return test::CaseName(p.param.what); });

TEST(SaveProblemRecovery, AWorkingSaveClearsTheProblemAndANewOneIsToldAgain) {
    test::DataFolder folder;
    test::ConfiguredFor configured(folder.Path());
    test::LogCapture log;
    fs::create_directory(folder.File());  // PDATA.bin is a folder
    auto world = test::MakeGameWorld();
    PlayerDataManagerScript& m = test::AddManager(*world);
    EXPECT_EQ(m.LastSaveProblem().kind, Kind::NotAFile);
    EXPECT_EQ(Told().size(), 1u);

    fs::remove(folder.File());
    m.GameData.PlayCt = 9;
    EXPECT_TRUE(m.SaveData());
    EXPECT_FALSE(m.LastSaveProblem());
    EXPECT_EQ(SaveFile(SaveSettings{.dataFolder = folder.Path()}).Read().record->PlayCt, 9u);

    fs::remove(folder.File());
    fs::create_directory(folder.File());
    EXPECT_FALSE(m.SaveData());
    EXPECT_EQ(Told().size(), 2u) << log.All();
}

}  // namespace
}  // namespace kz
