#pragma once
// The save file PDATA.bin in the data folder: the enciphered encoding of the record
// (AesCryptography over GameDataCodec), with no header, version or checksum.
//
// Reading checks the record's shape too (CheckRecordShape, RecordShape.h): a file the game
// cannot use counts as unreadable. Writing replaces the file atomically (temporary file, flush,
// rename): a crash or a full disk leaves the previous file whole. An unreadable file can be set
// aside as PDATA.bin.bad (then .bad.1, .bad.2, ...) so that the fresh record destroys nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/AesCryptography.h"
#include "data/GameDataClass.h"
#include "data/SaveSettings.h"
#include "engine/platform/FileStore.h"

namespace kz {

class SaveFile {
public:
    static constexpr std::string_view kFileName = "PDATA.bin";

    enum class Failure {
        None,
        Input,   // the file could not be read (missing, no permission, an I/O error)
        Format,  // it was read but holds no usable record
    };
    struct ReadResult {
        std::optional<GameDataClass> record;
        Failure failure = Failure::None;
        std::string message;
    };

    /// The file `path` (normally the data folder / kFileName) under `cipher`.
    SaveFile(const std::filesystem::path& path, const AesCryptography& cipher)
        : store_(path.parent_path()), name_(path.filename().string()), cipher_(cipher) {}
    /// PDATA.bin of the settings' data folder; the settings must be valid and name a folder.
    explicit SaveFile(const SaveSettings& settings)
        : SaveFile(settings.dataFolder / kFileName, settings.MakeCipher()) {}

    std::filesystem::path Path() const { return store_.Folder() / name_; }
    bool Exists() const { return store_.Exists(name_); }

    /// Reads, deciphers, decodes and checks the record; never throws.
    ReadResult Read() const;
    /// Encodes, enciphers and replaces the file. On failure the old file is untouched.
    bool Write(const GameDataClass& g, std::string* error = nullptr) const;
    /// Renames the file to the first free <name>.bad[.N]; its new path, or nothing and why.
    std::optional<std::filesystem::path> SetAside(std::string* error = nullptr) const;

private:
    eng::FileStore store_;
    std::string name_;
    AesCryptography cipher_;
};

}  // namespace kz
