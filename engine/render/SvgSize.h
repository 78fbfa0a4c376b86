#pragma once
// The size an SVG picture gives itself, read from its root <svg> element: the width and height
// attributes (plain numbers, optionally in px), else the viewBox's width and height.
#include <string_view>

namespace eng {

struct SvgExtent {
    float width = 0;
    float height = 0;
};

/// False when the text has no <svg> root element or it gives no positive size.
bool ReadSvgSize(std::string_view text, SvgExtent& out);

}  // namespace eng
