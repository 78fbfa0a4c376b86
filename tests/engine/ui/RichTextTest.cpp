/*
 * Checks how eng::ParseRichText turns marked-up text into lines of styled runs. Describe flattens
 * a parsed result into one string, so a table case is just a source and its expected string. The
 * parameterized test parses each source into a fresh value and into a static one shared by the
 * cases, then compares the two. A separate test starts from other default styles and checks
 * PlainText.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/ui/RichText.h"

namespace {

// Expects v in 0..1. Rounding instead of truncating brings a parsed byte back exactly: 128/255
// times 255 may land just under 128 and still prints as 80.
std::string Hex(float v) {
    // Two hex digits and the terminating zero; a value above 1 would be cut to its first two
    // digits.
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", static_cast<int>(std::lround(v * 255)));
    return buf;
}

// "text/b#rrggbbaa s20 a80" per run (only what differs from the defaults), runs joined by '+',
// lines by " | ", a line's line height as {lh=...}.
std::string Describe(const eng::RichText& t) {
    std::string s;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        const eng::RichLine& line = t.lines[i];
        // Separators depend on the line index, not on content, so an empty line still shows as a
        // gap: "two |  | three".
        if (i) s += " | ";
        for (size_t r = 0; r < line.runs.size(); ++r) {
            const eng::RichRun& run = line.runs[r];
            if (r) s += "+";
            s += run.text;
            std::string style;
            if (run.style.bold) style += "b";
            if (run.style.hasColor)
                style += "#" + Hex(run.style.color.r) + Hex(run.style.color.g) + Hex(run.style.color.b) + Hex(run.style.color.a);
            // The 32 must match the default size the parameterized test passes in, or every run
            // would print a size. The cast drops fractions, so 12.5 prints as s12.
            if (run.style.size != 32) style += " s" + std::to_string(static_cast<int>(run.style.size));
            if (run.style.alpha != 1) style += " a" + Hex(run.style.alpha);
            if (!style.empty()) s += "/" + style;
        }
        if (line.lineHeight.mode == eng::LineHeightMode::Units)
            s += "{lh=" + std::to_string(static_cast<int>(line.lineHeight.value)) + "}";
        if (line.lineHeight.mode == eng::LineHeightMode::Percent)
            s += "{lh=" + std::to_string(static_cast<int>(line.lineHeight.value)) + "%}";
    }
    return s;
}

struct Case {
    const char* source;
    const char* expected;
};

class RichTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextCases, ParsesToTheseRuns) {
    const Case& c = GetParam();
    const eng::RichText fresh = eng::ParseRichText(c.source, {.size = 32});
    // Compared as one string, so a failure prints the whole parse next to its source.
    EXPECT_EQ(Describe(fresh), c.expected) << "source: " << c.source;
    // Into a record that held the other cases (labels reuse theirs): the very same lines.
    static eng::RichText reused;
    eng::ParseRichText(c.source, {.size = 32}, reused);
    EXPECT_EQ(Describe(reused), c.expected) << "source: " << c.source;
    // Fatal on a mismatch, because the loop below indexes both results by the fresh one's counts.
    ASSERT_EQ(reused.lines.size(), fresh.lines.size());
    for (size_t i = 0; i < fresh.lines.size(); ++i) {
        // Describe does not print endSize, so it needs its own comparison.
        EXPECT_EQ(reused.lines[i].endSize, fresh.lines[i].endSize) << "line " << i;
        EXPECT_EQ(reused.lines[i].lineHeight, fresh.lines[i].lineHeight) << "line " << i;
        ASSERT_EQ(reused.lines[i].runs.size(), fresh.lines[i].runs.size()) << "line " << i;
        // Compares whole styles, which catches differences Describe rounds away, such as 12.5
        // against 12.
        for (size_t r = 0; r < fresh.lines[i].runs.size(); ++r) EXPECT_EQ(reused.lines[i].runs[r].style, fresh.lines[i].runs[r].style);
    }
}

// Sizes in percent are taken here from the default: 50% of 32 gives s16. A line's height is the
// one in force at its end, so "b</line-height>" prints none.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextCases,
    ::testing::Values(
        Case{"plain text", "plain text"},
        Case{"", ""},
        Case{"<b>bold</b> plain", "bold/b+ plain"},
        Case{"<color=#ff0000>red</color>", "red/#ff0000ff"},
        Case{"<color=#00FF0080>half</color>", "half/#00ff0080"},
        Case{"<COLOR=\"#0000ff\">q</Color><B>B</b>", "q/#0000ffff+B/b"},
        Case{"<alpha=#80>dim</alpha>x", "dim/ a80+x"},
        Case{"<size=20>s</size><size=50%>h</size><size=12.5>f", "s/ s20+h/ s16+f/ s12"},
        // Nesting: each closing tag takes back only its own kind.
        Case{"<color=#ff0000>r<b>rb<size=20>rbs</size>rb</b>r</color>n",
             "r/#ff0000ff+rb/b#ff0000ff+rbs/b#ff0000ff s20+rb/b#ff0000ff+r/#ff0000ff+n"},
        Case{"<color=#ff0000>a<color=#00ff00>b</color>c</color>d", "a/#ff0000ff+b/#00ff00ff+c/#ff0000ff+d"},
        Case{"<b><color=#0000ff>x</b>y</color>z", "x/b#0000ffff+y/#0000ffff+z"},
        Case{"<alpha=#40>a<alpha=#c0>b</alpha>c</alpha>", "a/ a40+b/ ac0+c/ a40"},
        // Malformed, unknown or unmatched tags are text.
        Case{"<foo>x</foo>", "<foo>x</foo>"},
        Case{"<color=red>x", "<color=red>x"},
        Case{"<color=#12345>x<color=#1234567>", "<color=#12345>x<color=#1234567>"},
        Case{"<size=abc>x<size=-3>y<size=0>", "<size=abc>x<size=-3>y<size=0>"},
        Case{"</b>x</color>", "</b>x</color>"},
        Case{"<b=1>x<alpha=80>", "<b=1>x<alpha=80>"},
        Case{"a < b > c <", "a < b > c <"},
        Case{"1<2 and <b", "1<2 and <b"},
        Case{"<<b>x</b>>", "<+x/b+>"},
        // Line feeds; unclosed tags carry on across lines.
        Case{"one\ntwo\r\n\nthree", "one | two |  | three"},
        Case{"<b>x\ny", "x/b | y/b"},
        Case{"a<line-height=150%>\nb</line-height>\nc", "a{lh=150%} | b | c"},
        Case{"<line-height=40>a\nb", "a{lh=40} | b{lh=40}"},
        Case{"<line-height=x>a", "<line-height=x>a"},
        // Japanese passes through, tags around it work.
        Case{"<color=#ffcc00>見切り</color>成功！\n<b>ボス</b>", "見切り/#ffcc00ff+成功！ | ボス/b"}));

TEST(RichText, PlainTextDropsTagsAndKeepsLines) {
    // The unknown tag <x> is kept as text, so it must reappear in PlainText.
    const auto t = eng::ParseRichText("<b>一</b>\n<color=#ff0000>二</color><x>", {.size = 20, .bold = true});
    EXPECT_EQ(t.PlainText(), "一\n二<x>");
    ASSERT_EQ(t.lines.size(), 2u);
    // The label's defaults are the outermost style; </b> cannot take away a default bold.
    EXPECT_TRUE(t.lines[1].runs[0].style.bold);
    EXPECT_FLOAT_EQ(t.lines[1].runs[0].style.size, 20);
    // With no size tag in the source, the line's end size is the default passed in.
    EXPECT_FLOAT_EQ(t.lines[1].endSize, 20);
}

}  // namespace
