/*
 * Turns markup into lines of styled runs in one left-to-right scan. ParseRichText hands the output
 * and two thread-local stores to a Parser, whose Run sends tags to Tag, which changes the current
 * style, and other characters to Text, which adds them to the current line in that style. Line
 * breaks and the end of input go through FinishLine, which trims what earlier content left behind.
 * Since `out` is overwritten in place, old runs stay in a line until then, and runCount_ tells how
 * many are filled.
 */
#include "ui/RichText.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace eng {
namespace {

// Tag names in any case; `lower` is the name in lower case.
bool NameIs(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != lower[i]) return false;
    return true;
}

enum class TagKind { Unknown, Color, Size, Alpha, Bold, LineHeight };

TagKind KindOf(std::string_view name) {
    if (NameIs(name, "color")) return TagKind::Color;
    if (NameIs(name, "size")) return TagKind::Size;
    if (NameIs(name, "alpha")) return TagKind::Alpha;
    if (NameIs(name, "b")) return TagKind::Bold;
    if (NameIs(name, "line-height")) return TagKind::LineHeight;
    return TagKind::Unknown;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> Hex(std::string_view two) {
    int value = 0;
    const auto [end, ec] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
    if (ec != std::errc{} || end != two.data() + two.size()) return std::nullopt;
    return static_cast<float>(value) / 255.0f;
}

// "#rrggbb" or "#rrggbbaa"
std::optional<Color> ParseColor(std::string_view v) {
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return std::nullopt;
    for (char c : v.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // The digits were all checked above, so each Hex call holds a value and can be dereferenced;
    // six digits leave alpha at 1.
    Color c{*Hex(v.substr(1, 2)), *Hex(v.substr(3, 2)), *Hex(v.substr(5, 2)), 1};
    if (v.size() == 9) c.a = *Hex(v.substr(7, 2));
    return c;
}

// "#aa"
std::optional<float> ParseAlpha(std::string_view v) {
    if (v.size() != 3 || v[0] != '#' || !std::isxdigit(static_cast<unsigned char>(v[1])) ||
        !std::isxdigit(static_cast<unsigned char>(v[2])))
        return std::nullopt;
    return Hex(v.substr(1));
}

struct Amount {
    float value;
    bool percent;
};

// "n" or "n%", n a plain non-negative decimal number.
std::optional<Amount> ParseAmount(std::string_view v) {
    Amount a{0, false};
    if (!v.empty() && v.back() == '%') {
        a.percent = true;
        v.remove_suffix(1);
    }
    // Requiring a digit or a dot first keeps out a minus sign and the words "inf" and "nan", which
    // from_chars would accept.
    if (v.empty() || !(std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '.')) return std::nullopt;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), a.value, std::chars_format::fixed);
    // The whole text has to be used up, so "12px" fails, and so does "1e3" because the fixed
    // format stops at the exponent.
    if (ec != std::errc{} || end != v.data() + v.size() || !(a.value >= 0) || a.value > 100000) return std::nullopt;
    return a;
}

// The style before each open tag of a kind; closing takes back only that kind's part. Kept from
// one parse to the next so that parsing allocates nothing once warmed up.
struct TagStacks {
    std::vector<RichStyle> colors, sizes, alphas, bolds;
    std::vector<LineHeight> lineHeights;
    void Clear() {
        colors.clear();
        sizes.clear();
        alphas.clear();
        bolds.clear();
        lineHeights.clear();
    }
};

// Runs and lines a text no longer needs, with their storage, for the next text that needs more:
// a label whose text changes shape back and forth (one run, then three) allocates nothing.
struct Spares {
    static constexpr size_t kMax = 64;
    std::vector<RichRun> runs;
    std::vector<RichLine> lines;
    Spares() {
        runs.reserve(kMax);
        lines.reserve(kMax);
    }
    template <class T>
    static void Shrink(std::vector<T>& v, size_t n, std::vector<T>& spare) {
        while (v.size() > n) {
            // The spare list never passes the kMax reserved for it, so this push does not
            // reallocate; elements beyond that are simply destroyed.
            if (spare.size() < kMax) spare.push_back(std::move(v.back()));
            v.pop_back();
        }
    }
    template <class T>
    static void Grow(std::vector<T>& v, std::vector<T>& spare) {
        if (spare.empty()) {
            v.emplace_back();
        } else {
            // A recycled element comes back with its old content, so it must be overwritten: Text
            // assigns both fields of a run, and FinishLine trims a line's runs and sets its other
            // fields.
            v.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
};

// Fills `out` in place: lines, runs and run strings already there are reused.
class Parser {
public:
    Parser(const RichTextDefaults& d, RichText& out, TagStacks& stacks, Spares& spares)
        : defaults_(d), out_(out), stacks_(stacks), spares_(spares) {
        style_.size = d.size;
        style_.bold = d.bold;
        // The stacks are shared by successive parses, so tags left open by the previous text are
        // dropped here while their capacity is kept.
        stacks_.Clear();
        // FinishLine indexes the current line even for empty input, so a first line has to exist
        // before Run starts.
        if (out_.lines.empty()) Spares::Grow(out_.lines, spares_.lines);
    }

    void Run(std::string_view s) {
        size_t i = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '\n') {
                EndLine();
                ++i;
            } else if (c == '\r') {
                ++i;
            } else if (c == '<') {
                const size_t close = s.find('>', i + 1);
                // A failed tag gives up only its '<', and scanning resumes right after it. In
                // "<<b>x" the body "<b" is refused, the first '<' becomes text, and "<b>" is then
                // read as a tag.
                if (close != std::string_view::npos && Tag(s.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                } else {
                    Text(s.substr(i, 1));
                    ++i;
                }
            } else {
                const size_t next = s.find_first_of("<\n\r", i);
                const size_t end = next == std::string_view::npos ? s.size() : next;
                Text(s.substr(i, end - i));
                i = end;
            }
        }
        FinishLine();
        // Drops lines left from a longer earlier text. Input "a\n" ends with line_ at 1, so two
        // lines stay, the second with no runs.
        Spares::Shrink(out_.lines, line_ + 1, spares_.lines);
    }

private:
    // The tag's inside, without '<' and '>'; false when it is not a valid tag.
    bool Tag(std::string_view body) {
        if (!body.empty() && body[0] == '/') {
            const TagKind kind = KindOf(body.substr(1));
            if (kind == TagKind::LineHeight) {
                auto& stack = stacks_.lineHeights;
                if (stack.empty()) return false;
                lineHeight_ = stack.back();
                stack.pop_back();
                return true;
            }
            if (kind == TagKind::Unknown) return false;
            auto& stack = Stack(kind);
            if (stack.empty()) return false;
            // The stack holds whole styles, but only one part is taken back. In a plain label of
            // size 32, "<size=50><b></size>" pops a style with size 32 and bold off; the size
            // returns to 32 and bold stays on.
            const RichStyle before = stack.back();
            stack.pop_back();
            // Only this kind goes back: other kinds opened since stay in effect.
            if (kind == TagKind::Color) {
                style_.hasColor = before.hasColor;
                style_.color = before.color;
            } else if (kind == TagKind::Size) {
                style_.size = before.size;
            } else if (kind == TagKind::Alpha) {
                style_.alpha = before.alpha;
            } else {
                style_.bold = before.bold;
            }
            return true;
        }
        const size_t eq = body.find('=');
        const TagKind kind = KindOf(body.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view value = hasValue ? Unquote(body.substr(eq + 1)) : std::string_view{};
        // Changes are made on a copy so that a refused tag leaves the style and the stacks as they
        // were.
        RichStyle next = style_;
        if (kind == TagKind::Bold && !hasValue) {
            next.bold = true;
        } else if (kind == TagKind::Color && hasValue) {
            const auto c = ParseColor(value);
            if (!c) return false;
            next.hasColor = true;
            next.color = *c;
        } else if (kind == TagKind::Alpha && hasValue) {
            const auto a = ParseAlpha(value);
            if (!a) return false;
            next.alpha = *a;
        } else if (kind == TagKind::Size && hasValue) {
            const auto a = ParseAmount(value);
            if (!a || a->value <= 0) return false;
            // Percent is taken of the label's size, not of the enclosing tag: at label size 32,
            // "<size=150%>" gives 48 even inside "<size=10>".
            next.size = a->percent ? defaults_.size * a->value / 100.0f : a->value;
        } else if (kind == TagKind::LineHeight && hasValue) {
            const auto a = ParseAmount(value);
            if (!a) return false;
            // Line height lives outside RichStyle, so it has its own stack and does not split
            // runs; the old value is saved before it is replaced.
            stacks_.lineHeights.push_back(lineHeight_);
            lineHeight_ = {a->percent ? LineHeightMode::Percent : LineHeightMode::Units, a->value};
            return true;
        } else {
            return false;
        }
        Stack(kind).push_back(style_);
        style_ = next;
        return true;
    }

    std::vector<RichStyle>& Stack(TagKind kind) {
        // Kinds other than the first three fall through to bolds, so Tag rules out Unknown and
        // LineHeight before calling this.
        return kind == TagKind::Color ? stacks_.colors
               : kind == TagKind::Size ? stacks_.sizes
               : kind == TagKind::Alpha ? stacks_.alphas
                                        : stacks_.bolds;
    }

    void Text(std::string_view t) {
        if (t.empty()) return;
        auto& runs = out_.lines[line_].runs;
        // Equal styles are merged to keep neighbours different: "a\rb" arrives as two pieces and
        // becomes one run "ab". The count test keeps leftover runs from being extended.
        if (runCount_ > 0 && runs[runCount_ - 1].style == style_) {
            runs[runCount_ - 1].text += t;
        } else if (runCount_ < runs.size()) {
            runs[runCount_].text.assign(t.data(), t.size());
            runs[runCount_].style = style_;
            ++runCount_;
        } else {
            Spares::Grow(runs, spares_.runs);
            runs.back().text.assign(t.data(), t.size());
            runs.back().style = style_;
            ++runCount_;
        }
    }

    void FinishLine() {
        RichLine& line = out_.lines[line_];
        Spares::Shrink(line.runs, runCount_, spares_.runs);
        line.lineHeight = lineHeight_;
        line.endSize = style_.size;
    }
    void EndLine() {
        FinishLine();
        ++line_;
        runCount_ = 0;
        // Leftover lines are reused first. Growing may move the vector, so Text fetches its
        // reference to the runs anew on each call.
        if (line_ == out_.lines.size()) Spares::Grow(out_.lines, spares_.lines);
    }

    const RichTextDefaults& defaults_;
    RichText& out_;
    TagStacks& stacks_;
    Spares& spares_;
    size_t line_ = 0;      // the line being filled
    size_t runCount_ = 0;  // runs of that line filled so far
    RichStyle style_;
    LineHeight lineHeight_;
};

}  // namespace

std::string RichText::PlainText() const {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += '\n';
        for (const RichRun& r : lines[i].runs) s += r.text;
    }
    return s;
}

void ParseRichText(std::string_view source, const RichTextDefaults& defaults, RichText& out) {
    static thread_local TagStacks stacks;
    static thread_local Spares spares;
    Parser(defaults, out, stacks, spares).Run(source);
}

RichText ParseRichText(std::string_view source, const RichTextDefaults& defaults) {
    RichText out;
    ParseRichText(source, defaults, out);
    return out;
}

}  // namespace eng
