#pragma once
// Where the save file lives and the key and IV of its cipher.
//
// The key and IV default to the two texts every released save file was written with. A player
// or tester may replace them in the data folder's optional configuration file config.json:
//   { "saveKey": "<32 bytes of UTF-8>", "saveIv": "<32 bytes of UTF-8>" }
// Either entry may be left out; other entries are ignored (the file is shared with other
// settings). Files written under one key can only be read under the same key. Neither value is
// ever logged or printed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/AesCryptography.h"

namespace kz {

struct SaveSettings {
    static constexpr std::string_view kDefaultKey = "pelkorvimedanquostrefilg5079wexe";
    static constexpr std::string_view kDefaultIv = "firendowsaplikurn8642vostemagely";
    static constexpr std::string_view kConfigFileName = "config.json";

    std::filesystem::path dataFolder;  // empty: nothing is read or written
    std::string saveKey{kDefaultKey};
    std::string saveIv{kDefaultIv};

    /// Key and IV are 32 bytes each; otherwise false and why (without the values).
    bool Validate(std::string* error = nullptr) const;
    /// The cipher for these settings; the settings must be valid.
    AesCryptography MakeCipher() const;
};

/// The settings for `dataFolder`: the defaults, with config.json's entries over them when the
/// file exists. Nothing, and why (the file, and the JSON path of a bad entry or the line and
/// column where the JSON breaks; never a value), when the file cannot be used.
std::optional<SaveSettings> LoadSaveSettings(const std::filesystem::path& dataFolder, std::string* error = nullptr);
/// What to do about such a file, for the end of the message.
inline constexpr std::string_view kBadConfigurationAdvice = "fix the file; the save file is left as it is";

}  // namespace kz
