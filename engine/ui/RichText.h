#pragma once
// Rich-text markup of labels, parsed into lines of styled runs.
//
// Tags (names in any case; a value may be wrapped in double quotes):
//   <color=#rrggbb> <color=#rrggbbaa>   run colour (replaces the label's colour; its alpha applies)
//   <alpha=#aa>                          opacity multiplier (the innermost one applies)
//   <size=n> <size=n%>                   font size in reference units, or percent of the label's size
//   <b>                                  bold face
//   <line-height=n> <line-height=n%>     distance from a line's top to the next line's top:
//                                        n reference units, or n% of the line's natural distance
//                                        (the font's line skip at the line's largest size); the
//                                        value in effect where a line ends sets the gap below it
//   </color> </size> </alpha> </b> </line-height>   end the innermost tag of that kind
// Each kind nests on its own stack, so kinds need not close in order. A tag that is malformed,
// unknown, or closes nothing is plain text, and so is any '<' that starts no tag. A line feed
// ("\n") breaks the line; carriage returns are dropped. Text is UTF-8 and passes through as it is.
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

namespace eng {

struct RichStyle {
    float size = 32;        // reference units
    bool bold = false;
    bool hasColor = false;  // false: drawn in the label's colour
    Color color;            // used when hasColor
    float alpha = 1;        // from <alpha>
    constexpr bool operator==(const RichStyle&) const = default;
};

struct RichRun {
    std::string text;
    RichStyle style;
};

enum class LineHeightMode : uint8_t { Natural, Units, Percent };

struct LineHeight {
    LineHeightMode mode = LineHeightMode::Natural;
    float value = 0;
    constexpr bool operator==(const LineHeight&) const = default;
};

struct RichLine {
    std::vector<RichRun> runs;  // never empty strings; neighbours differ in style
    LineHeight lineHeight;      // in effect where the line ends
    float endSize = 32;         // font size in effect where the line ends (an empty line's height)
};

struct RichText {
    std::vector<RichLine> lines;  // at least one
    /// The visible characters, lines joined by "\n".
    std::string PlainText() const;
};

struct RichTextDefaults {
    float size = 32;
    bool bold = false;
};

RichText ParseRichText(std::string_view source, const RichTextDefaults& defaults = {});
/// The same, into `out`, reusing the storage it has and what earlier texts left: no allocation
/// once texts of its shapes have been parsed.
void ParseRichText(std::string_view source, const RichTextDefaults& defaults, RichText& out);

}  // namespace eng
