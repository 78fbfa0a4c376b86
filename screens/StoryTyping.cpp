#include "screens/StoryTyping.h"

#include <algorithm>

namespace kz {

namespace {

size_t CodePointBytes(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts as one unit, as it is drawn
}

}  // namespace

int StoryTyping::Utf16Length(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t len = CodePointBytes(static_cast<unsigned char>(s[i]));
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

void StoryTyping::Begin(std::string_view line) {
    Line.assign(line);
    FinishMojiNum = Utf16Length(Line);
    TypeMojiCt = 0;
    TypeMojiTimeCt = kStep;
    byte_ = 0;
    halfPair_ = false;
    // Sized once per line: the steps of typing allocate nothing.
    const size_t room = Line.size() * 2 + 32;
    SB_b.reserve(room);
    SB_c.reserve(room);
    SB_d.reserve(room * 6);
    Shown.reserve(room * 6);
    SB_b.clear();
    SB_c.clear();
    SB_d.clear();
    Shown.clear();
}

void StoryTyping::StepOnce() {
    if (halfPair_) {  // the second unit of the pair shows the character
        halfPair_ = false;
        byte_ += 4;
        TypeMojiCt += 1;
        return;
    }
    if (Line[byte_] == '<') {
        // A tag shows in one step: up to its '>', or to the end of the line when it never closes.
        const size_t close = Line.find('>', byte_);
        const size_t end = close == std::string::npos ? Line.size() : close + 1;
        TypeMojiCt += Utf16Length(std::string_view(Line).substr(byte_, end - byte_));
        byte_ = end;
        return;
    }
    const size_t len = CodePointBytes(static_cast<unsigned char>(Line[byte_]));
    if (len == 4) {
        halfPair_ = true;
        TypeMojiCt += 1;
        return;
    }
    byte_ = std::min(Line.size(), byte_ + len);
    TypeMojiCt += 1;
}

void StoryTyping::Compose() {
    SB_b.assign(Line, 0, byte_);
    SB_c.assign(Line, byte_, std::string::npos);
    SB_d.clear();
    for (const char c : SB_c) {
        SB_d.push_back(c);
        // A tag in the hidden part must not make what follows it visible.
        if (c == '>') SB_d.append("<alpha=#00>");
    }
    Shown.assign("<alpha=#FF>");
    Shown.append(SB_b);
    if (!SB_c.empty()) {
        Shown.append("<alpha=#00>");
        Shown.append(SB_d);
    }
}

bool StoryTyping::Advance(float dt) {
    if (Done()) return false;
    TypeMojiTimeCt -= dt;
    if (TypeMojiTimeCt > 0) return false;
    StepOnce();
    Compose();
    if (Done()) return true;
    TypeMojiTimeCt += kStep;
    return false;
}

void StoryTyping::Complete() {
    byte_ = Line.size();
    halfPair_ = false;
    TypeMojiCt = FinishMojiNum;
    Compose();
    Shown = Line;  // the whole line as it is written
}

}  // namespace kz
