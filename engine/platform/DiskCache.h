#pragma once
// Results that are slow to make and always the same for the same input (rasterised pictures,
// synthesised sounds), kept between runs in the user's cache folder.
//
// An entry is named by what it was made from: a kind (a subfolder), the hash of the source's
// bytes and a variant (what else the result depends on, such as a pixel size). Its header holds
// the maker's version, the key and the payload's length and hash; an entry that is short, damaged,
// of another version or of another key reads as missing, and the caller makes it again and writes
// it over. Writes go to a temporary file renamed into place, so a reader never sees half an entry
// and two processes writing one entry at once leave one of the two whole. The cache only saves
// time: every failure is a miss, told in the developer log, never an error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Packed entries are compressed (pictures shrink tens of times over); plain ones are stored as
/// they are, for payloads that would not shrink (sound).
enum class Packing : uint8_t { Packed, Plain };

struct CacheKey {
    std::string_view kind;     // a plain folder name: "sprites", "sounds"
    uint64_t content = 0;      // Hash64 of the source's bytes
    std::string_view variant;  // may be empty; a plain file-name part
    uint64_t version = 0;      // of the maker and its payload format: change it when the output changes
};

class DiskCache {
public:
    /// Entries live under `folder` (made when the first entry is written).
    explicit DiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& Folder() const { return folder_; }

    /// $XDG_CACHE_HOME/<application>, else ~/.cache/<application>; an empty or relative
    /// XDG_CACHE_HOME counts as unset. Empty when there is no home to put it in.
    static std::filesystem::path UserFolder(std::string_view application);

    /// The payload stored under `key`, whole and checked; nothing when missing or unusable.
    std::optional<std::vector<uint8_t>> Read(const CacheKey& key) const;
    /// Stores `payload` under `key`, replacing what was there. False when it could not be written.
    bool Write(const CacheKey& key, std::span<const uint8_t> payload, Packing packing = Packing::Packed) const;

    /// Where the entry of `key` lives (tests).
    std::filesystem::path EntryPath(const CacheKey& key) const;

private:
    std::filesystem::path folder_;
};

}  // namespace eng
