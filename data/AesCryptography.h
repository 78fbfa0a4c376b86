#pragma once
// The save file's cipher: Rijndael with a 32-byte block and key (Rijndael256) in CBC mode with
// zero padding. The key and IV come from the save settings (SaveSettings); none is built in here.
//
// Enciphering pads with zero bytes up to the next multiple of 32 (nothing when the length is one
// already). Deciphering gives back as many bytes as it was given, padding included: the reader of
// the plaintext must know where its data ends.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "data/Rijndael256.h"

namespace kz {

class AesCryptography {
public:
    static constexpr size_t kBlockBytes = Rijndael256::kBlockBytes;
    using Key = std::array<uint8_t, 32>;

    /// The bytes of a 32-byte text (a key or IV setting); nothing for any other length.
    static std::optional<Key> KeyFromText(std::string_view text);

    AesCryptography(const Key& key, const Key& iv) : cipher_(key), iv_(iv) {}

    std::vector<uint8_t> Encrypt(std::span<const uint8_t> binData) const;
    /// Nothing when the length is not a multiple of 32 (such a file cannot have been enciphered).
    std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> binData) const;

private:
    Rijndael256 cipher_;
    Key iv_;
};

}  // namespace kz
