/*
 * Resolves a weight to a font file on disk, and a weight plus pixel size to a glyph atlas that is
 * built on first request and found by a linear search afterwards. The first atlas starts FreeType
 * and later ones share that handle.
 */
#include "ui/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>

#include "ui/GlyphAtlas.h"

namespace eng {
namespace {

constexpr const char* kRegularFile = "Mplus1-Regular.otf";
constexpr const char* kBoldFile = "Mplus1-Bold.otf";
constexpr const char* kInstallHint = "install the Debian package fonts-mplus";

bool IsFile(const std::string& path) {
    // With the error_code overload a failed lookup counts as "not a file" instead of throwing
    // filesystem_error.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    // Each atlas closes its FreeType face when destroyed, so the atlases must go before the
    // library.
    CloseAll();
    if (library_) FT_Done_FreeType(library_);
}

const std::vector<std::string>& FontLibrary::SearchDirectories() {
    static const std::vector<std::string> dirs{"/usr/share/fonts/opentype/mplus", "/usr/local/share/fonts/opentype/mplus"};
    return dirs;
}

void FontLibrary::SetFiles(FontFiles files) {
    // Atlases are looked up without their file name, so old ones would keep serving the previous
    // font. References handed out by Atlas end here.
    CloseAll();
    files_ = std::move(files);
}

std::string FontLibrary::FileFor(bool bold) const {
    const std::string& chosen = bold ? files_.bold : files_.regular;
    if (!chosen.empty()) {
        if (!IsFile(chosen)) throw FontError("font file not found: " + chosen + " (" + kInstallHint + ")");
        return chosen;
    }
    const char* name = bold ? kBoldFile : kRegularFile;
    std::string looked;
    for (const std::string& dir : SearchDirectories()) {
        const std::string path = dir + "/" + name;
        if (IsFile(path)) return path;
        looked += (looked.empty() ? "" : ", ") + dir;
    }
    throw FontError(std::string("font ") + name + " not found in " + looked + ": " + kInstallHint);
}

bool FontLibrary::Check(std::string& error) const {
    try {
        FileFor(false);
        FileFor(true);
        return true;
    } catch (const FontError& e) {
        error = e.what();
        return false;
    }
}

GlyphAtlas& FontLibrary::Atlas(bool bold, int pixelSize) {
    // Clamping before the search lets requests for 3000 and 2048 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 2048);
    for (const Open& o : open_)
        if (o.bold == bold && o.pixelSize == pixelSize) return *o.atlas;
    const std::string file = FileFor(bold);
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        throw FontError("FreeType could not start");
    }
    // The vector may move its entries as it grows, but the atlas stays put behind its pointer, so
    // returned references survive.
    open_.push_back({bold, pixelSize, std::make_unique<GlyphAtlas>(library_, file, pixelSize)});
    return *open_.back().atlas;
}

void FontLibrary::CloseAll() { open_.clear(); }

}  // namespace eng
