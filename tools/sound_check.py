#!/usr/bin/env python3
"""Measures the game's sounds as the device plays them, and with --check fails on a fault.

Every clip of content/audio/game is rendered to WAV by render_sounds (built with the tests), or
read from an existing folder of WAVs (--wav-dir), and measured:

  peak      the loudest sample (full scale 1.0)
  dc        the largest mean of a channel
  lufs      loudness of the loudest 400 ms (ITU-R BS.1770 K-weighting; a clip shorter than that
            counts as padded with silence to 400 ms)
  hp250     the same through a 250 Hz high-pass: what a small speaker leaves of it
  sub60     share of the energy below 60 Hz
  first     the first sample (a clip starting mid-waveform is faded in by the game)
  profile   for music, how far apart two pieces' third-octave band energies lie (RMS, in dB,
            each piece about its own mean level)
  clicks    samples whose second difference stands far above that of the samples round them,
            and, for a clip played once, a start or end away from zero
  seam      for a loop: the step from its last sample back to its first, against the steps
            inside (a seam no larger than the music's own steps is heard as nothing)

--check exits 1 on clipping, a DC offset above 0.001, a click, a loop seam step, or a gameplay
effect outside its loudness band (GAMEPLAY, +- BAND).

  sound_check.py --render build/render_sounds [--content content] [--check]
  sound_check.py --wav-dir DIR [--check]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np
from scipy import ndimage, signal

# Loudness bands of the effects heard while playing (LUFS, +- BAND): what she does and picks up,
# and below them her strikes, which come many times a second in a fight. The others are menus
# (the click, the level bought, the reward chime) and the boss warning, which loops under the
# boss music.
BAND = 1.5
GAMEPLAY = {"se_jump": -14.0, "se_coin": -14.0, "se_die": -14.0, "se_bom": -14.0, "se_heal": -14.0,
            "se_item_get": -14.0, "se_atk": -17.0, "se_atk_mikiri": -17.0}
MAX_DC = 0.001
CLIP_LEVEL = 32766 / 32768  # a 16-bit sample at the rails
EDGE_LEVEL = 1e-3           # a clip played once starts and ends within this of zero
CLICK_RATIO = 4.0           # a click's second difference, over the largest of its neighbours'
CLICK_FLOOR = 0.01          # and at least this large
CLICK_WINDOW = 1025         # neighbours on either side (23 ms: a period of 43 Hz)
WINDOW_S = 0.4


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: not 16-bit")
        rate, channels = w.getframerate(), w.getnchannels()
        raw = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return raw.reshape(-1, channels).astype(np.float64) / 32768.0, rate


def k_weighting(rate):
    """The two BS.1770 stages (high shelf, then high-pass) for any sample rate."""
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    highpass = ([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf, highpass


def loudest_lufs(x, rate, loop):
    shelf, hp = k_weighting(rate)
    window = int(WINDOW_S * rate)
    if loop:  # a loop runs on into itself: the filters start settled and windows wrap
        x = np.concatenate([x[-rate:], x, x[:window]]) if len(x) > rate else np.tile(x, (3, 1))
    else:
        x = np.concatenate([x, np.zeros((window, x.shape[1]))])
    y = signal.lfilter(*hp, signal.lfilter(*shelf, x, axis=0), axis=0)
    if loop and len(x) > 2 * rate:
        y = y[rate:]
    power = np.cumsum(np.concatenate([np.zeros((1, y.shape[1])), y * y]), axis=0)
    hop = max(1, rate // 10)
    starts = np.arange(0, max(1, len(y) - window + 1), hop)
    ms = (power[starts + window] - power[starts]) / window  # per channel
    total = ms.sum(axis=1).max()  # both channels weigh 1
    return -0.691 + 10 * np.log10(max(total, 1e-12))


def clicks(x, loop):
    """Where a sample jumps far above every jump round it (frame indices), both channels. A
    waveform's own edges (a square's, a saw's) repeat within CLICK_WINDOW and so pass."""
    found = set()
    size = CLICK_WINDOW - 2
    half = (size - 1) // 2
    for c in range(x.shape[1]):
        s = x[:, c]
        if loop:  # across the seam too
            s = np.concatenate([s[-CLICK_WINDOW * 2:], s, s[:CLICK_WINDOW * 2]])
        d2 = np.abs(np.diff(s, 2))
        n = len(d2)
        centred = ndimage.maximum_filter1d(d2, size=size, mode="constant", cval=0.0)
        padded = np.concatenate([np.zeros(size + 4), centred, np.zeros(size + 4)])
        i = np.arange(n) + size + 4
        # Leaving out the jump itself. Two clicks closer than CLICK_WINDOW hide each other.
        near = np.maximum(padded[i - 3 - half], padded[i + 3 + half])
        hit = np.nonzero((d2 > CLICK_FLOOR) & (d2 > CLICK_RATIO * near))[0] + 1
        if loop:
            hit = (hit - CLICK_WINDOW * 2) % len(x)
        found.update(int(h) for h in hit)
    merged = []  # a step shows in two second differences side by side: one click
    for h in sorted(found):
        if not merged or h - merged[-1] > 3:
            merged.append(h)
    return merged


def seam_step(x):
    """The loop's step back to its start, and the largest step inside it."""
    seam = np.abs(x[0] - x[-1]).max()
    inside = np.abs(np.diff(x, axis=0)).max()
    around = max(np.abs(np.diff(x[-5:], axis=0)).max(), np.abs(np.diff(x[:5], axis=0)).max())
    return seam, inside, around


def measure(name, x, rate, loop):
    hp = signal.butter(4, 250, "highpass", fs=rate, output="sos")
    spectrum = np.abs(np.fft.rfft(x.mean(axis=1))) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / rate)
    m = {
        "name": name,
        "loop": loop,
        "seconds": len(x) / rate,
        "peak": float(np.abs(x).max()),
        "dc": float(np.abs(x.mean(axis=0)).max()),
        "lufs": loudest_lufs(x, rate, loop),
        "hp250": loudest_lufs(signal.sosfilt(hp, x, axis=0), rate, loop),
        "sub60": float(spectrum[freqs < 60].sum() / max(spectrum.sum(), 1e-20)),
        "first": float(np.abs(x[0]).max()),
        "clicks": clicks(x, loop),
        "profile": band_profile(x, rate) if name.startswith("bgm_") else None,
    }
    if not loop:
        m["edges"] = [e for e, at in (("start", 0), ("end", -1)) if np.abs(x[at]).max() > EDGE_LEVEL]
    else:
        m["seam"] = seam_step(x)
    return m


def band_profile(x, rate):
    """Energy in third-octave bands from 50 Hz to 12.5 kHz, in dB about their mean: the piece's
    tone colour, whatever its level."""
    freqs, psd = signal.welch(x.mean(axis=1), fs=rate, nperseg=8192)
    centres = 1000 * 2.0 ** (np.arange(-13, 12) / 3)
    bands = [psd[(freqs >= c * 2 ** (-1 / 6)) & (freqs < c * 2 ** (1 / 6))].sum() for c in centres]
    db = 10 * np.log10(np.maximum(bands, 1e-20))
    return db - db.mean()


def faults(m):
    out = []
    if m["peak"] >= CLIP_LEVEL:
        out.append(f"clips (peak {m['peak']:.4f})")
    if m["dc"] > MAX_DC:
        out.append(f"DC offset {m['dc']:.4f} (at most {MAX_DC})")
    if m["clicks"]:
        at = ", ".join(f"{c / 44100:.4f} s" for c in m["clicks"][:5])
        out.append(f"{len(m['clicks'])} click(s) at {at}")
    for e in m.get("edges", []):
        out.append(f"a step at its {e} (played once, it must start and end at zero)")
    if "seam" in m:
        seam, inside, around = m["seam"]
        if seam > max(3 * around, 1e-3) or seam > inside:
            out.append(f"loop seam steps by {seam:.4f} (steps round it {around:.4f}, inside at most {inside:.4f})")
    band = GAMEPLAY.get(m["name"])
    if band is not None and abs(m["lufs"] - band) > BAND:
        out.append(f"loudness {m['lufs']:.1f} LUFS, outside {band:.0f} +- {BAND} for this gameplay effect")
    return out


def loops_of(content, names):
    """Which clips loop, from their JSON (music loops unless it says otherwise)."""
    import json
    loops = {}
    for name in names:
        path = os.path.join(content, "audio", "game", name + ".json") if content else None
        if path and os.path.exists(path):
            with open(path) as f:
                j = json.load(f)
            loops[name] = j.get("kind") == "music" and j.get("loop", True)
        else:
            loops[name] = name.startswith("bgm_")
    return loops


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    src = ap.add_mutually_exclusive_group(required=True)
    src.add_argument("--render", metavar="RENDER_SOUNDS", help="the render_sounds program")
    src.add_argument("--wav-dir", help="a folder of WAV files already rendered")
    ap.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"),
                    help="the content root (default: the repository's)")
    ap.add_argument("--check", action="store_true", help="exit 1 on any fault")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        wav_dir = args.wav_dir
        if args.render:
            wav_dir = tmp
            r = subprocess.run([args.render, args.content, "audio/game", tmp], capture_output=True, text=True)
            if r.returncode != 0:
                print(r.stderr.strip(), file=sys.stderr)
                return 1
        names = sorted(f[:-4] for f in os.listdir(wav_dir) if f.endswith(".wav"))
        if not names:
            print(f"{wav_dir}: no WAV files", file=sys.stderr)
            return 1
        loops = loops_of(args.content, names)
        rows = []
        for name in names:
            x, rate = read_wav(os.path.join(wav_dir, name + ".wav"))
            rows.append(measure(name, x, rate, loops[name]))

    print(f"{'clip':15} {'s':>6} {'peak':>6} {'dc':>7} {'LUFS':>6} {'hp250':>6} {'loss':>5} {'sub60':>6} {'first':>6} clicks seam")
    problems = 0
    for m in rows:
        seam = f"{m['seam'][0]:.4f}" if "seam" in m else "-"
        print(f"{m['name']:15} {m['seconds']:6.3f} {m['peak']:6.3f} {m['dc']:7.4f} {m['lufs']:6.1f} {m['hp250']:6.1f} "
              f"{m['lufs'] - m['hp250']:5.1f} {100 * m['sub60']:5.1f}% {m['first']:6.3f} {len(m['clicks']):6} {seam}")
    music = [m for m in rows if m["profile"] is not None]
    for i, a in enumerate(music):  # how far apart the pieces sound, band by band
        for b in music[i + 1:]:
            apart = np.sqrt(np.mean((a["profile"] - b["profile"]) ** 2))
            print(f"spectral profile {a['name']} / {b['name']}: {apart:.1f} dB apart")
    for m in rows:
        for f in faults(m):
            print(f"{m['name']}: {f}")
            problems += 1
    if args.check:
        print(f"sound check: {problems} problem{'s' if problems != 1 else ''}")
        return 1 if problems else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
