#!/usr/bin/env python3
"""The bot across the game: one headless run of every area at the levels the balance model
expects on entering it (tools/tables/README.md), or of every challenge at each of its levels,
and a table of what came of it.

    python3 tools/sweep/sweep.py [--binary build/kazekiri] [--areas 1-32] [--seed 1] [--jobs 4]
    python3 tools/sweep/sweep.py --ready-for 2      (at the levels of each area's last stage)
    python3 tools/sweep/sweep.py --challenges [--levels 0-2]

Each run plays on a fresh save in a temporary folder with --fast (simulated frames, no sleeping)
and --steady (the bot errs only as often as a steady player).
The exit code is 0 once every run ended without an error (lost runs included: the table tells).
"""

import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BULLET = re.compile(r"^(\d+) bullet pattern=(\d+) x=(\S+) y=(\S+) dx=(\S+) dy=(\S+) speed=(\S+)")
HURT = re.compile(r"^(\d+) hurt by=(\w+) name=(\S*)")
LOST = re.compile(r"^(\d+) heart lost=(\w+) y=(\S+) jumps=(-?\d+)")
GIRL_X = -7.0         # she runs at this x
BODY_MIDDLE = 0.65    # her middle above her feet
FPS = 60
LINE = re.compile(r"run=\d+ area=(\d+) stage=(\d+) points=(\d+) hearts=(\d+) end=(\w+) seconds=([\d.]+)")
CHALLENGE_HEARTS = (3, 3, 3)  # hearts of a challenge at its levels 0, 1, 2


def model_levels(ready_for=0):
    """ATK, FIRST, RENZOKU, HP, JUMP, LUCK per area (1..32) of the balance model's steady player
    (tools/balance/simulate.py) on entering it, or once ready for its stage 1..2 (0: entering):
    what she has bought by the time she first clears the stage before."""
    sys.path.insert(0, str(ROOT / "tools" / "balance"))
    import simulate as balance  # noqa: E402  (the model and its purchase policy)
    ready = {}  # stage index -> levels once she has cleared the stages before it
    cleared = [0]
    buy = balance.ec.buy

    def buy_and_note(tables, player, caps):
        bought = buy(tables, player, caps)
        for stage in range(cleared[0] + 1, player.stage_clear + 1):
            ready.setdefault(stage, dict(player.levels))
        cleared[0] = max(cleared[0], player.stage_clear)
        return bought

    ready[0] = dict(balance.ec.Player().levels)
    balance.ec.buy = buy_and_note
    try:
        tables = balance.load_tables(ROOT / "content" / "tables")
        cache = {}
        areas = [balance.load_area(ROOT / "content", n, cache) for n in range(1, balance.AREAS + 1)]
        balance.simulate(tables, areas)
    finally:
        balance.ec.buy = buy
    out = {}
    for area in range(1, balance.AREAS + 1):
        lv = ready.get((area - 1) * 3 + ready_for)
        if lv is None:
            raise SystemExit(f"sweep: the balance model never gets ready for area {area} stage {ready_for + 1}")
        out[area] = tuple(lv[k] for k in balance.ec.KINDS)
    return out


def heart_causes(trace):
    """What took each heart, from the run's trace: "bullet pN" (the pattern whose shot is nearest
    her when it hit), "stage enemy's shot NAME", "stage enemy NAME", "hazard NAME" or "pit" (out
    at the bottom or, y about 7, over the top), each with her height and the jumps she had left,
    e.g. "bullet p37 y=1.2 j=0"."""
    shots, causes, hurt = [], [], None
    for line in trace.splitlines():
        if m := BULLET.match(line):
            shots.append(tuple(float(v) for v in m.groups()))
        elif m := HURT.match(line):
            hurt = (int(m.group(1)), m.group(2), m.group(3))
        elif m := LOST.match(line):
            frame, y, jumps = int(m.group(1)), float(m.group(3)), int(m.group(4))
            what = "pit"
            if hurt and hurt[0] == frame:
                what = {"stage_enemy": "stage enemy", "hazard": "hazard"}.get(hurt[1], hurt[1])
                what += f" {hurt[2]}"
                if hurt[1] == "bullet" and hurt[2].startswith("Stage"):
                    what = f"stage enemy's shot {hurt[2]}"  # stage enemies' shots are not traced when fired
                elif hurt[1] == "bullet":
                    what = "bullet ?"
                    best = 2.5  # a shot farther than this from her is not the one
                    for f0, pat, x, by, dx, dy, sp in shots:
                        t = (frame - f0) / FPS
                        if t < 0:
                            continue
                        d = math.hypot(x + dx * sp * t - GIRL_X, by + dy * sp * t - (y + BODY_MIDDLE))
                        if d < best:
                            best, what = d, f"bullet p{int(pat)}"
            causes.append(f"{what} y={y:.1f} j={jumps}")
            hurt = None
    return causes


def span(text, lo, hi):
    m = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not m:
        raise argparse.ArgumentTypeError(f"expected N or N-M, got {text!r}")
    a, b = int(m.group(1)), int(m.group(2) or m.group(1))
    if not lo <= a <= b <= hi:
        raise argparse.ArgumentTypeError(f"expected numbers from {lo} to {hi}, got {text!r}")
    return list(range(a, b + 1))


def play(binary, flags, seed, timeout):
    with tempfile.TemporaryDirectory(prefix="kazekiri-sweep-") as data:
        cmd = [str(binary), "--headless", "--fast", "--autoplay", "--runs", "1", "--seed", str(seed),
               "--data-dir", data, "--trace", "--steady", *flags]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout,
                               env={**os.environ, "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy"})
        except subprocess.TimeoutExpired:
            return None, f"no end within {timeout} s"
    m = LINE.search(p.stdout)
    if p.returncode != 0 or not m:
        err = (p.stderr.strip().splitlines() or ["no run line"])[-1]
        return None, f"exit {p.returncode}: {err}"
    return (m, heart_causes(p.stdout)), None


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=str(ROOT / "build" / "kazekiri"))
    ap.add_argument("--areas", type=lambda t: span(t, 1, 32), default=list(range(1, 33)))
    ap.add_argument("--challenges", action="store_true", help="play the 16 challenges instead of the areas")
    ap.add_argument("--levels", type=lambda t: span(t, 0, 2), default=[0, 1, 2], help="challenge levels")
    ap.add_argument("--ready-for", type=int, choices=(0, 1, 2), default=0,
                    help="the levels for the area's stage 0 (entering it, the default), 1 or 2 (its last)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    ap.add_argument("--timeout", type=int, default=900, help="seconds of real time per run")
    ap.add_argument("--content-dir", help="play this content instead of the program's own")
    args = ap.parse_args(argv[1:])
    if not Path(args.binary).is_file():
        print(f"sweep: no program at {args.binary} (build it first: make build)", file=sys.stderr)
        return 2
    if args.challenges:
        jobs = [(f"{k + 17} (ch {k} L{lv})", ["--challenge", str(k), "--challenge-level", str(lv)], CHALLENGE_HEARTS[lv])
                for k in range(16) for lv in args.levels]
        head = "challenge"
    else:
        jobs = []
        levels = model_levels(args.ready_for)
        for a in args.areas:
            lv = levels[a]
            jobs.append((str(a), ["--area", str(a), "--levels", ",".join(map(str, lv))], lv[3] + 1))
        head = "area"
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        extra = ["--content-dir", args.content_dir] if args.content_dir else []
        results = list(pool.map(lambda j: play(args.binary, j[1] + extra, args.seed, args.timeout), jobs))
    print(f"| {head} | levels | cleared | stage reached | seconds | hearts lost | what took them |")
    print("|---|---|---|---|---|---|---|")
    cleared = errors = 0
    tally = {}
    for (name, flags, hearts), (res, err) in zip(jobs, results):
        levels = "fixed" if args.challenges else flags[3]
        if err:
            errors += 1
            print(f"| {name} | {levels} | error | — | — | {err} | |")
            continue
        m, causes = res
        for c in causes:
            kind = c.rsplit(" y=", 1)[0]
            tally[kind] = tally.get(kind, 0) + 1
        won = m.group(5) == "cleared"
        cleared += won
        lost = max(0, hearts - int(m.group(4)))
        print(f"| {name} | {levels} | {'yes' if won else 'no'} | {m.group(2)} | {math.floor(float(m.group(6)))} | {lost} | "
              f"{'; '.join(causes)} |")
    if tally:
        print("\nhearts lost to: " + ", ".join(f"{k} {n}" for k, n in sorted(tally.items(), key=lambda kv: -kv[1])))
    print(f"\n{cleared} of {len(jobs)} cleared, {errors} errors (seed {args.seed})")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
