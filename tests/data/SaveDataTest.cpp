/*
 * Drives PlayerDataManagerScript against a PDATA.bin in a test folder and checks the record in
 * memory, the bytes on disk, the names left in the folder and the log. A test usually builds a
 * record or raw map bytes, enciphers and writes them, then adds a manager to a world, which loads
 * the file at that moment. So the file and the configuration must be in place before the manager
 * is added. The configuration and the manager instance are shared by the whole process, which is
 * why worlds are destroyed before a next launch is played. Results are read back through a
 * separate SaveFile, so a correct record in memory cannot hide a wrong one on disk.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "data/GameDataCodec.h"
#include "data/SaveFile.h"
#include "data/SaveFormatError.h"
#include "engine/platform/PlatformServices.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

using test::B;
using test::operator+;
using test::Bytes;
using test::FreshEntries;
using test::MapOf;
using test::With;
using test::Without;

// Fixture whose member order matters: members are built top to bottom and destroyed bottom to top.
// The world, and any manager in it, is therefore gone before the log capture, the configuration
// and the folder they depend on.
class SaveData : public ::testing::Test {
protected:
    test::DataFolder folder;
    // Takes the path of the folder declared above, so it must stay below it.
    test::ConfiguredFor configured{folder.Path()};
    test::LogCapture log;
    std::unique_ptr<eng::World> world = test::MakeGameWorld();

    // Made from default settings and not from the current configuration, so it still writes
    // default-key files after a test has configured another key.
    const AesCryptography cipher = SaveSettings{}.MakeCipher();

    // Enciphers the given bytes unchanged, so a test can store maps that the encoder itself would
    // not produce, such as one with a field left out.
    void WritePlain(const Bytes& plain) const { folder.Write("PDATA.bin", cipher.Encrypt(plain)); }
    /// What PDATA.bin holds now, read with the default key (nothing if it cannot be read).
    std::optional<GameDataClass> OnDisk() const { return SaveFile(SaveSettings{.dataFolder = folder.Path()}).Read().record; }
    std::string FilePath() const { return folder.Path().string() + "/PDATA.bin"; }
};

TEST_F(SaveData, FirstLaunchMakesAndSavesAFreshRecord) {
    const PlayerDataManagerScript& m = test::AddManager(*world);
    EXPECT_EQ(m.GameData, GameDataClass::Fresh());
    EXPECT_EQ(m.GameData.ReviewCt, 50);
    EXPECT_TRUE(log.Has("ファイルなし : " + FilePath())) << log.All();
    EXPECT_TRUE(log.Has("初期化する"));
    // OnDisk opens the file anew, which shows that the fresh record was saved by the manager's
    // start alone; the test never calls SaveData.
    EXPECT_EQ(OnDisk(), GameDataClass::Fresh());
    // The exact list also proves that neither a temporary file nor a .bad copy is left after a
    // first launch.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"PDATA.bin"});
}

TEST_F(SaveData, AnExistingFileIsReadAsItIs) {
    GameDataClass g = GameDataClass::Fresh();
    g.PlayCt = 12;
    // Both totals get the same value because ChPoint is the shadow of Point: AddPoint treats a
    // difference between them as tampering.
    g.Point = g.ChPoint = Decimal::FromInt(123456789012345);
    (*g.LvData)[0] = 17;
    (*g.StageWaveClearNo)[4] = 1;
    g.SoundMute = true;
    WritePlain(EncodeGameData(g));
    const Bytes before = folder.Read();

    PlayerDataManagerScript& m = test::AddManager(*world);
    EXPECT_EQ(m.GameData, g);
    EXPECT_EQ(folder.Read(), before);  // not written again
    EXPECT_TRUE(m.DataLoad());
    EXPECT_FALSE(log.HasPrefix("PlayerData"));
}

// Each malformed file: a fresh record replaces it, and the old bytes are kept beside it.
struct Malformed {
    const char* what;
    Bytes file;          // the whole file as stored
    std::string reason;  // part of the logged reason
};

// The parameter lists are built outside any fixture object, so they cannot use its cipher member.
// The local static is made on the first call and then shared by the cases.
const AesCryptography& GameCipher() {
    static const AesCryptography c = SaveSettings{}.MakeCipher();
    return c;
}
Bytes Enciphered(const Bytes& plain) { return GameCipher().Encrypt(plain); }
// The bytes depend only on their index, so a later call with the same length gives the same
// content to compare with. Byte 0 is 11, byte 1 is 48, and byte 7 is 270 cut to eight bits, which
// is 14. Lengths should be multiples of 32, or the cipher's length check refuses the file first.
Bytes Garbage(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
    return b;
}
// Builds a MessagePack map of four entries (0x84) in the order given, with the values already
// encoded. A key header is 0xA0 plus the length, so "flags" gets 0xA5 and "hi" gets 0xA2; this
// form holds for keys of up to 31 bytes. The keys are not checked, which lets a case pass a wrong
// one.
Bytes Decimal4(const char* k1, Bytes v1, const char* k2, Bytes v2, const char* k3, Bytes v3, const char* k4, Bytes v4) {
    auto key = [](const char* k) { return B({static_cast<int>(0xA0 + std::strlen(k))}) + test::Text(k); };
    return B({0x84}) + key(k1) + v1 + key(k2) + v2 + key(k3) + v3 + key(k4) + v4;
}

class SaveDataMalformed : public SaveData, public ::testing::WithParamInterface<Malformed> {};

TEST_P(SaveDataMalformed, GivesAFreshRecordAndKeepsTheBadFile) {
    const Malformed& c = GetParam();
    folder.Write("PDATA.bin", c.file);

    // The reason as the decoder gives it (cipher-level faults never reach the decoder).
    const SaveFile::ReadResult r = SaveFile(SaveSettings{.dataFolder = folder.Path()}).Read();
    // This direct read must come before the manager is added, because the manager moves the bad
    // file aside and writes a fresh one. Its message is also the text the manager's log line is
    // compared with below.
    ASSERT_FALSE(r.record);
    EXPECT_EQ(r.failure, SaveFile::Failure::Format);
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;

    const PlayerDataManagerScript& m = test::AddManager(*world);
    EXPECT_EQ(m.GameData, GameDataClass::Fresh());
    EXPECT_TRUE(log.Has("PlayerData FormatError: " + r.message)) << log.All();
    EXPECT_TRUE(log.Has("PlayerData 初期化する"));
    EXPECT_EQ(OnDisk(), GameDataClass::Fresh());
    // The kept copy must match byte for byte, as it is all that remains of the player's old file.
    EXPECT_EQ(folder.Read("PDATA.bin.bad"), c.file);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PDATA.bin", "PDATA.bin.bad"}));
}

// Most cases start from the valid entries of a fresh record and change one thing, so that the
// expected reason can only come from that change. They are enciphered properly to get past the
// cipher and reach the decoder. The hexadecimal codes are MessagePack type codes.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveDataMalformed,
    ::testing::Values(
        Malformed{"wrong length", [] {
                      Bytes b = Enciphered(MapOf(FreshEntries()));
                      // Enciphered data is a whole number of 32-byte blocks, so taking five bytes
                      // off leaves 27 in the last one.
                      b.resize(b.size() - 5);
                      return b;
                  }(), "not a whole number of 32-byte cipher blocks"},
        Malformed{"empty", {}, "no data"},
        Malformed{"garbage", Garbage(96), ""},
        Malformed{"nil top value", Enciphered(B({0xC0})), "the record is nil"},
        Malformed{"array top value", Enciphered(B({0x91, 0x00})), "expected a map"},
        Malformed{"unknown key", Enciphered(MapOf([] {
                      auto e = FreshEntries();
                      // 0xA5 heads a string of five bytes. The entry is well formed, so only its
                      // name can be the reason for refusal.
                      e.push_back({"Bogus", B({0xA5}) + test::Text("Bogus"), B({0x00})});
                      return e;
                  }())), "\"Bogus\" names no field"},
        Malformed{"key not a string", Enciphered(B({0x81, 0x01, 0x01})), "a key: byte 1: expected a string"},
        Malformed{"field twice", Enciphered(MapOf([] {
                      auto e = FreshEntries();
                      e.push_back(e[4]);
                      return e;
                  }())), "\"ReviewCt\" appears twice"},
        [] {
            // The count promises 16 entries; after 8 comes the cipher's zero padding.
            auto entries = FreshEntries();
            entries.resize(8);
            // 0xDE heads a map with a two-byte count, here 0x0010, which is 16. The decoder reads
            // the 8 real entries and then meets the first padding byte where a ninth key should
            // be, at offset plain.size(). The case needs at least one padding byte, so the plain
            // length must not be a multiple of 32.
            Bytes plain = B({0xDE, 0x00, 0x10});
            for (const auto& e : entries) plain = plain + e.key + e.value;
            return Malformed{"entries missing at the end", Enciphered(plain),
                             "a key: byte " + std::to_string(plain.size()) + ": expected a string, found the code 0x00"};
        }(),
        Malformed{"unsigned code for an int", Enciphered(MapOf(With(FreshEntries(), "MovieMitaCt", B({0xCC, 0x05})))),
                  "MovieMitaCt: byte"},
        Malformed{"signed code for an unsigned", Enciphered(MapOf(With(FreshEntries(), "PlayCt", B({0xD0, 0x05})))),
                  "PlayCt: byte"},
        Malformed{"64-bit code for an int", Enciphered(MapOf(With(FreshEntries(), "ReviewCt", B({0xD3, 0, 0, 0, 0, 0, 0, 0, 1})))),
                  "ReviewCt: byte"},
        Malformed{"int for a bool", Enciphered(MapOf(With(FreshEntries(), "SoundMute", B({0x01})))), "expected true or false"},
        Malformed{"int for a decimal", Enciphered(MapOf(With(FreshEntries(), "Point", B({0x00})))), "Point: byte"},
        Malformed{"decimal of three keys", Enciphered(MapOf(With(FreshEntries(), "ChPoint", B({0x83, 0xA2}) + test::Text("lo") + B({0x00, 0xA3}) + test::Text("mid") + B({0x00, 0xA2}) + test::Text("hi") + B({0x00})))),
                  "a decimal is a map of 4 entries"},
        Malformed{"decimal with a foreign key", Enciphered(MapOf(With(FreshEntries(), "Point", Decimal4("flags", B({0}), "hi", B({0}), "lo", B({0}), "low", B({0}))))),
                  "\"low\" is not a key of a decimal"},
        Malformed{"decimal scale 29", Enciphered(MapOf(With(FreshEntries(), "Point", Decimal4("flags", B({0xCE, 0x00, 0x1D, 0x00, 0x00}), "hi", B({0}), "lo", B({0}), "mid", B({0}))))),
                  "decimal flags 0x001d0000"},
        Malformed{"string for an array", Enciphered(MapOf(With(FreshEntries(), "LvData", B({0xA1, 'x'})))), "LvData: byte"},
        Malformed{"wrong element", Enciphered(MapOf(With(FreshEntries(), "LvData", B({0x97, 0, 0, 0xC3, 0, 0, 0, 0})))), "LvData[2]: byte"},
        Malformed{"count beyond the data", Enciphered(MapOf(With(FreshEntries(), "StageWaveClearNo", B({0xDD, 0xFF, 0xFF, 0xFF, 0xFF})))),
                  "4294967295 entries cannot fit"},
        Malformed{"array too short", Enciphered(MapOf(With(FreshEntries(), "LvData", B({0x93, 0, 0, 0})))), "LvData has 3 entries, expected 7"},
        Malformed{"level above its cap", Enciphered(MapOf(With(FreshEntries(), "LvData", B({0x97, 0, 0, 0, 5, 0, 0, 0})))),
                  "LvData[3] is 5, outside 0 to 4"},
        Malformed{"levels missing", Enciphered(MapOf(Without(FreshEntries(), "LvData"))), "LvData is missing"}),
    [](const auto& p) { return test::CaseName(p.param.what); });

TEST_F(SaveData, AFileThatCannotBeReadIsKeptToo) {
    // Larger than the file store reads: an input failure rather than a format failure.
    {
        // The temporary stream closes at the end of this statement, so the file exists and is
        // closed before it is stretched to one byte over the store's limit.
        std::ofstream(folder.File()) << "x";
        std::filesystem::resize_file(folder.File(), eng::FileStore::kMaxFileBytes + 1);
    }
    const PlayerDataManagerScript& m = test::AddManager(*world);
    EXPECT_EQ(m.GameData, GameDataClass::Fresh());
    // An input failure is logged with this prefix and not as a PlayerData FormatError, yet the
    // file is set aside and replaced in the same way.
    EXPECT_TRUE(log.HasPrefix("Err = ")) << log.All();
    EXPECT_TRUE(log.Has("PlayerData 初期化する"));
    EXPECT_EQ(std::filesystem::file_size(folder.File("PDATA.bin.bad")), eng::FileStore::kMaxFileBytes + 1);
    EXPECT_EQ(OnDisk(), GameDataClass::Fresh());
}

// With PDATA.bin.bad already taken, the new unreadable file must go to the next free name,
// PDATA.bin.bad.1, so that the earlier one survives.
TEST_F(SaveData, UnreadableFilesAreNumberedNotReplaced) {
    folder.Write("PDATA.bin.bad", Garbage(32));
    folder.Write("PDATA.bin", Garbage(64));
    test::AddManager(*world);
    EXPECT_EQ(folder.Read("PDATA.bin.bad"), Garbage(32));
    EXPECT_EQ(folder.Read("PDATA.bin.bad.1"), Garbage(64));
}

// The parameter picks how ChStageClearNo is absent: true stores it as nil, false leaves the entry
// out. Both must load alike.
class SaveDataOldFile : public SaveData, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveDataOldFile, GetsItsChallengeEntriesAndIsSavedAtOnce) {
    // ChallengeClear is stored as true on purpose. When the challenge entries are filled in with
    // 16 zeros the flag must fall back to false, while an unrelated field such as PlayCt (0x2A,
    // which is 42) keeps its value.
    auto entries = With(FreshEntries(), "ChallengeClear", B({0xC3}));
    entries = With(entries, "PlayCt", B({0x2A}));
    entries = GetParam() ? With(entries, "ChStageClearNo", B({0xC0})) : Without(entries, "ChStageClearNo");
    WritePlain(MapOf(entries));

    const PlayerDataManagerScript& m = test::AddManager(*world);
    EXPECT_EQ(m.GameData.ChStageClearNo, std::vector<int32_t>(16, 0));
    EXPECT_FALSE(m.GameData.ChallengeClear);
    EXPECT_EQ(m.GameData.PlayCt, 42u);
    const auto disk = OnDisk();
    ASSERT_TRUE(disk);
    // The test never calls SaveData, so a match here means that loading wrote the completed
    // record. The folder check after it shows that such a file is not treated as corrupt, as no
    // .bad copy appears.
    EXPECT_EQ(*disk, m.GameData);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"PDATA.bin"});
}

INSTANTIATE_TEST_SUITE_P(MissingOrNil, SaveDataOldFile, ::testing::Bool());

// A save at the limits of a finished game: every level at its cap, every challenge cleared at
// its top level, the most points, and the stage progress at its edges. It is the player's
// and must be read as it is; only a progress the game cannot reach counts as corrupt.
struct ProgressCase {
    int32_t stageClearNo;
    bool readable;
};

class SaveDataAtItsLimits : public SaveData, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(SaveDataAtItsLimits, AFullyUpgradedSaveReadsBack) {
    GameDataClass g = GameDataClass::Fresh();
    // One cap for each of the seven levels, in index order; index 3 has the cap of 4 that the
    // malformed case above exceeds by one. Raising or lowering a cap in the game means changing
    // this list too.
    g.LvData = g.ChLvData = std::vector<int32_t>{999, 299, 299, 4, 4, 99, 0};
    g.ChStageClearNo = std::vector<int32_t>(16, 3);
    g.ChallengeClear = true;
    g.Point = g.ChPoint = PlayerDataManagerScript::PointLimit();
    g.MaxPoint = g.ChMaxPoint = INT64_MAX;
    g.PlayCt = UINT64_MAX;
    g.StageWaveClearNo = std::vector<int32_t>(99, 2);
    g.StageClearNo = GetParam().stageClearNo;
    WritePlain(EncodeGameData(g));

    PlayerDataManagerScript& m = test::AddManager(*world);
    if (GetParam().readable) {
        EXPECT_EQ(m.GameData, g);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"PDATA.bin"});
        EXPECT_FALSE(log.HasPrefix("PlayerData")) << log.All();
        // Saved again and read again, it is the same record.
        ASSERT_TRUE(m.SaveData());
        EXPECT_EQ(OnDisk(), g);
        // The record holds the largest point total, so a refusal here cannot be for lack of points
        // and must come from the caps. The loop covers the six levels with a cap above zero and
        // leaves out the seventh.
        for (int k = 0; k < 6; ++k) EXPECT_FALSE(m.CanBuyLevel(static_cast<EN_LV_KIND>(k))) << k;
    } else {
        EXPECT_EQ(m.GameData, GameDataClass::Fresh());
        EXPECT_TRUE(log.AnyContains("StageClearNo is " + std::to_string(GetParam().stageClearNo) + ", outside 0 to 96")) << log.All();
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"PDATA.bin", "PDATA.bin.bad"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, SaveDataAtItsLimits,
                         ::testing::Values(ProgressCase{0, true}, ProgressCase{95, true}, ProgressCase{96, true},
                                           ProgressCase{97, false}, ProgressCase{99, false}, ProgressCase{-1, false},
                                           ProgressCase{INT32_MAX, false}),
                         [](const auto& p) {
                             // Test names may not contain a minus sign, so -1 becomes "minus1".
                             // The value is widened before it is negated because the negative of
                             // the lowest 32-bit number does not fit in 32 bits.
                             const int32_t n = p.param.stageClearNo;
                             return n < 0 ? "minus" + std::to_string(-static_cast<int64_t>(n)) : std::to_string(n);
                         });

// AddPoint: from a point total (its shadow agreeing unless given), add an amount.
struct PointCase {
    const char* what;
    Decimal start;
    // Goes into ChPoint. Where it differs from start, the sum must begin from this value and the
    // difference must be logged.
    Decimal shadow;
    Decimal add;
    Decimal want;
    const char* logLine;  // expected, or null for none of the limit lines
};

Decimal D(int64_t v) { return Decimal::FromInt(v); }
Decimal Limit() { return PlayerDataManagerScript::PointLimit(); }

class SaveDataPoints : public SaveData, public ::testing::WithParamInterface<PointCase> {};

// Sets the total and its shadow directly, adds once, and expects the two to agree afterwards
// whatever they were before. The log is cleared first so that lines from loading cannot satisfy or
// spoil the checks.
TEST_P(SaveDataPoints, StayWithinTheirLimits) {
    const PointCase& c = GetParam();
    PlayerDataManagerScript& m = test::AddManager(*world);
    m.GameData.Point = c.start;
    m.GameData.ChPoint = c.shadow;
    log.Lines().clear();
    m.AddPoint(c.add);
    EXPECT_EQ(Decimal::Compare(m.GameData.Point, c.want), 0) << m.GameData.Point.ToString();
    EXPECT_EQ(m.GameData.ChPoint, m.GameData.Point);
    const bool tampered = Decimal::Compare(c.start, c.shadow) != 0;
    EXPECT_EQ(log.AnyContains("shadow"), tampered) << log.All();
    // Checks both limit lines in each case, so a line that should not appear fails as well. The
    // null test must come first, because a std::string cannot be made from a null pointer.
    for (const char* line : {"ポイントの最大を超えたよ", "ポイントの最小を超えたよ"})
        EXPECT_EQ(log.Has(line), c.logLine && std::string(c.logLine) == line) << line;
}

// Results are held between 0 and the limit, and a line is logged only when the sum goes past an
// end: 50 - 80 gives 0 with a line, while 100 - 100 gives 0 without one. Twice the largest Decimal
// does not fit in 96 bits and must still end at the limit. In the tampered case 500 is dropped and
// the shadow counts: 100 + 10 = 110.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataPoints,
    ::testing::Values(PointCase{"add", D(0), D(0), D(100), D(100), nullptr},
                      PointCase{"spend", D(100), D(100), D(-30), D(70), nullptr},
                      PointCase{"spend all", D(100), D(100), D(-100), D(0), nullptr},
                      PointCase{"spend more than held", D(50), D(50), D(-80), D(0), "ポイントの最小を超えたよ"},
                      PointCase{"reach the limit", Decimal::Add(Limit(), D(-5)), Decimal::Add(Limit(), D(-5)), D(5), Limit(), nullptr},
                      PointCase{"pass the limit", Decimal::Add(Limit(), D(-2)), Decimal::Add(Limit(), D(-2)), D(5), Limit(), "ポイントの最大を超えたよ"},
                      PointCase{"beyond 96 bits", Decimal::Max(), Decimal::Max(), Decimal::Max(), Limit(), "ポイントの最大を超えたよ"},
                      PointCase{"add nothing at the limit", Limit(), Limit(), D(0), Limit(), nullptr},
                      PointCase{"tampered total", D(500), D(100), D(10), D(110), nullptr}),
    [](const auto& p) { return test::CaseName(p.param.what); });

TEST_F(SaveData, AFailedWriteKeepsTheRecordAndTheOldFile) {
    PlayerDataManagerScript& m = test::AddManager(*world);
    const Bytes before = folder.Read();
    m.GameData.PlayCt = 99;
    m.AddPoint(5000);

    // A file size limit stops the write part-way through, even for root.
    rlimit saved{};
    // The old limits are kept so they can be put back; only the soft limit is lowered, which a
    // process may raise again up to its hard limit.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    // By default SIGXFSZ ends the process. When it is ignored, the write that crosses the limit
    // returns an error instead, which is the failure under test.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = m.SaveData();
    // The limit and the signal handler are restored before anything is checked, so neither a
    // failed check nor its output runs under the 200-byte limit. That is why the result is held in
    // ok.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.HasPrefix("Err = ")) << log.All();
    EXPECT_EQ(folder.Read(), before);
    EXPECT_EQ(OnDisk(), GameDataClass::Fresh());
    // The partly written temporary file must be gone after a failed save, unlike after the crash
    // in the next test.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"PDATA.bin"});
    EXPECT_EQ(m.GameData.PlayCt, 99u);  // still in memory, saved by the next call
    EXPECT_TRUE(m.SaveData());
    EXPECT_EQ(OnDisk(), m.GameData);
}

TEST(SaveDataDeathTest, ACrashBeforeTheRenameLeavesTheOldFileReadable) {
    test::DataFolder folder;
    test::ConfiguredFor configured(folder.Path());
    auto world = test::MakeGameWorld();
    PlayerDataManagerScript& m = test::AddManager(*world);
    m.GameData.PlayCt = 7;
    ASSERT_TRUE(m.SaveData());
    const Bytes before = folder.Read();
    m.GameData.PlayCt = 8;

    // The process dies of the file size limit in the middle of writing the temporary file.
    auto saveUnderALimit = [&m] {
        // This lambda runs in the child process of the death test, so the limit, the signal
        // handler and the unfinished save never touch the parent. The limit must stay below the
        // size of the enciphered record, or the write would succeed.
        rlimit small{.rlim_cur = 100, .rlim_max = RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        m.SaveData();
        // Reached only if the save did not kill the process. It then exits normally, and the
        // expectation of a death by signal fails.
        std::_Exit(0);
    };
    EXPECT_EXIT(saveUnderALimit(), ::testing::KilledBySignal(SIGXFSZ), "");

    EXPECT_EQ(folder.Read(), before);
    const auto names = folder.Names();
    ASSERT_EQ(names.size(), 2u);  // the dead process left its temporary file behind
    // Relies on the names being in byte order, where the leading dot sorts before the P of
    // PDATA.bin.
    EXPECT_TRUE(names[0].starts_with(".PDATA.bin.tmp")) << names[0];
    // The old manager has to go first: while it lives it is the shared instance, and a second
    // manager would destroy itself instead of loading. After this line m must not be used.
    world.reset();  // the next launch
    auto again = test::MakeGameWorld();
    EXPECT_EQ(test::AddManager(*again).GameData.PlayCt, 7u);
}

TEST_F(SaveData, TheKeyAndIvComeFromTheConfiguration) {
    // Key and IV are 32 bytes each: ten digits and the 22 letters from a to v. A text of any other
    // length would be refused by Configure.
    const std::string key = "0123456789abcdefghijklmnopqrstuv";
    const std::string iv = "vutsrqponmlkjihgfedcba9876543210";
    folder.WriteText("config.json", R"({"saveKey": ")" + key + R"(", "saveIv": ")" + iv + R"(", "other": 1})");
    std::string error;
    // Replaces the settings the fixture made, so it must run before the manager is added. The
    // entry named "other" shows that unknown names in the configuration are accepted.
    ASSERT_TRUE(PlayerDataManagerScript::Configure(folder.Path(), &error)) << error;

    PlayerDataManagerScript& m = test::AddManager(*world);
    m.GameData.PlayCt = 5;
    ASSERT_TRUE(m.SaveData());
    EXPECT_FALSE(OnDisk());  // not readable under the default key
    const auto mine = AesCryptography(*AesCryptography::KeyFromText(key), *AesCryptography::KeyFromText(iv));
    EXPECT_EQ(DecodeGameData(*mine.Decrypt(folder.Read())).PlayCt, 5u);

    // A file of the default key is unreadable under this one: kept aside, never lost.
    folder.Write("PDATA.bin", cipher.Encrypt(EncodeGameData(GameDataClass::Fresh())));
    // Destroys the previous world and its manager, so the manager added next is again the first
    // one and reads the file.
    world = test::MakeGameWorld();  // the next launch
    test::AddManager(*world);
    EXPECT_TRUE(folder.Names() == (std::vector<std::string>{"PDATA.bin", "PDATA.bin.bad", "config.json"}));
    for (const std::string& secret : {key, iv, std::string(SaveSettings::kDefaultKey), std::string(SaveSettings::kDefaultIv)})
        EXPECT_FALSE(log.AnyContains(secret)) << "logged a key or IV";
}

TEST_F(SaveData, ABadConfigurationIsRefusedWithoutShowingTheValue) {
    const std::string shortKey = "only-thirty-one-bytes-long-key!";
    // Guards the test itself: the key must be exactly one byte short of the required 32 for the
    // case to sit at the edge.
    ASSERT_EQ(shortKey.size(), 31u);
    // Four different faults: a key of the wrong length, a number where a text belongs, text that
    // is not JSON, and JSON that is not an object. The message must name the file but never quote
    // the key.
    for (const std::string& text : {R"({"saveKey": ")" + shortKey + R"("})", std::string(R"({"saveIv": 12})"),
                                    std::string("not json"), std::string("[1, 2]")}) {
        SCOPED_TRACE(text);
        folder.WriteText("config.json", text);
        std::string error;
        EXPECT_FALSE(PlayerDataManagerScript::Configure(folder.Path(), &error));
        EXPECT_NE(error.find("config.json"), std::string::npos) << error;
        EXPECT_EQ(error.find(shortKey), std::string::npos) << error;
        EXPECT_EQ(PlayerDataManagerScript::Settings().dataFolder, folder.Path());  // unchanged
    }
    // A file of nothing but white space counts as having no settings: it is accepted and the
    // default key applies.
    folder.WriteText("config.json", " \n");
    EXPECT_TRUE(PlayerDataManagerScript::Configure(folder.Path()));
    EXPECT_EQ(PlayerDataManagerScript::Settings().saveKey, SaveSettings::kDefaultKey);
}

TEST_F(SaveData, WithoutADataFolderNothingIsReadOrWritten) {
    // Undoes the fixture's configuration. This test adds no platform services to the world, so
    // there is no other folder to fall back on and saving must report failure.
    PlayerDataManagerScript::ResetConfiguration();
    PlayerDataManagerScript& m = test::AddManager(*world);
    EXPECT_EQ(m.GameData, GameDataClass::Fresh());
    EXPECT_FALSE(m.SaveData());
    EXPECT_TRUE(m.getDataFileName().empty());
    EXPECT_TRUE(folder.Names().empty());
}

TEST(SaveDataPlatform, WithoutConfigurationThePlatformsDataFolderIsUsed) {
    test::DataFolder folder;
    test::LogCapture log;
    // The configuration is shared by the process, and one left in place would be used instead of
    // the platform's folder.
    PlayerDataManagerScript::ResetConfiguration();
    eng::PlatformServices platform({.dataFolder = folder.Path(), .application = "kazekiri", .recordUrls = true, .offline = true});
    std::string error;
    ASSERT_TRUE(platform.Open(error)) << error;
    {
        auto world = test::MakeGameWorld();
        // Must come before the manager is added, because the manager looks for its settings as it
        // starts.
        world->AddSystem(platform);
        const PlayerDataManagerScript& m = test::AddManager(*world);
        EXPECT_EQ(m.SettingsInUse().dataFolder, folder.Path());
        EXPECT_TRUE(std::filesystem::exists(folder.File()));
    }
    // A broken configuration there (the game refuses to start on one): the save file is neither
    // read nor replaced, and the player is told that nothing is saved.
    folder.WriteText("config.json", R"({"saveKey": "too short"})");
    const test::Bytes before = folder.Read();
    auto world = test::MakeGameWorld();
    world->AddSystem(platform);
    PlayerDataManagerScript& m = test::AddManager(*world);
    // An empty data folder is how the refusal takes effect: with nowhere to save, SaveData fails
    // and the existing file keeps its bytes.
    EXPECT_TRUE(m.SettingsInUse().dataFolder.empty());
    EXPECT_FALSE(m.SaveData());
    EXPECT_EQ(folder.Read(), before);
    EXPECT_EQ(m.LastSaveProblem().kind, SaveProblem::Kind::BadConfiguration);
    // The message gives the length found, 9 bytes for "too short", and not the text itself, so a
    // mistyped key is never shown.
    EXPECT_TRUE(log.Has("kazekiri: progress is not being saved: the configuration file '" +
                        folder.File("config.json").string() +
                        "': $.saveKey: expected a text of 32 bytes, found one of 9 bytes; fix the file; the save file is left as it is"))
        << log.All();
    EXPECT_FALSE(log.AnyContains("too short"));
}

TEST(SaveDataInstance, TheFirstManagerIsSharedAndOutlivesScreenChanges) {
    test::DataFolder folder;
    test::ConfiguredFor configured(folder.Path());
    test::LogCapture log;
    // A content folder of our own: one screen holding a manager, and the game's tables.
    test::DataFolder content;
    std::filesystem::create_directory(content.Path() / "scenes");
    std::filesystem::create_directory_symlink(std::filesystem::path(KZ_SOURCE_CONTENT_DIR) / "tables",
                                              content.Path() / "tables");
    content.WriteText("scenes/Screen.json", R"({"name": "Screen", "nodes": [
        {"name": "PlayerData", "components": [{"type": "PlayerDataManagerScript"}]}, {"name": "Other"}]})");
    eng::World world(test::DataRegistry(), {.contentRoot = content.Path().string(), .seed = 1});

    world.Scenes().LoadScene("Screen");
    world.Frame(1.0 / 60);
    PlayerDataManagerScript* first = PlayerDataManagerScript::Instance();
    ASSERT_NE(first, nullptr);
    // The manager has moved from the loaded screen to the persistent scene, which is what lets it
    // survive the screen changes below.
    EXPECT_EQ(&first->GetNode().GetScene(), &world.PersistentScene());
    // Set in memory only and never saved, so it would be lost if a later copy loaded the file into
    // the shared record.
    first->GameData.PlayCt = 3;

    for (int screen = 0; screen < 2; ++screen) {
        world.Scenes().LoadScene("Screen");
        world.Frame(1.0 / 60);
        world.Frame(1.0 / 60);
        EXPECT_EQ(PlayerDataManagerScript::Instance(), first);
        std::vector<PlayerDataManagerScript*> all;
        world.FindObjectsOfType(all);
        EXPECT_EQ(all.size(), 1u);  // each later copy destroyed itself
        // Shows that the new screen really loaded, so the single manager found above is not just
        // the result of a load that did not happen.
        EXPECT_NE(world.Find("Other"), nullptr);
    }
    EXPECT_EQ(first->GameData.PlayCt, 3u);  // the copies did not load over it
    int loads = 0;
    for (const auto& line : log.Lines()) loads += line.starts_with("ファイルなし");
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace kz
