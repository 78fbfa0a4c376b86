#pragma once
// The Rijndael block cipher with a 32-byte block and a 32-byte key: 8 columns, 14 rounds, rows
// shifted by 0, 1, 3 and 4. This is not AES, which fixes the block at 16 bytes; no library on
// the target machines offers this block size, hence our own.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kz {

class Rijndael256 {
public:
    static constexpr size_t kBlockBytes = 32;
    static constexpr size_t kKeyBytes = 32;
    using Key = std::array<uint8_t, kKeyBytes>;

    explicit Rijndael256(const Key& key);

    /// One block; `in` and `out` may be the same buffer.
    void EncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const;

private:
    static constexpr int kColumns = 8;
    static constexpr int kRounds = 14;
    static constexpr int kWords = kColumns * (kRounds + 1);

    std::array<uint32_t, kWords> enc_{};  // round keys
    std::array<uint32_t, kWords> dec_{};  // round keys of the equivalent inverse cipher
};

}  // namespace kz
