/*
 * Enciphers and deciphers single 32-byte blocks with lookup tables built at compile time. The
 * constructor expands the key once into two schedules; the block methods only read these and the
 * tables. Each direction XORs in a round key, runs thirteen table rounds that merge substitution,
 * row shift and column mix, and ends with a round that leaves out the mix. Decryption walks the
 * rounds backwards with transformed keys, which gives its loop the same form as that of
 * encryption.
 */
#include "data/Rijndael256.h"

namespace kz {
namespace {

// A state column is one 32-bit word with row 0 in the low byte.
constexpr uint8_t XTime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Multiplies in GF(2^8) by shift and add: a is doubled for each bit of b and XORed in where that
// bit is set, so Mul(s, 3) is s ^ XTime(s).
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint8_t Rotl8(uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); }
// n must be 1 to 31: for 0 the right shift would be by 32 bits, which is undefined, so MakeTables
// tests r before calling.
constexpr uint32_t Rotl32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

struct Tables {
    uint8_t sbox[256] = {};
    uint8_t inverse[256] = {};
    uint32_t enc[4][256] = {};  // SubBytes + MixColumns for a byte in row r
    uint32_t dec[4][256] = {};  // InvSubBytes + InvMixColumns for a byte in row r
};

// Built from the field arithmetic (3 generates the multiplicative group), so no table of magic
// numbers needs checking by eye; the known-answer tests check the result.
constexpr Tables MakeTables() {
    Tables t;
    uint8_t power[255] = {};
    uint8_t log[256] = {};
    uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = x;
        log[x] = static_cast<uint8_t>(i);
        // x ^ XTime(x) is 3 times x, so power[i] holds 3^i and log is its inverse mapping.
        x = static_cast<uint8_t>(x ^ XTime(x));
    }
    for (int a = 0; a < 256; ++a) {
        // The inverse of 3^k is 3^(255 - k). The modulo serves a = 1, whose log is 0: 255 % 255
        // picks power[0] rather than an entry past the end. Zero has no inverse and counts as 0,
        // which makes sbox[0] 0x63.
        const uint8_t inv = a ? power[(255 - log[a]) % 255] : 0;
        const uint8_t s = static_cast<uint8_t>(inv ^ Rotl8(inv, 1) ^ Rotl8(inv, 2) ^ Rotl8(inv, 3) ^ Rotl8(inv, 4) ^ 0x63);
        t.sbox[a] = s;
        t.inverse[s] = static_cast<uint8_t>(a);
    }
    for (int a = 0; a < 256; ++a) {
        const uint8_t s = t.sbox[a];
        // The MixColumns factors for row 0 are 2, 1, 1, 3 from the low byte up; rotating the word
        // by 8 * r gives those for row r.
        const uint32_t e = uint32_t{Mul(s, 2)} | uint32_t{s} << 8 | uint32_t{s} << 16 | uint32_t{Mul(s, 3)} << 24;
        const uint8_t i = t.inverse[a];
        const uint32_t d = uint32_t{Mul(i, 14)} | uint32_t{Mul(i, 9)} << 8 | uint32_t{Mul(i, 13)} << 16 |
                           uint32_t{Mul(i, 11)} << 24;
        for (int r = 0; r < 4; ++r) {
            t.enc[r][a] = r ? Rotl32(e, 8 * r) : e;
            t.dec[r][a] = r ? Rotl32(d, 8 * r) : d;
        }
    }
    return t;
}

constexpr Tables kT = MakeTables();

// Row r of output column j comes from column j + kShift[r] (encryption) or j - kShift[r].
constexpr int kShift[4] = {0, 1, 3, 4};

inline uint32_t Load(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline void Store(uint32_t w, uint8_t* p) {
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
    p[2] = static_cast<uint8_t>(w >> 16);
    p[3] = static_cast<uint8_t>(w >> 24);
}
inline uint8_t Byte(uint32_t w, int r) { return static_cast<uint8_t>(w >> (8 * r)); }

uint32_t SubWord(uint32_t w) {
    return uint32_t{kT.sbox[Byte(w, 0)]} | uint32_t{kT.sbox[Byte(w, 1)]} << 8 | uint32_t{kT.sbox[Byte(w, 2)]} << 16 |
           uint32_t{kT.sbox[Byte(w, 3)]} << 24;
}

uint32_t InvMixColumn(uint32_t w) {
    // dec[] includes the inverse S-box; feeding it S-box outputs leaves InvMixColumns alone.
    return kT.dec[0][kT.sbox[Byte(w, 0)]] ^ kT.dec[1][kT.sbox[Byte(w, 1)]] ^ kT.dec[2][kT.sbox[Byte(w, 2)]] ^
           kT.dec[3][kT.sbox[Byte(w, 3)]];
}

}  // namespace

Rijndael256::Rijndael256(const Key& key) {
    constexpr int nk = static_cast<int>(kKeyBytes / 4);
    for (int i = 0; i < nk; ++i) enc_[i] = Load(key.data() + 4 * i);
    uint8_t rcon = 1;
    for (int i = nk; i < kWords; ++i) {
        uint32_t t = enc_[i - 1];
        if (i % nk == 0) {
            // With row 0 in the low byte, RotWord is a rotation to the right.
            t = SubWord((t >> 8) | (t << 24)) ^ rcon;  // RotWord, SubWord, round constant in row 0
            rcon = XTime(rcon);
        } else if (i % nk == 4) {
            t = SubWord(t);
        }
        enc_[i] = enc_[i - nk] ^ t;
    }
    dec_ = enc_;
    // The decryption loop mixes columns before it adds the key, so the inner round keys need the
    // same mix. The first and last eight words stay plain because no mix comes between them and
    // the state.
    for (int i = kColumns; i < kRounds * kColumns; ++i) dec_[i] = InvMixColumn(enc_[i]);
}

void Rijndael256::EncryptBlock(const uint8_t* in, uint8_t* out) const {
    uint32_t s[kColumns], t[kColumns];
    for (int j = 0; j < kColumns; ++j) s[j] = Load(in + 4 * j) ^ enc_[j];
    for (int round = 1; round < kRounds; ++round) {
        const uint32_t* rk = &enc_[round * kColumns];
        for (int j = 0; j < kColumns; ++j) {
            // The mask wraps the column number: for j = 5, row 3 comes from column (5 + 4) & 7 =
            // 1.
            t[j] = kT.enc[0][Byte(s[j], 0)] ^ kT.enc[1][Byte(s[(j + kShift[1]) & 7], 1)] ^
                   kT.enc[2][Byte(s[(j + kShift[2]) & 7], 2)] ^ kT.enc[3][Byte(s[(j + kShift[3]) & 7], 3)] ^ rk[j];
        }
        for (int j = 0; j < kColumns; ++j) s[j] = t[j];
    }
    const uint32_t* rk = &enc_[kRounds * kColumns];
    for (int j = 0; j < kColumns; ++j) {
        uint32_t w = 0;
        for (int r = 0; r < 4; ++r) w |= uint32_t{kT.sbox[Byte(s[(j + kShift[r]) & 7], r)]} << (8 * r);
        // The whole input was loaded into s before the first store, which is what lets in and out
        // be one buffer.
        Store(w ^ rk[j], out + 4 * j);
    }
}

void Rijndael256::DecryptBlock(const uint8_t* in, uint8_t* out) const {
    uint32_t s[kColumns], t[kColumns];
    for (int j = 0; j < kColumns; ++j) s[j] = Load(in + 4 * j) ^ dec_[kRounds * kColumns + j];
    for (int round = kRounds - 1; round >= 1; --round) {
        const uint32_t* rk = &dec_[round * kColumns];
        for (int j = 0; j < kColumns; ++j) {
            // The difference may be negative and the mask still wraps it: for j = 1, row 3 comes
            // from column -3 & 7 = 5.
            t[j] = kT.dec[0][Byte(s[j], 0)] ^ kT.dec[1][Byte(s[(j - kShift[1]) & 7], 1)] ^
                   kT.dec[2][Byte(s[(j - kShift[2]) & 7], 2)] ^ kT.dec[3][Byte(s[(j - kShift[3]) & 7], 3)] ^ rk[j];
        }
        for (int j = 0; j < kColumns; ++j) s[j] = t[j];
    }
    for (int j = 0; j < kColumns; ++j) {
        uint32_t w = 0;
        // The plain inverse S-box is used here because dec would bring in the column mix.
        for (int r = 0; r < 4; ++r) w |= uint32_t{kT.inverse[Byte(s[(j - kShift[r]) & 7], r)]} << (8 * r);
        Store(w ^ dec_[j], out + 4 * j);
    }
}

}  // namespace kz
