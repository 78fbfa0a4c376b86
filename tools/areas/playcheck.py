"""Can a decent player get across a ground segment at a given scroll speed?

The girl is her collider's box (0.6 x 1.3) whose feet follow the jump physics of the run, taken
from the game's content by jump.py, while the segment moves past her at the scroll speed. From
each place she stands she may take one of a few jump plans: a tap, part-held or full jump,
optionally with an air jump, or she runs off an edge. A plan counts only if it works over a
takeoff window of REACTION seconds of running (she need not be frame-perfect) and she lands on
static ground or a static floating floor; falling floors are never relied on. After a landing
she needs REACTION seconds before she can jump again. Success is reaching the segment's last
piece, or flying past its end high enough to land on the next segment.
"""

import functools
import math

CORNER = 0.02       # her box counts a little narrower, as its corners are rounded by the solver
DT = 1 / 120
REACTION = 0.06     # seconds of leeway in every decision
SPAWN_GAP = 0.75
RUN_IN = 4.0        # flat ground she runs in on, ahead of the segment


def trajectory(girl, first_hold, air=None, start_v=None):
    """Feet height over time: [(t, y, vy)], until far below the start. start_v: the jump's speed
    unless given (0 when she runs off an edge)."""
    jump, g, brake = girl.jump_speed, girl.gravity, girl.release_brake
    start_v = jump if start_v is None else start_v
    out = []
    t, y, vy = 0.0, 0.0, start_v
    hold_end = first_hold if start_v > 0 else -1
    air_t, air_hold = (air if air else (None, None))
    while y > -6 and t < 2.0:
        if air_t is not None and t >= air_t:
            vy, hold_end, air_t = jump, t + air_hold, None
        a = -g - (brake if (t >= hold_end and vy > 0) else 0)
        nvy = vy + a * DT
        if vy > 0 >= nvy and a < -g:
            nvy = 0.0
        y += (vy + nvy) / 2 * DT
        vy = nvy
        t += DT
        out.append((t, y, vy))
    return out


TAP = 1 / 60


@functools.lru_cache(maxsize=None)
def plans(girl):
    """The jump plans she may take, (kind, trajectory); the same on every segment."""
    return (
        [("jump", trajectory(girl, h)) for h in (TAP, 0.06, 0.12, 0.2, 0.4)]
        + [("jump", trajectory(girl, TAP, (t2, h2))) for t2 in (0.1, 0.18) for h2 in (TAP, 0.12, 0.4)]
        + [("jump", trajectory(girl, 0.4, (t2, h2))) for t2 in (0.2, 0.3, 0.5, 0.65) for h2 in (TAP, 0.12, 0.4)]
        + [("fall", trajectory(girl, 0, None, 0.0))]
        + [("fall", trajectory(girl, 0, (t2, h2), 0.0)) for t2 in (0.05, 0.15) for h2 in (TAP, 0.4)]
    )


class Surface:
    def __init__(self, x0, x1, top, static, bottom):
        self.x0, self.x1, self.top, self.static, self.bottom = x0, x1, top, static, bottom


def surfaces(seg, floor_thickness, bottom):
    # She runs in on a flat stretch: the end of the segment before (the junction is the spawner's).
    first = seg.pieces[0]
    out = [Surface(first["x0"] - RUN_IN, first["x1"], first["h"], True, bottom)]
    out += [Surface(p["x0"], p["x1"], p["h"], True, bottom) for p in seg.pieces[1:]]
    out += [Surface(f["x0"], f["x1"], f["top"], not f["fall"], f["top"] - floor_thickness) for f in seg.floors]
    out += [Surface(f["x0"], f["x1"], f["top"], False, f["top"] - floor_thickness) for f in seg.falls if not f["air"]]
    return out


def outcomes(girl, surfs, width, speed, h0, traj, xs):
    """For each takeoff x in xs at height h0: ('land', surface index, x), 'exit' or None (fails)."""
    res = [None] * len(xs)
    done = [False] * len(xs)
    step = xs[1] - xs[0]
    n = len(xs)
    half_w = girl.width / 2 - CORNER
    prev_y = h0
    for t, yr, vy in traj:
        y = h0 + yr
        off = speed * t
        for si, s in enumerate(surfs):
            if not (y < s.top and y + girl.height > s.bottom):
                continue
            i0 = max(0, math.ceil((s.x0 - half_w - off - xs[0]) / step))
            i1 = min(n - 1, math.floor((s.x1 + half_w - off - xs[0]) / step))
            if i0 > i1:
                continue
            landing = prev_y >= s.top - 1e-9 and vy <= 0
            if landing and not s.static:
                continue            # a falling floor gives way: never count on it
            for i in range(i0, i1 + 1):
                if not done[i]:
                    done[i] = True
                    res[i] = ("land", si, xs[i] + off) if landing else None
        if y >= 0.6:
            i0 = max(0, math.ceil((width + SPAWN_GAP - off - xs[0]) / step))
            for i in range(i0, n):
                if not done[i]:
                    done[i] = True
                    res[i] = "exit"
        prev_y = y
    return res


def playable(seg, speed, girl, floor_thickness, bottom):
    """True when, running in from the segment's start, she can cross it at this speed."""
    surfs = surfaces(seg, floor_thickness, bottom)
    width = seg.width
    window = speed * REACTION
    step = window / 4
    xs = [-RUN_IN + i * step for i in range(int(math.ceil((width + RUN_IN + 1) / step)) + 1)]
    last = len(seg.pieces) - 1
    # Per surface: which plans, from which takeoff samples, lead where.
    table = {}
    for si, s in enumerate(surfs):
        if not s.static:
            continue
        rows = []
        for kind, traj in plans(girl):
            if kind == "fall":
                edge = s.x1 + girl.width / 2 - CORNER + 0.02
                r = outcomes(girl, surfs, width, speed, s.top, traj, [edge, edge + step])
                rows.append(("fall", [r[0]]))
            else:
                rows.append(("jump", outcomes(girl, surfs, width, speed, s.top, traj, xs)))
        table[si] = rows
    # best[si]: the latest landing x on surface si from which she still gets across.
    best = {si: (-math.inf) for si in table}
    best[last] = math.inf          # on the last piece she has made it
    changed = True

    def good(o):
        if o == "exit":
            return True
        if o is None:
            return False
        _, sj, xl = o
        return sj in best and xl <= best[sj]

    while changed:
        changed = False
        for si, rows in table.items():
            if si == last:
                continue
            s = surfs[si]
            cand = -math.inf
            for kind, res in rows:
                if kind == "fall":
                    if good(res[0]):
                        cand = max(cand, s.x1)
                    continue
                # windows of consecutive good takeoffs inside the surface
                run = 0
                for i, x in enumerate(xs):
                    inside = s.x0 <= x <= s.x1
                    if inside and good(res[i]):
                        run += 1
                        if run * step >= window + step * 0.5:
                            start = x - window
                            cand = max(cand, start - speed * REACTION)
                    else:
                        run = 0
            if cand > best[si] + 1e-9:
                best[si] = cand
                changed = True
    # Running in she needs no time to recover from a landing: only the window must fit.
    return best[0] + speed * REACTION >= -RUN_IN - 1e-9
