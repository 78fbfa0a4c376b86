#!/usr/bin/env python3
"""The enemy design table's rules: each case breaks one rule of the checked-in table and expects
the tool to stop with the message that names where."""

import contextlib
import copy
import io
import json
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parents[2] / "tools" / "enemies"
sys.path.insert(0, str(TOOLS))
import layout  # noqa: E402
import make_enemies  # noqa: E402

BASE = json.loads(layout.DESIGN.read_text(encoding="utf-8"))


def area1(d):
    return d["areas"]["1"]


def first_enemy(d):
    return area1(d)["stages"][0]["waves"][0][0]


def setter(fn):
    def apply(d):
        fn(d)
        return d
    return apply


CASES = [
    ("a slot the body's table lacks",
     setter(lambda d: first_enemy(d).update(AtkPatarn=[9])),
     "area 1 stage 1 wave 1: enemy 0: AtkPatarn slot 9 is not in the attack table of meadow/TyuuBoss (slots 0..7)"),
    ("a slot number outside the enumeration",
     setter(lambda d: first_enemy(d).update(AtkPatarn=[13])),
     "area 1 stage 1 wave 1: enemy 0: AtkPatarn slot 13 is outside EN_ATKPATARN"),
    ("a pattern outside the enumeration",
     setter(lambda d: d["families"]["meadow"]["bodies"]["Zako"][0].update(AtkKind=43)),
     "family meadow body Zako slot 0: AtkKind 43 is outside EN_TEKI_ATK_PATARN"),
    ("a position that is no anchor",
     setter(lambda d: first_enemy(d).update(Base_Pos=["POS_MID", "POS_CC"])),
     "area 1 stage 1 wave 1: enemy 0: Base_Pos x 'POS_MID' is not a member of EN_TEKI_POS_X"),
    ("a mid-boss in her lane",
     setter(lambda d: first_enemy(d).update(Base_Pos=["POS_LL", "POS_CC"])),
     "area 1 stage 1 wave 1: enemy 0: a TYUUBOSS fights at x 5..8, not at 2"),
    ("points that do not add up to the wave's",
     setter(lambda d: first_enemy(d).update(WaveExpWariai=0.5)),
     "area 1 stage 1 wave 1: its enemies' WaveExpWariai add up to 0.5"),
    ("five shots",
     setter(lambda d: area1(d)["stageTeki"].__setitem__(2, {"like": "pebbler", "AtkNum": 5})),
     "area 1 stage enemy 2 (pebbler): AtkNum 5 is outside 0..4"),
    ("a row numbered unlike its place",
     setter(lambda d: area1(d)["stageTeki"].__setitem__(1, {"like": "drifter", "No": 0})),
     "area 1 stage enemy 1: No 0 is not its index 1"),
    ("an appearance pattern the area lacks",
     setter(lambda d: area1(d)["stageTeki"].__setitem__(0, {"like": "hopper", "ShutuKind": [0, 9]})),
     "area 1 stage enemy 0: ShutuKind 9 is not within StageShutuDatas (0..2)"),
    ("an appearance pattern named but not in the area",
     setter(lambda d: area1(d)["stageTeki"].__setitem__(0, {"like": "hopper", "ShutuKind": ["cross"]})),
     "area 1 stage enemy 0 (hopper): ShutuKind 'cross' is not an appearance pattern of the area"),
    ("a stage sending a kind the area lacks",
     setter(lambda d: area1(d)["stages"][0].update(StageTekiKind=["diver"])),
     "area 1 stage 1: StageTekiKind 'diver' is not a stage-enemy kind of the area"),
    ("an appearance pattern outside the enumeration",
     setter(lambda d: area1(d)["shutu"].__setitem__(0, {"StageTekiShutugenP": 11})),
     "area 1 shutu 0 (inline): StageTekiShutugenP 11 is outside EN_STEKI_SHUTU_PATARN"),
    ("a zigzag that is not a spark",
     setter(lambda d: d["families"]["meadow"]["bodies"]["TyuuBoss"][3].update(AtkObj="Small")),
     "family meadow body TyuuBoss slot 3: a zigzag bullet is a Spark, not 'Small'"),
    ("a falling block without its block",
     setter(lambda d: d["families"]["meadow"]["bodies"]["Boss"][0].update(AtkKind="ATK_BLOCK_OTOSI")),
     "family meadow body Boss slot 0: ATK_BLOCK_OTOSI places the object Block, not 'Star'"),
    ("a bar without its template",
     setter(lambda d: first_enemy(d).update(PreHpBar="")),
     "area 1 stage 1 wave 1: enemy 0: a hit-point bar needs PreHpBar"),
    ("a kind no stage sends",
     setter(lambda d: area1(d)["stages"][2].update(StageTekiKind=[2, 3])),
     "area 1 stage enemy 4 (pebbler): no stage sends it"),
    ("a pattern no kind uses",
     setter(lambda d: area1(d)["shutu"].append("cross")),
     "area 1 shutu 3 (cross): no stage-enemy kind uses it"),
    ("a misspelt field",
     setter(lambda d: first_enemy(d).update(AtkKankku=3)),
     "area 1 stage 1 wave 1: enemy 0: unknown key 'AtkKankku'"),
]


def main():
    failures = 0
    layout.Design(copy.deepcopy(BASE))   # the checked-in table keeps every rule
    for what, breaks, expected in CASES:
        try:
            layout.Design(breaks(copy.deepcopy(BASE)))
            got = "no error"
        except layout.DesignError as e:
            got = str(e)
        if expected not in got:
            failures += 1
            print(f"FAIL {what}:\n  expected {expected}\n  got      {got}")
    # The generator reports a broken rule as a design error and writes nothing.
    with tempfile.TemporaryDirectory() as tmp:
        broken = Path(tmp) / "design.json"
        d = copy.deepcopy(BASE)
        first_enemy(d).update(AtkPatarn=[9])
        broken.write_text(json.dumps(d), encoding="utf-8")
        layout.DESIGN = broken
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            rc = make_enemies.main(["make_enemies.py", "--check"])
        if rc != 1 or not err.getvalue().startswith("design error: area 1 stage 1 wave 1: enemy 0: AtkPatarn slot 9"):
            failures += 1
            print(f"FAIL the generator's message: rc {rc}, {err.getvalue()!r}")
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} design rules hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
