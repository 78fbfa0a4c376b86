#pragma once
// `kazekiri save show|check`: looks at the save file of a data folder without changing it.
//   show   prints the decoded record as JSON (declaration order; decimals as strings of digits)
//   check  prints one line and succeeds when the game would read the file
// Exit codes: 0 success; 1 when the file is missing or unreadable, or the data folder's
// configuration is bad (a message on `err`, the file untouched); 2 for an unknown verb.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "data/GameDataClass.h"

namespace kz {

int RunSaveCommand(const std::string& verb, const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

/// The record as JSON text, fields in declaration order, indented by two.
std::string GameDataToJson(const GameDataClass& g);

}  // namespace kz
