#pragma once
// A story line typed out: one UTF-16 code unit, or one whole markup tag, every 0.05 s. The label
// shows the revealed part opaque and the rest laid out but transparent, so the text keeps its
// final shape while it types. Shared by the story dialog and the reading dialog; the caller
// decides whether the clock is scaled.
#include <string>
#include <string_view>

namespace kz {

struct StoryTyping {
    static constexpr float kStep = 0.05f;

    std::string Line;        // the line being typed (UTF-8)
    int FinishMojiNum = 0;   // its length in UTF-16 code units
    int TypeMojiCt = 0;      // code units revealed so far
    float TypeMojiTimeCt = 0;
    std::string SB_b, SB_c, SB_d;  // revealed part, hidden part, hidden part with opacity tags
    std::string Shown;             // what the label shows

    /// Starts `line`: nothing revealed, the first step 0.05 s away.
    void Begin(std::string_view line);
    /// Lets `dt` seconds pass; true when the line has just become complete.
    bool Advance(float dt);
    /// Reveals the whole line at once.
    void Complete();
    bool Done() const { return byte_ >= Line.size() && !halfPair_; }

    static int Utf16Length(std::string_view s);

private:
    void StepOnce();
    void Compose();
    size_t byte_ = 0;        // bytes of Line revealed
    bool halfPair_ = false;  // the first unit of a surrogate pair is counted, its character not shown yet
};

}  // namespace kz
