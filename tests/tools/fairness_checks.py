#!/usr/bin/env python3
"""The fairness check's two foundations.

    python3 fairness_checks.py <kazekiri> <scratch folder>

1. Its port of the bullet patterns fires what the game fires: the pattern lab fires each of the 43
   patterns at its stand-in girl and traces every bullet; the Python geometry must give the same
   bullets (place, direction, speed, turn) at the same moments. A random draw is matched by any
   value of its range.
2. It catches an unfair wave: a fixture area whose only enemy keeps a wall of big bullets coming at
   her height for three seconds has no escape, and --check fails naming it; the same enemy firing
   one wall is fair.
"""

import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "fairness"))
import patterns  # noqa: E402

LINE = re.compile(r"^(\d+) bullet pattern=(\d+) x=(\S+) y=(\S+) dx=(\S+) dy=(\S+) speed=(\S+) tilt=(\S+)$")
LAB = json.loads((ROOT / "content" / "scenes" / "PatternLab.json").read_text(encoding="utf-8"))
FRAMES = 90            # the first attack and all its timed steps; the lab attacks every 1.6 s
FPS = 60


def lab_setup():
    nodes = {n["name"]: n for n in LAB["nodes"]}
    teki = nodes["Teki"]["position"]
    point = nodes["Teki"]["children"][0]["children"][1]["position"]
    lab = next(c for c in nodes["Lab"]["components"] if c["type"] == "PatternLabScript")
    return (teki[0] + point[0], teki[1] + point[1]), tuple(nodes["Girl"]["position"][:2]), float(lab["speed"])


class Script:
    """Answers the pattern's one random draw with a given value; counts the draws."""

    def __init__(self, value=None):
        self.value, self.draws = value, []

    def uniform(self, lo, hi):
        self.draws.append(("u", lo, hi))
        return self.value if self.value is not None else lo

    def integer(self, lo, hi):
        self.draws.append(("i", lo, hi))
        return int(self.value) if self.value is not None else lo


def candidates(draws):
    if not draws:
        return [None]
    kind, lo, hi = draws[0]
    if kind == "i":
        return list(range(lo, hi))
    n = int(round((hi - lo) / 0.002))
    return [lo + (hi - lo) * i / n for i in range(n + 1)]


def same(shot, seen):
    x, y, dx, dy, speed, tilt = seen
    dt = (shot.tilt - tilt + 180) % 360 - 180 if shot.tilt is not None else 0
    return (abs(shot.x - x) < 0.006 and abs(shot.y - y) < 0.006 and abs(shot.dx - dx) < 0.003 and abs(shot.dy - dy) < 0.003
            and abs(shot.speed - speed) < 0.001 and abs(dt) < 0.1)


def call_shots(row, code, at, her, speed, rand):
    return patterns.fire_step(row, code, her, speed) if code is not None else patterns.fire(row, at, her, speed, rand)


def explain(row, seen, at, her0, speed):
    """None when the port reproduces the traced calls; else what differs."""
    if row.family == "None":
        return None if not seen else f"fires {len(seen)} bullets, expected none"
    calls = patterns.attack_calls(row, 0, 0, Script())
    # rows and drops draw once for the whole attack: try each value of that draw
    for value in candidates(Script().draws if not patterns.has_steps(row) else _step_draws(row)):
        plan = {}
        for t, code in patterns.attack_calls(row, 0, 0, Script(value)):
            plan.setdefault(t, []).append(code)   # steps without a gap come in one frame
        plan = sorted(plan.items())
        if len(plan) != len(seen):
            continue
        ok = True
        for (t, codes), (frame, got) in zip(plan, seen):
            if abs(frame - seen[0][0] - t * FPS) > 1.5:
                ok = False
                break
            # she stands still only at the first call; later ones may find her settled lower
            heights = [her0[1]] if frame == seen[0][0] else [her0[1] - i * 0.001 for i in range(0, 700)]
            if not any(_matches(row, codes, at, (her0[0], h), speed, got) for h in heights):
                ok = False
                break
        if ok:
            return None
    return f"expected {len(calls)} calls, traced {[(f, len(g)) for f, g in seen]}: {seen[0][1][:3]}"


def _step_draws(row):
    s = Script()
    patterns.steps(row, s)
    return s.draws


def _matches(row, codes, at, her, speed, got):
    probe = Script()
    for code in codes:
        call_shots(row, code, at, her, speed, probe)
    for value in candidates(probe.draws):
        shots = [s for code in codes for s in call_shots(row, code, at, her, speed, Script(value))]
        if len(shots) == len(got) and all(same(s, g) for s, g in zip(shots, got)):
            return True
    return False


def pattern_lab(kazekiri, scratch):
    at, girl, speed = lab_setup()
    failures = []
    for row in patterns.ROWS:
        data = Path(scratch) / f"lab{row.kind}"
        shutil.rmtree(data, ignore_errors=True)
        out = subprocess.run([kazekiri, "--headless", "--fast", "--scene", "PatternLab", "--pattern", str(row.kind),
                              "--frames", str(FRAMES), "--trace", "--seed", "5", "--data-dir", str(data)],
                             capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            failures.append(f"pattern {row.kind}: the lab exited {out.returncode}: {out.stderr.strip()[:200]}")
            continue
        calls = {}
        for line in out.stdout.splitlines():
            m = LINE.match(line)
            if m and int(m.group(2)) == row.kind:
                calls.setdefault(int(m.group(1)), []).append(tuple(float(v) for v in m.groups()[2:]))
        seen = sorted(calls.items())
        why = explain(row, seen, at, girl, speed)
        if why:
            failures.append(f"pattern {row.kind} {row.member}: {why}")
    return failures


WALL_BODY = {"extends": "Enemies/meadow/Figure/Zako", "components": [{"type": "BaseTekiScript", "AtkData": [
    {"AtkKind": patterns.BY_MEMBER["ATK_3BALL"].kind, "AtkObj": "Enemies/Tama/Orb", "PoolNum": 200, "Speed": 6,
     "RenzokuAtkCt": 0, "RenshaCt": 30, "RenshaWait": 0.1}]}]}


def fixture(folder, rensha):
    """A content folder with the game's own content and one fixture area: an enemy level with her."""
    content = Path(folder)
    for part in ("settings", "Player", "anim"):
        (content / part).symlink_to(ROOT / "content" / part)
    (content / "Enemies").mkdir()
    for part in (ROOT / "content" / "Enemies").iterdir():
        (content / "Enemies" / part.name).symlink_to(part)
    (content / "Enemies" / "Fixture").mkdir()
    body = json.loads(json.dumps(WALL_BODY))
    body["components"][0]["AtkData"][0]["RenshaCt"] = rensha
    (content / "Enemies" / "Fixture" / "Wall.json").write_text(json.dumps(body), encoding="utf-8")
    teki = {"type": "TekiScript", "AreaTekiKind": 0, "TekiType": 0, "AtkTamaBai": 2, "TamaSpeedBai": 1, "AtkPatarn": [0],
            "TekiMovePatarn": 0, "Base_PosX": 5, "Base_PosY": 9}
    area = {"name": "Area1Obj", "components": [{"type": "StageControllerScript", "TekiBaseObj": ["Enemies/Fixture/Wall"],
                                                "StageTekiData": [], "StageShutuDatas": [],
                                                "StageDatas": [{"WaveObj": ["Stage1Wave1"], "StageTekiKind": []}]}],
            "children": [{"name": "Stage1Wave1", "children": [{"name": "Wall", "components": [teki]}]}]}
    (content / "AreaData").mkdir()
    (content / "AreaData" / "Area1Obj.json").write_text(json.dumps(area), encoding="utf-8")


def unfair_fixture():
    failures = []
    tool = ROOT / "tools" / "fairness" / "fairness.py"
    for rensha, want_code, want in ((30, 1, "unfair: area 1 stage 1 wave 1: Wall slot 0 ATK_3BALL from (4.33, -1.06)"),
                                    (1, 0, "area 1: 1 volleys, normal play fair")):
        with tempfile.TemporaryDirectory() as folder:
            fixture(folder, rensha)
            out = subprocess.run([sys.executable, str(tool), "--check", "--content", folder], capture_output=True, text=True,
                                 timeout=300)
        if out.returncode != want_code or want not in out.stdout:
            failures.append(f"a wall of {rensha} volleys: exit {out.returncode} (wanted {want_code}), output:\n"
                            f"{out.stdout}{out.stderr}")
    return failures


def jobs_agree():
    """Volleys judged on several processes print just what one process prints: the same lines in
    the same order, each area's count of new volleys included (area 17 shares volleys with its
    challenges and is asked for before area 5)."""
    tool = ROOT / "tools" / "fairness" / "fairness.py"
    runs = [subprocess.run([sys.executable, str(tool), "--area", "17", "--area", "5", "--jobs", jobs],
                           capture_output=True, text=True, timeout=300) for jobs in ("1", "3")]
    if runs[0].returncode != 0 or (runs[1].returncode, runs[1].stdout) != (0, runs[0].stdout):
        return [f"--jobs 1 and --jobs 3 differ:\n{runs[0].stdout}{runs[0].stderr}---\n{runs[1].stdout}{runs[1].stderr}"]
    return []


def main(argv):
    if len(argv) != 3:
        print("usage: fairness_checks.py <kazekiri> <scratch folder>", file=sys.stderr)
        return 2
    Path(argv[2]).mkdir(parents=True, exist_ok=True)
    failures = pattern_lab(argv[1], argv[2]) + unfair_fixture() + jobs_agree()
    for f in failures:
        print(f"FAIL {f}")
    print(f"{len(patterns.ROWS)} patterns compared with the pattern lab; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
