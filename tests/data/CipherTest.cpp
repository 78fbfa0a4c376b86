/*
 * Tests the save cipher by a fixed block vector, by its length and padding rules, and by
 * byte-for-byte agreement with libmcrypt. GameCipher builds the cipher from default settings, and
 * Mcrypt runs the same data through the library with a key and IV given by the test. The library
 * side is handed whole blocks only, so plaintext goes through test::ZeroPadded before it gets
 * there.
 */
#include <gtest/gtest.h>
#include <mcrypt.h>

#include <string>

#include "data/AesCryptography.h"
#include "data/Rijndael256.h"
#include "data/SaveSettings.h"
#include "engine/time/Random.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

using test::Bytes;

// Two digits make one byte, and an odd digit at the end is dropped: "2b7" gives the single byte
// 0x2B.
Bytes Hex(std::string_view hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// b must hold at least N bytes, because exactly N are copied whatever its size; bytes after the
// first N are ignored.
template <size_t N>
std::array<uint8_t, N> Array(const Bytes& b) {
    std::array<uint8_t, N> a{};
    std::copy(b.begin(), b.begin() + N, a.begin());
    return a;
}

AesCryptography GameCipher() {
    const SaveSettings defaults;
    return defaults.MakeCipher();
}

// The example vector of the cipher's designers for a 256-bit block and key.
TEST(Rijndael256, DesignersKnownAnswer) {
    const Rijndael256 cipher(Array<32>(Hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe")));
    const Bytes plain = Hex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8");
    uint8_t out[32], back[32];
    cipher.EncryptBlock(plain.data(), out);
    EXPECT_EQ(Bytes(out, out + 32), Hex("a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"));
    cipher.DecryptBlock(out, back);
    EXPECT_EQ(Bytes(back, back + 32), plain);
}

TEST(AesCryptography, PadsWithZerosToWholeBlocksAndRefusesPartBlocks) {
    const AesCryptography c = GameCipher();
    // The lengths sit on both sides of a block edge. For 33 the size is (33 + 31) / 32 * 32 = 64,
    // for 32 it stays 32 with no extra block, and for 0 it is 0.
    for (size_t n : {0, 1, 31, 32, 33, 64, 65}) {
        SCOPED_TRACE(n);
        const Bytes plain(n, 0xAB);
        const Bytes enc = c.Encrypt(plain);
        EXPECT_EQ(enc.size(), (n + 31) / 32 * 32);
        EXPECT_EQ(c.Decrypt(enc), test::ZeroPadded(plain));  // the padding comes back too
    }
    // 0 is not in this list: an empty input counts as whole blocks and deciphers to an empty
    // result, as the loop above shows.
    for (size_t n : {1, 31, 33, 63}) EXPECT_EQ(c.Decrypt(Bytes(n, 0)), std::nullopt) << n;
}

// libmcrypt's "rijndael-256" in CBC mode, an independent implementation, on random inputs.
Bytes Mcrypt(bool encrypt, const Bytes& key, const Bytes& iv, Bytes data) {
    MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    EXPECT_TRUE(td != MCRYPT_FAILED) << "libmcrypt has no rijndael-256 in cbc mode";
    if (td == MCRYPT_FAILED) return {};
    Bytes k = key, v = iv;
    EXPECT_EQ(mcrypt_generic_init(td, k.data(), static_cast<int>(k.size()), v.data()), 0);
    // Empty data skips the library call and comes back empty, which is what Encrypt gives for an
    // empty plaintext.
    if (!data.empty()) {
        const int r = encrypt ? mcrypt_generic(td, data.data(), static_cast<int>(data.size()))
                              : mdecrypt_generic(td, data.data(), static_cast<int>(data.size()));
        EXPECT_EQ(r, 0);
    }
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
    return data;
}

TEST(AesCryptography, AgreesWithLibmcryptOnRandomInputs) {
    // The fixed seed repeats the same inputs on every run, so the round number in a failure is
    // enough to find it again. An added draw changes the inputs that follow it.
    eng::Random rng(20240611);
    auto random = [&](size_t n) {
        Bytes b(n);
        for (auto& x : b) x = static_cast<uint8_t>(rng.NextU32());
        return b;
    };
    for (int round = 0; round < 64; ++round) {
        const Bytes key = random(32), iv = random(32);
        const Bytes plain = random(static_cast<size_t>(rng.Range(0, 700)));
        const AesCryptography ours(Array<32>(key), Array<32>(iv));
        const Bytes enc = ours.Encrypt(plain);
        ASSERT_EQ(enc, Mcrypt(true, key, iv, test::ZeroPadded(plain))) << "round " << round;
        // These blocks were never made by Encrypt. Decrypt must still return a value for them,
        // since it checks nothing but the length.
        const Bytes garbage = random(32 * static_cast<size_t>(rng.Range(1, 8)));
        ASSERT_EQ(ours.Decrypt(garbage), Mcrypt(false, key, iv, garbage)) << "round " << round;
    }
}

// The game's own key and IV, spelt out here rather than taken from the game, enciphered by
// libmcrypt: a wrong character in either would change every save file.
TEST(AesCryptography, KnownAnswerForTheGameKeyAndIv) {
    const std::string key = "pelkorvimedanquostrefilg5079wexe", iv = "firendowsaplikurn8642vostemagely";
    Bytes plain;
    for (int i = 0; i < 70; ++i) plain.push_back(static_cast<uint8_t>(i * 7 + 1));
    const Bytes expected = Mcrypt(true, Bytes(key.begin(), key.end()), Bytes(iv.begin(), iv.end()), test::ZeroPadded(plain));
    // 70 bytes fill two blocks and part of a third, so the padded length is 3 * 32 = 96.
    ASSERT_EQ(expected.size(), 96u);
    const Bytes cipherText = GameCipher().Encrypt(plain);
    EXPECT_EQ(cipherText, expected);
    EXPECT_EQ(GameCipher().Decrypt(cipherText), test::ZeroPadded(plain));
}

TEST(AesCryptography, KeyTextsMustBe32Bytes) {
    EXPECT_TRUE(AesCryptography::KeyFromText(SaveSettings::kDefaultKey));
    EXPECT_FALSE(AesCryptography::KeyFromText("short"));
    EXPECT_FALSE(AesCryptography::KeyFromText(std::string(33, 'k')));
    // 32 characters but 33 bytes of UTF-8.
    EXPECT_FALSE(AesCryptography::KeyFromText("\xc3\xa9" + std::string(31, 'k')));
}

}  // namespace
}  // namespace kz
