/*
 * Turns text such as "(C4/8 E4+G4)x2 | r/4" into notes with a start, length, pitch and velocity,
 * timed in whole ticks. The text is cut into tokens, repeat groups are unrolled into one flat
 * list, and the tokens are then interpreted in order. Interpreting carries state from one token to
 * the next: the position, the last length given and the notes held open by a tie. Errors go
 * through the ReadContext with the token's place in the source text, which unrolled copies keep.
 */
#include "NoteSequence.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/FieldIO.h"

namespace eng {
namespace {

// The text is a view into the caller's string, which must stay alive until parsing ends.
struct Token {
    std::string_view text;
    size_t at = 0;  // character offset in the sequence, for messages
};

// Limits each list Expand builds, so nested repeats such as 1000 times 1000 notes fail instead of
// filling memory.
constexpr size_t kMaxExpandedTokens = 200000;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<Token> Tokenise(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        if (IsSpace(s[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        if (s[i] == '(' || s[i] == '|') {
            ++i;
        } else if (s[i] == ')') {
            // A ')' takes along what follows it up to a space, bracket or bar, so ")x3" is one
            // token, while "(C4" becomes two.
            ++i;
            while (i < s.size() && !IsSpace(s[i]) && s[i] != '(' && s[i] != ')' && s[i] != '|') ++i;
        } else {
            while (i < s.size() && !IsSpace(s[i]) && s[i] != '(' && s[i] != ')' && s[i] != '|') ++i;
        }
        out.push_back({s.substr(begin, i - begin), begin});
    }
    return out;
}

class Parser {
public:
    Parser(std::string_view text, int64_t barTicks, int transpose, ReadContext& ctx)
        : text_(text), barTicks_(barTicks), transpose_(transpose), ctx_(ctx) {}

    NoteSequence::Result Run() {
        const std::vector<Token> tokens = Tokenise(text_);
        std::vector<Token> flat;
        size_t i = 0;
        Expand(tokens, i, flat, 0);
        if (i < tokens.size()) Fail(tokens[i], "')' without a matching '('");
        // Groups are already unrolled here, so a length set in one round carries into the next: in
        // "(C4 D4/8)x2" at the start, the first C4 is a quarter and the second an eighth.
        for (const Token& t : flat) Interpret(t);
        if (!openTies_.empty()) Fail(lastNote_, "a tie (~) needs a following note of the same pitch");
        result_.lengthTicks = pos_;
        return std::move(result_);
    }

private:
    [[noreturn]] void Fail(const Token& t, const std::string& what) const {
        ctx_.Fail("note sequence, at character " + std::to_string(t.at + 1) + " (\"" + std::string(t.text) + "\"): " + what);
    }

    // Copies tokens into `out`, unrolling ( ... )xN groups; stops at a ')' of an enclosing group.
    void Expand(const std::vector<Token>& in, size_t& i, std::vector<Token>& out, int depth) {
        while (i < in.size()) {
            const Token& t = in[i];
            if (t.text == "(") {
                ++i;
                std::vector<Token> body;
                // The inner call returns with i on the ')' that closes this group, not past it, so
                // the repeat count can be read from that token here. With no such ')' i is at the
                // end.
                Expand(in, i, body, depth + 1);
                if (i >= in.size()) Fail(t, "'(' without a matching ')xN'");
                const Token& close = in[i++];
                int times = 1;
                const std::string_view rest = close.text.substr(1);
                if (!rest.empty()) {
                    if (rest[0] != 'x') Fail(close, "a group ends with ')' or ')xN'");
                    const auto r = std::from_chars(rest.data() + 1, rest.data() + rest.size(), times);
                    if (r.ec != std::errc() || r.ptr != rest.data() + rest.size() || times < 1 || times > 1000)
                        Fail(close, "the repeat count after ')x' is a whole number 1 to 1000");
                }
                for (int k = 0; k < times; ++k) {
                    if (out.size() + body.size() > kMaxExpandedTokens) Fail(t, "repeats expand to too many notes");
                    out.insert(out.end(), body.begin(), body.end());
                }
                continue;
            }
            if (t.text[0] == ')') {
                if (depth == 0) Fail(t, "')' without a matching '('");
                return;
            }
            if (out.size() >= kMaxExpandedTokens) Fail(t, "too many notes");
            out.push_back(t);
            ++i;
        }
    }

    void Interpret(const Token& t) {
        const std::string_view s = t.text;
        if (s == "|") {
            // A bar line takes no time and only checks that the position is a whole number of bars
            // from the start; a barTicks of 0 or less turns the check off.
            if (barTicks_ > 0 && pos_ % barTicks_ != 0)
                Fail(t, "bar line falls inside a bar (the bar so far holds " + Fraction(pos_ % barTicks_) + " of a whole note)");
            return;
        }
        size_t i = 0;
        while (i < s.size() && s[i] != '/' && s[i] != '@' && s[i] != '~') ++i;
        const std::string_view head = s.substr(0, i);
        bool rest = false;
        pitches_.clear();
        if (head == "r" || head == "R") {
            rest = true;
        } else {
            size_t p = 0;
            // The <= lets an empty name through to PitchOf, which rejects it: "C4+" and "/4" thus
            // fail instead of passing with a pitch missing.
            while (p <= head.size()) {
                const size_t plus = head.find('+', p);
                const std::string_view name = head.substr(p, plus == std::string_view::npos ? std::string_view::npos : plus - p);
                const int midi = NoteSequence::PitchOf(name);
                if (midi < 0) {
                    Fail(t, name.empty() ? "expected a pitch such as C4, F#3 or Bb2, or r for a rest"
                                         : "\"" + std::string(name) + "\" is not a pitch (C4, F#3, Bb2...) or r");
                }
                const int shifted = midi + transpose_;
                if (shifted < 0 || shifted > 127) Fail(t, "transposed out of the range C-1 to G9");
                pitches_.push_back(shifted);
                if (plus == std::string_view::npos) break;
                p = plus + 1;
            }
        }
        int64_t length = defaultLength_;
        if (i < s.size() && s[i] == '/') {
            ++i;
            int divisor = 0;
            // Parsing stops at the first non-digit, leaving dots, '@' or '~' for the steps below.
            const auto r = std::from_chars(s.data() + i, s.data() + s.size(), divisor);
            if (r.ec != std::errc() || divisor < 1) Fail(t, "expected a length such as /4 or /8. after '/'");
            i = static_cast<size_t>(r.ptr - s.data());
            // Only divisors that go in evenly are taken, so positions add up exactly and the bar
            // check can compare them for equality.
            if (NoteSequence::kTicksPerWhole % divisor != 0)
                Fail(t, "/" + std::to_string(divisor) + " is not a supported length (use a divisor of 40320: /1 /2 /3 /4 /6 /8 /12 /16 ...)");
            length = NoteSequence::kTicksPerWhole / divisor;
            int64_t part = length;
            // Each dot adds half of the part added before it: "/4." is 1/4 + 1/8 = 3/8, "/4.." is
            // 7/16. An odd part would lose a tick when halved.
            while (i < s.size() && s[i] == '.') {
                if (part % 2 != 0) Fail(t, "too many dots for this length");
                part /= 2;
                length += part;
                ++i;
            }
            // Dotted lengths and those given on rests become the default too; velocity, by
            // contrast, goes back to 1 for each token.
            defaultLength_ = length;
        }
        float velocity = 1;
        if (i < s.size() && s[i] == '@') {
            ++i;
            size_t end = i;
            while (end < s.size() && s[end] != '~') ++end;
            const std::string num(s.substr(i, end - i));
            char* stop = nullptr;
            const double v = num.empty() ? -1 : std::strtod(num.c_str(), &stop);
            // The empty case is tested first because stop is still null then. Writing the range
            // test negated also rejects NaN.
            if (num.empty() || *stop != '\0' || !(v >= 0 && v <= 1)) Fail(t, "velocity after '@' is a number 0 to 1");
            velocity = static_cast<float>(v);
            i = end;
        }
        bool tie = false;
        if (i < s.size() && s[i] == '~') {
            tie = true;
            ++i;
        }
        if (i != s.size()) Fail(t, "unexpected \"" + std::string(s.substr(i)) + "\"");

        if (rest) {
            if (!openTies_.empty()) Fail(t, "a tie (~) cannot lead into a rest");
            if (tie) Fail(t, "a rest cannot be tied");
        } else if (!openTies_.empty()) {
            // The tied notes go on; the pitches must be the same ones.
            bool same = openTies_.size() == pitches_.size();
            // Chords are compared in written order, so "C4+E4~ E4+C4" fails.
            for (size_t k = 0; same && k < pitches_.size(); ++k) same = result_.notes[openTies_[k]].midi == pitches_[k];
            if (!same) Fail(t, "a tied note must repeat the pitches it continues");
            // The held notes grow and no new one starts: "C4/4~ C4/8" gives a single note of 3/8,
            // with the first token's velocity. A further '~' keeps them open.
            for (size_t k : openTies_) result_.notes[k].length += length;
            if (!tie) openTies_.clear();
        } else {
            for (int midi : pitches_) {
                // Indices are stored because adding notes may move the vector's contents.
                if (tie) openTies_.push_back(result_.notes.size());
                result_.notes.push_back({.start = pos_, .length = length, .midi = midi, .velocity = velocity});
            }
        }
        // Kept so that a tie left open at the end can be reported at the token that holds it.
        if (!rest) lastNote_ = t;
        pos_ += length;
    }

    static std::string Fraction(int64_t ticks) {
        // Euclid's algorithm finds the greatest common divisor, so three quarters' worth of ticks
        // reads "3/4".
        int64_t a = ticks, b = NoteSequence::kTicksPerWhole;
        while (b != 0) {
            const int64_t r = a % b;
            a = b;
            b = r;
        }
        return std::to_string(ticks / a) + "/" + std::to_string(NoteSequence::kTicksPerWhole / a);
    }

    std::string_view text_;
    int64_t barTicks_;
    int transpose_;
    ReadContext& ctx_;
    NoteSequence::Result result_;
    int64_t pos_ = 0;
    int64_t defaultLength_ = NoteSequence::kTicksPerWhole / 4;
    std::vector<int> pitches_;
    std::vector<size_t> openTies_;
    Token lastNote_;
};

}  // namespace

NoteSequence::Result NoteSequence::Parse(std::string_view text, int64_t barTicks, int transpose, ReadContext& ctx) {
    return Parser(text, barTicks, transpose, ctx).Run();
}

// Returns the MIDI number, or -1 for what is not a pitch; letters must be upper case and the
// octave is required.
int NoteSequence::PitchOf(std::string_view name) {
    static constexpr int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int semitone = kLetter[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    const auto r = std::from_chars(name.data() + i, name.data() + name.size(), octave);
    if (r.ec != std::errc() || r.ptr != name.data() + name.size() || i == name.size()) return -1;
    if (octave < -1 || octave > 9) return -1;
    // A4 gives 12 * 5 + 9 = 69. Accidentals may cross the octave, so Cb4 is 59, the same as B3,
    // while G#9 would be 128 and is rejected.
    const int midi = 12 * (octave + 1) + semitone;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

// Equal temperament from A4 = 440 Hz: 12 semitones up doubles it, so 81 gives 880. Fractions of a
// semitone work too.
double NoteSequence::HzOf(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

}  // namespace eng
