#pragma once
// Where the game's content is: the folder given on the command line, else the one installed with
// the program (<prefix>/bin/kazekiri next to <prefix>/share/kazekiri), else the build tree's
// `content` beside the program (a link to the checkout's content made when the build is set up).
#include <filesystem>
#include <string>

namespace kz {

/// The program's own file (/proc/self/exe), else `argv0` made absolute.
std::filesystem::path ProgramPath(const char* argv0);

/// The content folder for a program at `program`; `given` (--content-dir) wins when not empty.
/// An empty path when none is found.
std::filesystem::path FindContentDir(const std::string& given, const std::filesystem::path& program);

}  // namespace kz
