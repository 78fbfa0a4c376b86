/*
 * Settles which folder to play from after trying to lift files out of the nested one.
 */
#include "app/UserDataFolder.h"

#include <ostream>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/FolderMove.h"

namespace kz {

std::filesystem::path ResolveUserDataFolder(std::ostream& tell, std::string& error) {
    const std::filesystem::path folder = eng::DataDirectory::Resolve({.application = "kazekiri"}, &error);
    if (folder.empty()) return folder;
    const eng::FolderMoveResult move = eng::MoveFolderFiles(folder / "kazekiri", folder);
    if (!move.message.empty()) tell << "kazekiri: " << move.message << "\n";
    // After a failed move the save may still lie in the nested folder, so play goes on from there.
    if (move.outcome == eng::FolderMoveResult::Outcome::Failed) return folder / "kazekiri";
    return folder;
}

}  // namespace kz
