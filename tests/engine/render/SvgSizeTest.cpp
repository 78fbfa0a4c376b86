/*
 * Feeds literal SVG texts to eng::ReadSvgSize and compares the returned flag, and for texts that
 * must succeed the width and height, with a table.
 */
#include <gtest/gtest.h>

#include "engine/render/SvgSize.h"

namespace {

TEST(SvgSize, ComesFromWidthAndHeightElseTheViewBox) {
    struct Case {
        const char* svg;
        bool ok;
        // Read only when ok is true. The zeros in the failing rows are filler, and nothing is
        // checked about what the extent holds after a failure.
        float w, h;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="64" viewBox="0 0 10 10">)", true, 128, 64},
        {R"(<svg width='12.5px' height = " 7 px ">)", true, 12.5f, 7},
        {R"(<svg width="100%" height="50%" viewBox="-4 -2, 30,20">)", true, 30, 20},  // no plain length: the viewBox
        {R"(<svg width="64" viewBox="0 0 8 4">)", true, 8, 4},                      // width alone is not a size
        {R"(<svg stroke-width="2" width="40" height="30">)", true, 40, 30},          // only the attribute named width
        {R"(<svg data-x='width="1"' width="40" height="30">)", true, 40, 30},        // nor one inside another's value
        {"<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n<!DOCTYPE svg>\n<svg\n width=\"9\" height=\"3\"/>", true, 9, 3},
        {R"(<svg width="0" height="10">)", false, 0, 0},
        {R"(<svg width="inf" height="10">)", false, 0, 0},
        {R"(<svg viewBox="0 0 10">)", false, 0, 0},
        {R"(<svg>)", false, 0, 0},
        {R"(<svgx width="1" height="1">)", false, 0, 0},
        {R"(<html><svg width="1" height="1">)", false, 0, 0},  // the root element is not <svg>
        {R"(<svg width="1" height="1)", false, 0, 0},          // cut off
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        eng::SvgExtent size;
        // ASSERT leaves the test at the first wrong flag, so the rows after it go untried; the
        // trace above names the SVG text that failed. It also keeps the size checks from running
        // on an extent that was not filled.
        ASSERT_EQ(eng::ReadSvgSize(c.svg, size), c.ok);
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(size.width, c.w);
        EXPECT_FLOAT_EQ(size.height, c.h);
    }
}

}  // namespace
