#!/usr/bin/env python3
"""Writes the two data tables of the game from the balance model in README.md (same folder):

    content/tables/PlayerStatusData.json   1,000 rows: what each level means and costs
    content/tables/WaveData.json           198 rows: two waves for each of the 99 stage numbers

Run from anywhere: python3 tools/tables/make_tables.py [--check]
With --check nothing is written; the exit code says whether the files are up to date.
The formulas below are the ones README.md explains; change both together. The coin values also
follow the coins of the areas' generated ground (content/AreaData, content/Ground), so a change
to the ground's coins needs a new run of this script.
"""

import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tools" / "balance"))
import ground  # noqa: E402  (the coins of the areas' generated ground)
OUT = ROOT / "content" / "tables"
GENERATOR = "tools/tables/make_tables.py"
MODEL = "tools/tables/README.md"

# Level caps by kind, as the game holds them (data/LevelCaps.h).
CAP_ATK, CAP_FIRST, CAP_RENZOKU, CAP_HP, CAP_JUMP, CAP_LUCK = 999, 299, 299, 4, 4, 99
LEVEL_ROWS = 1000
STAGES = 99
WAVES = 2

# --- player side ------------------------------------------------------------------------------

ATK_BASE = 10.0      # attack at level 0
ATK_GROWTH = 1.2     # attack × 1.2 per level
FIRST_STEP = 0.10    # first-hit multiplier + 0.10 per level
RENZOKU_STEP = 0.04  # follow-up multiplier + 0.04 per level


def log10_attack(level):
    return math.log10(ATK_BASE) + level * math.log10(ATK_GROWTH)


def normalised(log_value, digits=4):
    """(mantissa in [1, 10) with `digits` significant digits, exponent) of 10^log_value."""
    exponent = math.floor(log_value)
    mantissa = round(10 ** (log_value - exponent), digits - 1)
    if mantissa >= 10:
        mantissa, exponent = round(mantissa / 10, digits - 1), exponent + 1
    return mantissa, exponent


# --- prices -----------------------------------------------------------------------------------

PRICE_BASE = 4000.0  # price of the first attack level
PRICE_DECADES = 16   # prices rise by at most this many powers of ten ...
PRICE_SPAN = 420.0   # ... approached over this many levels


def base_price(level):
    """C(L): the attack price curve; every other kind is priced from it."""
    return PRICE_BASE * 10 ** (PRICE_DECADES * (1 - math.exp(-level / PRICE_SPAN)))


def round_sig(value, digits):
    """`value` rounded half up to `digits` significant digits (and at least to a whole number)."""
    if value <= 0:
        return 0
    exponent = math.floor(math.log10(value)) - (digits - 1)
    if exponent <= 0:
        return int(math.floor(value + 0.5))
    unit = 10 ** exponent
    return int(math.floor(value / unit + 0.5)) * unit


def price(value):
    return max(1, round_sig(value, 3))


HP_STEPS = [4, 24, 60, 120]    # a heart costs 2 × C at these attack levels
JUMP_STEPS = [2, 14, 40, 90]   # a jump costs 1.5 × C at these attack levels


def price_row(level):
    return {
        "AtkPoint": price(base_price(level)) if level < CAP_ATK else -1,
        "FirstAtkPoint": price(0.5 * base_price(level)) if level < CAP_FIRST else -1,
        "RenzokuAtkPoint": price(base_price(level)) if level < CAP_RENZOKU else -1,
        "JumpNumPoint": price(1.5 * base_price(JUMP_STEPS[level])) if level < CAP_JUMP else -1,
        "HpNumPoint": price(2.0 * base_price(HP_STEPS[level])) if level < CAP_HP else -1,
        "LuckPoint": price(0.4 * base_price(3 * level)) if level < CAP_LUCK else -1,
    }


def player_rows():
    rows = []
    for level in range(LEVEL_ROWS):
        atk, atk_exp = normalised(log10_attack(level))
        prices = price_row(level)
        rows.append({
            "Level": str(level + 1),
            "AtkNum": atk,
            "AtkKeisuu": atk_exp,
            "AtkPoint": prices["AtkPoint"],
            "FirstAtkNum": round(1 + FIRST_STEP * min(level, CAP_FIRST), 2),
            "FirstAtkPoint": prices["FirstAtkPoint"],
            "RenzokuAtkNum": round(1 + RENZOKU_STEP * min(level, CAP_RENZOKU), 2),
            "RenzokuAtkPoint": prices["RenzokuAtkPoint"],
            "JumpNumPoint": prices["JumpNumPoint"],
            "HpNumPoint": prices["HpNumPoint"],
            "LuckPoint": prices["LuckPoint"],
        })
    return rows


# --- stage side -------------------------------------------------------------------------------


def required_level(stage):
    """Lreq(s): the attack level a player is expected to have when stage s is first cleared."""
    return 1.5 + 1.9 * stage + 0.012 * stage * stage


STRIKES = [16, 24]        # strikes to beat a wave's reference enemy at the required level
INCOME_FACTOR = 1.6       # a stage's points buy its attack step, plus 60 % for the other kinds
STAGE_SECONDS = 40        # running time of one stage at Lreq (two 8 s run-ups, the two fights, the corpses)
# Coins: the scroll speed climbs from 10 to 50 over a run's first 40 s, so the first stage of an
# area covers about 800 units and the later ones 2,000; per unit a steady player picks up the
# bronze-coin values (silver 10, gold 50) that the area's generated ground holds, as
# tools/balance/ground.py counts them.
STAGE_DISTANCE = [800, 2000, 2000]
EXP_WAVE = [0.8, 1.2]     # share of a stage's enemy points by wave
EXP_PER_WAVE = 1.2        # big enemies (1.0) and stage enemies (~0.2) of a wave, in TekiExp
RUN_SHARE, COIN_SHARE, EXP_SHARE = 0.40, 0.25, 0.35


def stage_income(stage):
    """I(s): points for clearing stage s once."""
    step = required_level(stage + 1) - required_level(stage)
    return INCOME_FACTOR * step * base_price(required_level(stage))


def run_score(income):
    # The run manager adds RunScore / 10 every 0.1 s (integer division): keep whole tens.
    per_second = RUN_SHARE * income / STAGE_SECONDS
    return max(10, round_sig(per_second, 2) // 10 * 10)


def coin_densities(content=ROOT / "content"):
    """Bronze-coin values picked up per unit run, per area (1..32), from the generated ground."""
    cache, out = {}, []
    for a in range(1, 33):
        rel = f"AreaData/Area{a}Obj.json"
        out.append(ground.load_area_ground(content, ground.read_json(content, rel), rel, cache).coins_per_unit(1.0))
    return out


def wave_rows(densities):
    rows = []
    for stage in range(STAGES):
        level = required_level(stage)
        income = stage_income(stage)
        renzoku = 1 + RENZOKU_STEP * min(level / 2, CAP_RENZOKU)
        exp_base = EXP_SHARE * income / (EXP_PER_WAVE * sum(EXP_WAVE))
        for wave in range(WAVES):
            hp_log = log10_attack(level) + math.log10(renzoku * STRIKES[wave])
            hp, hp_exp = normalised(hp_log)
            area, local = divmod(stage, 3)
            rows.append({
                "WaveNo": f"{area + 1}-{local + 1}-{wave + 1}",
                "RunScore": run_score(income),
                "CoinScore": max(1, round_sig(COIN_SHARE * income / (densities[min(area, 31)] * STAGE_DISTANCE[local]), 2)),
                "StageLuck": 1 + (2 * stage) // 3,
                "TekiHp": hp,
                "TekiHpKeisuu": hp_exp,
                "TekiExp": max(1, round_sig(exp_base * EXP_WAVE[wave], 2)),
            })
    return rows


# --- output -----------------------------------------------------------------------------------


def document(rows):
    # One row per line: readable, and a change to the model shows as a plain diff.
    head = json.dumps({"generatedBy": GENERATOR, "model": MODEL}, ensure_ascii=False)[:-1]
    lines = [json.dumps(r, ensure_ascii=False, separators=(", ", ": ")) for r in rows]
    return head + ', "param": [\n  ' + ",\n  ".join(lines) + "\n]}\n"


def main(argv):
    check = "--check" in argv[1:]
    try:
        densities = coin_densities()
    except ground.ContentError as e:
        print(f"content error: {e}", file=sys.stderr)
        return 1
    except (KeyError, IndexError, TypeError, ValueError) as e:
        print(f"content error: an area template or ground segment is malformed ({type(e).__name__}: {e})",
              file=sys.stderr)
        return 1
    outputs = {OUT / "PlayerStatusData.json": document(player_rows()), OUT / "WaveData.json": document(wave_rows(densities))}
    stale = [p for p, text in outputs.items() if not p.exists() or p.read_text(encoding="utf-8") != text]
    if check:
        for p in stale:
            print(f"{p.relative_to(ROOT)} is out of date: run {GENERATOR}", file=sys.stderr)
        return 1 if stale else 0
    OUT.mkdir(parents=True, exist_ok=True)
    for p, text in outputs.items():
        p.write_text(text, encoding="utf-8")
        print(f"wrote {p.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
