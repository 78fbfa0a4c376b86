#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/NoteSequence.h"
#include "engine/time/Random.h"

namespace eng {
namespace {

constexpr double kRate = Synth::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

// One sounding tone: how its pitch moves and when its release begins.
struct ToneNote {
    const Tone* tone = nullptr;
    double startHz = 440;
    double endHz = 440;
    Sweep sweep = Sweep::Exponential;
    double sweepTime = 0;  // seconds from start to end frequency
    double gate = 0;       // seconds before the release
    double gain = 1;
};

double AttackOf(const Envelope& e) { return std::max(e.attack, Synth::kMinAttack); }
double ReleaseOf(const Envelope& e) { return std::max(e.release, Synth::kMinRelease); }

size_t NoteFrames(double gate, const Envelope& e) {
    return static_cast<size_t>(std::ceil((gate + ReleaseOf(e)) * kRate));
}

// Attack, decay and sustain while the note is held. Decays fall on a curve, which sounds
// more natural than a straight line.
double HeldLevel(const Envelope& e, double attack, double t) {
    if (t < attack) return t / attack;
    t -= attack;
    if (t < e.decay) {
        const double x = 1 - t / e.decay;
        return e.sustain + (1 - e.sustain) * x * x;
    }
    return e.sustain;
}

// Band-limited step correction, so square and saw waves do not alias into harshness.
double PolyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Adds one tone to `out` from `startFrame`; with `wrap` what runs past the end continues at
// the start (a looping piece).
void RenderTone(const ToneNote& n, Random& rng, std::vector<float>& out, size_t startFrame, bool wrap) {
    const Tone& tone = *n.tone;
    const Envelope& env = tone.envelope;
    const double attack = AttackOf(env);
    const double release = ReleaseOf(env);
    const size_t frames = NoteFrames(std::max(0.0, n.gate), env);
    const double gate = std::max(0.0, n.gate);
    const double gateLevel = HeldLevel(env, attack, gate);
    const size_t size = out.size();
    if (size == 0) return;

    const size_t sweepFrames = static_cast<size_t>(std::max(0.0, n.sweepTime) * kRate);
    const bool sweeping = sweepFrames > 0 && n.startHz != n.endHz;
    const double ratio = sweeping ? std::pow(n.endHz / n.startHz, 1.0 / static_cast<double>(sweepFrames)) : 1;
    const double step = sweeping ? (n.endHz - n.startHz) / static_cast<double>(sweepFrames) : 0;
    const Vibrato& vib = tone.vibrato;
    const bool vibrato = vib.rate > 0 && vib.depth > 0;

    double hz = sweeping ? n.startHz : n.endHz;
    double phase = 0;
    float held = rng.Range(-1.0f, 1.0f);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (sweeping && i == sweepFrames) hz = n.endHz;
        double f = hz;
        if (vibrato && t >= vib.delay) f *= std::exp2(vib.depth * std::sin(kTwoPi * vib.rate * (t - vib.delay)) / 12);
        const double dt = f / kRate;

        double s = 0;
        switch (tone.wave) {
            case Waveform::Sine: s = std::sin(kTwoPi * phase); break;
            case Waveform::Square: {
                const double d = tone.duty;
                s = (phase < d ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase - d + 1, 1.0), dt);
                s -= 2 * d - 1;  // no offset for uneven duty cycles: no thump at start and end
                break;
            }
            case Waveform::Triangle: s = 4 * std::abs(phase - 0.5) - 1; break;
            case Waveform::Saw: s = 2 * phase - 1 - PolyBlep(phase, dt); break;
            case Waveform::Noise: s = held; break;
        }
        phase += dt;
        if (phase >= 1) {
            phase -= std::floor(phase);
            if (tone.wave == Waveform::Noise) held = rng.Range(-1.0f, 1.0f);
        }
        if (sweeping && i < sweepFrames) {
            if (n.sweep == Sweep::Exponential) hz *= ratio;
            else hz += step;
        }

        double level;
        if (t < gate) {
            level = HeldLevel(env, attack, t);
        } else {
            const double x = 1 - (t - gate) / release;
            level = x > 0 ? gateLevel * x * x : 0;
        }
        size_t at = startFrame + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        out[at] += static_cast<float>(s * level * n.gain);
    }
}

// RBJ biquad low-pass. A loop is filtered twice round, keeping the second pass, so the filter's
// state at the seam is the one it would have while playing on.
void LowPassFilter(const LowPass& lp, float* data, size_t frames, size_t stride, bool loop) {
    if (lp.cutoff <= 0 || frames == 0) return;
    const double w0 = kTwoPi * lp.cutoff / kRate;
    const double alpha = std::sin(w0) / (2 * lp.q);
    const double cw = std::cos(w0);
    const double a0 = 1 + alpha;
    const double b0 = (1 - cw) / 2 / a0, b1 = (1 - cw) / a0, b2 = b0;
    const double a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> in(frames);
    for (size_t i = 0; i < frames; ++i) in[i] = data[i * stride];
    for (int pass = loop ? 0 : 1; pass < 2; ++pass) {
        for (size_t i = 0; i < frames; ++i) {
            const double x = in[i];
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            if (pass == 1) data[i * stride] = static_cast<float>(y);
        }
    }
}

// Adds a mono buffer into the interleaved output with a gain and an equal-power pan.
void MixInto(PcmBuffer& out, const std::vector<float>& mono, double gain, double pan) {
    if (out.channels == 1) {
        for (size_t i = 0; i < mono.size(); ++i) out.samples[i] += static_cast<float>(mono[i] * gain);
        return;
    }
    const double angle = (pan + 1) * std::numbers::pi / 4;
    const float l = static_cast<float>(gain * std::cos(angle) * std::numbers::sqrt2);
    const float r = static_cast<float>(gain * std::sin(angle) * std::numbers::sqrt2);
    for (size_t i = 0; i < mono.size(); ++i) {
        out.samples[2 * i] += mono[i] * l;
        out.samples[2 * i + 1] += mono[i] * r;
    }
}

void Normalise(PcmBuffer& out, double peak) {
    float loudest = 0;
    for (float s : out.samples) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0) return;
    const float k = static_cast<float>(peak / loudest);
    for (float& s : out.samples) s *= k;
}

uint64_t SeedOf(uint64_t seed, uint64_t part) { return seed * 0x9E3779B97F4A7C15ull + part * 0xBF58476D1CE4E5B9ull + 1; }

size_t FramesOf(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }

size_t EchoFrames(const Echo& e) { return e.delay > 0 ? FramesOf(e.delay) * static_cast<size_t>(e.repeats) : 0; }

size_t EffectBodyFrames(const EffectParams& e) {
    double end = 0;
    for (const EffectLayer& l : e.layers) end = std::max(end, l.start + l.duration);
    return FramesOf(end);
}

double SecondsOfTicks(int64_t ticks, double tempo) {
    return static_cast<double>(ticks) * 240.0 / (tempo * static_cast<double>(NoteSequence::kTicksPerWhole));
}

double GateOf(const NoteEvent& n, const Instrument& in, double tempo) { return SecondsOfTicks(n.length, tempo) * in.gate; }

size_t MusicFrames(const MusicParams& m) {
    int64_t longest = 0;
    for (const MusicVoice& v : m.voices) longest = std::max(longest, v.lengthTicks);
    size_t frames = Synth::FrameOfTick(longest, m.tempo);
    if (!m.loop) {
        for (const MusicVoice& v : m.voices)
            for (const NoteEvent& n : v.notes)
                frames = std::max(frames, Synth::FrameOfTick(n.start, m.tempo) + NoteFrames(GateOf(n, v.instrument, m.tempo), v.instrument.tone.envelope));
    }
    return frames;
}

size_t LengthFrames(const SynthParams& p) {
    if (p.kind == SynthParams::Kind::Effect) return EffectBodyFrames(p.effect) + EchoFrames(p.effect.echo);
    return MusicFrames(p.music);
}

void RenderEffect(const SynthParams& p, PcmBuffer& out) {
    const EffectParams& e = p.effect;
    const size_t body = EffectBodyFrames(e);
    const size_t frames = body + EchoFrames(e.echo);
    out.samples.assign(frames * static_cast<size_t>(out.channels), 0.0f);
    std::vector<float> layer(body);
    for (size_t i = 0; i < e.layers.size(); ++i) {
        const EffectLayer& l = e.layers[i];
        std::fill(layer.begin(), layer.end(), 0.0f);
        Random rng(SeedOf(p.seed, i));
        const ToneNote n{.tone = &l.tone, .startHz = l.startHz, .endHz = l.endHz, .sweep = l.sweep,
                         .sweepTime = l.duration, .gate = l.duration - ReleaseOf(l.tone.envelope), .gain = 1};
        RenderTone(n, rng, layer, FramesOf(l.start), false);
        MixInto(out, layer, l.gain, l.pan);
    }
    for (int c = 0; c < out.channels; ++c) LowPassFilter(e.lowpass, out.samples.data() + c, frames, static_cast<size_t>(out.channels), false);
    if (e.echo.delay > 0) {
        const std::vector<float> dry(out.samples.begin(), out.samples.begin() + static_cast<std::ptrdiff_t>(body * static_cast<size_t>(out.channels)));
        const size_t d = FramesOf(e.echo.delay) * static_cast<size_t>(out.channels);
        float k = 1;
        for (int r = 1; r <= e.echo.repeats; ++r) {
            k *= static_cast<float>(e.echo.feedback);
            float* dst = out.samples.data() + d * static_cast<size_t>(r);
            for (size_t i = 0; i < dry.size(); ++i) dst[i] += dry[i] * k;
        }
    }
}

void RenderMusic(const SynthParams& p, PcmBuffer& out) {
    const MusicParams& m = p.music;
    const size_t frames = MusicFrames(m);
    out.loop = m.loop;
    out.samples.assign(frames * static_cast<size_t>(out.channels), 0.0f);
    std::vector<float> voice(frames);
    for (size_t v = 0; v < m.voices.size(); ++v) {
        const MusicVoice& mv = m.voices[v];
        const Instrument& in = mv.instrument;
        std::fill(voice.begin(), voice.end(), 0.0f);
        Random rng(SeedOf(p.seed, 1000 + v));
        for (const NoteEvent& note : mv.notes) {
            const double hz = NoteSequence::HzOf(note.midi);
            const double written = SecondsOfTicks(note.length, m.tempo);
            const ToneNote n{.tone = &in.tone, .startHz = hz * std::exp2(in.bend / 12), .endHz = hz,
                             .sweep = Sweep::Exponential, .sweepTime = in.bendTime > 0 ? in.bendTime : written,
                             .gate = GateOf(note, in, m.tempo), .gain = note.velocity};
            RenderTone(n, rng, voice, Synth::FrameOfTick(note.start, m.tempo), m.loop);
        }
        LowPassFilter(in.lowpass, voice.data(), frames, 1, m.loop);
        MixInto(out, voice, mv.gain, mv.pan);
    }
}

}  // namespace

size_t Synth::FrameOfTick(int64_t tick, double tempo) { return FramesOf(SecondsOfTicks(tick, tempo)); }

double Synth::LengthSeconds(const SynthParams& p) { return static_cast<double>(LengthFrames(p)) / kRate; }

PcmBuffer Synth::Render(const SynthParams& p) {
    PcmBuffer out;
    out.sampleRate = kSampleRate;
    bool panned = false;
    for (const EffectLayer& l : p.effect.layers) panned = panned || (p.kind == SynthParams::Kind::Effect && l.pan != 0);
    for (const MusicVoice& v : p.music.voices) panned = panned || (p.kind == SynthParams::Kind::Music && v.pan != 0);
    out.channels = panned ? 2 : 1;
    if (p.kind == SynthParams::Kind::Effect) RenderEffect(p, out);
    else RenderMusic(p, out);
    Normalise(out, p.peak);
    return out;
}

}  // namespace eng
