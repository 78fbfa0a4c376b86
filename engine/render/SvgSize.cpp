/*
 * Finds the size an SVG picture declares by scanning only as far as the end of its root start tag,
 * without building a document. The root element is located first, then its attributes are walked
 * one by one, and the numbers are parsed last. A width and height that both parse win; otherwise
 * the viewBox supplies the size. Text that breaks the expected shape ends the scan with false.
 */
#include "render/SvgSize.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace eng {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void SkipSpace(std::string_view s, size_t& i) {
    while (i < s.size() && IsSpace(s[i])) ++i;
}

// Where the root element's attributes begin (just past "<svg"), skipping the XML declaration,
// processing instructions, comments and the doctype before it.
std::optional<size_t> RootAttributes(std::string_view s) {
    size_t i = 0;
    for (;;) {
        i = s.find('<', i);
        if (i == std::string_view::npos) return std::nullopt;
        const std::string_view rest = s.substr(i);
        size_t skipTo = std::string_view::npos;
        if (rest.starts_with("<?")) skipTo = s.find("?>", i);
        else if (rest.starts_with("<!--")) skipTo = s.find("-->", i);
        else if (rest.starts_with("<!")) skipTo = s.find('>', i);
        else if (rest.starts_with("<svg") && rest.size() > 4 && (IsSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) return i + 4;
        else return std::nullopt;  // the first element is not <svg>
        if (skipTo == std::string_view::npos) return std::nullopt;
        // Lands inside the terminator just found, which is harmless because none of them contains
        // '<' for the next find to stop at.
        i = skipTo + 1;
    }
}

// One number; the whole of `s` once surrounding spaces are dropped.
std::optional<float> Number(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data() + a, s.data() + b, v);
    // from_chars stops at the first character it cannot use, so the end check turns down "50%" or
    // "10em". Empty text fails through `ec`.
    if (ec != std::errc() || end != s.data() + b) return std::nullopt;
    return v;
}

// A length in user units: "64" or "64px".
std::optional<float> Length(std::string_view s) {
    size_t b = s.size();
    while (b > 0 && IsSpace(s[b - 1])) --b;
    if (b >= 2 && s.substr(b - 2, 2) == "px") b -= 2;
    return Number(s.substr(0, b));
}

// "min-x min-y width height", separated by spaces and/or commas.
bool ViewBoxSize(std::string_view s, SvgExtent& out) {
    float v[4];
    size_t i = 0;
    // A comma is skipped only after the first number, so ",0 0 24 16" fails while "0 0 24,16"
    // gives 24 by 16.
    for (int n = 0; n < 4; ++n) {
        while (i < s.size() && (IsSpace(s[i]) || (n > 0 && s[i] == ','))) ++i;
        size_t j = i;
        while (j < s.size() && !IsSpace(s[j]) && s[j] != ',') ++j;
        const auto num = Number(s.substr(i, j - i));
        if (!num) return false;
        v[n] = *num;
        i = j;
    }
    SkipSpace(s, i);
    // A fifth number or a trailing comma is left over here and rejects the whole list.
    if (i != s.size()) return false;
    out = {v[2], v[3]};
    return true;
}

}  // namespace

bool ReadSvgSize(std::string_view s, SvgExtent& out) {
    const auto start = RootAttributes(s);
    if (!start) return false;
    std::optional<float> width, height;
    std::optional<std::string_view> viewBox;
    size_t i = *start;
    for (;;) {
        SkipSpace(s, i);
        if (i >= s.size()) return false;
        if (s[i] == '>' || s[i] == '/') break;
        const size_t nameStart = i;
        while (i < s.size() && !IsSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        SkipSpace(s, i);
        if (i >= s.size() || s[i] != '=') return false;
        ++i;
        SkipSpace(s, i);
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return false;
        // Searching for the same quote that opened the value lets it hold '>', '/' or the other
        // quote without ending the tag.
        const size_t close = s.find(s[i], i + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view value = s.substr(i + 1, close - i - 1);
        i = close + 1;
        if (name == "width") width = Length(value);
        else if (name == "height") height = Length(value);
        else if (name == "viewBox") viewBox = value;
    }
    SvgExtent size;
    // Both lengths are needed: width="100%" leaves `width` empty, so the viewBox decides even when
    // the height parsed.
    if (width && height) size = {*width, *height};
    else if (!viewBox || !ViewBoxSize(*viewBox, size)) return false;
    // from_chars also accepts "inf" and "nan"; the negated test catches NaN, whose comparisons are
    // false. `out` stays untouched on failure.
    if (!(size.width > 0 && size.height > 0 && std::isfinite(size.width) && std::isfinite(size.height))) return false;
    out = size;
    return true;
}

}  // namespace eng
