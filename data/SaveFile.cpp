/*
 * Moves a record between memory and its enciphered file. Read passes the bytes through store,
 * cipher, decoder and shape check, and stops at the first stage that fails; Write encodes,
 * enciphers and stores. SetAside renames the file so that a later Write does not replace it.
 */
#include "data/SaveFile.h"

#include <system_error>

#include "data/GameDataCodec.h"
#include "data/RecordShape.h"
#include "data/SaveFormatError.h"

namespace kz {

SaveFile::ReadResult SaveFile::Read() const {
    std::string error;
    const auto bytes = store_.ReadAll(name_, &error);
    // Input is reported for this stage alone; once bytes have been obtained, the failures below
    // are Format.
    if (!bytes) return {.failure = Failure::Input, .message = error};
    const auto plain = cipher_.Decrypt(*bytes);
    if (!plain)
        return {.failure = Failure::Format,
                .message = "the file is " + std::to_string(bytes->size()) +
                           " bytes long, which is not a whole number of 32-byte cipher blocks"};
    GameDataClass g;
    try {
        g = DecodeGameData(*plain);
    } catch (const SaveFormatError& e) {
        return {.failure = Failure::Format, .message = e.what()};
    }
    if (auto why = CheckRecordShape(g)) return {.failure = Failure::Format, .message = *why};
    return {.record = std::move(g)};
}

bool SaveFile::Write(const GameDataClass& g, std::string* error) const {
    const std::vector<uint8_t> file = cipher_.Encrypt(EncodeGameData(g));
    return store_.WriteAll(name_, file, error);
}

std::optional<std::filesystem::path> SaveFile::SetAside(std::string* error) const {
    const std::filesystem::path from = Path();
    constexpr int kMaxKept = 1000;
    for (int n = 0; n < kMaxKept; ++n) {
        // n = 0 gives ".bad", n = 1 gives ".bad.1", and the last try is ".bad.999".
        const std::string name = name_ + ".bad" + (n ? "." + std::to_string(n) : "");
        const std::filesystem::path to = store_.Folder() / name;
        std::error_code ec;
        // Rename can replace an existing file without warning, so the name must be free.
        // symlink_status does not follow links, so a dangling link counts as taken, and so does a
        // name whose status cannot be found out.
        if (std::filesystem::symlink_status(to, ec).type() != std::filesystem::file_type::not_found) continue;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            if (error) *error = "cannot rename '" + from.string() + "' to '" + to.string() + "': " + ec.message();
            return std::nullopt;
        }
        return to;
    }
    if (error) *error = "there are already " + std::to_string(kMaxKept) + " unreadable save files set aside";
    return std::nullopt;
}

}  // namespace kz
