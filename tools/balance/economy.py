"""A steady player across the whole game: runs of the real length, the points they pay, the fights
against the wave table's hit points, and what the points buy.

Everything the game reads comes from the generated content: the two data tables
(content/tables), the area templates' waves, enemies and stage-enemy tables (content/AreaData)
and their ground (ground.py). The player's own skill is a handful of constants below, measured
with the game's bot (tools/tables/README.md says how).
"""

import math
from dataclasses import dataclass, field

import ground as gr

# --- the game's rules (the run, the wave, the enemy, the player's parameters) -----------------

KINDS = ["ATK", "FIRST_ATK", "RENZOKU_ATK", "HP", "JUMP", "LUCK"]
PRICE_COLUMN = {"ATK": "AtkPoint", "FIRST_ATK": "FirstAtkPoint", "RENZOKU_ATK": "RenzokuAtkPoint",
                "HP": "HpNumPoint", "JUMP": "JumpNumPoint", "LUCK": "LuckPoint"}
REPLAY_WEAKENING = [1.0, 0.75, 0.65, 0.6, 0.55, 0.5]   # by waves behind the saved progress
TIME_LIMIT = {0: 35.0, 1: 35.0, 2: 40.0, 3: 35.0}      # by TekiType: a boss waits 40 s
STAGE_TEKI_EXP = [0.004, 0.006, 0.008, 0.01, 0.012]    # by size class
ENTRY = 0.4            # seconds of an enemy's entry flight (no hits count)
NEXT_WAVE = 0.15       # from the last big enemy's death to the next wave's run-up
STAGE_END = 1.7        # the last wave's corpses fall (1.2 s) and fade (0.5 s) before the stage changes
STAGE_FADE = 0.5       # the fade to black between stages: the world moves, nothing is earned

# --- the steady player ------------------------------------------------------------------------

HIT_RATE = 3.0          # accepted hits a second on a big enemy in her ray (bot, area 1: 3.0 to 3.5)
STAGE_KILL_SHARE = 0.7  # stage enemies she cuts down of those that come (bot: about 0.5 a second)
HIT_EVERY_FIGHT = 40.0  # seconds of fighting a big enemy per heart she loses
HIT_EVERY_RUN = 120.0   # seconds of running (run-ups) per heart she loses


@dataclass
class Enemy:
    kind: int        # TekiType
    hp_share: float
    exp_share: float


@dataclass
class Wave:
    enemies: list
    stand_in: bool = False   # the area has no enemies yet: one mid-boss or boss with shares 1


@dataclass
class Area:
    number: int
    waves: list              # [stage][wave] -> Wave
    stage_enemies: list      # [stage] -> (enemies a second, mean size class index)
    ground: gr.AreaGround


@dataclass
class Player:
    levels: dict = field(default_factory=lambda: {k: 0 for k in KINDS})
    points: int = 0
    stage_clear: int = 0                 # StageClearNo: first stage not yet cleared
    wave_clear: list = field(default_factory=lambda: [0] * 99)   # StageWaveClearNo


class Tables:
    def __init__(self, status_rows, wave_rows):
        self.status = status_rows
        self.waves = wave_rows

    def attack(self, level):
        r = self.status[level]
        return r["AtkNum"], r["AtkKeisuu"]

    def price(self, kind, level):
        return self.status[level][PRICE_COLUMN[kind]]

    def row(self, stage, wave):
        return self.waves[2 * stage + wave]


def normalise(m, e):
    """The run manager's Seikika."""
    if m >= 10:
        while m >= 10:
            m /= 10
            e += 1
    elif 0 < m < 1 and e > 0:
        m *= 10
        e -= 1
    return m, e


def hits_to_kill(hp, hp_e, dmg_first, dmg_next, dmg_e, cap):
    """Accepted hits that bring (hp, hp_e) to 0 with the enemy's damage arithmetic: the first hit
    takes dmg_first, the later ones dmg_next (mantissas of exponent dmg_e). None when the damage
    stops counting (more than three powers of ten below the hit points) or after `cap` hits."""
    hp, hp_e = normalise(hp, hp_e)
    n = 0
    while hp > 0:
        dm, de = normalise(dmg_first if n == 0 else dmg_next, dmg_e)
        d = hp_e - de
        n += 1
        if d > 3:
            return None
        if d < 0:
            return n
        # Whole hits of the same size can be counted at once while the exponents stay put.
        h = hp - dm * 10.0 ** (-d)
        if h <= 0:
            return n
        if n > 1:
            step = dm * 10.0 ** (-d)
            more = int((h - 1.0) // step) if h > 1.0 else 0
            if more > 0:
                h -= more * step
                n += more
        hp, hp_e = normalise(h, hp_e)
        if n > cap:
            return None
    return n


def fight_seconds(tables, player, stage, wave_no, area_last, enemies, weakening):
    """Seconds to beat a wave's big enemies one after another, or None when she cannot."""
    row = tables.row(stage, wave_no)
    atk, atk_e = tables.attack(player.levels["ATK"])
    first = tables.status[player.levels["FIRST_ATK"]]["FirstAtkNum"]
    renzoku = tables.status[player.levels["RENZOKU_ATK"]]["RenzokuAtkNum"]
    total = 0.0
    for e in enemies:
        hp = row["TekiHp"] * e.hp_share
        hp *= 1.3 if area_last else 1.2 if e.kind == 2 else 1.0
        hp *= weakening
        limit = TIME_LIMIT.get(e.kind, 35.0)
        n = hits_to_kill(hp, row["TekiHpKeisuu"], atk * first, atk * renzoku, atk_e, int(limit * HIT_RATE * 3))
        if n is None:
            return None, e.kind
        t = ENTRY + n / HIT_RATE
        if t > limit:
            return None, e.kind
        total += t
    return total, None


def run_up(player, stage, wave_no):
    if player.stage_clear - stage >= 2:
        return 2.0 if wave_no == 0 else 0.3
    if player.wave_clear[stage] > wave_no or player.stage_clear > stage:
        return 3.0
    return 8.0


def item_multiplier(luck_level, stage_luck):
    d = luck_level - stage_luck
    return min(1 + 0.1 * d, 1.5) if d >= 0 else max(1 + 0.15 * d, 0.0)


@dataclass
class RunResult:
    cleared: bool
    seconds: float
    points: float
    run_points: float = 0.0
    coin_points: float = 0.0
    enemy_points: float = 0.0
    died_at: tuple = None            # (stage, wave) of the fight or stretch that ended it
    fights: list = field(default_factory=list)   # (stage, wave, seconds or None)


def play_run(tables, area, player):
    """One run of `area` from its first stage, with the player's levels and saved progress. The
    saved progress is updated as the game does (waves live, StageClearNo at the end)."""
    res = RunResult(False, 0.0, 0.0)
    t = 0.0
    hearts = player.levels["HP"] + 1.0
    luck = player.levels["LUCK"] + 1
    s0 = (area.number - 1) * 3
    stage = s0

    def earn(seconds, row, coins_per_unit, moving=True):
        nonlocal t
        d0 = gr.distance_at(t)
        t += seconds
        res.run_points += row["RunScore"] // 10 * 10 * seconds
        res.coin_points += max(row["CoinScore"], 1) * coins_per_unit * (gr.distance_at(t) - d0)

    for k in range(3):
        stage = s0 + k
        if k > 0:
            t += STAGE_FADE
            chance = (luck - tables.row(stage, 0)["StageLuck"]) * 5 + 25
            if player.levels["HP"] > 0 and chance > 0:
                hearts = min(hearts + min(chance, 100) / 100, player.levels["HP"] + 1.0)
        for w in range(2):
            row = tables.row(stage, w)
            cpu = area.ground.coins_per_unit(item_multiplier(luck, row["StageLuck"]))
            per_second, size = area.stage_enemies[k]
            teki_exp = lambda: max(int(row["TekiExp"] * STAGE_TEKI_EXP[size]), 2) // (2 if k == 0 and w == 0 else 1)
            runup = run_up(player, stage, w)
            earn(runup, row, cpu)
            res.enemy_points += STAGE_KILL_SHARE * per_second * runup * teki_exp()
            hearts -= runup / HIT_EVERY_RUN
            if hearts <= 0:
                res.died_at = (stage, w)
                return finish(res, player, stage, t)
            wave = area.waves[k][w]
            behind = (player.stage_clear * 2 + player.wave_clear[player.stage_clear]) - (stage * 2 + w)
            weak = REPLAY_WEAKENING[min(max(behind, 0), 5)]
            secs, failed = fight_seconds(tables, player, stage, w, k == 2 and w == 1, wave.enemies, weak)
            res.fights.append((stage, w, secs))
            fight = secs if secs is not None else TIME_LIMIT.get(failed, 35.0)
            if secs is not None and hearts - fight / HIT_EVERY_FIGHT <= 0:
                fight = hearts * HIT_EVERY_FIGHT
                secs = None
            earn(fight, row, cpu)
            res.enemy_points += STAGE_KILL_SHARE * per_second * fight * teki_exp()
            hearts -= fight / HIT_EVERY_FIGHT
            if secs is None:
                res.died_at = (stage, w)
                return finish(res, player, stage, t)
            res.enemy_points += sum(int(row["TekiExp"] * e.exp_share) for e in wave.enemies)
            player.wave_clear[stage] = max(player.wave_clear[stage], w + 1)
            earn(NEXT_WAVE if w == 0 else STAGE_END, row, cpu)
    res.cleared = True
    return finish(res, player, s0 + 3, t)


def finish(res, player, stage_no, t):
    res.seconds = t
    res.points = int(res.run_points + res.coin_points + res.enemy_points)
    player.points += res.points
    player.stage_clear = max(player.stage_clear, stage_no)
    return res


# --- buying -----------------------------------------------------------------------------------

HP_WANTED = [4, 24, 60, 120]     # the attack levels at which the price table wants another heart
JUMP_WANTED = [2, 14, 40, 90]    # ... and another jump


def buy(tables, player, caps):
    """Spend the banked points: a heart or a jump as soon as the attack level has reached the level
    its price is set for, then attack levels while they can be paid, then with what is left the
    follow-up and first-hit multipliers up to half the attack level and luck to a third of it."""
    bought = []
    lv = player.levels

    def afford(kind):
        if lv[kind] >= caps[kind]:
            return False
        p = tables.price(kind, lv[kind])
        return 0 < p <= player.points

    def take(kind):
        player.points -= tables.price(kind, lv[kind])
        lv[kind] += 1
        bought.append(kind)

    while True:
        if lv["HP"] < 4 and lv["ATK"] >= HP_WANTED[lv["HP"]] and afford("HP"):
            take("HP")
        elif lv["JUMP"] < 4 and lv["ATK"] >= JUMP_WANTED[lv["JUMP"]] and afford("JUMP"):
            take("JUMP")
        elif afford("ATK"):
            take("ATK")
        elif lv["RENZOKU_ATK"] < lv["ATK"] / 2 and afford("RENZOKU_ATK"):
            take("RENZOKU_ATK")
        elif lv["FIRST_ATK"] < lv["ATK"] / 2 and afford("FIRST_ATK"):
            take("FIRST_ATK")
        elif lv["LUCK"] < lv["ATK"] / 3 and afford("LUCK"):
            take("LUCK")
        else:
            return bought
