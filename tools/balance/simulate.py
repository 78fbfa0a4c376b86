#!/usr/bin/env python3
"""Plays the whole game with a steady player on paper and prints, per area, the runs she needs,
her attack level on entering it against the level the wave table asks for, and the seconds of
its boss fights for a player at exactly that level; and whether a player who never touches the
screen loses each area's first stage.

    python3 tools/balance/simulate.py            # the table
    python3 tools/balance/simulate.py --check    # exit 1 when a balance or idle rule breaks
    options: --tables DIR (the two data tables, default content/tables), --content DIR

Reads what the game loads: content/tables/*.json, content/AreaData/*.json and the ground
templates they name. The model and its constants: tools/tables/README.md.
"""

import argparse
import json
import math
import random
import sys
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tools" / "tables"))
import economy as ec  # noqa: E402
import ground as gr  # noqa: E402
import make_tables  # noqa: E402  (the required level behind the wave table)

AREAS = 32
MAX_RUNS = 5            # runs an area may take
MAX_TOTAL_RUNS = 400    # the simulation gives up here
IDLE_LIMIT = 0.01       # at most this share of idle runs may survive a first stage
TEACH_SECONDS = 20      # area 1 makes her jump within this
IDLE_TRIALS = 600
CAPS = {"ATK": 999, "FIRST_ATK": 299, "RENZOKU_ATK": 299, "HP": 4, "JUMP": 4, "LUCK": 99}
SHUTU_COUNT = {0: None, 1: None, 3: None, 2: 4, 5: 5, 6: 4, 7: 4, 8: 5, 9: 5, 10: 6}
SHUTU_BURSTS = {5: 3, 6: 4, 7: 4}


def load_tables(folder):
    docs = {}
    for name in ("PlayerStatusData", "WaveData"):
        path = folder / f"{name}.json"
        try:
            docs[name] = json.loads(path.read_text(encoding="utf-8"))["param"]
        except FileNotFoundError:
            raise gr.ContentError(f"{path}: missing")
        except (json.JSONDecodeError, KeyError, TypeError) as e:
            raise gr.ContentError(f"{path}: $.param: {e}")
    return ec.Tables(docs["PlayerStatusData"], docs["WaveData"])


def stage_enemy_rate(ctl, stage, rel):
    """Stage enemies a second during the stage's running, and their mean size class."""
    kinds = stage.get("StageTekiKind", [])
    if not kinds:
        return 0.0, 0
    rates, sizes = [], []
    for k in kinds:
        try:
            kind = ctl["StageTekiData"][k]
            pats = [ctl["StageShutuDatas"][p] for p in kind["ShutuKind"]]
        except (KeyError, IndexError, TypeError):
            raise gr.ContentError(f"content/{rel}: $.components[0].StageTekiData[{k}]: broken kind or pattern")
        per_group = []
        for p in pats:
            kind_no = p["StageTekiShutugenP"]
            bursts = SHUTU_BURSTS.get(kind_no, p["RenzokuCt"])
            n = SHUTU_COUNT.get(kind_no) or p["STekiNum"] * (2 if kind_no == 4 else 1)
            per_group.append((n * (bursts if kind_no not in (5, 6, 7) else 1), (bursts - 1) * p["RenzokuTime"]))
        n = sum(g[0] for g in per_group) / len(per_group)
        period = ((stage.get("STekiCtMin", 1) + stage.get("STekiCtMax", 3)) / 2 * kind.get("NextTekiWaitBai", 1)
                  + sum(g[1] for g in per_group) / len(per_group))
        rates.append(n / max(period, 0.2))
        sizes.append(kind["STekiKind"])
    return sum(rates) / len(rates), round(sum(sizes) / len(sizes))


def load_area(content, n, cache):
    rel = f"AreaData/Area{n}Obj.json"
    doc = gr.read_json(content, rel)
    ctl = doc["components"][0]
    nodes = {c["name"]: c for c in doc.get("children", [])}
    waves, stage_enemies = [], []
    for k, sd in enumerate(ctl["StageDatas"][:3]):
        stage_waves = []
        for w, wname in enumerate(sd["WaveObj"][:2]):
            node = nodes.get(wname)
            if node is None:
                raise gr.ContentError(f"content/{rel}: $.components[0].StageDatas[{k}].WaveObj[{w}]: no wave {wname}")
            enemies = []
            for ch in node.get("children", []):
                for comp in ch.get("components", []):
                    if comp.get("type") == "TekiScript":
                        enemies.append(ec.Enemy(comp.get("TekiType", 0), comp.get("WaveHpWariai", 0.0),
                                                comp.get("WaveExpWariai", 0.0)))
            stand_in = not enemies
            if stand_in:
                enemies = [ec.Enemy(2 if w == 1 else 1, 1.0, 1.0)]
            stage_waves.append(ec.Wave(enemies, stand_in))
        waves.append(stage_waves)
        stage_enemies.append(stage_enemy_rate(ctl, sd, rel))
    return ec.Area(n, waves, stage_enemies, gr.load_area_ground(content, doc, rel, cache))


def at_required_level(stage):
    lreq = make_tables.required_level(stage)
    p = ec.Player()
    p.levels.update(ATK=int(lreq), FIRST_ATK=int(lreq / 2), RENZOKU_ATK=int(lreq / 2))
    return p, lreq


def boss_seconds(tables, area):
    """Seconds of each wave's fight for a player at the required level, first encounter."""
    out = []
    for k in range(3):
        stage = (area.number - 1) * 3 + k
        p, _ = at_required_level(stage)
        for w in range(2):
            secs, _ = ec.fight_seconds(tables, p, stage, w, k == 2 and w == 1, area.waves[k][w].enemies, 1.0)
            out.append(secs)
    return out


def stage_time_at_required_level(tables, area):
    """Seconds of the area's first stage, first play, for a player at its required level."""
    p, _ = at_required_level((area.number - 1) * 3)
    secs = boss_seconds(tables, area)[:2]
    return 16 + ec.ENTRY * 2 + sum(s if s is not None else 35 for s in secs)


def simulate(tables, areas):
    player = ec.Player()
    rows = []
    total = 0
    first_run_buys = None
    for area in areas:
        entry = dict(player.levels)
        runs = 0
        results = []
        while player.stage_clear < area.number * 3 and total < MAX_TOTAL_RUNS:
            res = ec.play_run(tables, area, player)
            bought = ec.buy(tables, player, CAPS)
            if first_run_buys is None:
                first_run_buys = bought.count("ATK")
            runs += 1
            total += 1
            results.append(res)
        rows.append({"area": area.number, "runs": runs, "entry": entry, "results": results,
                     "cleared": player.stage_clear >= area.number * 3})
        if not rows[-1]["cleared"]:
            break
    return rows, first_run_buys


def fmt(v):
    if v is None:
        return "-"
    if v >= 1e6:
        return f"{v:.2g}"
    return f"{v:,.0f}"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--tables", type=Path, default=ROOT / "content" / "tables")
    ap.add_argument("--content", type=Path, default=ROOT / "content")
    args = ap.parse_args(argv[1:])
    try:
        tables = load_tables(args.tables)
        cache = {}
        areas = [load_area(args.content, n, cache) for n in range(1, AREAS + 1)]
    except gr.ContentError as e:
        print(f"content error: {e}", file=sys.stderr)
        return 1
    except (KeyError, IndexError, TypeError, ValueError) as e:
        print(f"content error: malformed content ({type(e).__name__}: {e})", file=sys.stderr)
        return 1
    rows, first_buys = simulate(tables, areas)
    problems = []
    if not first_buys:
        problems.append("the first run does not buy the first attack level")
    print("area  runs  ATK on entry  Lreq  boss s at Lreq (mid, boss x3)   points/run   idle alive  "
          "levels on entry (--levels)")
    rng = random.Random(13)
    for area in areas:
        row = next((r for r in rows if r["area"] == area.number), None)
        s0 = (area.number - 1) * 3
        lreq = make_tables.required_level(s0)
        fights = boss_seconds(tables, area)
        horizon = stage_time_at_required_level(tables, area)
        alive = gr.idle_survival(area.ground, horizon, rng, IDLE_TRIALS)
        taught = gr.idle_survival(area.ground, TEACH_SECONDS, rng, IDLE_TRIALS) if area.number == 1 else None
        stand_in = any(w.stand_in for st in area.waves for w in st)
        if row:
            pts = sum(r.points for r in row["results"]) / max(1, len(row["results"]))
            print(f"{area.number:4}  {row['runs']:4}  {row['entry']['ATK']:12}  {lreq:4.0f}  "
                  f"{' '.join(f'{s:4.1f}' if s is not None else '   -' for s in fights)}  {fmt(pts):>11}  "
                  f"{alive:6.1%}  {','.join(str(row['entry'][k]) for k in ec.KINDS):>20}"
                  f"{'  (no enemies yet: stand-ins)' if stand_in else ''}")
            if row["runs"] > MAX_RUNS:
                problems.append(f"area {area.number} takes {row['runs']} runs (at most {MAX_RUNS})")
            if not row["cleared"]:
                problems.append(f"area {area.number} is never cleared (gave up after {MAX_TOTAL_RUNS} runs)")
        else:
            print(f"{area.number:4}     -  (not reached)")
        for i, s in enumerate(fights):
            limit = ec.TIME_LIMIT[2 if i % 2 else 1]
            if s is None or s > limit:
                problems.append(f"area {area.number} stage {i // 2 + 1} wave {i % 2 + 1}: a player at the required "
                                f"level ({make_tables.required_level(s0 + i // 2):.1f}) does not win within "
                                f"{limit:.0f} s")
        if alive > IDLE_LIMIT:
            problems.append(f"area {area.number}: {alive:.0%} of idle runs survive the first {horizon:.0f} s of its "
                            f"first stage (at most {IDLE_LIMIT:.0%}): its ground needs a gap or wall that asks for a jump")
        if taught is not None and taught > IDLE_LIMIT:
            problems.append(f"area 1: {taught:.0%} of idle runs survive its first {TEACH_SECONDS} s: "
                            "it must ask for a jump early")
    total = sum(r["runs"] for r in rows)
    print(f"total runs {total}; first run buys {first_buys} attack level(s)")
    for p in problems:
        print(f"balance error: {p}", file=sys.stderr)
    if args.check:
        return 1 if problems else 0
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
