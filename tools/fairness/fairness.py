#!/usr/bin/env python3
"""Is every wave fair? For every wave of every area in the game's content, a decent player
(model.py) facing each of the wave's volleys (volleys.py: each attack of each big enemy, and its
next one at the shortest interval; each stage-enemy group with its shots) at the stage's scroll
speeds must be able to avoid or mikiri everything fired at her. The 16 challenges (areas 17-32 at challenge levels
0-2) are checked too, with their starting speeds and jump count.

    python3 tools/fairness/fairness.py [--check] [--area N ...] [--content DIR] [--no-challenge] [--jobs N]

Prints one line per area (volleys checked, unfair ones) and one "unfair: ..." line per volley
without an escape, naming the area, stage, wave, enemy, slot and pattern (or the stage-enemy kind
and appearance pattern), where it fired from and at which scroll speed. With --check the exit code
is 1 when any volley is unfair (2 on a content error). --content points at another content folder
(the tests use small broken fixtures). --jobs N judges the volleys on N processes (default: one per
core); the output is the same as with --jobs 1.

    patterns.py  the 43 bullet patterns' geometry, as the game fires them
    content.py   the areas, bodies, bullets and stage enemies read from the content
    volleys.py   the volleys of a wave and the groups of a stage
    model.py     the decent player and her search for an escape
"""

import argparse
import multiprocessing
import os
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


def task_events(area, task):
    """The volley a task names, as [(time, fn)]: ("teki", area, wave, enemy, slot, place, draws,
    scroll speed, interval, jumps) or ("steki", area, stage, kind, appearance, scroll speed, draws,
    jumps)."""
    if task[0] == "teki":
        _, _, wi, ti, slot_no, place, v, scroll, again, _ = task
        return volleys.attack(area.waves[wi].teki[ti], slot_no, place, v, scroll, again)
    _, _, sti, ki, si, scroll, v, _ = task
    kind = area.stages[sti].kinds[ki]
    return volleys.steki_group(kind, area.shutu[si], scroll, v, steki_label(kind))


def steki_label(kind):
    return f"stage enemy {kind.no} ({kind.row.get('TekiObj')})"


class Checker:
    """Walks every volley of an area. `judge(key, task, jumps)` answers whether she escapes one:
    the model itself by default; a table of answers found in parallel, or a collector of the
    tasks to hand out."""

    def __init__(self, root, girl, pos_x, pos_y, judge=None):
        self.content = content_mod.Content(root)
        self.girl, self.pos_x, self.pos_y = girl, pos_x, pos_y
        self.judge = judge or self._model
        self.areas = {}
        self.cache = {}
        self.volleys = 0

    def _model(self, key, task, jumps):
        return model.faces(task_events(self.areas[task[1]], task), self.girl, jumps)[0]

    def load(self, no):
        if no not in self.areas:
            self.areas[no] = content_mod.load_area(self.content, no)
        return self.areas[no]

    def faces(self, key, task, jumps):
        key = key + (jumps,)
        if key not in self.cache:
            self.volleys += 1
            self.cache[key] = self.judge(key, task, jumps)
        return self.cache[key]

    def wave(self, area, wi, speeds, jumps, g):
        """Unfair volleys of a wave's big enemies: [message]."""
        wave = area.waves[wi]
        out = []
        for ti, teki in enumerate(wave.teki):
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
                            ("teki", area.no, wi, ti, slot_no, place, v, scroll, again, jumps), jumps)]
                        if bad:
                            where = f"from ({place[0] + teki.body.atk_point[0]:.2f}, {place[1] + teki.body.atk_point[1]:.2f})"
                            at = f" at scroll speed {scroll:g}" if slot.tama.scrolls else ""
                            out.append(f"area {area.no} stage {wave.stage} wave {wave.wave}: {teki.name} slot {slot_no} "
                                       f"{row.member} {where}{at} ({'/'.join(bad)} draws): no escape")
                            break
        return out

    def stage(self, area, sti, speeds, jumps):
        """Unfair stage-enemy groups of a stage (they come in both of its waves): [message]."""
        stage = area.stages[sti]
        out = []
        seen = set()
        for ki, kind in enumerate(stage.kinds):
            if kind.no in seen:
                continue
            seen.add(kind.no)
            for si in kind.row.get("ShutuKind", []):
                if not 0 <= si < len(area.shutu):
                    continue
                shutu = area.shutu[si]
                p = int(shutu.get("StageTekiShutugenP", 0))
                name = STAGE_SHUTU[p] if 0 <= p < len(STAGE_SHUTU) else str(p)
                label = steki_label(kind)
                for scroll in speeds:
                    bad = [v for v in volleys.VARIANTS if not self.faces(
                        ("steki", area.no, kind.no, si, scroll, v), ("steki", area.no, sti, ki, si, scroll, v, jumps),
                        jumps)]
                    if bad:
                        out.append(f"area {area.no} stage {stage.stage} waves 1-2: {label} appearing {name} "
                                   f"(StageShutuDatas[{si}]) at scroll speed {scroll:g} ({'/'.join(bad)} draws): no escape")
                        break
        return out

    def area(self, area, speeds, jumps, g=1.0):
        unfair = []
        for sti in range(len(area.stages)):
            unfair += self.stage(area, sti, speeds, jumps)
        for wi in range(len(area.waves)):
            unfair += self.wave(area, wi, speeds, jumps, g)
        return unfair


def walk(checker, nos, challenge):
    """Every area's verdicts, in order: ([area line], [unfair message])."""
    unfair, lines = [], []
    for no in nos:
        area = checker.load(no)
        if area is None or not (area.waves or area.stages):
            continue
        before = checker.volleys
        found = checker.area(area, speeds_from(10.0), NORMAL_JUMPS)
        modes = [("normal play", found)]
        if no in CHALLENGE_AREAS and challenge:
            for lv, start in CHALLENGE_START.items():
                modes.append((f"challenge {no - 16} level {lv}",
                              [f"challenge {no - 16} level {lv}: {m}" for m in
                               checker.area(area, speeds_from(start), CHALLENGE_JUMPS, CHALLENGE_KANKAKU[lv])]))
        lines.append(f"area {no}: {checker.volleys - before} volleys, "
                     + ", ".join(f"{name} {'fair' if not m else f'{len(m)} unfair'}" for name, m in modes))
        for _, m in modes:
            unfair += m
    return lines, unfair


_worker = None      # the checker a worker process judges with (inherited when the pool forks)


def _start_worker(root):
    global _worker
    if _worker is None:
        _, arrays = enums.load()
        _worker = Checker(root, jump.load(root), arrays["kTekiPosX"], arrays["kTekiPosY"])


def _judge_task(item):
    key, task = item
    _worker.load(task[1])
    return key, _worker._model(key, task, task[-1])


def judge_in_parallel(checker, nos, challenge, root, jobs):
    """Judges every volley the walk can ask about on `jobs` processes and has the checker answer
    from the table. A volley is judged alone, so the answers, and so the output, are the serial
    run's; it judges a few more volleys than the serial walk, which stops at an area's first
    unfair scroll speed."""
    global _worker
    tasks = {}

    def collect(key, task, jumps):
        tasks[key] = task
        return True
    checker.judge = collect
    walk(checker, nos, challenge)
    checker.cache, checker.volleys = {}, 0
    verdicts = {}
    _worker = checker
    try:
        with multiprocessing.Pool(min(jobs, max(len(tasks), 1)), _start_worker, (root,)) as pool:
            for key, ok in pool.imap_unordered(_judge_task, tasks.items()):
                verdicts[key] = ok
    finally:
        _worker = None
    checker.judge = lambda key, task, jumps: verdicts[key]


def main(argv):
    ap = argparse.ArgumentParser(description="Checks that every wave leaves a decent player an escape.")
    ap.add_argument("--check", action="store_true", help="exit 1 when a volley has no escape")
    ap.add_argument("--area", type=int, action="append", help="only this area (repeatable)")
    ap.add_argument("--content", type=Path, default=ROOT / "content", help="the content folder")
    ap.add_argument("--no-challenge", action="store_true", help="skip the challenges")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)) or 1,
                    help="processes judging volleys side by side (default: one per core)")
    args = ap.parse_args(argv[1:])
    if args.jobs < 1:
        ap.error("--jobs must be at least 1")
    try:
        girl = jump.load(args.content)
        _, arrays = enums.load()
        checker = Checker(args.content, girl, arrays["kTekiPosX"], arrays["kTekiPosY"])
        nos = args.area or range(1, content_mod.AREAS + 1)
        for no in nos:
            checker.load(no)
        if args.jobs > 1:
            judge_in_parallel(checker, nos, not args.no_challenge, args.content, args.jobs)
        lines, unfair = walk(checker, nos, not args.no_challenge)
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
