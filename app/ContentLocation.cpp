#include "app/ContentLocation.h"

#include <system_error>

namespace kz {

namespace fs = std::filesystem;

fs::path ProgramPath(const char* argv0) {
    std::error_code ec;
    // argv[0] is only what the shell was given ("kazekiri" found on PATH): the kernel knows better.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self;
    return fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec);
}

fs::path FindContentDir(const std::string& given, const fs::path& program) {
    if (!given.empty()) return given;
    std::error_code ec;
    const fs::path bin = program.parent_path();
    for (const fs::path& p : {bin.parent_path() / "share" / "kazekiri", bin / "content"})
        if (fs::is_directory(p / "scenes", ec)) return p;
    return {};
}

}  // namespace kz
