#include "Synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include <sched.h>
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "NoteSequence.h"
#include "time/Random.h"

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

double SecondsOfFrame(size_t i) { return static_cast<double>(i) / kRate; }

// The first frame whose time is not before `seconds`, so `i < FrameAt(s)` is `t < s` exactly.
size_t FrameAt(double seconds) {
    if (!(seconds > 0)) return 0;
    size_t i = static_cast<size_t>(std::ceil(seconds * kRate));
    while (i > 0 && SecondsOfFrame(i - 1) >= seconds) --i;
    while (SecondsOfFrame(i) < seconds) ++i;
    return i;
}

// The parts of a tone that depend only on the time since a note began, tabulated once for all
// the notes of a voice (or a layer) rather than recomputed per sample. Past the tables (a very
// long note) the same functions are evaluated directly, so the result never depends on them.
class ToneShape {
public:
    static constexpr size_t kMaxTable = size_t{1} << 20;

    ToneShape(const Tone& tone, size_t heldFrames, size_t frames)
        : env_(tone.envelope), vib_(tone.vibrato), attack_(AttackOf(tone.envelope)),
          vibrato_(vib_.rate > 0 && vib_.depth > 0), vibratoFrom_(FrameAt(vib_.delay)) {
        held_.resize(std::min(heldFrames, kMaxTable));
        for (size_t i = 0; i < held_.size(); ++i) held_[i] = HeldAt(i);
        if (vibrato_) {
            factor_.resize(std::min(frames, kMaxTable));
            for (size_t i = 0; i < factor_.size(); ++i) factor_[i] = FactorAt(i);
        }
    }

    bool HasVibrato() const { return vibrato_; }
    double Attack() const { return attack_; }
    double Held(size_t i) const { return i < held_.size() ? held_[i] : HeldAt(i); }
    /// The vibrato's pitch factor; exactly 1 before it sets in.
    double Factor(size_t i) const { return i < factor_.size() ? factor_[i] : FactorAt(i); }

private:
    double HeldAt(size_t i) const { return HeldLevel(env_, attack_, SecondsOfFrame(i)); }
    double FactorAt(size_t i) const {
        if (i < vibratoFrom_) return 1;
        return std::exp2(vib_.depth * std::sin(kTwoPi * vib_.rate * (SecondsOfFrame(i) - vib_.delay)) / 12);
    }

    Envelope env_;
    Vibrato vib_;
    double attack_;
    bool vibrato_;
    size_t vibratoFrom_;
    std::vector<double> held_;
    std::vector<double> factor_;
};

double Gate(const ToneNote& n) { return std::max(0.0, n.gate); }

template <Waveform W>
double Oscillator(double phase, double dt, double duty, float held) {
    if constexpr (W == Waveform::Sine) {
        return std::sin(kTwoPi * phase);
    } else if constexpr (W == Waveform::Square) {
        // phase - duty + 1 lies in (0, 2): taking 1 off is the exact fmod.
        double u = phase - duty + 1;
        if (u >= 1) u -= 1;
        const double s = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(u, dt);
        return s - (2 * duty - 1);  // no offset for uneven duty cycles: no thump at start and end
    } else if constexpr (W == Waveform::Triangle) {
        // A quarter cycle on: each note starts at zero, rising, not at its peak (an edge).
        double u = phase + 0.75;
        if (u >= 1) u -= 1;
        return 4 * std::abs(u - 0.5) - 1;
    } else if constexpr (W == Waveform::Saw) {
        return 2 * phase - 1 - PolyBlep(phase, dt);
    } else {
        return held;
    }
}

// Which part of a buffer a render writes: frames [from, to). A tone is still computed from its
// start, so a window's samples are those of the whole render.
struct Window {
    size_t from = 0;
    size_t to = std::numeric_limits<size_t>::max();
};

// How many of a note's frames reach the window (0: none), the note covering frames
// [start, start + frames) of a buffer of `size`, wrapping round with `wrap`.
size_t FramesToWindow(size_t start, size_t frames, size_t size, bool wrap, Window w) {
    if (w.from == 0 && w.to >= size) return frames;
    const size_t end = start + frames;
    for (size_t k = wrap && end > w.from ? (end - 1 - w.from) / size : 0;; --k) {
        const size_t from = w.from + k * size, to = w.to + k * size;
        if (from < end && to > start) return std::min(end, to) - start;
        if (k == 0) return 0;
    }
}

// Adds one tone to `out` from `startFrame`; with `wrap` what runs past the end continues at
// the start (a looping piece). The draws from `rng` follow the samples, so notes sharing it stay
// in step with each other (only noise uses them).
template <Waveform W, bool kVibrato>
void RenderToneWith(const ToneNote& n, const ToneShape& shape, Random& rng, std::span<float> out, size_t startFrame, bool wrap,
                    Window window) {
    const Envelope& env = n.tone->envelope;
    const double release = ReleaseOf(env);
    const double gate = Gate(n);
    const size_t size = out.size();
    if (size == 0) return;
    const size_t frames = FramesToWindow(startFrame, NoteFrames(gate, env), size, wrap, window);
    if (frames == 0) return;
    const size_t gateFrame = std::min(frames, FrameAt(gate));
    const double gateLevel = HeldLevel(env, shape.Attack(), gate);

    const size_t sweepFrames = static_cast<size_t>(std::max(0.0, n.sweepTime) * kRate);
    const bool sweeping = sweepFrames > 0 && n.startHz != n.endHz;
    const double ratio = sweeping ? std::pow(n.endHz / n.startHz, 1.0 / static_cast<double>(sweepFrames)) : 1;
    const double step = sweeping ? (n.endHz - n.startHz) / static_cast<double>(sweepFrames) : 0;
    const bool exponential = n.sweep == Sweep::Exponential;
    const double duty = n.tone->duty;
    const double gain = n.gain;

    double hz = sweeping ? n.startHz : n.endHz;
    const bool steady = !kVibrato && !sweeping;
    const double steadyDt = hz / kRate;
    double phase = 0;
    float held = rng.Range(-1.0f, 1.0f);
    float* data = out.data();
    size_t at = wrap ? startFrame % size : startFrame;
    for (size_t i = 0; i < frames; ++i) {
        if (sweeping && i == sweepFrames) hz = n.endHz;
        double f = hz;
        if constexpr (kVibrato) f *= shape.Factor(i);
        const double dt = steady ? steadyDt : f / kRate;

        const double s = Oscillator<W>(phase, dt, duty, held);
        phase += dt;
        if (phase >= 1) {
            phase -= phase < 2 ? 1.0 : std::floor(phase);  // the same, without the call
            if constexpr (W == Waveform::Noise) held = rng.Range(-1.0f, 1.0f);
        }
        if (sweeping && i < sweepFrames) {
            if (exponential) hz *= ratio;
            else hz += step;
        }

        double level;
        if (i < gateFrame) {
            level = shape.Held(i);
        } else {
            const double x = 1 - (SecondsOfFrame(i) - gate) / release;
            level = x > 0 ? gateLevel * x * x : 0;
        }
        if (at >= size) {
            if (!wrap) break;
            at = 0;
        }
        if (at >= window.from && at < window.to) data[at] += static_cast<float>(s * level * gain);
        ++at;
    }
}

template <Waveform W>
void RenderToneWave(const ToneNote& n, const ToneShape& shape, Random& rng, std::span<float> out, size_t startFrame, bool wrap,
                    Window window) {
    if (shape.HasVibrato()) RenderToneWith<W, true>(n, shape, rng, out, startFrame, wrap, window);
    else RenderToneWith<W, false>(n, shape, rng, out, startFrame, wrap, window);
}

/// With a window short of the whole buffer, notes outside it draw nothing from `rng`: only for
/// tones that use no noise.
void RenderTone(const ToneNote& n, const ToneShape& shape, Random& rng, std::span<float> out, size_t startFrame, bool wrap,
                Window window = {}) {
    switch (n.tone->wave) {
        case Waveform::Sine: RenderToneWave<Waveform::Sine>(n, shape, rng, out, startFrame, wrap, window); break;
        case Waveform::Square: RenderToneWave<Waveform::Square>(n, shape, rng, out, startFrame, wrap, window); break;
        case Waveform::Triangle: RenderToneWave<Waveform::Triangle>(n, shape, rng, out, startFrame, wrap, window); break;
        case Waveform::Saw: RenderToneWave<Waveform::Saw>(n, shape, rng, out, startFrame, wrap, window); break;
        case Waveform::Noise: RenderToneWave<Waveform::Noise>(n, shape, rng, out, startFrame, wrap, window); break;
    }
}

// How many samples a filter needs to forget where it started: its state then differs by less
// than 1e-35 of a start from silence. Unstable or very slow filters forget nothing in time.
size_t SettleFrames(double a1, double a2) {
    const double disc = a1 * a1 - 4 * a2;
    const double r = disc < 0 ? std::sqrt(a2) : std::max(std::abs(-a1 + std::sqrt(disc)), std::abs(-a1 - std::sqrt(disc))) / 2;
    if (!(r < 0.9999)) return std::numeric_limits<size_t>::max();
    if (r <= 0) return 4;
    return static_cast<size_t>(std::ceil(-80 / std::log(r))) + 4;
}

// RBJ biquad low-pass. A loop is filtered twice round, keeping the second pass, so the filter's
// state at the seam is the one it would have while playing on; the first pass need only cover
// the tail that the filter still remembers at the seam.
void LowPassFilter(const LowPass& lp, float* data, size_t frames, size_t stride, bool loop) {
    if (lp.cutoff <= 0 || frames == 0) return;
    const double w0 = kTwoPi * lp.cutoff / kRate;
    const double alpha = std::sin(w0) / (2 * lp.q);
    const double cw = std::cos(w0);
    const double a0 = 1 + alpha;
    const double b0 = (1 - cw) / 2 / a0, b1 = (1 - cw) / a0, b2 = b0;
    const double a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    auto run = [&](size_t from, bool write) {
        for (size_t i = from; i < frames; ++i) {
            const double x = data[i * stride];
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            if (write) data[i * stride] = static_cast<float>(y);
        }
    };
    if (loop) run(frames - std::min(frames, SettleFrames(a1, a2)), false);
    run(0, true);
}

// Adds frames [from, to) of a mono buffer into the interleaved output with a gain and an
// equal-power pan.
void MixInto(PcmBuffer& out, const float* mono, size_t from, size_t to, double gain, double pan) {
    float* o = out.samples.data();
    if (out.channels == 1) {
        for (size_t i = from; i < to; ++i) o[i] += static_cast<float>(mono[i] * gain);
        return;
    }
    const double angle = (pan + 1) * std::numbers::pi / 4;
    const float l = static_cast<float>(gain * std::cos(angle) * std::numbers::sqrt2);
    const float r = static_cast<float>(gain * std::sin(angle) * std::numbers::sqrt2);
    for (size_t i = from; i < to; ++i) {
        o[2 * i] += mono[i] * l;
        o[2 * i + 1] += mono[i] * r;
    }
}

// The cores this process may run on (a CPU set from taskset or a container counts, not the
// machine's total).
size_t Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls f(0) .. f(count - 1), spread over the machine's cores; the calls must be independent.
// The first exception any of them throws is rethrown here once all are done.
template <class F>
void ForEachInParallel(size_t count, F&& f) {
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::exception_ptr error;
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                f(i);
            } catch (...) {
                const std::scoped_lock guard(lock);
                if (!error) error = std::current_exception();
            }
        }
    };
    {
        const size_t workers = std::min(count, Cores());
        std::vector<std::jthread> helpers;
        for (size_t w = 1; w < workers; ++w) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no more threads to be had: fewer hands do the same work
            }
        }
        work();
    }
    if (error) std::rethrow_exception(error);
}

constexpr size_t kSpanFrames = 4 * Synth::kSampleRate;

// In spans side by side for long clips: the loudest sample is the same found in any order.
void Normalise(PcmBuffer& out, double peak) {
    const size_t n = out.samples.size();
    const size_t spans = (n + kSpanFrames - 1) / kSpanFrames;
    float* data = out.samples.data();
    std::vector<float> loudest(spans, 0.0f);
    auto each = [&](auto&& f) {
        if (spans > 1) ForEachInParallel(spans, f);
        else if (spans == 1) f(0);
    };
    each([&](size_t s) {
        float m = 0;
        for (size_t i = s * kSpanFrames; i < std::min(n, (s + 1) * kSpanFrames); ++i) m = std::max(m, std::abs(data[i]));
        loudest[s] = m;
    });
    const float top = loudest.empty() ? 0 : *std::max_element(loudest.begin(), loudest.end());
    if (top <= 0) return;
    const float k = static_cast<float>(peak / top);
    each([&](size_t s) {
        for (size_t i = s * kSpanFrames; i < std::min(n, (s + 1) * kSpanFrames); ++i) data[i] *= k;
    });
}

// Takes out any offset from zero (uneven noise after its filter, lopsided sums of waves): it wastes
// headroom and thumps on small speakers. A loop loses a constant, which keeps its seam; a clip
// played once loses it under a bell over its length, so it still starts and ends at zero.
void RemoveOffset(PcmBuffer& out) {
    const auto ch = static_cast<size_t>(out.channels);
    const size_t frames = out.Frames();
    if (frames < 3) return;
    std::vector<double> bell(out.loop ? 0 : frames);
    double bellMean = 1;
    if (!out.loop) {
        double sum = 0;
        for (size_t i = 0; i < frames; ++i) sum += bell[i] = 1 - std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(frames - 1));
        bellMean = sum / static_cast<double>(frames);
    }
    for (size_t c = 0; c < ch; ++c) {
        double sum = 0;
        for (size_t i = 0; i < frames; ++i) sum += out.samples[i * ch + c];
        const double offset = sum / static_cast<double>(frames) / bellMean;
        for (size_t i = 0; i < frames; ++i)
            out.samples[i * ch + c] -= static_cast<float>(out.loop ? offset : offset * bell[i]);
    }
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
    // Layers render side by side and are mixed in order, as one after another would be.
    std::vector<std::vector<float>> layers(e.layers.size());
    ForEachInParallel(layers.size(), [&](size_t i) {
        const EffectLayer& l = e.layers[i];
        layers[i].assign(body, 0.0f);
        Random rng(SeedOf(p.seed, i));
        const ToneNote n{.tone = &l.tone, .startHz = l.startHz, .endHz = l.endHz, .sweep = l.sweep,
                         .sweepTime = l.duration, .gate = l.duration - ReleaseOf(l.tone.envelope), .gain = 1};
        const size_t noteFrames = NoteFrames(Gate(n), l.tone.envelope);
        const ToneShape shape(l.tone, std::min(noteFrames, FrameAt(Gate(n))), noteFrames);
        RenderTone(n, shape, rng, layers[i], FramesOf(l.start), false);
    });
    for (size_t i = 0; i < layers.size(); ++i) MixInto(out, layers[i].data(), 0, body, e.layers[i].gain, e.layers[i].pan);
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

ToneShape ShapeOf(const MusicVoice& mv, double tempo) {
    const Instrument& in = mv.instrument;
    size_t heldFrames = 0, noteFrames = 0;
    for (const NoteEvent& note : mv.notes) {
        const double gate = std::max(0.0, GateOf(note, in, tempo));
        const size_t nf = NoteFrames(gate, in.tone.envelope);
        heldFrames = std::max(heldFrames, std::min(nf, FrameAt(gate)));
        noteFrames = std::max(noteFrames, nf);
    }
    return ToneShape(in.tone, heldFrames, noteFrames);
}

// The notes of one voice of a piece, written into `window` of `voice` (the piece's length).
void RenderVoice(const SynthParams& p, size_t v, const ToneShape& shape, std::span<float> voice, Window window) {
    const MusicParams& m = p.music;
    const MusicVoice& mv = m.voices[v];
    const Instrument& in = mv.instrument;
    Random rng(SeedOf(p.seed, 1000 + v));
    double hzOf[128];
    for (int k = 0; k < 128; ++k) hzOf[k] = NoteSequence::HzOf(k);
    for (const NoteEvent& note : mv.notes) {
        const double hz = note.midi >= 0 && note.midi < 128 ? hzOf[note.midi] : NoteSequence::HzOf(note.midi);
        const double written = SecondsOfTicks(note.length, m.tempo);
        const ToneNote n{.tone = &in.tone, .startHz = hz * std::exp2(in.bend / 12), .endHz = hz,
                         .sweep = Sweep::Exponential, .sweepTime = in.bendTime > 0 ? in.bendTime : written,
                         .gate = GateOf(note, in, m.tempo), .gain = note.velocity};
        RenderTone(n, shape, rng, voice, Synth::FrameOfTick(note.start, m.tempo), m.loop, window);
    }
}

// A voice's samples in pages of their own, handed straight back to the system when freed: the
// heap would keep them resident after the render, and a piece's voices are tens of megabytes.
class VoiceBuffer {
public:
    explicit VoiceBuffer(size_t frames) : bytes_(std::max<size_t>(frames, 1) * sizeof(float)) {
        void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<float*>(p);
    }
    ~VoiceBuffer() { ::munmap(data_, bytes_); }
    VoiceBuffer(const VoiceBuffer&) = delete;
    VoiceBuffer& operator=(const VoiceBuffer&) = delete;
    float* Data() const { return data_; }

private:
    size_t bytes_;
    float* data_ = nullptr;
};

// Voice buffers alive at once in a render: the voices go through in groups of as many as fit.
constexpr size_t kVoiceBufferBytes = 24u << 20;

// The work is spread over the machine's cores without changing a sample: each voice renders in
// spans of time side by side (noise, whose draws run on from note to note, as one piece), each
// span adding its notes in their order; each voice is filtered once whole, and the voices are mixed
// in order, span by span. The sums are therefore made in the same order as one note after
// another, voice after voice. Voices go through in groups (a few buffers at a time, not one per
// voice), each group mixed in before the next: the order of the sums stays the same.
void RenderMusic(const SynthParams& p, PcmBuffer& out) {
    const MusicParams& m = p.music;
    const size_t frames = MusicFrames(m);
    out.loop = m.loop;
    out.samples.assign(frames * static_cast<size_t>(out.channels), 0.0f);
    if (Cores() == 1) {
        // One buffer for every voice in turn: fresh pages for each would cost more than the render.
        std::vector<float> voice(frames);
        for (size_t v = 0; v < m.voices.size(); ++v) {
            std::fill(voice.begin(), voice.end(), 0.0f);
            RenderVoice(p, v, ShapeOf(m.voices[v], m.tempo), voice, {});
            LowPassFilter(m.voices[v].instrument.lowpass, voice.data(), frames, 1, m.loop);
            MixInto(out, voice.data(), 0, frames, m.voices[v].gain, m.voices[v].pan);
        }
        return;
    }
    if (m.voices.empty()) return;
    const size_t spans = std::max<size_t>(1, (frames + kSpanFrames - 1) / kSpanFrames);
    const size_t group = std::clamp<size_t>(kVoiceBufferBytes / std::max<size_t>(1, frames * sizeof(float)), 1, m.voices.size());
    struct Job {
        size_t voice;
        Window window;
    };
    // Each job clears its own window, so the pages are first touched side by side rather than
    // one after another; later groups reuse them.
    std::vector<std::unique_ptr<VoiceBuffer>> buffers(group);
    for (auto& b : buffers) b = std::make_unique<VoiceBuffer>(frames);
    std::vector<Job> jobs;
    for (size_t first = 0; first < m.voices.size(); first += group) {
        const size_t end = std::min(m.voices.size(), first + group);
        jobs.clear();
        for (size_t v = first; v < end; ++v)  // noise in one job each, the longest jobs, first
            if (m.voices[v].instrument.tone.wave == Waveform::Noise) jobs.push_back({v, {0, frames}});
        for (size_t v = first; v < end; ++v)
            if (m.voices[v].instrument.tone.wave != Waveform::Noise)
                for (size_t s = 0; s < spans; ++s) jobs.push_back({v, {s * kSpanFrames, std::min(frames, (s + 1) * kSpanFrames)}});
        // The job that finishes a voice filters it, while the other voices are still rendering.
        std::vector<std::atomic<size_t>> unfinished(end - first);
        for (const Job& job : jobs) unfinished[job.voice - first].fetch_add(1, std::memory_order_relaxed);
        std::vector<std::optional<ToneShape>> shapes(end - first);
        ForEachInParallel(shapes.size(), [&](size_t k) { shapes[k].emplace(ShapeOf(m.voices[first + k], m.tempo)); });
        ForEachInParallel(jobs.size(), [&](size_t j) {
            const Job& job = jobs[j];
            const size_t k = job.voice - first;
            float* voice = buffers[k]->Data();
            std::fill(voice + job.window.from, voice + job.window.to, 0.0f);
            RenderVoice(p, job.voice, *shapes[k], {voice, frames}, job.window);
            if (unfinished[k].fetch_sub(1, std::memory_order_acq_rel) == 1)
                LowPassFilter(m.voices[job.voice].instrument.lowpass, voice, frames, 1, m.loop);
        });
        ForEachInParallel(spans, [&](size_t s) {
            const size_t from = s * kSpanFrames, to = std::min(frames, from + kSpanFrames);
            for (size_t v = first; v < end; ++v)
                MixInto(out, buffers[v - first]->Data(), from, to, m.voices[v].gain, m.voices[v].pan);
        });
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
    RemoveOffset(out);
    Normalise(out, p.peak);
#if defined(__GLIBC__)
    // The helper threads' heaps keep the pages a piece's render freed (shape tables, job lists)
    // resident for good: hand them back.
    if (p.kind == SynthParams::Kind::Music) malloc_trim(0);
#endif
    return out;
}

}  // namespace eng
