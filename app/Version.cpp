/*
 * Builds the version strings from the build's macros.
 */
#include "app/Version.h"

#include "KazekiriVersion.h"

namespace kz {

std::string VersionNumber() { return KZ_VERSION; }

std::string VersionText() {
    std::string text = "kazekiri " + VersionNumber();
    // An empty commit string leaves the suffix off.
    if (*KZ_COMMIT) text += std::string(" (commit ") + KZ_COMMIT + ")";
    return text;
}

}  // namespace kz
