#pragma once
// What the synthesiser renders, read from a clip's JSON (content/<path>.json).
//
// An effect: layers of tones summed, then an optional low-pass and echo.
//   { "kind": "effect", "peak": 0.9, "seed": 1,
//     "layers": [ { "wave": "square", "duty": 0.25,
//                   "frequency": 440 | [start, end] | "C5" | ["C5", "G5"], "sweep": "exponential" | "linear",
//                   "vibrato": { "rate": 6, "depth": 0.3, "delay": 0 },      // depth in semitones
//                   "envelope": { "attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.1 },
//                   "duration": 0.3, "start": 0, "gain": 1, "pan": 0 } ],
//     "lowpass": 4000 | { "cutoff": 4000, "q": 0.707 },
//     "echo": { "delay": 0.12, "feedback": 0.4, "repeats": 3 } }
// A layer lasts `duration` seconds from `start`, its release included. The clip lasts until the
// last layer ends, plus delay × repeats of echo.
//
// Music: voices playing note sequences (NoteSequence.h) on instruments.
//   { "kind": "music", "tempo": 120, "meter": [4, 4], "loop": true, "peak": 0.8,
//     "voices": [ { "instrument": { "wave": "triangle", "envelope": {...}, "vibrato": {...},
//                                   "gate": 0.9, "bend": -12, "bendTime": 0.05, "lowpass": 3000 },
//                   "gain": 0.5, "pan": -0.2, "transpose": 0, "notes": "C4/4 E4/8 G4/8 r/4" } ] }
// Tempo counts quarter notes per minute. A looping piece lasts as long as its longest voice and
// the notes' tails wrap round to its start.
//
// Every clip is scaled so that its loudest sample is `peak` of full scale (0 < peak <= 1).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

struct ReadContext;

enum class Waveform : uint8_t { Sine, Square, Triangle, Saw, Noise };
enum class Sweep : uint8_t { Exponential, Linear };

struct Envelope {
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;  // level 0..1 held after the decay
    double release = 0.05;
};

struct Vibrato {
    double rate = 0;   // Hz; 0 switches it off
    double depth = 0;  // semitones either side
    double delay = 0;  // seconds before it sets in
};

/// The sound of one oscillator, shared by effect layers and instruments.
struct Tone {
    Waveform wave = Waveform::Sine;
    double duty = 0.5;  // square waves: share of the cycle spent high
    Vibrato vibrato;
    Envelope envelope;
};

struct EffectLayer {
    Tone tone;
    double startHz = 440;
    double endHz = 440;  // the frequency sweeps from start to end over the layer's duration
    Sweep sweep = Sweep::Exponential;
    double start = 0;    // seconds from the clip's start
    double duration = 0.25;
    double gain = 1;
    double pan = 0;      // -1 left .. 1 right
};

struct LowPass {
    double cutoff = 0;  // Hz; 0 switches it off
    double q = 0.7071;
};

struct Echo {
    double delay = 0;  // seconds; 0 switches it off
    double feedback = 0.4;
    int repeats = 3;
};

struct EffectParams {
    std::vector<EffectLayer> layers;
    LowPass lowpass;
    Echo echo;
};

struct Instrument {
    Tone tone;
    double gate = 0.9;    // share of each written note that sounds before its release
    double bend = 0;      // semitones the pitch glides by from each note's start
    double bendTime = 0;  // seconds the glide takes; 0: the whole note
    LowPass lowpass;
};

/// One sounding note of a voice, in ticks of NoteSequence::kTicksPerWhole.
struct NoteEvent {
    int64_t start = 0;
    int64_t length = 0;
    int midi = 60;  // 69 is A4 = 440 Hz
    float velocity = 1;
};

struct MusicVoice {
    Instrument instrument;
    double gain = 1;
    double pan = 0;
    std::vector<NoteEvent> notes;
    int64_t lengthTicks = 0;  // where the voice's sequence ends, rests included
};

struct MusicParams {
    double tempo = 120;        // quarter notes per minute
    int meterBeats = 4;        // beats per bar
    int meterUnit = 4;         // note value of a beat
    bool loop = true;
    std::vector<MusicVoice> voices;
};

struct SynthParams {
    enum class Kind : uint8_t { Effect, Music };
    Kind kind = Kind::Effect;
    double peak = 0.9;
    uint64_t seed = 1;  // noise draws from a generator seeded with this
    EffectParams effect;
    MusicParams music;

    /// Reads and checks the parameters; a bad field is a ContentError naming ctx.file and the
    /// JSON path. Pure CPU: safe on the scene-loading thread.
    static SynthParams FromJson(const nlohmann::json& j, ReadContext& ctx);
};

}  // namespace eng
