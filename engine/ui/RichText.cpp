#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace eng {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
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
    if (v.empty() || !(std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '.')) return std::nullopt;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), a.value, std::chars_format::fixed);
    if (ec != std::errc{} || end != v.data() + v.size() || !(a.value >= 0) || a.value > 100000) return std::nullopt;
    return a;
}

class Parser {
public:
    explicit Parser(const RichTextDefaults& d) : defaults_(d) {
        style_.size = d.size;
        style_.bold = d.bold;
        out_.lines.emplace_back();
    }

    RichText Run(std::string_view s) {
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
        return std::move(out_);
    }

private:
    // The tag's inside, without '<' and '>'; false when it is not a valid tag.
    bool Tag(std::string_view body) {
        if (!body.empty() && body[0] == '/') {
            const std::string name = Lower(body.substr(1));
            if (name == "color" || name == "size" || name == "alpha" || name == "b") {
                auto& stack = Stack(name);
                if (stack.empty()) return false;
                const RichStyle before = stack.back();
                stack.pop_back();
                // Only this kind goes back: other kinds opened since stay in effect.
                if (name == "color") {
                    style_.hasColor = before.hasColor;
                    style_.color = before.color;
                } else if (name == "size") {
                    style_.size = before.size;
                } else if (name == "alpha") {
                    style_.alpha = before.alpha;
                } else {
                    style_.bold = before.bold;
                }
                return true;
            }
            if (name == "line-height") {
                if (lineHeights_.empty()) return false;
                lineHeight_ = lineHeights_.back();
                lineHeights_.pop_back();
                return true;
            }
            return false;
        }
        const size_t eq = body.find('=');
        const std::string name = Lower(body.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string_view value = hasValue ? Unquote(body.substr(eq + 1)) : std::string_view{};
        RichStyle next = style_;
        if (name == "b" && !hasValue) {
            next.bold = true;
        } else if (name == "color" && hasValue) {
            const auto c = ParseColor(value);
            if (!c) return false;
            next.hasColor = true;
            next.color = *c;
        } else if (name == "alpha" && hasValue) {
            const auto a = ParseAlpha(value);
            if (!a) return false;
            next.alpha = *a;
        } else if (name == "size" && hasValue) {
            const auto a = ParseAmount(value);
            if (!a || a->value <= 0) return false;
            next.size = a->percent ? defaults_.size * a->value / 100.0f : a->value;
        } else if (name == "line-height" && hasValue) {
            const auto a = ParseAmount(value);
            if (!a) return false;
            lineHeights_.push_back(lineHeight_);
            lineHeight_ = {a->percent ? LineHeightMode::Percent : LineHeightMode::Units, a->value};
            return true;
        } else {
            return false;
        }
        Stack(name).push_back(style_);
        style_ = next;
        return true;
    }

    std::vector<RichStyle>& Stack(const std::string& name) {
        return name == "color" ? colors_ : name == "size" ? sizes_ : name == "alpha" ? alphas_ : bolds_;
    }

    void Text(std::string_view t) {
        if (t.empty()) return;
        auto& runs = out_.lines.back().runs;
        if (!runs.empty() && runs.back().style == style_) runs.back().text += t;
        else runs.push_back({std::string(t), style_});
    }

    void FinishLine() {
        out_.lines.back().lineHeight = lineHeight_;
        out_.lines.back().endSize = style_.size;
    }
    void EndLine() {
        FinishLine();
        out_.lines.emplace_back();
    }

    const RichTextDefaults& defaults_;
    RichText out_;
    RichStyle style_;
    LineHeight lineHeight_;
    // The style before each open tag of a kind; closing takes back only that kind's part.
    std::vector<RichStyle> colors_, sizes_, alphas_, bolds_;
    std::vector<LineHeight> lineHeights_;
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

RichText ParseRichText(std::string_view source, const RichTextDefaults& defaults) {
    return Parser(defaults).Run(source);
}

}  // namespace eng
