#!/usr/bin/env python3
"""The whole game's enemy rules: each case breaks one rule of the checked-in design (design.json
with the family files) and expects the check to stop with the message that names it; a small
fixture of one area shows what is missing; the family files merge only once each."""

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
import coverage  # noqa: E402
import layout  # noqa: E402
import make_enemies  # noqa: E402

BASE = layout.load_design()


def slots(d):
    for fam in d["families"].values():
        for table in fam["bodies"].values():
            yield from table


def kinds(d):
    for fam in d["families"].values():
        yield from fam.get("stageKinds", {}).values()


def no_fog(d):
    for s in slots(d):
        if s["AtkKind"] == "ATK_FOG":
            s.update(AtkKind="ATK_LINE", AtkObj="Small")


def no_ll(d):
    for k in kinds(d):
        if k["STekiKind"] == "LL":
            k["STekiKind"] = "L"


def no_cross(d):
    for fam in d["families"].values():
        if "cross" in fam.get("shutu", {}):
            fam["shutu"]["cross"]["StageTekiShutugenP"] = "NANAME_1"


def no_falling_block(d):
    for k in kinds(d):
        if k.get("STekiAtkPatarn") == "ATK_BLOCK_OTOSI":
            k.update(STekiAtkPatarn="ATK_LINE", AtkObj="StageSmall", fnum1=4)


def bosses(d, area):
    return [e for st in d["areas"][str(area)]["stages"] for w in st["waves"] for e in w if e["TekiType"] in ("TYUUBOSS", "BOSS")]


def rare_signature(d):
    """Castletown's bosses keep one aimed fan of three, in the last boss."""
    d["families"]["castletown"]["signature"] = ["ATK_PLAYER_3WAY"]
    for a in (29, 30, 31, 32):
        for e in bosses(d, a):
            if e["TekiType"] == "BOSS":
                e["AtkPatarn"] = [3 if p in (1, 11) else p for p in e["AtkPatarn"]]
    last_boss(d)["AtkPatarn"].append(1)


def last_boss(d):
    return d["areas"]["32"]["stages"][2]["waves"][1][-1]


CASES = [
    ("a pattern nobody fires", no_fog, "coverage: attack pattern ATK_FOG (12) is fired by no enemy of any area"),
    ("a size nobody sends", no_ll, "coverage: stage-enemy size LL (4) is sent by no stage"),
    ("an appearance pattern nobody uses", no_cross, "coverage: appearance pattern NANAME_6_CROSS (10) is sent by no stage"),
    ("a stage attack nobody uses", no_falling_block, "coverage: stage-enemy attack ATK_BLOCK_OTOSI (6) is sent by no stage"),
    ("a signature another family favours",
     lambda d: d["families"]["castletown"].update(signature=["ATK_TUKIDASU"]),
     "identity: family castletown: its signature ATK_TUKIDASU is not favoured by its bosses more than"),
    ("a signature its bosses hardly use", rare_signature, "identity: family castletown: its signature is 1 %"),
    ("a family's first area dense with its signature",
     lambda d: d["areas"]["9"]["stages"][2]["waves"][1][-1].update(AtkPatarn=[0, 1, 0, 1, 0, 1]),
     "curve: family desert: its signature ATK_BLOCK_OTOSI is"),
    ("a later area easier than the one before",
     lambda d: [e.update(AtkKankaku=12) for e in bosses(d, 6)],
     "curve: area 6 is easier than area 5"),
    ("a last boss slower than others",
     lambda d: d["areas"]["32"]["stages"][0]["waves"][0][-1].update(AtkKankaku=0.5, TamaSpeedBai=2.5),
     "curve: the last boss is not the fiercest"),
    ("a last boss without the other families' hardest", lambda d: last_boss(d).update(AtkPatarn=[0, 1, 2]),
     "curve: the last boss uses none of family meadow's signature"),
]


def run(design):
    try:
        coverage.check(layout.Design(design))
        return "no error"
    except layout.DesignError as e:
        return str(e)


def main():
    failures = 0

    def expect(what, got, expected):
        nonlocal failures
        if expected not in got:
            failures += 1
            print(f"FAIL {what}:\n  expected {expected}\n  got      {got}")

    expect("the checked-in design", run(copy.deepcopy(BASE)), "no error")
    for what, breaks, expected in CASES:
        d = copy.deepcopy(BASE)
        breaks(d)
        expect(what, run(d), expected)
    # A small fixture: the game's first area alone fires only a few of the patterns.
    small = {"defaults": BASE["defaults"], "families": {"meadow": BASE["families"]["meadow"]},
             "areas": {"1": BASE["areas"]["1"]}}
    expect("one area alone", run(copy.deepcopy(small)), "coverage: attack pattern NOT_ATK (0) is fired by no enemy")
    with tempfile.TemporaryDirectory() as tmp:
        folder = Path(tmp)
        # A family file may not bring an area design.json already has.
        (folder / "bamboo.json").write_text(json.dumps({"family": "bamboo", "areas": {"1": {}}}), encoding="utf-8")
        try:
            layout.load_design(folder=folder)
            got = "no error"
        except layout.DesignError as e:
            got = str(e)
        expect("an area designed twice", got, "bamboo.json: area 1 is designed twice")
        # The generator stops on a broken whole-game rule and writes nothing.
        d = copy.deepcopy(BASE)
        no_fog(d)
        main_file = folder / "design.json"
        main_file.write_text(json.dumps(d), encoding="utf-8")
        (folder / "bamboo.json").unlink()
        layout.DESIGN, layout.FAMILY_DESIGNS = main_file, folder / "none"
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            rc = make_enemies.main(["make_enemies.py", "--check"])
        expect("the generator's message", f"rc {rc}: {err.getvalue()}", "rc 1: design error: coverage: attack pattern ATK_FOG")
    total = len(CASES) + 4
    print(f"{total - failures} of {total} whole-game rules hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
