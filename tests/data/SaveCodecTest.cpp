/*
 * Pins down the bytes of the saved record, a MessagePack map with one entry per field. Expected
 * bytes are put together from FreshEntries, With and MapOf, then compared with EncodeGameData and
 * fed to DecodeGameData, so each direction is tested against the format and not just against the
 * other. Further tests feed the decoder forms the encoder does not write, and compare random
 * records and numbers with msgpack-cxx. The last test sends records through the cipher as well,
 * which adds padding after the map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <msgpack.hpp>

#include "data/GameDataCodec.h"
#include "data/MsgPackWriter.h"
#include "data/SaveFormatError.h"
#include "data/SaveSettings.h"
#include "engine/time/Random.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

using test::B;
using test::operator+;
using test::Bytes;
using test::FreshEntries;
using test::MapOf;
using test::With;

TEST(SaveCodec, FreshRecordHasTheBytesTheFormatPrescribes) {
    const Bytes expected = MapOf(FreshEntries());
    ASSERT_EQ(expected[0], 0xDE);  // sixteen entries: map16
    // Encoding and decoding are each held against the prescribed bytes; a round trip alone would
    // miss a mistake made the same way in both.
    EXPECT_EQ(EncodeGameData(GameDataClass::Fresh()), expected);
    EXPECT_EQ(DecodeGameData(expected), GameDataClass::Fresh());
}

// One value in one field: the bytes of that entry, and the value read back.
struct Boundary {
    const char* field;
    // Joined with the field name to name the test case. The names must differ within the suite,
    // because GoogleTest refuses duplicates.
    const char* what;
    // A plain function pointer, so the lambda given here must not capture anything.
    void (*set)(GameDataClass&);
    // The encoded value alone, without the key; it takes the place of the fresh value in that
    // field's entry.
    Bytes value;
};

class SaveCodecBoundary : public ::testing::TestWithParam<Boundary> {};

// One entry differs from the fresh record and the rest must keep their bytes, so a failure points
// at the code chosen for that value.
TEST_P(SaveCodecBoundary, WritesTheCodeOfTheRangeAndReadsItBack) {
    GameDataClass g = GameDataClass::Fresh();
    GetParam().set(g);
    const Bytes expected = MapOf(With(FreshEntries(), GetParam().field, GetParam().value));
    EXPECT_EQ(EncodeGameData(g), expected);
    EXPECT_EQ(DecodeGameData(expected), g);
}

// The argument must not have a comma outside round brackets, because the preprocessor would split
// it there. That is why the Decimal initialiser in the table stands in an extra pair; the brackets
// of a constructor call already do the job.
#define KZ_SET(expr) [](GameDataClass& g) { expr; }
// Held as 64-bit values so that kI32Max + 1 and kI32Min - 1 in the table do not overflow.
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

// The rows probe the edges where the code changes. -32 is the last negative number to fit one byte
// (0xE0), so -33 takes 0xD0 and then 256 - 33 = 0xDF. The field's type matters as much as the
// value: 128 is D1 00 80 in an int field but CC 80 in an unsigned one. A new field type needs rows
// for its own edges.
INSTANTIATE_TEST_SUITE_P(
    Codes, SaveCodecBoundary,
    ::testing::Values(
        // int: one byte up to 127, then the signed codes (never 0xCC..0xCE)
        Boundary{"MovieMitaCt", "127", KZ_SET(g.MovieMitaCt = 127), B({0x7F})},
        Boundary{"MovieMitaCt", "128", KZ_SET(g.MovieMitaCt = 128), B({0xD1, 0x00, 0x80})},
        Boundary{"MovieMitaCt", "200", KZ_SET(g.MovieMitaCt = 200), B({0xD1, 0x00, 0xC8})},
        Boundary{"MovieMitaCt", "-1", KZ_SET(g.MovieMitaCt = -1), B({0xFF})},
        Boundary{"MovieMitaCt", "-32", KZ_SET(g.MovieMitaCt = -32), B({0xE0})},
        Boundary{"MovieMitaCt", "-33", KZ_SET(g.MovieMitaCt = -33), B({0xD0, 0xDF})},
        Boundary{"MovieMitaCt", "-128", KZ_SET(g.MovieMitaCt = -128), B({0xD0, 0x80})},
        Boundary{"MovieMitaCt", "-129", KZ_SET(g.MovieMitaCt = -129), B({0xD1, 0xFF, 0x7F})},
        Boundary{"MovieMitaCt", "2^15-1", KZ_SET(g.MovieMitaCt = 32767), B({0xD1, 0x7F, 0xFF})},
        Boundary{"MovieMitaCt", "2^15", KZ_SET(g.MovieMitaCt = 32768), B({0xD2, 0x00, 0x00, 0x80, 0x00})},
        Boundary{"MovieMitaCt", "-2^15", KZ_SET(g.MovieMitaCt = -32768), B({0xD1, 0x80, 0x00})},
        Boundary{"MovieMitaCt", "-2^15-1", KZ_SET(g.MovieMitaCt = -32769), B({0xD2, 0xFF, 0xFF, 0x7F, 0xFF})},
        Boundary{"TutorialSt", "2^31-1", KZ_SET(g.TutorialSt = kI32Max), B({0xD2, 0x7F, 0xFF, 0xFF, 0xFF})},
        Boundary{"TutorialSt", "-2^31", KZ_SET(g.TutorialSt = kI32Min), B({0xD2, 0x80, 0x00, 0x00, 0x00})},
        // long: as int within 32 bits, 0xD3 beyond
        Boundary{"MaxPoint", "128", KZ_SET(g.MaxPoint = 128), B({0xD1, 0x00, 0x80})},
        Boundary{"MaxPoint", "2^31-1", KZ_SET(g.MaxPoint = kI32Max), B({0xD2, 0x7F, 0xFF, 0xFF, 0xFF})},
        Boundary{"MaxPoint", "2^31", KZ_SET(g.MaxPoint = kI32Max + 1),
                 B({0xD3, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00})},
        Boundary{"MaxPoint", "-2^31", KZ_SET(g.MaxPoint = kI32Min), B({0xD2, 0x80, 0x00, 0x00, 0x00})},
        Boundary{"MaxPoint", "-2^31-1", KZ_SET(g.MaxPoint = kI32Min - 1),
                 B({0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF})},
        Boundary{"ChMaxPoint", "2^63-1", KZ_SET(g.ChMaxPoint = std::numeric_limits<int64_t>::max()),
                 B({0xD3, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        // unsigned 64-bit: the unsigned codes
        Boundary{"PlayCt", "127", KZ_SET(g.PlayCt = 127), B({0x7F})},
        Boundary{"PlayCt", "128", KZ_SET(g.PlayCt = 128), B({0xCC, 0x80})},
        Boundary{"PlayCt", "255", KZ_SET(g.PlayCt = 255), B({0xCC, 0xFF})},
        Boundary{"PlayCt", "256", KZ_SET(g.PlayCt = 256), B({0xCD, 0x01, 0x00})},
        Boundary{"PlayCt", "2^16-1", KZ_SET(g.PlayCt = 65535), B({0xCD, 0xFF, 0xFF})},
        Boundary{"PlayCt", "2^16", KZ_SET(g.PlayCt = 65536), B({0xCE, 0x00, 0x01, 0x00, 0x00})},
        Boundary{"PlayCt", "2^32-1", KZ_SET(g.PlayCt = 0xFFFFFFFFull), B({0xCE, 0xFF, 0xFF, 0xFF, 0xFF})},
        Boundary{"PlayCt", "2^32", KZ_SET(g.PlayCt = 0x100000000ull),
                 B({0xCF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00})},
        Boundary{"PlayCt", "2^64-1", KZ_SET(g.PlayCt = std::numeric_limits<uint64_t>::max()),
                 B({0xCF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        // decimal words: unsigned 32-bit, in the key order flags, hi, lo, mid
        Boundary{"Point", "words of each width, negative, scale 2",
                 KZ_SET(g.Point = (Decimal{.lo = 0xFFFFFFFFu, .mid = 128, .hi = 0x80000000u, .flags = 0x80020000u})),
                 B({0x84, 0xA5}) + test::Text("flags") + B({0xCE, 0x80, 0x02, 0x00, 0x00}) + B({0xA2}) + test::Text("hi") +
                     B({0xCE, 0x80, 0x00, 0x00, 0x00}) + B({0xA2}) + test::Text("lo") + B({0xCE, 0xFF, 0xFF, 0xFF, 0xFF}) +
                     B({0xA3}) + test::Text("mid") + B({0xCC, 0x80})},
        // arrays: element codes, the three headers, nil
        Boundary{"LvData", "128 in an array", KZ_SET((*g.LvData)[2] = 128),
                 B({0x97, 0x00, 0x00, 0xD1, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00})},
        Boundary{"ChLvData", "15 entries", KZ_SET(g.ChLvData = std::vector<int32_t>(15, 1)), B({0x9F}) + test::Repeat(1, 15)},
        Boundary{"ChLvData", "16 entries", KZ_SET(g.ChLvData = std::vector<int32_t>(16, 1)),
                 B({0xDC, 0x00, 0x10}) + test::Repeat(1, 16)},
        Boundary{"ChLvData", "no entries", KZ_SET(g.ChLvData = std::vector<int32_t>()), B({0x90})},
        Boundary{"ChStageClearNo", "missing", KZ_SET(g.ChStageClearNo.reset()), B({0xC0})},
        Boundary{"SoundMute", "true", KZ_SET(g.SoundMute = true), B({0xC3})}),
    [](const auto& p) { return test::CaseName(std::string(p.param.field) + "_" + p.param.what); });
#undef KZ_SET

TEST(SaveCodec, ArraysAndStringsOfEveryLengthCodeRoundTrip) {
    GameDataClass g = GameDataClass::Fresh();
    // 70000 is more than the 65535 entries a 16-bit count can hold.
    g.ChLvData = std::vector<int32_t>(70000, -5);  // array32 header
    const Bytes bytes = EncodeGameData(g);
    EXPECT_EQ(DecodeGameData(bytes), g);

    // Strings (only keys exist in the record) take 0xDA and 0xDB above 31 bytes.
    Bytes out;
    MsgPackWriter w(out);
    w.Raw(std::string(32, 'x'));
    w.Raw(std::string(70000, 'y'));
    // 32 bytes is the first length too long for the one-byte header. The writer goes straight to
    // the 16-bit length and does not use MessagePack's 8-bit string code, 0xD9.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), B({0xDA, 0x00, 0x20}));
    // The first string takes 3 header bytes and 32 of text, so the second header starts at 35. Its
    // length 70000 is 0x00011170, high byte first.
    EXPECT_EQ(Bytes(out.begin() + 35, out.begin() + 40), B({0xDB, 0x00, 0x01, 0x11, 0x70}));
}

// Everything the decoder must accept besides what we write ourselves.
struct Accepted {
    const char* what;
    // The record's bytes before any enciphering.
    Bytes plain;
    void (*check)(const GameDataClass&);
};

class SaveDecoderAccepts : public ::testing::TestWithParam<Accepted> {};

// Only the decoded record is checked. Encoding it again would not in general give the same bytes,
// since the encoder picks one form and one order.
TEST_P(SaveDecoderAccepts, Form) {
    const GameDataClass g = DecodeGameData(GetParam().plain);
    GetParam().check(g);
}

// The list is taken by value, so the caller's entries keep their order.
std::vector<test::Entry> Reversed(std::vector<test::Entry> e) {
    std::reverse(e.begin(), e.end());
    return e;
}

// The decoder has to go by the field and not by the width of the code: 5 arrives here as D2 00 00
// 00 05, though the encoder writes the single byte 05. Keys are matched by name, so order is free
// both in the record and inside a decimal. The trailing bytes start with 0xC1, a code MessagePack
// never uses, so reading on after the last entry would run into it.
INSTANTIATE_TEST_SUITE_P(
    Forms, SaveDecoderAccepts,
    ::testing::Values(
        Accepted{"wide codes for small values",
                 MapOf(With(With(With(FreshEntries(), "MovieMitaCt", B({0xD2, 0, 0, 0, 5})), "PlayCt", B({0xCE, 0, 0, 0, 7})),
                            "MaxPoint", B({0xD3, 0, 0, 0, 0, 0, 0, 0, 9}))),
                 [](const GameDataClass& g) {
                     EXPECT_EQ(g.MovieMitaCt, 5);
                     EXPECT_EQ(g.PlayCt, 7u);
                     EXPECT_EQ(g.MaxPoint, 9);
                 }},
        Accepted{"an int8 code for a positive int", MapOf(With(FreshEntries(), "ReviewCt", B({0xD0, 0x05}))),
                 [](const GameDataClass& g) { EXPECT_EQ(g.ReviewCt, 5); }},
        Accepted{"entries in another order, trailing bytes", MapOf(Reversed(FreshEntries())) + B({0xC1, 0xFF, 0x00}),
                 [](const GameDataClass& g) { EXPECT_EQ(g, GameDataClass::Fresh()); }},
        Accepted{"map32, array16 and raw16 headers",
                 B({0xDF, 0, 0, 0, 2}) + B({0xDA, 0x00, 0x08}) + test::Text("ReviewCt") + B({0x07}) + B({0xA6}) +
                     test::Text("LvData") + B({0xDC, 0x00, 0x07}) + test::Repeat(1, 7),
                 [](const GameDataClass& g) {
                     EXPECT_EQ(g.ReviewCt, 7);
                     EXPECT_EQ(g.LvData, std::vector<int32_t>(7, 1));
                 }},
        Accepted{"a decimal's keys in another order",
                 MapOf(With(FreshEntries(), "Point",
                            B({0x84, 0xA3}) + test::Text("mid") + B({0x01}) + B({0xA2}) + test::Text("lo") + B({0x02}) +
                                B({0xA2}) + test::Text("hi") + B({0x00}) + B({0xA5}) + test::Text("flags") + B({0x00}))),
                 [](const GameDataClass& g) { EXPECT_EQ(g.Point, (Decimal{.lo = 2, .mid = 1})); }},
        Accepted{"fields left out keep their zero value", B({0x81, 0xA8}) + test::Text("ReviewCt") + B({0x32}),
                 [](const GameDataClass& g) {
                     // A default-constructed record, not Fresh(): what the map leaves out must not
                     // pick up the starting values. 0x32 is the 50 expected in ReviewCt.
                     GameDataClass want;
                     want.ReviewCt = 50;
                     EXPECT_EQ(g, want);
                     // An array that is left out is missing altogether, which is not the same as
                     // an empty one.
                     EXPECT_FALSE(g.LvData);
                 }}),
    [](const auto& p) { return test::CaseName(p.param.what); });

GameDataClass RandomRecord(eng::Random& rng) {
    // The random shift spreads the values over all sizes. Without it nearly every 64-bit draw
    // would need the longest code, and the short ones would hardly be tested.
    auto u64 = [&] { return (uint64_t{rng.NextU32()} << 32 | rng.NextU32()) >> rng.Range(0, 64); };
    // The shift is made on the signed value and keeps its sign, so negative numbers shrink towards
    // -1 and reach the short negative codes too.
    auto i32 = [&] { return static_cast<int32_t>(rng.NextU32()) >> rng.Range(0, 32); };
    GameDataClass g = GameDataClass::Fresh();
    g.SoundMute = rng.Chance(0.5f);
    g.PlayCt = u64();
    g.MovieMitaCt = i32();
    g.TutorialSt = i32();
    g.ReviewCt = i32();
    g.MaxPoint = static_cast<int64_t>(u64()) * (rng.Chance(0.5f) ? -1 : 1);
    g.ChMaxPoint = g.MaxPoint;
    // With flags at 0 the number is whole and positive, and any three words then make a valid
    // decimal, since the largest value has all 96 bits set.
    g.Point = Decimal{rng.NextU32() >> rng.Range(0, 32), rng.NextU32() >> rng.Range(0, 32), rng.NextU32() >> rng.Range(0, 32), 0};
    g.ChPoint = g.Point;
    // Each array is dereferenced without a check, so Fresh() must supply all four. Their lengths
    // stay as Fresh() made them; only the entries change.
    for (auto* a : {&g.LvData, &g.ChLvData, &g.StageWaveClearNo, &g.ChStageClearNo})
        for (int32_t& v : **a) v = i32();
    g.StageClearNo = i32();
    g.StoryClearNo = i32();
    g.ChallengeClear = rng.Chance(0.5f);
    return g;
}

// msgpack-cxx sorts integers by sign and not by the code they were read from: zero and above sit
// in via.u64, negative ones in via.i64. Reading the wrong member would misreport the type.
int64_t AsInt(const msgpack::object& o) {
    return o.type == msgpack::type::POSITIVE_INTEGER ? static_cast<int64_t>(o.via.u64) : o.via.i64;
}

// msgpack-cxx, an independent reader, sees the same map with the same values.
TEST(SaveCodec, IndependentReaderSeesTheSameRecord) {
    eng::Random rng(7);
    for (int round = 0; round < 50; ++round) {
        const GameDataClass g = RandomRecord(rng);
        const Bytes bytes = EncodeGameData(g);
        ASSERT_EQ(DecodeGameData(bytes), g);
        // The handle owns the unpacked objects, so it must outlive top and everything reached
        // through it.
        const msgpack::object_handle oh = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const msgpack::object& top = oh.get();
        ASSERT_EQ(top.type, msgpack::type::MAP);
        ASSERT_EQ(top.via.map.size, 16u);
        size_t i = 0;
        // The index moves along with VisitFields, so the entries must also stand in the map in
        // field order. A failed ASSERT in the lambda leaves only that call, and the visit goes on
        // with the next field.
        GameDataClass::VisitFields(g, [&](const char* name, const auto& field) {
            const msgpack::object_kv& kv = top.via.map.ptr[i++];
            ASSERT_EQ(kv.key.type, msgpack::type::STR);
            EXPECT_EQ(kv.key.as<std::string>(), name);
            using T = std::decay_t<decltype(field)>;
            // bool and uint64_t are picked out before the general integer branch because both are
            // integral types too. An unsigned value above 2^63 - 1 would not fit the int64_t that
            // AsInt returns.
            if constexpr (std::is_same_v<T, bool>) {
                EXPECT_EQ(kv.val.as<bool>(), field) << name;
            } else if constexpr (std::is_same_v<T, uint64_t>) {
                EXPECT_EQ(kv.val.as<uint64_t>(), field) << name;
            } else if constexpr (std::is_integral_v<T>) {
                EXPECT_EQ(AsInt(kv.val), field) << name;
            } else if constexpr (std::is_same_v<T, Decimal>) {
                // Compared as a sorted map, so this checks the four words but not their order; the
                // boundary table covers the order.
                const auto words = kv.val.as<std::map<std::string, uint32_t>>();
                EXPECT_EQ(words, (std::map<std::string, uint32_t>{
                                     {"flags", field.flags}, {"hi", field.hi}, {"lo", field.lo}, {"mid", field.mid}}));
            } else {
                EXPECT_EQ(kv.val.as<std::vector<int32_t>>(), *field) << name;
            }
        });
    }
}

// For unsigned and negative numbers both writers have one shortest form: it must be the same.
TEST(SaveCodec, UnsignedAndNegativeCodesMatchTheIndependentWriter) {
    eng::Random rng(11);
    for (int round = 0; round < 2000; ++round) {
        const uint64_t u = (uint64_t{rng.NextU32()} << 32 | rng.NextU32()) >> rng.Range(0, 64);
        // u >> 1 is at most 2^63 - 1, so n runs from -1 (for u = 0) down to -2^63 without overflow
        // and is never positive. Positive signed numbers are left out because the two writers
        // differ there: 128 is D1 00 80 for Long and CC 80 for msgpack-cxx.
        const int64_t n = -static_cast<int64_t>(u >> 1) - 1;
        Bytes ours;
        MsgPackWriter w(ours);
        w.UInt(u);
        w.Long(n);
        msgpack::sbuffer theirs;
        msgpack::pack(theirs, u);
        msgpack::pack(theirs, n);
        ASSERT_EQ(ours, Bytes(theirs.data(), theirs.data() + theirs.size())) << u << " " << n;
    }
}

TEST(SaveCodec, RoundTripThroughTheCipherKeepsEveryValue) {
    eng::Random rng(3);
    const AesCryptography cipher = SaveSettings{}.MakeCipher();
    for (int round = 0; round < 20; ++round) {
        const GameDataClass g = RandomRecord(rng);
        const Bytes file = cipher.Encrypt(EncodeGameData(g));
        EXPECT_EQ(file.size() % 32, 0u);
        // Decrypt returns the zero padding along with the record, so this works only because the
        // decoder stops after the last entry and ignores what follows. The result can be
        // dereferenced because Encrypt gives whole blocks.
        EXPECT_EQ(DecodeGameData(*cipher.Decrypt(file)), g);
    }
}

}  // namespace
}  // namespace kz
