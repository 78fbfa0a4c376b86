#pragma once
// Whole-file reads and atomic whole-file writes of plain-named files in one folder (the data
// folder). A write goes to a temporary file next to the target, is flushed to disk and renamed
// over the target, so a crash or a full disk leaves either the old file or the new one, never a
// partial file.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Whether a write waits until the disk has it. Saves do; a cache, whose entries carry their own
/// check and can be made again, need not pay for it.
enum class Durability : uint8_t { Flushed, Unflushed };

class FileStore {
public:
    /// Larger files are refused on reading: everything here is small, and a huge file is damage.
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    explicit FileStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& Folder() const { return folder_; }

    /// A plain file name inside the folder: not empty, no '/', '\\', ".." or control characters.
    static bool IsValidName(std::string_view name);

    /// A temporary file of WriteAll: ".<name>.tmp-XXXXXX".
    static bool IsTemporaryName(std::string_view name);

    bool Exists(std::string_view name) const;
    /// The whole file; nothing (with the reason in `error` and the log) if it is missing or unreadable.
    std::optional<std::vector<uint8_t>> ReadAll(std::string_view name, std::string* error = nullptr) const;
    /// Replaces the file atomically. On failure the old file is untouched, no temporary file is
    /// left, and the reason is in `error` and the log. Writers of the same file at once each
    /// write their own temporary file: the last rename wins, and readers see one whole file.
    bool WriteAll(std::string_view name, std::span<const uint8_t> bytes, std::string* error = nullptr,
                  Durability durability = Durability::Flushed) const;
    /// Removes the file; a missing file counts as removed.
    bool Remove(std::string_view name, std::string* error = nullptr) const;
    /// Removes the temporary files a write cut short (a crash, a kill) left behind, if they are
    /// older than `minAge`: a younger one may belong to a write still going on in another process.
    /// The number removed.
    int RemoveLeftoverTemporaries(std::chrono::seconds minAge = std::chrono::seconds(60)) const;

private:
    std::filesystem::path folder_;
};

}  // namespace eng
