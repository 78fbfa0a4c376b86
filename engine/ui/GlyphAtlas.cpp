/*
 * Opens a font face at one size, shapes strings with HarfBuzz and keeps 8-bit coverage images made
 * from FreeType bitmaps. Shape turns text into glyph indices and positions, and SlotOf renders an
 * index when it is first met and returns its place in the glyph list. Draw reads just those
 * placements and the stored bytes, so a run must come from this same atlas's Shape. HarfBuzz and
 * SlotOf work on one FreeType face with matching hinting flags, which keeps spacing and images in
 * step.
 */
#include "ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

#include "ui/FontLibrary.h"

namespace eng {
namespace {

constexpr int32_t kNoAdvance = INT32_MIN;

// Whole pixels of a 26.6 value, rounded down (also below zero), and up.
int Floor26(long v) { return static_cast<int>((v & -64) / 64); }
// Adding 63 before rounding down leaves exact pixels alone: 64 gives 1, 65 gives 2, and -70 gives
// -1.
int Ceil26(long v) { return Floor26(v + 63); }

// SDL_ttf's choice of character map: full Unicode first, then the basic plane (or symbols).
void ChooseCharmap(FT_Face face) {
    FT_CharMap found = nullptr;
    for (int i = 0; i < face->num_charmaps && !found; ++i) {
        const FT_CharMap m = face->charmaps[i];
        if (m->platform_id == 3 && m->encoding_id == 10) found = m;
    }
    for (int i = 0; i < face->num_charmaps && !found; ++i) {
        const FT_CharMap m = face->charmaps[i];
        if ((m->platform_id == 3 && (m->encoding_id == 1 || m->encoding_id == 0)) ||
            (m->platform_id == 2 && m->encoding_id == 1) || m->platform_id == 0)
            found = m;
    }
    // Without a match the face keeps whatever map FreeType selected on opening.
    if (found) FT_Set_Charmap(face, found);
}

// One row of a rendered glyph as 0..255 coverage, whatever FreeType's pixel mode.
void CoverageRow(const FT_Bitmap& b, const uint8_t* src, uint8_t* dst) {
    const unsigned w = b.width;
    switch (b.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
            // The leftmost pixel is the high bit: x = 10 reads byte 1 with mask 0x20.
            for (unsigned x = 0; x < w; ++x) dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            break;
        case FT_PIXEL_MODE_GRAY2:
            for (unsigned x = 0; x < w; ++x) {
                const int v = (src[x / 4] >> (6 - 2 * (x % 4))) & 3;
                // Spreads 1, 2 and 3 to 84, 169 and 255; zero is handled apart because the formula
                // would give -1.
                dst[x] = v ? static_cast<uint8_t>(256 * v / 3 - 1) : 0;
            }
            break;
        case FT_PIXEL_MODE_GRAY4:
            for (unsigned x = 0; x < w; ++x) {
                const int v = (src[x / 2] >> (4 - 4 * (x % 2))) & 15;
                dst[x] = v ? static_cast<uint8_t>(256 * v / 15 - 1) : 0;
            }
            break;
        case FT_PIXEL_MODE_BGRA:  // a colour glyph: its opacity only, labels tint
            for (unsigned x = 0; x < w; ++x) dst[x] = src[x * 4 + 3];
            break;
        default:
            std::memcpy(dst, src, w);
            break;
    }
}

}  // namespace

// HarfBuzz asks for advances on every shaping; FreeType's answer loads the glyph (which
// allocates for these fonts), so each glyph's advance is asked once and kept.
struct GlyphAtlasAccess {
    static void Advances(hb_font_t*, void* data, unsigned count, const hb_codepoint_t* glyph, unsigned glyphStride,
                         hb_position_t* advance, unsigned advanceStride, void*) {
        auto& atlas = *static_cast<GlyphAtlas*>(data);
        for (unsigned i = 0; i < count; ++i) {
            int32_t v = kNoAdvance;
            if (*glyph < atlas.advances_.size()) {
                int32_t& kept = atlas.advances_[*glyph];
                // Asks the parent font. Asking font_ would come straight back into this callback.
                if (kept == kNoAdvance) kept = hb_font_get_glyph_h_advance(atlas.ftFont_, *glyph);
                v = kept;
            } else {
                v = hb_font_get_glyph_h_advance(atlas.ftFont_, *glyph);
            }
            *advance = v;
            // Strides are in bytes, since HarfBuzz may pass fields that sit inside larger structs,
            // hence the stepping through char pointers.
            glyph = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyph) + glyphStride);
            advance = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advance) + advanceStride);
        }
    }
    static hb_font_funcs_t* Funcs() {
        // One immutable table serves every atlas; which atlas is meant arrives through the data
        // pointer given to hb_font_set_funcs.
        static hb_font_funcs_t* funcs = [] {
            hb_font_funcs_t* f = hb_font_funcs_create();
            hb_font_funcs_set_glyph_h_advances_func(f, &Advances, nullptr, nullptr);
            hb_font_funcs_make_immutable(f);
            return f;
        }();
        return funcs;
    }
};

GlyphAtlas::GlyphAtlas(FT_LibraryRec_* library, const std::string& file, int pixelSize) : file_(file), pixelSize_(pixelSize) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0 || !face)
        throw FontError("cannot open font " + file);
    face_ = face;
    ChooseCharmap(face);
    // The size is in 26.6 points, and a resolution of 0 means 72 dpi, where a point is one pixel:
    // 32 pixels is passed as 2048.
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, pixelSize * 64, 0, 0) != 0) {
        // The destructor does not run when a constructor throws, so the face is closed by hand.
        FT_Done_Face(face);
        throw FontError("cannot size font " + file + " to " + std::to_string(pixelSize) + " pixels");
    }
    const FT_Fixed scale = face->size->metrics.y_scale;
    ascent_ = Ceil26(FT_MulFix(face->ascender, scale));
    descent_ = Ceil26(FT_MulFix(face->descender, scale));
    // Rounded from the unrounded sum, so it can differ from ascent minus descent: 10.0 and -2.5
    // pixels give 10 and -2, but a height of 13.
    height_ = Ceil26(FT_MulFix(face->ascender - face->descender, scale));
    lineSkip_ = Ceil26(FT_MulFix(face->height, scale));

    // Rendering loads hinted glyphs: HarfBuzz must take its advances from the same loads.
    ftFont_ = hb_ft_font_create(face, nullptr);
    hb_ft_font_set_load_flags(ftFont_, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
    // The sub-font passes every callback it does not override to its parent, so replacing the
    // advances leaves the rest of HarfBuzz's FreeType support working.
    font_ = hb_font_create_sub_font(ftFont_);
    hb_font_set_funcs(font_, GlyphAtlasAccess::Funcs(), this, nullptr);
    buffer_ = hb_buffer_create();
    slots_.assign(static_cast<size_t>(std::max<FT_Long>(face->num_glyphs, 0)), -1);
    advances_.assign(slots_.size(), kNoAdvance);
}

GlyphAtlas::~GlyphAtlas() {
    // No destroy callback was given to hb_ft_font_create, so HarfBuzz does not close the face;
    // that happens last, after both fonts using it are gone.
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
    hb_font_destroy(ftFont_);
    if (face_) FT_Done_Face(face_);
}

uint32_t GlyphAtlas::SlotOf(uint32_t index) {
    if (index < slots_.size() && slots_[index] >= 0) return static_cast<uint32_t>(slots_[index]);
    FT_Face face = face_;
    // The box a glyph claims comes from loading it; its image from rendering that load.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0)
        throw FontError("cannot load glyph " + std::to_string(index) + " of " + file_);
    FT_GlyphSlot slot = face->glyph;
    Glyph g;
    g.boxLeft = slot->bitmap_left;
    g.boxTop = slot->bitmap_top;
    g.boxRows = static_cast<int>(slot->bitmap.rows);
    g.boxWidth = static_cast<int>(slot->bitmap.width);
    if (g.boxLeft == 0 && g.boxTop == 0 && g.boxRows == 0 && g.boxWidth == 0) {
        // No preset box (an empty glyph): from the outline's metrics.
        const FT_Glyph_Metrics& m = slot->metrics;
        const int minX = Floor26(m.horiBearingX), maxX = Ceil26(m.horiBearingX + m.width);
        const int maxY = Floor26(m.horiBearingY), minY = maxY - Ceil26(m.height);
        g = {.boxLeft = minX, .boxTop = maxY, .boxWidth = maxX - minX, .boxRows = maxY - minY};
    }
    // Colour faces are loaded a second time after the box is recorded, so the box describes the
    // plain load and the image the coloured one.
    if (FT_HAS_COLOR(face) && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL | FT_LOAD_COLOR) != 0)
        throw FontError("cannot load glyph " + std::to_string(index) + " of " + file_);
    // Glyphs that are already bitmaps need no rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        throw FontError("cannot render glyph " + std::to_string(index) + " of " + file_);
    const FT_Bitmap& b = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(b.width);
    g.rows = g.width > 0 ? static_cast<int>(b.rows) : 0;
    // An offset stays valid when pixels_ grows and moves; a pointer would not.
    g.offset = pixels_.size();
    pixels_.resize(pixels_.size() + static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    // Source rows are pitch bytes apart, which may include padding, while stored rows are packed
    // to the glyph's width.
    for (int y = 0; y < g.rows; ++y)
        CoverageRow(b, b.buffer + static_cast<ptrdiff_t>(y) * b.pitch, pixels_.data() + g.offset + static_cast<size_t>(y * g.width));
    const auto slotIndex = static_cast<uint32_t>(glyphs_.size());
    glyphs_.push_back(g);
    // Recorded last, so a glyph that throws above keeps -1 and is tried again on the next request.
    if (index < slots_.size()) slots_[index] = static_cast<int32_t>(slotIndex);
    return slotIndex;
}

void GlyphAtlas::Shape(std::string_view text, Run& out) {
    // Without a NUL, find returns npos and the minimum keeps the whole text.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // Clearing also resets the direction and script, so both are set for each run.
    hb_buffer_clear_contents(buffer_);
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_shape(font_, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);

    // Pen positions in 26.6 from the baseline of a line whose top is the face's ascent above it;
    // the box grows to hold every glyph's claimed box, and the pen's end.
    out.glyphs.clear();
    long x = 0, y = 0;
    // Starting maxY at the font's height makes even empty or low text a full line tall; empty text
    // comes out 0 wide.
    int minX = 0, maxX = 0, minY = 0, maxY = height_;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index and no longer a character. SlotOf may grow
        // glyphs_, so the reference below is taken after it.
        const uint32_t slot = SlotOf(info[i].codepoint);
        const Glyph& g = glyphs_[slot];
        const long penX = x + pos[i].x_offset;
        // HarfBuzz offsets point up while image rows run down, hence the subtraction.
        const long penY = y + 64L * ascent_ - pos[i].y_offset;
        x += pos[i].x_advance;
        y += pos[i].y_advance;
        const int bx = Floor26(penX) + g.boxLeft, by = Floor26(penY) - g.boxTop;
        minX = std::min(minX, bx);
        maxX = std::max(maxX, bx + g.boxWidth);
        minY = std::min(minY, by);
        maxY = std::max(maxY, by + g.boxRows);
        out.glyphs.push_back({slot, Floor26(penX) + g.left, Floor26(penY) - g.top});
    }
    maxX = std::max(maxX, Floor26(x));
    out.width = maxX - minX;
    out.height = maxY - minY;
    // A glyph reaching left of the pen's start, or above the line, shifts the whole run.
    const int startX = minX < 0 ? -minX : 0, startY = minY < 0 ? -minY : 0;
    // With minX = -3 and maxX = 40 the image is 43 wide and each glyph moves right by 3, so the
    // leftmost box starts at 0.
    for (Placed& p : out.glyphs) {
        p.x += startX;
        p.y += startY;
    }
}

void GlyphAtlas::Draw(const Run& run, uint8_t* coverage) const {
    for (const Placed& p : run.glyphs) {
        const Glyph& g = glyphs_[p.slot];
        // A rendered image can reach past the box its glyph claimed, so it is clipped to the run:
        // at x = 7 in a run 10 wide, a 5-wide glyph draws 3 columns.
        const int x0 = std::max(0, -p.x), x1 = std::min(g.width, run.width - p.x);
        const int y0 = std::max(0, -p.y), y1 = std::min(g.rows, run.height - p.y);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src = pixels_.data() + g.offset + static_cast<size_t>(y * g.width);
            uint8_t* dst = coverage + static_cast<size_t>((p.y + y) * run.width + p.x);
            // Existing bytes are kept and added to, so 128 over 64 gives 192; a clean image needs
            // a zeroed buffer.
            for (int x = x0; x < x1; ++x) dst[x] |= src[x];
        }
    }
}

}  // namespace eng
