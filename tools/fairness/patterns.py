"""The big enemies' 43 bullet patterns as the game fires them (enemies/TekiAtkTable.cpp and
TekiAtkShot.cpp), one routine per family as there: where each bullet starts, where it flies, how
fast, how it is turned, and when (rapid fire, rows and drops fire over time).

A volley is a list of Shot. `fire(kind, at, her, speed, rand)` gives the bullets of one call of the
pattern; `steps(kind, rand)` gives the timed parts of a row or drop pattern. `rand` answers
uniform(lo, hi) and integer(lo, hi_exclusive) the way the game's random does, so the fairness
check can try the extremes of every draw and the lab comparison can accept any draw in range.
"""

import math
from dataclasses import dataclass

LEFT = (-1.0, 0.0)
STILL = (0.0, 0.0)

# Off-screen rows start just past the right edge, on lanes 2 units apart.
OFF_SCREEN_X = 12.0
ROW_Y = (2.0, 0.0, -2.0)
PLAYER_ROW_LIFT = 0.4
RANDOM_ROW, PLAYER_ROW = -1, 3
# Diagonal drops start high past the right edge and fall at 45°, not normalised.
DROP_Y = (6.0, 8.0, 10.0)
DROP_DIR = (-0.8, -0.8)
DROP_TILT = 45.0
# Holding columns stand half a unit ahead of the attack point; PLAYER bullets leave top first.
HOLDING_AHEAD = 0.5
LINE_HOLD = 3.0
PLAYER_HOLD = (1.0, 1.5, 2.0, 2.5, 3.0)
SINGLE_PLAYER_HOLD = 1.0
FOG_POS = (0.0, 0.0)
UNDER_AHEAD, UNDER_MIN, UNDER_MAX = 3.0, -10.0, -8.5
DEFAULT_RENSHA_WAIT = 0.3


@dataclass(frozen=True)
class Shot:
    x: float
    y: float
    dx: float
    dy: float
    speed: float
    tilt: float
    gizagiza: bool = False
    dousa: str = "NON"      # NON, LINE, PLAYER: holding behaviour
    hold: float = 0.0
    obj: bool = False       # an object (block, fog, thrust), not a bullet


@dataclass(frozen=True)
class Row:
    kind: int
    member: str
    family: str
    rapid: bool
    rays: tuple = ()        # FixedFan: (dx, dy, tilt)
    values: tuple = ()      # aim offsets, parallel offsets, drop kinds
    points: tuple = ()      # Column: (x, y)
    x_from_p: bool = True
    y_from_p: bool = True
    gizagiza: bool = False
    count: int = 0          # Holding
    dousa: str = "NON"
    spread: str = ""        # OffScreenRow / DiagonalDrop: Horizontal, Vertical, Staggered, OneDrop, Drops, ThreeDrops
    row: int = 0
    gap: float = 0.0
    range: float = 0.0      # RandomShot
    random_height: bool = False
    place: str = ""         # Object: AtkPos, ZeroPos, UnderPos


def _fan(k, m, rays, giza=False):
    return Row(k, m, "FixedFan", True, rays=rays, gizagiza=giza)


def _aimed(k, m, fam, values):
    return Row(k, m, fam, True, values=values)


def _column(k, m, points, xp, yp):
    return Row(k, m, "Column", True, points=points, x_from_p=xp, y_from_p=yp)


def _holding(k, m, count, dousa):
    return Row(k, m, "Holding", False, count=count, dousa=dousa)


def _off(k, m, spread, row):
    return Row(k, m, "OffScreenRow", False, spread=spread, row=row, gap=0.0 if spread == "Vertical" else 0.2)


def _drop(k, m, spread, kinds, gap):
    return Row(k, m, "DiagonalDrop", False, spread=spread, values=kinds, gap=gap)


def _random(k, m, rng, height):
    return Row(k, m, "RandomShot", True, range=rng, random_height=height)


def _object(k, m, place):
    return Row(k, m, "Object", True, place=place)


FAN3 = ((-0.6427876, 0.7660444, -30), (-1, 0, 0), (-0.6427876, -0.7660444, 30))
FAN4 = ((-0.1736, 0.9848, -60), (-0.891, 0.454, -20), (-0.891, -0.454, 20), (-0.1736, -0.9848, 60))
FAN4_NARROW = ((-0.5, 0.866, -50), (-0.9397, 0.342, -15), (-0.9397, -0.342, 15), (-0.5, -0.866, 50))
FAN3_35 = ((-0.8192, 0.5736, -20), (-1, 0, 0), (-0.8192, -0.5736, 20))
FAN3_25 = ((-0.9063, 0.4226, -13), (-1, 0, 0), (-0.9063, -0.4226, 13))
FAN2 = ((-0.9397, 0.342, -10), (-0.9397, -0.342, 10))
ONE_LEFT = ((-1, 0, 0),)

ROWS = (
    Row(0, "NOT_ATK", "None", False),
    _fan(1, "ATK_LINE", ONE_LEFT),
    _aimed(2, "ATK_PLAYER", "AimedParallel", (0,)),
    _aimed(3, "ATK_PLAYER_3WAY", "AimedFan", (-50, 0, 50)),
    _fan(4, "ATK_LINE_3WAY", FAN3),
    _fan(5, "ATK_LINE_4WAY", FAN4),
    _column(6, "ATK_3BALL", ((0, 1), (0, 0), (0, -1)), True, True),
    _aimed(7, "ATK_3BALL_PLAYER", "AimedParallel", (1, 0, -1)),
    _object(8, "ATK_BLOCK_OTOSI", "AtkPos"),
    _random(9, "ATK_RANDOM_TAMA", 0.5, False),
    _fan(10, "ATK_GIZAGIZA_TAMA", ONE_LEFT, True),
    _random(11, "ATK_ATK_POS_RANDOM_FIX_TAMA", 1.5, True),
    _object(12, "ATK_FOG", "ZeroPos"),
    _object(13, "ATK_TUKIDASU", "UnderPos"),
    _column(14, "ATK_RIGHT_TO_LEFT_5BALL", ((12, 3), (20, 1.5), (28, 0), (24, -1.5), (16, -3)), False, False),
    _drop(15, "ATK_NANAME_POS_RANDOM", "OneDrop", (), 0),
    _drop(16, "ATK_NANAME_POS1_3", "Drops", (0, 2), 0),
    _drop(17, "ATK_NANAME_POS1_2_3", "Drops", (2, 1, 0), 0.5),
    _drop(18, "ATK_NANAME_3BALL_RANDOM", "ThreeDrops", (), 0.2),
    _off(19, "ATK_YOKO_LINE_3BALL_POSY_RANDOM", "Horizontal", RANDOM_ROW),
    _off(20, "ATK_YOKO_LINE_3BALL_ATKPOS", "Horizontal", PLAYER_ROW),
    _off(21, "ATK_TATE_LINE_3BALL_POSY_RANDOM", "Vertical", RANDOM_ROW),
    _off(22, "ATK_TATE_LINE_3BALL_ATKPOS", "Vertical", PLAYER_ROW),
    _off(23, "ATK_TATEZURASI_LINE_3BALL_POSY_RANDOM", "Staggered", RANDOM_ROW),
    _off(24, "ATK_TATEZURASI_LINE_3BALL_ATKPOS", "Staggered", PLAYER_ROW),
    _column(25, "ATK_UESITA_4BALL", ((12, -1), (15, 1), (18, -1), (21, 1)), False, True),
    _holding(26, "ATK_3TAMA_SHUTUGEN_LINE", 3, "LINE"),
    _holding(27, "ATK_WAIT_3TAMA_PLAYER", 3, "PLAYER"),
    _holding(28, "ATK_1TAMA_SHUTUGEN_LINE", 1, "LINE"),
    _holding(29, "ATK_WAIT_1TAMA_PLAYER", 1, "PLAYER"),
    _holding(30, "ATK_5TAMA_SHUTUGEN_LINE", 5, "LINE"),
    _holding(31, "ATK_WAIT_5TAMA_PLAYER", 5, "PLAYER"),
    _fan(32, "ATK_LINE_4WAY_SEMAI", FAN4_NARROW),
    _aimed(33, "ATK_3WAY_SEMAI_PLAYER", "AimedFan", (-30, 0, 30)),
    _column(34, "ATK_2BALL", ((0, 0.6), (0, -0.6)), True, True),
    _aimed(35, "ATK_2BALL_PLAYER", "AimedParallel", (0.6, -0.6)),
    _fan(36, "ATK_LINE_3WAY_SEMAI35", FAN3_35),
    _fan(37, "ATK_LINE_3WAY_SEMAI25", FAN3_25),
    _random(38, "ATK_RANDOM_TAMA_WIDE", 0.8, False),
    _holding(39, "ATK_2TAMA_SHUTUGEN_LINE", 2, "LINE"),
    _holding(40, "ATK_WAIT_2TAMA_PLAYER", 2, "PLAYER"),
    _aimed(41, "ATK_PLAYER_2WAY", "AimedFan", (-30, 30)),
    _fan(42, "ATK_LINE_2WAY", FAN2),
)
assert all(r.kind == i for i, r in enumerate(ROWS)), "the table is indexed by the pattern's value"
BY_MEMBER = {r.member: r for r in ROWS}


def row_of(kind):
    return ROWS[kind] if 0 <= kind < len(ROWS) else ROWS[0]


def aim_point(her):
    """Three units ahead of her, and two below when she is below 0."""
    return (her[0] + 3, her[1] - 2 if her[1] < 0 else her[1])


def aim_degrees(p, a):
    return math.atan2(a[1] - p[1], a[0] - p[0]) * 57.29578


def facing_tilt(d):
    """The turn that maps the left direction onto d (the shortest rotation), in degrees."""
    if d[0] == 0 and d[1] == 0:
        return 0.0
    deg = math.degrees(math.atan2(d[1], d[0])) - 180
    return deg + 360 if deg <= -180 else deg


def _fixed_fan(row, at, her, speed, rand):
    return [Shot(at[0], at[1], dx, dy, speed, tilt, row.gizagiza) for dx, dy, tilt in row.rays]


def _aimed_fan(row, at, her, speed, rand):
    if her is None:
        return []
    theta = aim_degrees(at, aim_point(her))
    out = []
    for d in row.values:
        a = math.radians(theta + d)
        v = (math.cos(a), math.sin(a))
        out.append(Shot(at[0], at[1], v[0], v[1], speed, facing_tilt(v)))
    return out


def _aimed_parallel(row, at, her, speed, rand):
    if her is None:
        return []
    a = aim_point(her)
    tx, ty = a[0] - at[0], a[1] - at[1]
    n = math.hypot(tx, ty)
    v = (tx / n, ty / n) if n > 0 else STILL
    return [Shot(at[0], at[1] + dy, v[0], v[1], speed, facing_tilt(v)) for dy in row.values]


def _column(row, at, her, speed, rand, keep_turn=False):
    out = []
    for px, py in row.points:
        x = at[0] + px if row.x_from_p else px
        y = at[1] + py if row.y_from_p else py
        out.append(Shot(x, y, LEFT[0], LEFT[1], speed, None if keep_turn else 0.0))
    return out


def _holding(row, at, her, speed, rand):
    x = at[0] if row.count == 1 else at[0] - HOLDING_AHEAD
    top = at[1] + 0.5 * (row.count - 1)
    out = []
    for i in range(row.count):
        hold = LINE_HOLD
        if row.dousa == "PLAYER":
            hold = SINGLE_PLAYER_HOLD if row.count == 1 else PLAYER_HOLD[i]
        out.append(Shot(x, top - i, 0.0, 0.0, speed, 0.0, dousa=row.dousa, hold=hold))
    return out


def _random_shot(row, at, her, speed, rand):
    r = rand.uniform(-row.range, row.range)
    if row.random_height:
        return [Shot(at[0], at[1] + r, 0.0, 0.0, 0.0, 0.0)]
    v = (-1.0, r)
    return [Shot(at[0], at[1], v[0], v[1], speed, facing_tilt(v))]


def _object(row, at, her, speed, rand):
    x, y = at
    if row.place == "ZeroPos":
        x, y = FOG_POS
    elif row.place == "UnderPos":
        x, y = at[0] + UNDER_AHEAD, rand.uniform(UNDER_MIN, UNDER_MAX)
    return [Shot(x, y, 0.0, 0.0, 0.0, 0.0, obj=True)]


FAMILIES = {"FixedFan": _fixed_fan, "AimedFan": _aimed_fan, "AimedParallel": _aimed_parallel, "Column": _column,
            "Holding": _holding, "RandomShot": _random_shot, "Object": _object}


def has_steps(row):
    return row.family in ("OffScreenRow", "DiagonalDrop")


def steps(row, rand):
    """The codes a row or drop pattern fires, one per step, `row.gap` seconds apart."""
    if row.spread in ("Horizontal", "Vertical", "Staggered"):
        r = rand.integer(0, 3) if row.row == RANDOM_ROW else row.row
        return [r * 10 + (1 if row.spread == "Horizontal" else lane) for lane in range(3)]
    if row.spread == "OneDrop":
        return [rand.integer(0, 3)]
    if row.spread == "Drops":
        return [int(k) for k in row.values]
    if row.spread == "ThreeDrops":
        k = rand.integer(0, 3)
        return [k, k, k]
    return []


def fire_step(row, code, her, speed):
    if row.family == "OffScreenRow":
        r, lane = code // 10, code % 10 - 1
        if r == PLAYER_ROW:
            if her is None:
                return []
            return [Shot(OFF_SCREEN_X, her[1] + PLAYER_ROW_LIFT + lane, LEFT[0], LEFT[1], speed, 0.0)]
        if not 0 <= r < PLAYER_ROW:
            return []
        return [Shot(OFF_SCREEN_X, ROW_Y[r] + lane, LEFT[0], LEFT[1], speed, 0.0)]
    if row.family == "DiagonalDrop":
        y = DROP_Y[0 if code == 0 else 1 if code == 1 else 2]
        return [Shot(OFF_SCREEN_X, y, DROP_DIR[0], DROP_DIR[1], speed, DROP_TILT)]
    return []


def fire(row, at, her, speed, rand, keep_turn=False):
    """The bullets of one call of a pattern without steps, from attack point `at` at her middle."""
    if row.family == "Column":
        return _column(row, at, her, speed, rand, keep_turn)
    fn = FAMILIES.get(row.family)
    return fn(row, at, her, speed, rand) if fn else []


def attack_calls(row, rensha_ct, rensha_wait, rand):
    """The calls one attack of a slot makes over time: [(t, code or None)]. A rapid pattern fires
    RenshaCt volleys RenshaWait apart; a row or a drop fires its steps `gap` apart."""
    if row.family == "None":
        return []
    if has_steps(row):
        return [(i * row.gap, c) for i, c in enumerate(steps(row, rand))]
    n = rensha_ct if row.rapid and rensha_ct > 1 else 1
    wait = rensha_wait if rensha_wait > 0 else DEFAULT_RENSHA_WAIT
    return [(i * wait, None) for i in range(n)]
