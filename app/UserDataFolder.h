#pragma once
// The player's data folder when no --data-dir is given: $XDG_DATA_HOME/kazekiri (else
// ~/.local/share/kazekiri). Earlier builds kept it one level deeper, in kazekiri/kazekiri;
// a save found there is moved up first (see eng::MoveFolderFiles).
#include <filesystem>
#include <iosfwd>
#include <string>

namespace kz {

/// The folder to play from, existing on return; empty with the reason in `error` when there is none.
/// What the move did, or why it failed, is told on `tell`.
std::filesystem::path ResolveUserDataFolder(std::ostream& tell, std::string& error);

}  // namespace kz
