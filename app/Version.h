#pragma once
// The program's version, as --version prints it.
#include <string>

namespace kz {

/// "kazekiri 0.1", plus " (commit 1a2b3c4d5e6f)" when built from a git checkout.
std::string VersionText();
/// The project's version alone ("0.1").
std::string VersionNumber();

}  // namespace kz
