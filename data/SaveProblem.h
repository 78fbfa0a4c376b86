#pragma once
// Why the player's progress cannot be saved just now. The game plays on with the record in
// memory; the player is told once on standard error (the file, and what to do about it) and sees
// a notice on the title and result screens until a save works again.
#include <filesystem>
#include <string>

namespace kz {

struct SaveProblem {
    enum class Kind {
        None,
        FolderNotWritable,   // the save file cannot be created or replaced in the data folder
        NotAFile,            // something other than a file (a folder) stands where the save file goes
        UnreadableFileKept,  // the unreadable save cannot be set aside, so nothing is written over it
        BadConfiguration,    // the folder's config.json cannot be used, so the folder is left alone
    };
    Kind kind = Kind::None;
    std::filesystem::path file;  // the save file, or the configuration file
    std::string reason;          // what the system said, naming the file

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const SaveProblem&) const = default;
};

/// One line for standard error: that progress is not being saved, why, and what to do.
std::string SaveProblemMessage(const SaveProblem& p);
/// The short reason for the screens, in Japanese like the rest of them.
std::string SaveProblemNotice(const SaveProblem& p);

}  // namespace kz
