#!/usr/bin/env python3
"""Is every wave fair? For every wave of every area in the game's content, a decent player
(model.py) facing each of the wave's volleys (volleys.py: each attack of each big enemy, and its
next one at the shortest interval; each stage-enemy group with its shots) at the stage's scroll
speeds must be able to avoid or mikiri everything fired at her. The 16 challenges (areas 17-32 at challenge levels
0-2) are checked too, with their starting speeds and jump count.

    python3 tools/fairness/fairness.py [--check] [--area N ...] [--content DIR] [--no-challenge]

Prints one line per area (volleys checked, unfair ones) and one "unfair: ..." line per volley
without an escape, naming the area, stage, wave, enemy, slot and pattern (or the stage-enemy kind
and appearance pattern), where it fired from and at which scroll speed. With --check the exit code
is 1 when any volley is unfair (2 on a content error). --content points at another content folder
(the tests use small broken fixtures).

    patterns.py  the 43 bullet patterns' geometry, as the game fires them
    content.py   the areas, bodies, bullets and stage enemies read from the content
    volleys.py   the volleys of a wave and the groups of a stage
    model.py     the decent player and her search for an escape
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tools" / "areas"))
sys.path.insert(0, str(ROOT / "tools" / "enemies"))

import content as content_mod  # noqa: E402
import enums  # noqa: E402  (tools/enemies: the game's anchor tables)
import jump  # noqa: E402  (tools/areas: her jump physics from the content)
import model  # noqa: E402
import patterns  # noqa: E402
import volleys  # noqa: E402

SPEEDS = (10, 20, 30, 40, 50)          # the run starts at 10 and reaches 50 after 40 s
NORMAL_JUMPS = 2                       # JumpCt at jump level 0
CHALLENGE_JUMPS = 5
CHALLENGE_AREAS = range(17, 33)
CHALLENGE_START = {0: 10.0, 1: 11.5, 2: 15.0}
CHALLENGE_KANKAKU = {0: 1.0, 1: 0.8, 2: 0.8}      # a challenge's enemies attack sooner at levels 1 and 2
MAX_SPEED = 50.0
STAGE_SHUTU = ("RANDOM_POS", "KOTEI_POS", "VER_4", "HOL_1", "HOL_2", "V_KATA", "NANAME_1", "NANAME_2",
               "UP_DOWN_5_NANAMEMOVE", "DOWN_UP_5_NANAMEMOVE", "NANAME_6_CROSS")


def speeds_from(start):
    return tuple(sorted({start} | {s for s in SPEEDS if s > start}))


class Checker:
    def __init__(self, root, girl, pos_x, pos_y):
        self.content = content_mod.Content(root)
        self.girl, self.pos_x, self.pos_y = girl, pos_x, pos_y
        self.cache = {}
        self.volleys = 0

    def faces(self, key, events, jumps):
        key = key + (jumps,)
        if key not in self.cache:
            self.volleys += 1
            self.cache[key] = model.faces(events, self.girl, jumps)[0]
        return self.cache[key]

    def wave(self, area, wave, speeds, jumps, g):
        """Unfair volleys of a wave's big enemies: [message]."""
        out = []
        for teki in wave.teki:
            for slot_no in volleys.teki_slots(teki):
                slot = teki.body.slots[slot_no]
                row = patterns.row_of(slot.kind)
                if row.family in ("None", "Object"):
                    continue
                variants = volleys.VARIANTS if volleys.has_draws(row) else ("mid",)
                again = volleys.shortest_interval(teki, g)
                for place in volleys.teki_places(teki.fields, self.pos_x, self.pos_y):
                    for scroll in (speeds if slot.tama.scrolls else speeds[:1]):
                        bad = [v for v in variants if not self.faces(
                            ("teki", teki.body.path, slot_no, teki.fields.get("TamaSpeedBai", 1),
                             teki.fields.get("AtkTamaBai", 1), place, scroll if slot.tama.scrolls else 0, v, again),
                            volleys.attack(teki, slot_no, place, v, scroll, again), jumps)]
                        if bad:
                            where = f"from ({place[0] + teki.body.atk_point[0]:.2f}, {place[1] + teki.body.atk_point[1]:.2f})"
                            at = f" at scroll speed {scroll:g}" if slot.tama.scrolls else ""
                            out.append(f"area {area.no} stage {wave.stage} wave {wave.wave}: {teki.name} slot {slot_no} "
                                       f"{row.member} {where}{at} ({'/'.join(bad)} draws): no escape")
                            break
        return out

    def stage(self, area, stage, speeds, jumps):
        """Unfair stage-enemy groups of a stage (they come in both of its waves): [message]."""
        out = []
        seen = set()
        for kind in stage.kinds:
            if kind.no in seen:
                continue
            seen.add(kind.no)
            for si in kind.row.get("ShutuKind", []):
                if not 0 <= si < len(area.shutu):
                    continue
                shutu = area.shutu[si]
                p = int(shutu.get("StageTekiShutugenP", 0))
                name = STAGE_SHUTU[p] if 0 <= p < len(STAGE_SHUTU) else str(p)
                label = f"stage enemy {kind.no} ({kind.row.get('TekiObj')})"
                for scroll in speeds:
                    bad = [v for v in volleys.VARIANTS if not self.faces(
                        ("steki", area.no, kind.no, si, scroll, v),
                        volleys.steki_group(kind, shutu, scroll, v, label), jumps)]
                    if bad:
                        out.append(f"area {area.no} stage {stage.stage} waves 1-2: {label} appearing {name} "
                                   f"(StageShutuDatas[{si}]) at scroll speed {scroll:g} ({'/'.join(bad)} draws): no escape")
                        break
        return out

    def area(self, area, speeds, jumps, g=1.0):
        unfair = []
        for stage in area.stages:
            unfair += self.stage(area, stage, speeds, jumps)
        for wave in area.waves:
            unfair += self.wave(area, wave, speeds, jumps, g)
        return unfair


def main(argv):
    ap = argparse.ArgumentParser(description="Checks that every wave leaves a decent player an escape.")
    ap.add_argument("--check", action="store_true", help="exit 1 when a volley has no escape")
    ap.add_argument("--area", type=int, action="append", help="only this area (repeatable)")
    ap.add_argument("--content", type=Path, default=ROOT / "content", help="the content folder")
    ap.add_argument("--no-challenge", action="store_true", help="skip the challenges")
    args = ap.parse_args(argv[1:])
    try:
        girl = jump.load(args.content)
        _, arrays = enums.load()
        checker = Checker(args.content, girl, arrays["kTekiPosX"], arrays["kTekiPosY"])
        unfair, lines = [], []
        areas = args.area or range(1, content_mod.AREAS + 1)
        for no in areas:
            area = content_mod.load_area(checker.content, no)
            if area is None or not (area.waves or area.stages):
                continue
            before = checker.volleys
            found = checker.area(area, speeds_from(10.0), NORMAL_JUMPS)
            modes = [("normal play", found)]
            if no in CHALLENGE_AREAS and not args.no_challenge:
                for lv, start in CHALLENGE_START.items():
                    modes.append((f"challenge {no - 16} level {lv}",
                                  [f"challenge {no - 16} level {lv}: {m}" for m in
                                   checker.area(area, speeds_from(start), CHALLENGE_JUMPS, CHALLENGE_KANKAKU[lv])]))
            lines.append(f"area {no}: {checker.volleys - before} volleys, "
                         + ", ".join(f"{name} {'fair' if not m else f'{len(m)} unfair'}" for name, m in modes))
            for _, m in modes:
                unfair += m
    except (content_mod.ContentError, jump.ContentError, enums.EnumError) as e:
        print(f"content error: {e}", file=sys.stderr)
        return 2
    for line in lines:
        print(line)
    for m in unfair:
        print(f"unfair: {m}")
    if not lines:
        print("no area has enemies")
    if args.check and unfair:
        print(f"{len(unfair)} volleys without an escape (tools/fairness/model.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
