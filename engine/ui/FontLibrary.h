#pragma once
// The fonts of labels: the M+ faces (regular and bold, Japanese and Latin) from the Debian package
// fonts-mplus, found by path at run time (fontconfig does not list them as Japanese). Each
// (file, pixel size) is opened once and kept, as a glyph atlas (engine/ui/GlyphAtlas.h) that
// keeps every glyph drawn at that size. Main thread only. FreeType starts on first use.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct FT_LibraryRec_;

namespace eng {

class GlyphAtlas;

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontFiles {
    std::string regular;  // empty: the installed Mplus1-Regular.otf
    std::string bold;     // empty: the installed Mplus1-Bold.otf
};

class FontLibrary {
public:
    static FontLibrary& Shared();
    ~FontLibrary();

    /// Uses these files from now on (tests); empty entries go back to the installed fonts.
    /// Fonts opened so far are closed.
    void SetFiles(FontFiles files);
    /// The file used for a face; FontError (naming fonts-mplus) when it is missing.
    std::string FileFor(bool bold) const;
    /// Checks both faces; false with the reason in `error` when one is missing (startup checks).
    bool Check(std::string& error) const;

    /// Engine use: a face at `pixelSize` (clamped to 1..2048), opened on first use. Throws FontError.
    GlyphAtlas& Atlas(bool bold, int pixelSize);
    size_t OpenCount() const { return open_.size(); }

    /// Where the installed fonts are looked for, in order.
    static const std::vector<std::string>& SearchDirectories();

private:
    FontLibrary() = default;
    void CloseAll();

    struct Open {
        bool bold;
        int pixelSize;
        std::unique_ptr<GlyphAtlas> atlas;
    };
    FontFiles files_;
    FT_LibraryRec_* library_ = nullptr;
    std::vector<Open> open_;
};

}  // namespace eng
