/*
 * Stores payloads on disk by key and checks that each read gives back one whole payload or
 * nothing. The key fields, damage to the file and concurrent writers are covered in turn, then the
 * choice of the user's cache folder. The tests damage or measure an entry through the path the
 * cache gives for its key, so that path must be the file that Write produces and Read opens.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/platform/DiskCache.h"
#include "engine/platform/Hash64.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The common starting point: a test that needs a different key copies this one and changes a
// single field.
const eng::CacheKey kKey{.kind = "things", .content = 0x1234, .variant = "64x32", .version = 7};

std::vector<uint8_t> Payload(size_t size, uint8_t seed) {
    std::vector<uint8_t> p(size);
    // The value goes up by one every 97 bytes and wraps at 256. With seed 5, bytes 0 to 96 are 5
    // and byte 97 is 6. Different seeds give different payloads.
    for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(seed + i / 97);  // runs: packs well
    return p;
}

// Literal results catch a change in the function's output, which comparing the function with
// itself would not.
TEST(Hash64, GivesTheFunctionsKnownValues) {
    EXPECT_EQ(eng::Hash64(""), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(eng::Hash64("abc"), 0x44BC2CF5AD770999ull);
    EXPECT_EQ(eng::Hash64("Nobody inspects the spammish repetition"), 0xFBCEA83C8A378BF1ull);
}

TEST(DiskCache, GivesBackWhatWasStoredUnderTheSameKeyOnly) {
    test::TempFolder dir;
    const eng::DiskCache cache(dir / "cache");
    EXPECT_FALSE(cache.Read(kKey));  // nothing yet, and no folder
    // Both rounds use one key, so the second write has to replace the first; the different seeds
    // would expose a stale read. Read isn't told the packing and has to learn it from the entry.
    for (const eng::Packing packing : {eng::Packing::Packed, eng::Packing::Plain}) {
        const auto payload = Payload(100000, packing == eng::Packing::Packed ? 1 : 2);
        ASSERT_TRUE(cache.Write(kKey, payload, packing));
        EXPECT_EQ(cache.Read(kKey), payload);
    }
    EXPECT_GE(fs::file_size(cache.EntryPath(kKey)), 100000u);  // stored as it is, the last time

    // Without a packing argument the entry is packed: 5000 bytes in runs of 97 must come out below
    // 1000.
    ASSERT_TRUE(cache.Write(kKey, Payload(5000, 3)));
    EXPECT_LT(fs::file_size(cache.EntryPath(kKey)), 1000u);  // packed
    eng::CacheKey other = kKey;
    other.version = 8;
    EXPECT_FALSE(cache.Read(other));  // another maker's version: made again
    other = kKey;
    other.variant = "128x64";
    EXPECT_FALSE(cache.Read(other));
    other = kKey;
    other.content = 0x1235;
    EXPECT_FALSE(cache.Read(other));
    // The misses above left the stored entry as it was.
    EXPECT_EQ(cache.Read(kKey), Payload(5000, 3));
}

// What a crash, a full disk or stray bytes can leave: each reads as missing, and a write mends it.
TEST(DiskCache, ADamagedEntryReadsAsMissingAndIsWrittenOver) {
    test::TempFolder dir;
    const eng::DiskCache cache(dir.Path());
    struct Damage {
        const char* what;
        void (*apply)(std::string& file);
    };
    // The cuts and the extra byte change the length. The two flipped bits don't, so only a check
    // on the contents can find them, in the payload and in the header alike.
    const Damage damages[] = {
        {"empty", [](std::string& f) { f.clear(); }},
        {"header only", [](std::string& f) { f.resize(64); }},
        {"cut in the middle", [](std::string& f) { f.resize(f.size() / 2); }},
        {"one byte short", [](std::string& f) { f.pop_back(); }},
        {"one byte more", [](std::string& f) { f.push_back('x'); }},
        {"a payload byte changed", [](std::string& f) { f[f.size() - 10] ^= 0x40; }},
        {"a header byte changed", [](std::string& f) { f[20] ^= 1; }},
        {"not an entry", [](std::string& f) { f = "hello, this is not a cache entry at all, but it is long enough to have a header"; }},
    };
    for (const eng::Packing packing : {eng::Packing::Packed, eng::Packing::Plain}) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(d.what);
            const auto payload = Payload(20000, 5);
            ASSERT_TRUE(cache.Write(kKey, payload, packing));
            const fs::path file = cache.EntryPath(kKey);
            std::string bytes;
            {
                // The inner scope closes the file before it is opened again for writing.
                std::ifstream in(file, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            d.apply(bytes);
            // The stream is a temporary, closed at the end of this statement, so the damage is on
            // disk before the read.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
            EXPECT_FALSE(cache.Read(kKey));
            ASSERT_TRUE(cache.Write(kKey, payload, packing));
            EXPECT_EQ(cache.Read(kKey), payload);
        }
    }
}

// Two writers of one entry at once (two game processes starting together) and a reader: the
// reader only ever sees one whole payload or none, and what stays is one of the two.
TEST(DiskCache, WritersOfOneEntryAtOnceLeaveOneWholeEntry) {
    test::TempFolder dir;
    const eng::DiskCache cache(dir.Path());
    // They differ in length and in content, so a mixture of the two would equal neither.
    const std::vector<uint8_t> a = Payload(300000, 10), b = Payload(200000, 20);
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0}, torn{0};
    std::thread reader([&] {
        while (!stop) {
            if (auto got = cache.Read(kKey)) {
                ++seen;
                if (*got != a && *got != b) ++torn;
            }
        }
    });
    auto writer = [&](const std::vector<uint8_t>& p, eng::Packing packing) {
        for (int i = 0; i < 40; ++i) EXPECT_TRUE(cache.Write(kKey, p, packing));
    };
    // std::thread copies its arguments, so cref passes the payloads by reference instead. Both
    // outlive the threads, which are joined below.
    std::thread w1(writer, std::cref(a), eng::Packing::Packed), w2(writer, std::cref(b), eng::Packing::Plain);
    w1.join();
    w2.join();
    // Set only after both writers are done, so the reader is active for as long as they write. It
    // is joined before the counters are judged.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    // Without at least one successful read, the absence of torn ones would mean nothing.
    EXPECT_GT(seen, 0);
    const auto last = cache.Read(kKey);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last == a || *last == b);
    // No temporary file is left beside the entry.
    size_t files = 0;
    // Each regular file adds one, as true converts to 1.
    for (const auto& e : fs::directory_iterator(cache.EntryPath(kKey).parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST(DiskCache, LivesInTheUsersCacheFolder) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string folder;
    };
    // An absolute XDG_CACHE_HOME wins over HOME. Otherwise the folder goes under .cache in HOME,
    // and with neither variable set the result is an empty path.
    const Case cases[] = {
        {"/x/cache", "/home/k", "/x/cache/kazekiri"},
        {"", "/home/k", "/home/k/.cache/kazekiri"},           // empty counts as unset
        {"relative/cache", "/home/k", "/home/k/.cache/kazekiri"},  // so does a relative one
        {std::nullopt, "/home/k", "/home/k/.cache/kazekiri"},
        {std::nullopt, std::nullopt, ""},                     // nowhere: no cache
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        test::ScopedEnv xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(eng::DiskCache::UserFolder("kazekiri"), fs::path(c.folder));
    }
}

}  // namespace
