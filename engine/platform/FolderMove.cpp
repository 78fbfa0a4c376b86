/*
 * Works in passes over one sorted list of names: list, look for clashes, copy and verify, then
 * remove the sources. Each pass must finish for the whole list before the next begins, because
 * until the last one the old folder has to remain complete. Contents are read and written through
 * one FileStore per folder, while listing, clash checks and removing the old folder itself use the
 * filesystem library.
 */
#include "platform/FolderMove.h"

#include <algorithm>
#include <system_error>

#include "platform/FileStore.h"
#include "platform/Log.h"

namespace eng {

namespace fs = std::filesystem;

FolderMoveResult MoveFolderFiles(const fs::path& from, const fs::path& to) {
    FolderMoveResult result;
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return result;
    FileStore(from).RemoveLeftoverTemporaries();  // a save cut short there is not worth moving
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        const std::string name = e.path().filename().string();
        // A listed name that FileStore refuses, such as "a..b", makes ReadAll fail later and with
        // it the whole move.
        if (e.is_regular_file(ec) && !FileStore::IsTemporaryName(name)) result.files.push_back(name);
    }
    std::sort(result.files.begin(), result.files.end());
    const std::string move = "moving the data folder " + from.string() + " to " + to.string();
    // This has to come before the empty check: a folder that cannot be opened also yields no names
    // and would otherwise pass for one with nothing to move.
    if (ec) {
        result.outcome = FolderMoveResult::Outcome::Failed;
        result.message = move + ": cannot list it (" + ec.message() + "); it stays where it is and is used";
        return result;
    }
    if (result.files.empty()) {
        fs::remove(from, ec);  // an empty old folder goes; one with anything else in it stays
        return result;
    }
    // Every name is checked before the first copy, since WriteAll replaces an existing file. With
    // a, b and c to move and only c in both, a and b are not copied either.
    for (const std::string& name : result.files) {
        if (fs::exists(to / name, ec)) {
            result.outcome = FolderMoveResult::Outcome::KeptBoth;
            result.message = move + ": " + name + " is in both; nothing was moved, both are kept, and " + to.string() +
                             " is used";
            return result;
        }
    }

    const FileStore source(from), target(to);
    std::vector<std::string> copied;
    auto fail = [&](const std::string& why) {
        // Only copies this move made and checked are taken back: the old files are all still there.
        for (const std::string& name : copied) target.Remove(name);
        result.outcome = FolderMoveResult::Outcome::Failed;
        result.message = move + " failed: " + why + "; the old folder is kept whole and is used";
        return result;
    };
    for (const std::string& name : result.files) {
        std::string error;
        const auto bytes = source.ReadAll(name, &error);
        if (!bytes) return fail(error);
        if (!target.WriteAll(name, *bytes, &error, Durability::Flushed)) return fail(error);
        // Noted before the read-back, so that a copy that reads back wrong is taken back too. A
        // failed WriteAll needs no entry, as it has put nothing under that name.
        copied.push_back(name);
        const auto back = target.ReadAll(name, &error);
        if (!back) return fail(error);
        if (*back != *bytes) return fail("the copy of " + name + " reads back different");
    }
    result.outcome = FolderMoveResult::Outcome::Moved;
    std::string left;
    for (const std::string& name : result.files) {
        std::string error;
        // All copies are verified by now, so a source that cannot be removed only adds to the
        // message and the outcome stays Moved.
        if (!source.Remove(name, &error)) left += (left.empty() ? "" : "; ") + error;
    }
    fs::remove(from, ec);
    result.message = "moved the data folder " + from.string() + " to " + to.string();
    if (!left.empty()) result.message += " (the old copies could not all be removed: " + left + ")";
    Log::Dev("folder move: ", result.message);
    return result;
}

}  // namespace eng
