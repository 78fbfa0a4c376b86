#!/usr/bin/env python3
"""The balance check on broken copies of the game's tables and ground: each case breaks one rule
and expects `simulate.py --check` to exit 1 with the message that names it."""

import contextlib
import io
import json
import shutil
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "balance"))
import simulate  # noqa: E402

CONTENT = ROOT / "content"


def prices_times(factor):
    def edit(status, waves, areas):
        for row in status["param"]:
            for k, v in row.items():
                if k.endswith("Point") and v > 0:
                    row[k] = v * factor
    return edit


def hit_points_times(factor):
    def edit(status, waves, areas):
        for row in waves["param"]:
            row["TekiHp"] *= factor
            while row["TekiHp"] >= 10:
                row["TekiHp"] /= 10
                row["TekiHpKeisuu"] += 1
    return edit


def first_level_price(status, waves, areas):
    status["param"][0]["AtkPoint"] = 10 ** 9


def area1_flat(status, waves, areas):
    for stage in areas[1]["components"][0]["StageDatas"]:
        stage["GroundBase"] = ["Ground/Flat/Flat12", "Ground/Flat/Flat16", "Ground/Gap/Gap1A",
                               "Ground/Air/Air1", "Ground/Flat/Flat8"]


CASES = [
    ("prices 1,000 times higher", prices_times(1000), "balance error: area 1 takes"),
    ("enemies 100 times tougher", hit_points_times(100), "does not win within 35 s"),
    ("the first attack level out of reach", first_level_price, "the first run does not buy the first attack level"),
    ("area 1 without a gap or wall that needs a jump", area1_flat, "balance error: area 1: 100% of idle runs survive"),
]


def run_case(edit):
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        tables = tmp / "tables"
        content = tmp / "content"
        tables.mkdir()
        (content / "AreaData").mkdir(parents=True)
        (content / "Ground").symlink_to(CONTENT / "Ground")
        status = json.loads((CONTENT / "tables/PlayerStatusData.json").read_text(encoding="utf-8"))
        waves = json.loads((CONTENT / "tables/WaveData.json").read_text(encoding="utf-8"))
        areas = {a: json.loads((CONTENT / f"AreaData/Area{a}Obj.json").read_text(encoding="utf-8")) for a in range(1, 33)}
        edit(status, waves, areas)
        (tables / "PlayerStatusData.json").write_text(json.dumps(status), encoding="utf-8")
        (tables / "WaveData.json").write_text(json.dumps(waves), encoding="utf-8")
        for a, doc in areas.items():
            (content / f"AreaData/Area{a}Obj.json").write_text(json.dumps(doc), encoding="utf-8")
        err, out = io.StringIO(), io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(out):
            code = simulate.main(["simulate.py", "--check", "--tables", str(tables), "--content", str(content)])
        return code, err.getvalue()


def main():
    failed = 0
    code, err = run_case(lambda *docs: None)
    if code != 0:
        print(f"FAIL: the unchanged copy does not pass:\n{err}")
        failed += 1
    for name, edit, expected in CASES:
        code, err = run_case(edit)
        if code != 1 or expected not in err:
            print(f"FAIL: {name}: exit {code}, expected 1 and '{expected}' in:\n{err}")
            failed += 1
        else:
            print(f"ok: {name}")
    shutil.rmtree(ROOT / "tools" / "balance" / "__pycache__", ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
