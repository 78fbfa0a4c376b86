/*
 * Sets texts and styles on a label, runs frames and checks the textures, draw commands, render
 * counts and allocations that follow. A label has two layers: plain text, tinted by the label's
 * colour when drawn, and text with a colour of its own, which takes only the label's alpha.
 * Rendering text into textures is separate from drawing them, so RenderCount shows which changes
 * cost a new render. The font library is shared by all tests, and the one that points it at
 * missing files has to put the defaults back.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using uitest::Scene;

// Asks the library on each call and keeps no answer, because SetFiles can change it: the last test
// calls this right after switching the files back.
bool FontsInstalled() {
    std::string why;
    return eng::FontLibrary::Shared().Check(why);
}

// A macro and not a function, since GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave only the helper and the test would run on.
#define REQUIRE_FONTS() \
    if (!FontsInstalled()) GTEST_SKIP() << "the M+ fonts (package fonts-mplus) are not installed"

// Pixels are read as RGBA with alpha in the low byte, and count when alpha is above 0x80. The
// colour has to match exactly under the mask: 0xFFFFFF00 with 0xFF000000 counts pure red. With the
// default zeros the colour test is 0 == 0, so any colour counts. No texture counts as no pixels.
int OpaquePixels(const eng::Texture* t, uint32_t rgbMask = 0, uint32_t rgb = 0) {
    if (!t) return 0;
    int n = 0;
    for (int y = 0; y < t->Height(); ++y)
        for (int x = 0; x < t->Width(); ++x) {
            const uint32_t p = t->PixelAt(x, y);
            if ((p & 0xFF) > 0x80 && (p & rgbMask) == rgb) ++n;
        }
    return n;
}

struct LabelScene : Scene {
    LabelScene() {
        canvas = &MakeCanvas("ui");
        label = &Rect("label", canvas->GetNode(), {.size = {600, 200}}).AddComponent<eng::Label>();
    }
    eng::Canvas* canvas;
    eng::Label* label;
};

TEST(Label, JapaneseTextRendersVisiblePixelsInBothLayers) {
    REQUIRE_FONTS();
    LabelScene s;
    s.label->text = "見切り<color=#ff0000>成功</color>";
    s.label->alignment = eng::TextAnchor::MiddleCenter;
    s.Frame();
    const eng::Texture* plain = s.label->PlainTexture();
    const eng::Texture* red = s.label->ColoredTexture();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_GT(OpaquePixels(plain, 0xFFFFFF00, 0xFFFFFF00), 50);   // white glyphs
    EXPECT_GT(OpaquePixels(red, 0xFFFFFF00, 0xFF000000), 50);     // red glyphs
    // About five 32-pixel glyphs wide, one line high.
    EXPECT_GT(plain->Width(), 4 * 32);
    EXPECT_LT(plain->Width(), 6 * 32);
    EXPECT_LT(plain->Height(), 2 * 32);
    // Two commands, the block centred in the rect and tinted by the label's colour.
    s.label->color = {0, 0, 1, 0.5f};
    s.Frame();
    const auto& cmds = s.renderer.LastFrame().Commands();
    ASSERT_EQ(cmds.size(), 2u);
    // The scene's output is 1136 x 640 at scale 1, so the middle of the centred rect is at 568,
    // 320.
    EXPECT_NEAR(cmds[0].dst.x + cmds[0].dst.w / 2, 568, 1);
    EXPECT_NEAR(cmds[0].dst.y + cmds[0].dst.h / 2, 320, 1);
    EXPECT_EQ(cmds[0].color, (eng::Color{0, 0, 1, 0.5f}));
    // With the blue tint the red glyphs would multiply to black, so this layer's tint stays white
    // and carries only the alpha.
    EXPECT_EQ(cmds[1].color, (eng::Color{1, 1, 1, 0.5f}));  // tagged colour kept, alpha applied
}

TEST(Label, RendersOnlyWhenTextStyleOrScaleChange) {
    REQUIRE_FONTS();
    LabelScene s;
    s.label->text = "SCORE <b>1200</b>";
    s.Frame(3);
    EXPECT_EQ(s.label->RenderCount(), 1);
    // Colour and alpha (a blinking tween) are drawn as a tint: no new render.
    s.world->Tweens().Fade(eng::Handle<eng::Label>(s.label), 0.2f, 0.05f, {.loops = -1, .loopType = eng::LoopType::Yoyo});
    s.label->color.r = 0.5f;
    s.Frame(5);
    EXPECT_EQ(s.label->RenderCount(), 1);
    // Assigned to the field, with no setter to announce it: the label has to compare the contents
    // with what it rendered last.
    s.label->text = "SCORE <b>1200</b>";  // the same text again
    s.Frame();
    EXPECT_EQ(s.label->RenderCount(), 1);
    s.label->SetText("SCORE <b>1300</b>");
    s.Frame(2);
    EXPECT_EQ(s.label->RenderCount(), 2);
    s.label->fontSize = 40;
    s.Frame();
    EXPECT_EQ(s.label->RenderCount(), 3);
    // A new canvas scale renders at the new pixel size.
    const eng::Vec2 before = s.label->TextPixelSize();
    // Half of 1136 x 640 in both directions, so the canvas scale goes from 1 to 2 and size 40 is
    // rendered at 80 pixels. The bound of 1.8 below leaves room for rounding of the font's
    // metrics.
    s.canvas->GetComponent<eng::CanvasScaler>()->referenceResolution = {568, 320};
    s.Frame(2);
    EXPECT_EQ(s.label->RenderCount(), 4);
    EXPECT_GT(s.label->TextPixelSize().y, before.y * 1.8f);
    // The preferred size is in canvas units, so it stays about the same while the pixel size
    // doubles.
    EXPECT_NEAR(s.label->PreferredSize().y, before.y, before.y * 0.1f);
}

TEST(Label, LinesStackByLineSpacingAndLineHeight) {
    REQUIRE_FONTS();
    LabelScene s;
    // Refresh(1) renders at scale 1 without running a frame, so the heights are in pixels at the
    // label's own font size. The spacing is set on each call, so a value from an earlier call does
    // not linger.
    auto heightOf = [&](const char* text, float spacing = 1) {
        s.label->text = text;
        s.label->lineSpacing = spacing;
        s.label->Refresh(1);
        return s.label->TextPixelSize().y;
    };
    const float one = heightOf("あ");
    // What a second line adds is the line advance; the height of a single line drops out of the
    // comparisons below.
    const float step = heightOf("あ\nい") - one;
    EXPECT_GT(step, 30);
    EXPECT_NEAR(heightOf("あ\nい", 1.5f) - one, step * 1.5f, 1.5f);
    // A percentage scales the font's own advance, while a bare number, as in the next check,
    // replaces it: 80 means 80 pixels at this scale, whatever the font.
    EXPECT_NEAR(heightOf("<line-height=200%>あ\nい") - one, step * 2, 1.5f);
    EXPECT_NEAR(heightOf("<line-height=80>あ\nい") - one, 80, 0.5f);
    EXPECT_NEAR(heightOf("あ\n\nい") - one, step * 2, 1.5f);  // an empty line keeps its height
    // The earlier calls left a texture behind; an empty text must not go on showing it.
    EXPECT_FLOAT_EQ(heightOf(""), 0);
    EXPECT_EQ(s.label->PlainTexture(), nullptr);
}

// A layer's text block (its texture may have room around it, transparent).
TEST(Label, HeadlessWithoutKeptFramesIsRenderedOnlyWhenItsSizeIsAskedFor) {
    REQUIRE_FONTS();
    LabelScene s;
    s.renderer.KeepFrames(false);
    s.label->text = "SCORE 1200";
    s.Frame(3);
    EXPECT_EQ(s.label->RenderCount(), 0);  // nobody sees it
    EXPECT_EQ(s.label->PlainTexture(), nullptr);
    // Layout still gets its size, the same as a drawn label's.
    const eng::Vec2 size = s.label->PreferredSize();
    EXPECT_EQ(s.label->RenderCount(), 1);
    // The render made for the size question is the one now drawn, so the count stays at 1.
    s.renderer.KeepFrames(true);
    s.Frame();
    EXPECT_EQ(s.label->RenderCount(), 1);
    EXPECT_EQ(s.label->PreferredSize(), size);
    EXPECT_GT(size.x, 100);
}

TEST(Label, TextChangingBackAndForthAllocatesNothingOnceItsGlyphsAreIn) {
    REQUIRE_FONTS();
    LabelScene s;
    s.label->bold = true;
    // Narrow and wide, both layers, two lines, Japanese: every frame a new text.
    const char* const texts[] = {"0", "1,234", "98,765,432", "SCORE <color=#ffcc00>1200</color>", "見切り成功", "12\n<b>34</b>"};
    auto cycle = [&] {
        for (const char* t : texts) {
            s.label->SetText(t);
            s.Frame();
        }
    };
    // One pass is not enough to warm up. Each layer draws into two textures in turn, and only one
    // of the texts has a colour tag, so the second texture of the coloured layer first comes up in
    // the second pass.
    cycle();
    cycle();
    const int renders = s.label->RenderCount();
    // The difference takes in whatever runs in between, the scene's frames as well as SetText, so
    // an allocation anywhere in a frame fails this test.
    const uint64_t before = bench::AllocationCount();
    for (int i = 0; i < 3; ++i) cycle();
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    // 3 passes of 6 texts: each change was really rendered, so the zero above is not due to
    // skipped work.
    EXPECT_EQ(s.label->RenderCount() - renders, 18);
}

// Returns the text block alone, row by row, so that a reused, larger texture compares equal to a
// fresh, smaller one. The flat list does not show the block's width; the caller compares
// TextPixelSize for that. EXPECT is used because ASSERT compiles only in functions returning void.
std::vector<uint32_t> Pixels(const eng::Label& label, const eng::Texture* t) {
    std::vector<uint32_t> p;
    if (!t) return p;
    const eng::Vec2 size = label.TextPixelSize();
    for (int y = 0; y < t->Height(); ++y)
        for (int x = 0; x < t->Width(); ++x) {
            const uint32_t px = t->PixelAt(x, y);
            if (x < size.x && y < size.y) p.push_back(px);
            else EXPECT_EQ(px, 0u) << "outside the block at " << x << ", " << y;
        }
    return p;
}

TEST(Label, ANewTextRedrawsItsTwoTexturesInTurnAsAFreshLabelWouldDrawIt) {
    REQUIRE_FONTS();
    LabelScene s;
    s.label->bold = true;
    s.label->text = "12<color=#ff8000>34</color>";
    s.Frame();
    const eng::Texture* plain = s.label->PlainTexture();
    const eng::Texture* colored = s.label->ColoredTexture();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(colored, nullptr);
    std::set<const eng::Texture*> plains{plain}, coloreds{colored};
    // Wider, narrower, a layer dropped and taken up again, lines drawn over each other, two lines.
    for (const char* text : {"1234567", "1", "888", "<alpha=#80>WA</alpha><color=#ff8000>VA</color>",
                             "<line-height=8>WAWA\nVAVA", "12\n<color=#ff8000>34</color>"}) {
        SCOPED_TRACE(text);
        s.label->SetText(text);
        // This label has never drawn anything else, so pixels left in the reused texture, such as
        // the tail of "1234567" under "1", show up as a difference.
        auto& fresh = s.Rect("fresh", s.canvas->GetNode(), {.size = {600, 200}}).AddComponent<eng::Label>();
        fresh.bold = true;
        fresh.text = text;
        s.Frame();
        EXPECT_EQ(s.label->TextPixelSize(), fresh.TextPixelSize());
        EXPECT_EQ(Pixels(*s.label, s.label->PlainTexture()), Pixels(fresh, fresh.PlainTexture()));
        EXPECT_EQ(Pixels(*s.label, s.label->ColoredTexture()), Pixels(fresh, fresh.ColoredTexture()));
        EXPECT_EQ(s.label->PlainTexture() != nullptr, fresh.PlainTexture() != nullptr);
        EXPECT_EQ(s.label->ColoredTexture() != nullptr, fresh.ColoredTexture() != nullptr);
        // Never the texture drawn into last (the GPU may still be reading it for the last frame).
        auto turn = [](const eng::Texture* now, const eng::Texture*& last, std::set<const eng::Texture*>& seen) {
            // When a text leaves this layer out, last keeps its value, so the layer's next texture
            // is still compared with the one drawn before the gap.
            if (!now) return;
            EXPECT_NE(now, last);
            seen.insert(now);
            last = now;
        };
        turn(s.label->PlainTexture(), plain, plains);
        turn(s.label->ColoredTexture(), colored, coloreds);
        s.world->Destroy(fresh.GetNode());
    }
    // No new textures after the second: the label's own two are drawn into in turn.
    EXPECT_EQ(plains.size(), 2u);
    EXPECT_EQ(coloreds.size(), 2u);
}

TEST(FontLibrary, MissingFontsFailWithTheirPackageName) {
    auto& fonts = eng::FontLibrary::Shared();
    fonts.SetFiles({.regular = "/nonexistent/Regular.otf"});
    std::string why;
    EXPECT_FALSE(fonts.Check(why));
    EXPECT_NE(why.find("/nonexistent/Regular.otf"), std::string::npos) << why;
    EXPECT_NE(why.find("fonts-mplus"), std::string::npos) << why;
    {
        // The scene ends with this block, before the font files are switched back.
        LabelScene s;
        s.label->text = "x";
        EXPECT_THROW(s.Frame(), eng::FontError);
    }
    // Back to the default files. Without this, tests that run later in the same process would find
    // no fonts and skip.
    fonts.SetFiles({});
    if (FontsInstalled()) {
        // Each face and size opens once.
        const size_t before = fonts.OpenCount();
        const eng::GlyphAtlas* a = &fonts.Atlas(false, 23);
        EXPECT_EQ(&fonts.Atlas(false, 23), a);
        EXPECT_NE(&fonts.Atlas(true, 23), a);
        // Grows by two only if neither face was open at size 23 before; the second request for the
        // regular face must not add to it.
        EXPECT_EQ(fonts.OpenCount(), before + 2);
    }
}

}  // namespace
