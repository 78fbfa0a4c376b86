/*
 * Chains 32-byte blocks through the cipher: each plaintext block is XORed with the previous
 * ciphertext block, the first with the IV. Encrypt works in place on a padded copy, while Decrypt
 * reads from the input and writes to a separate buffer.
 */
#include "data/AesCryptography.h"

#include <algorithm>

namespace kz {

std::optional<AesCryptography::Key> AesCryptography::KeyFromText(std::string_view text) {
    Key key{};
    if (text.size() != key.size()) return std::nullopt;
    std::transform(text.begin(), text.end(), key.begin(), [](char c) { return static_cast<uint8_t>(c); });
    return key;
}

std::vector<uint8_t> AesCryptography::Encrypt(std::span<const uint8_t> binData) const {
    std::vector<uint8_t> out(binData.begin(), binData.end());
    // The outer remainder turns a full 32 into 0: 40 bytes gain 24, while 64 gain none.
    const size_t padded = out.size() + (kBlockBytes - out.size() % kBlockBytes) % kBlockBytes;
    out.resize(padded, 0);
    const uint8_t* chain = iv_.data();
    for (size_t at = 0; at < padded; at += kBlockBytes) {
        uint8_t* block = out.data() + at;
        for (size_t i = 0; i < kBlockBytes; ++i) block[i] ^= chain[i];
        cipher_.EncryptBlock(block, block);
        // The block now holds ciphertext, which the next round needs; out is not resized after
        // this point, so the pointer stays valid.
        chain = block;
    }
    return out;
}

std::optional<std::vector<uint8_t>> AesCryptography::Decrypt(std::span<const uint8_t> binData) const {
    if (binData.size() % kBlockBytes != 0) return std::nullopt;
    std::vector<uint8_t> out(binData.size());
    const uint8_t* chain = iv_.data();
    for (size_t at = 0; at < binData.size(); at += kBlockBytes) {
        uint8_t* block = out.data() + at;
        cipher_.DecryptBlock(binData.data() + at, block);
        for (size_t i = 0; i < kBlockBytes; ++i) block[i] ^= chain[i];
        // Chains from the input, because the block in out is already plaintext.
        chain = binData.data() + at;
    }
    return out;
}

}  // namespace kz
