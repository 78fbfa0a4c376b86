#!/usr/bin/env python3
"""The sound check on a folder of small made-up clips, one fault in each, and two clean clips:
it must exit 1 and name each fault, leave the clean clips alone, and read a steady 997 Hz sine
at the loudness BS.1770 gives it.
  sound_check_faults.py SOUND_CHECK OUT_DIR"""
import os
import subprocess
import sys
import wave

import numpy as np

RATE = 44100


def write(path, x):
    x = np.atleast_2d(x.T).T if x.ndim == 1 else x
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[1] if x.ndim > 1 else 1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes((np.clip(x, -1, 32767 / 32768) * 32768).round().astype("<i2").tobytes())


def tone(seconds, hz=660, level=0.3):
    t = np.arange(int(seconds * RATE)) / RATE
    bell = np.sin(np.pi * t / t[-1]) ** 2  # starts and ends at zero
    return level * bell * np.sin(2 * np.pi * hz * t)


def main():
    check, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for f in os.listdir(out):
        os.remove(os.path.join(out, f))
    clicked = tone(0.3)
    clicked[6000:] += 0.05 * np.exp(-np.arange(len(clicked) - 6000) / 1500)  # one step, then it settles
    loop = 0.3 * np.sin(2 * np.pi * 441 * np.arange(RATE) / RATE + 0.9)  # 441 cycles and a bit: a step at the seam
    loop = loop[: RATE - 25]
    quiet = tone(0.3, level=0.02)
    clipped = np.clip(tone(0.3, level=1.5), -1, 1)
    write(os.path.join(out, "se_item_get.wav"), tone(0.3, level=0.57))  # clean, in its band
    # Calibration: a steady 997 Hz sine of amplitude a reads -3.01 + 20 log10(a) LUFS; 5 ms edges.
    t = np.arange(RATE) / RATE
    edges = np.minimum(1, np.minimum(t, t[-1] - t) / 0.005)
    write(os.path.join(out, "se_heal.wav"), 10 ** ((-14 + 3.01) / 20) * edges * np.sin(2 * np.pi * 997 * t))
    write(os.path.join(out, "se_coin.wav"), clicked)
    write(os.path.join(out, "se_die.wav"), tone(0.3, level=0.45) + 0.004)
    write(os.path.join(out, "se_atk.wav"), clipped)
    write(os.path.join(out, "se_jump.wav"), quiet)
    write(os.path.join(out, "bgm_main.wav"), loop)
    r = subprocess.run([sys.executable, check, "--wav-dir", out, "--content", out, "--check"], capture_output=True, text=True)
    print(r.stdout, r.stderr)
    want = ["se_coin: 1 click(s) at 0.136", "se_die: DC offset", "se_die: a step at its start", "se_atk: clips",
            "se_jump: loudness", "bgm_main: loop seam steps"]
    missing = [w for w in want if w not in r.stdout]
    heal = [line.split() for line in r.stdout.splitlines() if line.startswith("se_heal ")]
    if not heal or heal[0][4] != "-14.0":
        missing.append(f"se_heal at -14.0 LUFS: {heal}")
    if r.returncode != 1 or missing or "se_item_get:" in r.stdout or "se_heal:" in r.stdout:
        print(f"exit {r.returncode}; not named: {missing}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
