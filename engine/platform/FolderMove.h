#pragma once
// Moves the files of a data folder the program no longer uses into the one it uses now, so that
// nothing is lost on the way: each file is copied, flushed, read back and compared, and only once
// every copy is checked are the old files removed. On a failure the old folder stays as it was
// (copies already made are taken back) and the caller plays on from it; when a file of the same
// name is already in the new folder, nothing moves and both folders are kept.
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct FolderMoveResult {
    enum class Outcome {
        NothingToMove,  // no old folder, or nothing in it
        Moved,          // every file is in the new folder, the old ones are gone
        KeptBoth,       // a name is in both folders: nothing moved, the new folder is the one used
        Failed,         // a copy failed: the old folder is whole and is the one to use
    };
    Outcome outcome = Outcome::NothingToMove;
    std::vector<std::string> files;  // the names moved (or that were to move)
    std::string message;             // for the player; empty when there is nothing to tell
};

/// Moves the regular files of `from` (not its subfolders, nor leftover temporary files) into `to`.
FolderMoveResult MoveFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace eng
