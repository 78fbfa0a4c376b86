#pragma once
// One face of the label fonts at one pixel size: its line metrics, runs of text shaped into glyph
// positions, and the coverage of every glyph drawn so far, rendered once and kept.
//
// Runs come out as the blended text rendering of SDL_ttf 2.20 draws whole strings, pixel for
// pixel: the same FreeType face setup and load flags, the same HarfBuzz shaping (left to right,
// script unset, kerning from the font's tables), the same box and glyph placement, overlapping
// glyphs combined by the larger coverage bits (a bitwise OR, as it does). Once a run's glyphs are
// in the atlas, shaping and drawing it again, or any other text of the same glyphs, allocates
// nothing: a score counting up costs no heap. Private to the UI module: FontLibrary keeps one per
// face and size. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;
struct hb_buffer_t;

namespace eng {

class GlyphAtlas {
public:
    /// A glyph of a shaped run, at its top-left in the run's own image.
    struct Placed {
        uint32_t slot;  // in the atlas
        int x, y;
    };
    /// A run of text laid out: the size of its image (0 wide: nothing to draw) and its glyphs.
    struct Run {
        int width = 0, height = 0;
        std::vector<Placed> glyphs;
    };

    /// Opens `file` at `pixelSize` pixels to the em. Throws FontError.
    GlyphAtlas(FT_LibraryRec_* library, const std::string& file, int pixelSize);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    int PixelSize() const { return pixelSize_; }
    /// Line metrics in whole pixels: above the baseline, below it (negative), the font's height
    /// and the distance from one line's top to the next.
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return height_; }
    int LineSkip() const { return lineSkip_; }

    /// Shapes `text` (UTF-8, up to a NUL) into `out`, reusing its storage. Throws FontError when
    /// a glyph cannot be loaded.
    void Shape(std::string_view text, Run& out);
    /// Ors the coverage of `run` into `coverage`, run.width × run.height bytes, row by row.
    void Draw(const Run& run, uint8_t* coverage) const;

    /// Glyphs rendered so far.
    size_t GlyphCount() const { return glyphs_.size(); }

private:
    struct Glyph {
        // The box the glyph claims in a run (its metrics, before rendering).
        int boxLeft = 0, boxTop = 0, boxWidth = 0, boxRows = 0;
        // Its coverage image: where it lands from the pen position, its size, its bytes.
        int left = 0, top = 0, width = 0, rows = 0;
        size_t offset = 0;
    };
    uint32_t SlotOf(uint32_t glyphIndex);
    friend struct GlyphAtlasAccess;

    std::string file_;
    FT_FaceRec_* face_ = nullptr;
    hb_font_t* ftFont_ = nullptr;  // HarfBuzz over the FreeType face
    hb_font_t* font_ = nullptr;    // the same, with advances cached here
    hb_buffer_t* buffer_ = nullptr;
    int pixelSize_ = 0;
    int ascent_ = 0, descent_ = 0, height_ = 0, lineSkip_ = 0;
    std::vector<int32_t> slots_;     // by glyph index: its slot in glyphs_, or -1
    std::vector<int32_t> advances_;  // by glyph index: HarfBuzz advance (26.6), or kNoAdvance
    std::vector<Glyph> glyphs_;
    std::vector<uint8_t> pixels_;    // every glyph's coverage, one after another
};

}  // namespace eng
