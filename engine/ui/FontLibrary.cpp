#include "ui/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace eng {
namespace {

constexpr const char* kRegularFile = "Mplus1-Regular.otf";
constexpr const char* kBoldFile = "Mplus1-Bold.otf";
constexpr const char* kInstallHint = "install the Debian package fonts-mplus";

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() { CloseAll(); }

const std::vector<std::string>& FontLibrary::SearchDirectories() {
    static const std::vector<std::string> dirs{"/usr/share/fonts/opentype/mplus", "/usr/local/share/fonts/opentype/mplus"};
    return dirs;
}

void FontLibrary::SetFiles(FontFiles files) {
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

void* FontLibrary::Font(bool bold, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 2048);
    for (const Open& o : open_)
        if (o.bold == bold && o.pixelSize == pixelSize) return o.font;
    const std::string file = FileFor(bold);
    if (!TTF_WasInit() && TTF_Init() != 0) throw FontError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) throw FontError("cannot open font " + file + ": " + TTF_GetError());
    open_.push_back({bold, pixelSize, font});
    return font;
}

void FontLibrary::CloseAll() {
    // After a TTF_Quit elsewhere, closing would touch a freed font engine: leave them.
    if (TTF_WasInit())
        for (const Open& o : open_) TTF_CloseFont(static_cast<TTF_Font*>(o.font));
    open_.clear();
}

}  // namespace eng
