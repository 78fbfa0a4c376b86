#pragma once
// The note-sequence text of a music voice: tokens separated by spaces.
//
//   C4/4      a note: pitch letter A–G, optional # or b, octave -1..9 (A4 = 440 Hz), then its length
//             as a fraction of a whole note: /1 /2 /4 /8 /16 /32 /64, /3 /6 /12 /24 for triplets
//             (any divisor of 40320); a dot adds half again (/4. is three eighths), two dots more
//   C4        without a length: the length of the previous note or rest (a quarter at first)
//   C4+E4+G4/2  a chord: pitches joined by +, one length
//   r/8       a rest
//   C4/8@0.6  velocity 0..1 (default 1)
//   C4/2~ C4/8  a tie: the note goes on through the next token, which repeats its pitches
//   |         a bar line: checked to fall on a bar boundary of the piece's meter
//   ( ... )x3 the tokens inside, three times over; groups nest
#include <cstdint>
#include <string_view>
#include <vector>

#include "SynthParams.h"

namespace eng {

class NoteSequence {
public:
    /// Every supported length is a whole number of these ticks.
    static constexpr int64_t kTicksPerWhole = 40320;

    struct Result {
        std::vector<NoteEvent> notes;
        int64_t lengthTicks = 0;
    };
    /// Parses `text`; a fault fails through `ctx` (at its current JSON path) naming the token.
    /// `barTicks` > 0 checks bar lines; `transpose` shifts every pitch by semitones.
    static Result Parse(std::string_view text, int64_t barTicks, int transpose, ReadContext& ctx);

    /// The MIDI number of a pitch name such as "C4", "F#3" or "Bb2"; -1 when it is not one.
    static int PitchOf(std::string_view name);
    static double HzOf(double midi);
};

}  // namespace eng
