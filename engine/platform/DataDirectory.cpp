/*
 * Picks the data folder and makes sure it exists. An explicit folder wins; otherwise an
 * application name is required, and the path comes from HOME when XDG_DATA_HOME is set but not
 * absolute, or else from SDL. Each route that finds a path ends in EnsureFolder, and each failure
 * goes through Fail.
 */
#include "platform/DataDirectory.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

#include "platform/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Gives back the empty path that means failure, so a check can log, report and leave in one
// statement. Logging comes first because the message is moved from afterwards.
fs::path Fail(std::string* error, std::string message) {
    Log::Dev("data directory: ", message);
    if (error) *error = std::move(message);
    return {};
}

fs::path EnsureFolder(const fs::path& folder, std::string* error) {
    // The error_code overloads report failures here instead of throwing; a folder that already
    // exists is not an error.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Fail(error, "cannot create the data folder '" + folder.string() + "': " + ec.message());
    if (!fs::is_directory(folder, ec))
        return Fail(error, "the data folder '" + folder.string() + "' exists but is not a folder");
    return folder;
}

fs::path WithoutTrailingSeparator(fs::path p) {
    p = p.lexically_normal();
    // "/data/saves/" has an empty filename, so its parent "/data/saves" is taken; a bare root
    // stays as it is.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

// SDL joins an empty (or relative) XDG_DATA_HOME as if it were a folder and ends up at the root;
// the XDG rules say to ignore such a value, so the HOME fallback is built here instead.
bool XdgDataHomeUnusable() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset variable gives false, leaving the choice to SDL; an empty one gives true, since an
    // empty path is not absolute.
    return xdg && !fs::path(xdg).is_absolute();
}

}  // namespace

fs::path DataDirectory::Resolve(const DataDirectorySettings& settings, std::string* error) {
    if (!settings.folder.empty()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(settings.folder, ec);
        return EnsureFolder(WithoutTrailingSeparator(ec ? settings.folder : absolute), error);
    }
    if (settings.application.empty()) return Fail(error, "no application name for the preference folder");

    if (XdgDataHomeUnusable()) {
        const char* home = std::getenv("HOME");
        if (!home || !fs::path(home).is_absolute())
            return Fail(error, "XDG_DATA_HOME is unusable and HOME is not set: no place for the data folder");
        fs::path p = fs::path(home) / ".local" / "share";
        if (!settings.organization.empty()) p /= settings.organization;
        return EnsureFolder(p / settings.application, error);
    }

    char* pref = SDL_GetPrefPath(settings.organization.empty() ? nullptr : settings.organization.c_str(),
                                 settings.application.c_str());
    if (!pref) return Fail(error, std::string("no preference folder: ") + SDL_GetError());
    // The path holds its own copy of the string, so SDL's buffer can be freed next.
    const fs::path p = WithoutTrailingSeparator(fs::path(pref));
    SDL_free(pref);
    return EnsureFolder(p, error);
}

}  // namespace eng
