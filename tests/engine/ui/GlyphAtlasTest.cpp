// Text from the glyph atlases against SDL_ttf's blended rendering of the whole string: the same
// box and the same coverage, byte for byte, for a table of texts, sizes and both faces.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"

namespace {

// Besides plain digits, these aim at places where drawing glyph by glyph can part from drawing the
// whole string: close pairs such as AV and To, ligature candidates such as ffi, a lone space, and
// a byte (0xFF) that UTF-8 never contains.
const char* const kTexts[] = {
    "0", "1234567", "9081726354", "SCORE 1200", "x 12", " ", "  two spaces", "AVAWAToYa.,;:'\"!?",
    "fi fl ffi ffl", "jgpqy_|", "見切り成功", "ジャンプ 0 回", "ミュート：オン", "ＳＣＯＲＥ：１２３４",
    "e\xCC\x81 a\xCC\x88", "x\xE2\x80\x8By", "\xF0\x9F\x98\x80 smile", "bad \xFF utf8", "\xE2\x86\x92\xE2\x98\x85\xE2\x99\xAA",
    "(100%) [a-z] {#}", "Wi-Fi <tag>",
};

TEST(GlyphAtlas, RunsAreSdlTtfsBlendedPixelsByteForByte) {
    auto& fonts = eng::FontLibrary::Shared();
    std::string why;
    if (!fonts.Check(why)) GTEST_SKIP() << why;
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true) << TTF_GetError();
    long covered = 0;  // pixels with ink compared, so that a blank rendering cannot pass
    for (bool bold : {false, true}) {
        for (int size : {7, 13, 24, 34, 51, 96}) {
            TTF_Font* ref = TTF_OpenFont(fonts.FileFor(bold).c_str(), size);
            ASSERT_NE(ref, nullptr) << TTF_GetError();
            eng::GlyphAtlas& atlas = fonts.Atlas(bold, size);
            EXPECT_EQ(atlas.Ascent(), TTF_FontAscent(ref));
            EXPECT_EQ(atlas.Descent(), TTF_FontDescent(ref));
            EXPECT_EQ(atlas.LineSkip(), TTF_FontLineSkip(ref));
            // One run serves all texts of a size, so anything Shape left over from the previous
            // text would show as a wrong box or wrong pixels.
            eng::GlyphAtlas::Run run;
            for (const char* text : kTexts) {
                SCOPED_TRACE(std::string(text) + (bold ? " bold " : " regular ") + std::to_string(size));
                atlas.Shape(text, run);
                int w = 0, h = 0;
                ASSERT_EQ(TTF_SizeUTF8(ref, text, &w, &h), 0);
                EXPECT_EQ(run.width, w);
                EXPECT_EQ(run.height, h);
                SDL_Surface* s = TTF_RenderUTF8_Blended(ref, text, SDL_Color{255, 255, 255, 255});
                // SDL_ttf gives no surface for text of zero width. That is accepted only if the
                // atlas also found the run to be zero wide.
                if (!s) {
                    EXPECT_EQ(run.width, 0);
                    continue;
                }
                // The comparison takes coverage from the top byte of each pixel, which is alpha
                // only in this format.
                ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
                // Draw gets no row length, only the pointer: rows are run.width bytes apart,
                // without padding. The surface has its own pitch, hence the different indexing
                // below.
                std::vector<uint8_t> mine(static_cast<size_t>(run.width * run.height), 0);
                atlas.Draw(run, mine.data());
                int differing = 0;
                // Bounded by both boxes, so that a size mismatch, already reported above, does not
                // read past either buffer.
                for (int y = 0; y < s->h && y < run.height; ++y)
                    for (int x = 0; x < s->w && x < run.width; ++x) {
                        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                        const uint8_t m = mine[static_cast<size_t>(y * run.width + x)];
                        differing += (row[x] >> 24) != m;
                        covered += m != 0;
                    }
                EXPECT_EQ(differing, 0);
                SDL_FreeSurface(s);
            }
            TTF_CloseFont(ref);
        }
    }
    EXPECT_GT(covered, 100000);
}

}  // namespace
