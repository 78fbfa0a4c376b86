/*
 * Turns a clip's JSON into a checked SynthParams. FromJson reads the keys common to both kinds,
 * then takes one branch, ReadEffect or ReadMusic. Each object on the way gets its own ParamReader,
 * which notes the keys asked for so that Finish can reject the rest. The readers share one
 * ReadContext, whose path is extended by each PathScope for as long as it lives. Fail does not
 * return, and the code after a check relies on that. The length check comes last because it needs
 * the fields filled in.
 */
#include "SynthParams.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <nlohmann/json.hpp>

#include "NoteSequence.h"
#include "Synth.h"
#include "core/FieldIO.h"

namespace eng {
namespace {

using fields::PathScope;

// Reads the keys of one JSON object, each checked for type and range, and rejects the keys it
// was not asked about (a typo is a content error, not a silent default).
class ParamReader {
public:
    // Find on a value that is not an object comes back empty, so without this check a number here
    // would pass as an object with its keys left out.
    ParamReader(const nlohmann::json& j, ReadContext& ctx, const char* what) : j_(j), ctx_(ctx), what_(what) {
        if (!j.is_object()) ctx.Fail(std::string("expected ") + what + " (an object), found " + fields::KindOf(j));
    }

    // Notes the key even when it is absent, since Finish goes by what was asked for. Only the
    // pointer is kept, so a key must outlive the reader, as a string literal does.
    const nlohmann::json* Find(const char* key) {
        seen_.push_back(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }

    // The default skips the range check, so it may lie outside lo to hi: ReadLowPass passes a
    // cutoff of 0 against a minimum of 20.
    double Number(const char* key, double def, double lo, double hi) {
        const nlohmann::json* v = Find(key);
        if (!v) return def;
        PathScope s(ctx_, std::string(".") + key);
        return CheckNumber(*v, lo, hi);
    }

    int Integer(const char* key, int def, int lo, int hi) {
        const nlohmann::json* v = Find(key);
        if (!v) return def;
        PathScope s(ctx_, std::string(".") + key);
        // A value written 3.0 is stored as floating point and is refused here, whole or not.
        if (!v->is_number_integer()) ctx_.Fail(std::string("expected a whole number, found ") + fields::KindOf(*v));
        const int64_t n = v->get<int64_t>();
        // Compared in 64 bits before the cast: 4294967297 narrowed to int first would become 1 and
        // pass as a repeat count.
        if (n < lo || n > hi) ctx_.Fail("expected " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " + std::to_string(n));
        return static_cast<int>(n);
    }

    bool Bool(const char* key, bool def) {
        const nlohmann::json* v = Find(key);
        if (!v) return def;
        PathScope s(ctx_, std::string(".") + key);
        bool out = def;
        fields::Read(*v, out, ctx_);
        return out;
    }

    /// The index of the key's value in `names`.
    template <size_t N>
    int Choice(const char* key, int def, const char* const (&names)[N]) {
        const nlohmann::json* v = Find(key);
        if (!v) return def;
        PathScope s(ctx_, std::string(".") + key);
        std::string list;
        for (size_t i = 0; i < N; ++i) {
            if (v->is_string() && v->get<std::string>() == names[i]) return static_cast<int>(i);
            list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
        }
        // Reached only when no name matched; by then the loop has built the full list for the
        // message.
        ctx_.Fail("expected one of " + list + ", found " + (v->is_string() ? "\"" + v->get<std::string>() + "\"" : fields::KindOf(*v)));
    }

    double CheckNumber(const nlohmann::json& v, double lo, double hi) {
        if (!v.is_number()) ctx_.Fail(std::string("expected a number, found ") + fields::KindOf(v));
        const double d = v.get<double>();
        // Written as a negated test so that NaN, which fails both comparisons, is rejected too.
        if (!(d >= lo && d <= hi)) ctx_.Fail("expected " + Show(lo) + " to " + Show(hi) + ", found " + Show(d));
        return d;
    }

    // Call this after the last lookup: a key asked for later would be reported as unknown.
    void Finish() {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            for (const char* k : seen_) known = known || it.key() == k;
            if (!known) {
                PathScope s(ctx_, "." + it.key());
                ctx_.Fail(std::string("unknown key of ") + what_);
            }
        }
    }

    ReadContext& Ctx() { return ctx_; }

private:
    // Stream output drops trailing zeros: 0.01 stays 0.01, where std::to_string gives 0.010000.
    static std::string Show(double d) {
        std::ostringstream ss;
        ss << d;
        return ss.str();
    }
    // Held by reference, so the JSON must outlive the reader.
    const nlohmann::json& j_;
    ReadContext& ctx_;
    const char* what_;
    std::vector<const char*> seen_;
};

// Half the sample rate, 22050 Hz: the highest frequency that samples at this rate can carry.
constexpr double kMaxHz = Synth::kSampleRate / 2.0;
constexpr double kLongest = Synth::kMaxSeconds;

// Reads a sub-object under `key` with `read(ParamReader&)`, when present.
template <class F>
void Nested(ParamReader& r, const char* key, const char* what, F&& read) {
    // An absent object leaves the target's defaults alone. For a present one the path scope stays
    // open through Finish, so an unknown key is reported inside the sub-object.
    const nlohmann::json* v = r.Find(key);
    if (!v) return;
    PathScope s(r.Ctx(), std::string(".") + key);
    ParamReader sub(*v, r.Ctx(), what);
    read(sub);
    sub.Finish();
}

// Each field is passed as its own default, so the initialisers in SynthParams.h decide what a
// missing key means.
void ReadEnvelope(ParamReader& r, Envelope& e) {
    e.attack = r.Number("attack", e.attack, 0, kLongest);
    e.decay = r.Number("decay", e.decay, 0, kLongest);
    e.sustain = r.Number("sustain", e.sustain, 0, 1);
    e.release = r.Number("release", e.release, 0, kLongest);
}

void ReadVibrato(ParamReader& r, Vibrato& v) {
    v.rate = r.Number("rate", v.rate, 0, 100);
    v.depth = r.Number("depth", v.depth, 0, 24);
    v.delay = r.Number("delay", v.delay, 0, kLongest);
}

void ReadTone(ParamReader& r, Tone& t) {
    // The index found is cast straight to Waveform, so the names must keep the enum's order:
    // "triangle" is index 2, Waveform::Triangle.
    static constexpr const char* kWaves[] = {"sine", "square", "triangle", "saw", "noise"};
    t.wave = static_cast<Waveform>(r.Choice("wave", static_cast<int>(t.wave), kWaves));
    t.duty = r.Number("duty", t.duty, 0.01, 0.99);
    Nested(r, "vibrato", "a vibrato", [&](ParamReader& v) { ReadVibrato(v, t.vibrato); });
    Nested(r, "envelope", "an envelope", [&](ParamReader& e) { ReadEnvelope(e, t.envelope); });
}

void ReadLowPass(ParamReader& r, LowPass& lp) {
    const nlohmann::json* v = r.Find("lowpass");
    if (!v) return;
    PathScope s(r.Ctx(), ".lowpass");
    // A bare number sets the cutoff and keeps the default q. The upper limit is 0.9 × 22050 =
    // 19845 Hz.
    if (v->is_number()) {
        lp.cutoff = r.CheckNumber(*v, 20, kMaxHz * 0.9);
        return;
    }
    ParamReader sub(*v, r.Ctx(), "a low-pass filter (a cutoff in Hz, or { \"cutoff\", \"q\" })");
    // The 0 is only a placeholder until the Find below reports a missing cutoff. A written 0 fails
    // the minimum of 20, so content switches the filter off by leaving out "lowpass".
    lp.cutoff = sub.Number("cutoff", 0, 20, kMaxHz * 0.9);
    lp.q = sub.Number("q", lp.q, 0.1, 10);
    if (!sub.Find("cutoff")) r.Ctx().Fail("a low-pass filter needs a \"cutoff\" in Hz");
    sub.Finish();
}

// A frequency in Hz or a pitch name.
double ReadHz(const nlohmann::json& v, ParamReader& r) {
    if (v.is_string()) {
        const int midi = NoteSequence::PitchOf(v.get<std::string>());
        if (midi < 0) r.Ctx().Fail("\"" + v.get<std::string>() + "\" is not a pitch (C4, F#3, Bb2...)");
        return NoteSequence::HzOf(midi);  // G9, the highest, is below kMaxHz
    }
    return r.CheckNumber(v, 1, kMaxHz);
}

void ReadLayer(ParamReader& r, EffectLayer& l) {
    ReadTone(r, l.tone);
    // Must follow ReadTone, which sets the wave, and precede "frequency", which overrides it.
    if (l.tone.wave == Waveform::Noise) l.startHz = l.endHz = kMaxHz;  // white unless told
    if (const nlohmann::json* f = r.Find("frequency")) {
        PathScope s(r.Ctx(), ".frequency");
        if (f->is_array()) {
            if (f->size() != 2) r.Ctx().Fail("expected a frequency, or [start, end] to sweep");
            {
                // The block closes this scope before the next opens; otherwise the second value's
                // path would end in [0][1].
                PathScope s0(r.Ctx(), "[0]");
                l.startHz = ReadHz((*f)[0], r);
            }
            PathScope s1(r.Ctx(), "[1]");
            l.endHz = ReadHz((*f)[1], r);
        } else {
            l.startHz = l.endHz = ReadHz(*f, r);
        }
    }
    static constexpr const char* kSweeps[] = {"exponential", "linear"};
    l.sweep = static_cast<Sweep>(r.Choice("sweep", static_cast<int>(l.sweep), kSweeps));
    l.start = r.Number("start", l.start, 0, kLongest);
    l.duration = r.Number("duration", l.duration, 0.001, kLongest);
    l.gain = r.Number("gain", l.gain, 0, 10);
    l.pan = r.Number("pan", l.pan, -1, 1);
    // Tests the release with its 0.005 s floor applied, so even a release of 0 needs a longer
    // layer than that. A duration of 0.04 with no release given fails too, because the default is
    // 0.05.
    if (std::max(l.tone.envelope.release, Synth::kMinRelease) >= l.duration) {
        PathScope s(r.Ctx(), ".envelope.release");
        r.Ctx().Fail("the release must be shorter than the layer's duration (" + std::to_string(l.duration) + " s)");
    }
}

void ReadEffect(ParamReader& r, EffectParams& e) {
    const nlohmann::json* layers = r.Find("layers");
    if (!layers) r.Ctx().Fail("an effect needs \"layers\"");
    {
        PathScope s(r.Ctx(), ".layers");
        if (!layers->is_array() || layers->empty())
            r.Ctx().Fail(std::string("expected a non-empty array of layers, found ") + fields::KindOf(*layers));
        for (size_t i = 0; i < layers->size(); ++i) {
            PathScope si(r.Ctx(), "[" + std::to_string(i) + "]");
            ParamReader lr((*layers)[i], r.Ctx(), "a layer");
            // The reference holds for this pass, since the vector next grows at the start of the
            // following one.
            EffectLayer& l = e.layers.emplace_back();
            ReadLayer(lr, l);
            lr.Finish();
        }
    }
    ReadLowPass(r, e.lowpass);
    Nested(r, "echo", "an echo", [&](ParamReader& er) {
        // A delay of 0 means no echo, so the default here is not the struct's: an empty "echo"
        // object gives a 0.15 s delay.
        e.echo.delay = er.Number("delay", 0.15, 0.001, 5);
        e.echo.feedback = er.Number("feedback", e.echo.feedback, 0, 0.95);
        e.echo.repeats = er.Integer("repeats", e.echo.repeats, 1, 32);
    });
}

void ReadInstrument(ParamReader& r, Instrument& in) {
    ReadTone(r, in.tone);
    in.gate = r.Number("gate", in.gate, 0.05, 1);
    in.bend = r.Number("bend", in.bend, -48, 48);
    in.bendTime = r.Number("bendTime", in.bendTime, 0, kLongest);
    ReadLowPass(r, in.lowpass);
}

void ReadMusic(ParamReader& r, MusicParams& m) {
    m.tempo = r.Number("tempo", m.tempo, 20, 400);
    m.loop = r.Bool("loop", m.loop);
    if (const nlohmann::json* meter = r.Find("meter")) {
        PathScope s(r.Ctx(), ".meter");
        // The size test comes before the indexing, and when ok is false the zeros below keep get
        // from running on missing or mistyped elements.
        const bool ok = meter->is_array() && meter->size() == 2 && (*meter)[0].is_number_integer() &&
                        (*meter)[1].is_number_integer();
        const int64_t beats = ok ? (*meter)[0].get<int64_t>() : 0;
        const int64_t unit = ok ? (*meter)[1].get<int64_t>() : 0;
        // A power of two has one bit set, so 8 & 7 is 0 and passes, while 6 & 5 is 4 and is
        // refused.
        if (!ok || beats < 1 || beats > 32 || unit < 1 || unit > 32 || (unit & (unit - 1)) != 0)
            r.Ctx().Fail("expected a meter [beats, note value] such as [4, 4] or [6, 8]");
        m.meterBeats = static_cast<int>(beats);
        m.meterUnit = static_cast<int>(unit);
    }
    // In 6/8 this is an eighth of a whole note times 6, three quarters of a whole. It has to
    // follow the meter, since each voice's parse takes it.
    const int64_t barTicks = NoteSequence::kTicksPerWhole / m.meterUnit * m.meterBeats;
    const nlohmann::json* voices = r.Find("voices");
    if (!voices) r.Ctx().Fail("music needs \"voices\"");
    PathScope s(r.Ctx(), ".voices");
    if (!voices->is_array() || voices->empty())
        r.Ctx().Fail(std::string("expected a non-empty array of voices, found ") + fields::KindOf(*voices));
    for (size_t i = 0; i < voices->size(); ++i) {
        PathScope si(r.Ctx(), "[" + std::to_string(i) + "]");
        ParamReader vr((*voices)[i], r.Ctx(), "a voice");
        MusicVoice& v = m.voices.emplace_back();
        Nested(vr, "instrument", "an instrument", [&](ParamReader& ir) { ReadInstrument(ir, v.instrument); });
        v.gain = vr.Number("gain", v.gain, 0, 10);
        v.pan = vr.Number("pan", v.pan, -1, 1);
        const int transpose = vr.Integer("transpose", 0, -48, 48);
        const nlohmann::json* notes = vr.Find("notes");
        if (!notes) r.Ctx().Fail("a voice needs \"notes\"");
        PathScope sn(r.Ctx(), ".notes");
        if (!notes->is_string()) r.Ctx().Fail(std::string("expected a note sequence (a string), found ") + fields::KindOf(*notes));
        // The transposition goes into the parse and is not kept in the voice.
        NoteSequence::Result seq = NoteSequence::Parse(notes->get_ref<const std::string&>(), barTicks, transpose, r.Ctx());
        v.notes = std::move(seq.notes);
        v.lengthTicks = seq.lengthTicks;
        vr.Finish();
    }
}

}  // namespace

SynthParams SynthParams::FromJson(const nlohmann::json& j, ReadContext& ctx) {
    SynthParams p;
    ParamReader r(j, ctx, "a sound");
    static constexpr const char* kKinds[] = {"effect", "music"};
    // This makes "kind" required, so the default of 0 given to Choice is never used.
    if (!r.Find("kind")) ctx.Fail("a sound needs \"kind\": \"effect\" or \"music\"");
    p.kind = static_cast<Kind>(r.Choice("kind", 0, kKinds));
    p.peak = r.Number("peak", p.peak, 0.01, 1);
    if (const nlohmann::json* seed = r.Find("seed")) {
        PathScope s(ctx, ".seed");
        // Integer would limit the seed to int. Parsed JSON holds non-negative whole numbers as
        // unsigned, but a value built in code may be signed, so both forms are accepted.
        if (!seed->is_number_unsigned() && !(seed->is_number_integer() && seed->get<int64_t>() >= 0))
            ctx.Fail(std::string("expected a whole number 0 or more, found ") + fields::KindOf(*seed));
        p.seed = seed->get<uint64_t>();
    }
    if (p.kind == Kind::Effect) ReadEffect(r, p.effect);
    else ReadMusic(r, p.music);
    // Keys of the other kind were never asked for, so "tempo" on an effect is rejected here.
    r.Finish();
    // The limits on single fields do not bound their sum: a layer with start 600 and duration 600
    // passes both, yet ends at 1200 s.
    if (Synth::LengthSeconds(p) > kLongest)
        ctx.Fail("the sound would last " + std::to_string(Synth::LengthSeconds(p)) + " s; the longest allowed is " +
                 std::to_string(static_cast<int>(kLongest)) + " s");
    if (Synth::LengthSeconds(p) <= 0) ctx.Fail("the sound has no length (only rests?)");
    return p;
}

}  // namespace eng
