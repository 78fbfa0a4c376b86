"""The volleys a wave fires at her, built from the content as the game fires them.

Big enemies: every attack slot an enemy may pick (its AtkPatarn, or slot 0 when its body has one
slot), fired from each place its movement brings it to (its base position, the ends of its up and
down legs or of its scatter box, or level with her when it follows her), one whole attack at a
time: a series fires its slot RenzokuAtkCt + 1 times, one per attack animation; rapid fire sends
RenshaCt volleys RenshaWait apart; rows and drops fire their steps over time; and the enemy's
next attack, the same again, comes at its shortest interval (AtkKankaku − 20 %).

Stage enemies: every group a stage can send, for each kind of its StageTekiKind and each of the
kind's appearance patterns: all its bursts, their enemies' movement at the scroll speed, and the
shots they fire as they pass their firing points.

Random draws are tried at their ends and their middle (an integer draw at each of its values), so
every volley is checked as its luckiest and unluckiest shapes.
"""

import math

import model
import patterns

# Anchor positions of the enemies (the run manager's TekiPosX / TekiPosY).
MOVE_KYORI = {0: (0.5, 0.4), 1: (1.0, 0.8), 2: (1.5, 1.2)}
NOT_MOVE, MOVE_Y1, MOVE_PLAYER, MOVE_PLAYER_RANDOM, MOVE_BASEPOS_RANDOM = range(5)
PLAYER_HEIGHT = (-4.0, 4.0)
SPAWN_X = 13.0
STAGE_SPEED = 4.0              # a stage enemy's MovingObject speed before its MoveXNum
STAGE_SHOTS = {1: 1, 2: 2, 3: 3, 4: 4, 5: 6, 6: 8, 7: 9, 8: 10}   # its attack by the big pattern of that shape
MOVE_Y, MOVE_PLAYER_VEC = 1, 2
VARIANTS = ("lo", "mid", "hi")
KANKAKU_LOW, KANKAKU_FLOOR = 0.8, 0.2


class Draws:
    """The game's random, answering every draw at one end of its range or in its middle."""

    def __init__(self, variant):
        self.variant = variant

    def uniform(self, lo, hi):
        return {"lo": lo, "mid": (lo + hi) / 2, "hi": hi}[self.variant]

    def integer(self, lo, hi):
        return {"lo": lo, "mid": (lo + hi - 1) // 2, "hi": hi - 1}[self.variant]


def has_draws(row):
    return row.family in ("RandomShot",) or row.spread in ("OneDrop", "ThreeDrops") or row.row == patterns.RANDOM_ROW and \
        row.family == "OffScreenRow"


def teki_places(f, pos_x, pos_y):
    """Where the enemy's node can stand while it fights."""
    bx, by = pos_x[int(f.get("Base_PosX", 5))], pos_y[int(f.get("Base_PosY", 6))]
    rx, ry = MOVE_KYORI.get(int(f.get("MoveKyori", 0)), MOVE_KYORI[0])
    move = int(f.get("TekiMovePatarn", NOT_MOVE))
    her = min(max(model.GROUND + model.MIDDLE, PLAYER_HEIGHT[0]), PLAYER_HEIGHT[1])   # her middle, standing
    if move == MOVE_Y1:
        return [(bx, by + ry), (bx, by), (bx, by - ry)]
    if move == MOVE_BASEPOS_RANDOM:
        return [(bx, by)] + [(bx + sx * rx, by + sy * ry) for sx in (-1, 1) for sy in (-1, 1)]
    if move == MOVE_PLAYER:
        return [(bx, her)]
    if move == MOVE_PLAYER_RANDOM:
        return [(bx, her)] + [(bx + sx * rx, her + sy * ry) for sx in (-1, 1) for sy in (-1, 1)]
    return [(bx, by)]


def teki_slots(teki):
    if len(teki.body.slots) == 1:
        return [0]
    picks = sorted({int(s) for s in teki.fields.get("AtkPatarn", [])})
    return [s if 0 <= s < len(teki.body.slots) else 0 for s in picks] or [0]


def shortest_interval(teki, g):
    """The soonest the enemy attacks again: its AtkKankaku at the low end of its ± 20 %, before
    the time pressure of a long fight (g: the challenge's factor, 1 in normal play)."""
    return max(KANKAKU_LOW * float(teki.fields.get("AtkKankaku", 3)) * g, KANKAKU_FLOOR)


def attack(teki, slot_no, place, variant, scroll, again=None):
    """One whole attack of a slot as [(time, fn(her middle) -> [Threat])]; with `again`, the same
    attack once more that many seconds after the last one of its series started."""
    slot = teki.body.slots[slot_no]
    row = patterns.row_of(slot.kind)
    speed = slot.speed * float(teki.fields.get("TamaSpeedBai", 1))
    r = slot.tama.radius * float(teki.fields.get("AtkTamaBai", 1))
    drift = slot.tama.scroll_factor * scroll if slot.tama.scrolls else 0.0
    at = (place[0] + teki.body.atk_point[0], place[1] + teki.body.atk_point[1])
    label = f"{teki.name} slot {slot_no} {row.member}"
    rand = Draws(variant)
    events = []
    repeats = slot.renzoku + 1 if slot.renzoku > 0 else 1
    step = max(teki.body.atk_length, model.DT)
    starts = [rep * step for rep in range(repeats)]
    if again is not None:
        starts += [starts[-1] + again + rep * step for rep in range(repeats)]
    for start in starts:
        for t, code in patterns.attack_calls(row, slot.rensha_ct, slot.rensha_wait, rand):
            events.append((start + t, _caller(row, code, at, speed, r, label, drift, rand)))
    return events


def _caller(row, code, at, speed, r, label, drift, rand):
    def fire(middle):
        her = (model.HOME_X, middle)
        shots = patterns.fire_step(row, code, her, speed) if code is not None else patterns.fire(row, at, her, speed, rand)
        return model.bullets(shots, r, label, drift, giza_up=rand.variant != "lo")
    return fire


def steki_group(kind, shutu, scroll, variant, label):
    """One group of a stage-enemy kind with one appearance pattern, as [(time, fn)]."""
    row = kind.row
    rand = Draws(variant)
    p = int(shutu.get("StageTekiShutugenP", 0))
    bursts = int(shutu.get("RenzokuCt", 1))
    gap = float(shutu.get("RenzokuTime", 0))
    sides = [0, 1] if p == 4 else [0]
    events = []
    for side in sides:
        ty = -100.0
        if p == 1:
            ty = float(shutu.get("fPara1", 0))
        elif p == 3:
            ty = rand.uniform(-2.5, 3)
        elif p == 4:
            ty = rand.uniform(0.5, 3) if side == 0 else rand.uniform(-2.5, 0)
        elif p == 5:
            bursts = 3
        elif p in (6, 7):
            bursts = 4
        for ct in range(max(bursts, 1)):
            for y, vec in _burst(p, shutu, ty, ct, rand):
                events.append((ct * gap, _spawner(kind, y, vec, scroll, rand, label)))
    return events


def _get_y(n, i, rand):
    if n == 1:
        return rand.uniform(-2.4, 3)
    if n == 2:
        return rand.uniform(1, 3) if i == 0 else rand.uniform(-2.4, 0)
    if n == 3:
        return (rand.uniform(1.6, 3), rand.uniform(-0.2, 1.1), rand.uniform(-2.4, -0.7))[min(i, 2)]
    return (rand.uniform(2, 3), rand.uniform(0.5, 1.5), rand.uniform(-1, 0), rand.uniform(-2.4, -1.5))[min(i, 3)]


def _burst(p, s, ty, ct, rand):
    """[(y, fixed vector)] of one burst."""
    if p in (0, 1, 3, 4):
        n = int(s.get("STekiNum", 1))
        return [(ty if ty >= -99 else _get_y(n, i, rand), (0.0, 0.0)) for i in range(max(n, 0))]
    if p == 2:
        return [(y, (0.0, 0.0)) for y in (2.9, 1.1, -0.7, -2.5)]
    if p == 5:
        return [[(2, (0, 0)), (-2, (0, 0))], [(1, (0, 0)), (-1, (0, 0))], [(0, (0, 0))]][min(ct, 2)]
    if p == 6:
        return [((2.9, 1.1, -0.7, -2.5)[min(ct, 3)], (0.0, 0.0))]
    if p == 7:
        return [((-2.5, -0.7, 1.1, 2.9)[min(ct, 3)], (0.0, 0.0))]
    if p == 8:
        r, f = rand.uniform(0, 2), rand.uniform(0.8, 2)
        return [(r + d, (0.0, -f)) for d in (7, 5.5, 4, 2.5, 1)]
    if p == 9:
        r, f = rand.uniform(-2, 0), rand.uniform(0.8, 2)
        return [(r - d, (0.0, f)) for d in (7, 5.5, 4, 2.5, 1)]
    if p == 10:
        return [(y, (0.0, 1.2 if i < 3 else -1.2)) for i, y in enumerate((-5, -4, -3, 3, 4, 5))]
    return []


def _shot_xs(row, rand):
    n = int(row.get("AtkNum", 0))
    rng = int(row.get("AtkRange", 0))
    if n <= 0:
        return []
    if n == 1:
        return [rand.uniform(*{1: (5, 8), 2: (2, 5)}.get(rng, (3.5, 6.5)))]
    if n == 2:
        x0 = rand.uniform(5, 7)
        return [x0, x0 - rand.uniform(2, 3.5)]
    xs = [rand.uniform(6, 7)]
    for _ in range(n - 1):
        xs.append(xs[-1] - (rand.uniform(1.5, 3) if n == 3 else rand.uniform(1, 2)))
    return xs[:4]


def _spawner(kind, y, vec, scroll, rand, label):
    row = kind.row

    def spawn(middle):
        rs = float(row.get("RandomSpeed", 0))
        r = 1.0 if rs == 0 else rand.uniform(1 - rs, 1 + rs)
        move = int(row.get("MoveKind", 0))
        xnum = float(row.get("MoveXNum", 0))
        vx, vy = 0.0, 0.0
        scrolls = True
        x0, y0 = SPAWN_X + kind.offset[0], y + kind.offset[1]
        if vec != (0.0, 0.0) and vec != (0, 0):
            vx, vy = vec
        elif move == MOVE_PLAYER_VEC:
            dx, dy = model.HOME_X - SPAWN_X, middle - y
            n = math.hypot(dx, dy) or 1
            vx, vy = dx / n * float(row.get("MovePara", 0)) * r, dy / n * float(row.get("MovePara", 0)) * r
            scrolls = False
        elif move == MOVE_Y:
            m = -xnum if xnum < 0 else 1
            k = rand.uniform(0.2, 1.5) if y > 0 else rand.uniform(0.2, 1.0)
            vy = (-k if y > 0 else k) / m
        if scrolls:
            vx -= (STAGE_SPEED + r * xnum) / 10 * scroll
        th = model.Threat(x0, y0, vx, vy, kind.radius, label, steki=True)
        pattern = STAGE_SHOTS.get(int(row.get("STekiAtkPatarn", 0)))
        if pattern and kind.tama is not None:
            th.shots = _shot_xs(row, rand)
            th.shot_delay = kind.atk_event
            prow = patterns.row_of(pattern)
            speed = float(row.get("fnum1", 0))
            off = (kind.atk_pos[0] - kind.offset[0], kind.atk_pos[1] - kind.offset[1])
            shot_label = f"{label}'s {prow.member}"

            def shoot(x, yy, mid):
                her = (model.HOME_X, mid)
                shots = patterns.fire(prow, (x + off[0], yy + off[1]), her, speed, rand, keep_turn=True)
                return model.bullets(shots, kind.tama.radius, shot_label, giza_up=rand.variant != "lo")
            th.shot = shoot
        return [th]
    return spawn
