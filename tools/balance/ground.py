"""What the ground of an area holds for the balance: the coins a steady player picks up per unit of
running, and the crossings a player who never touches cannot survive.

Both are read from the generated content the game loads: the area template's first-stage
`GroundBase` list (the spawner draws only from it) and each segment template's solids, spots and
`GroundPatternScript` fill chances.
"""

import math
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "areas"))
# One reader and one error for content files, shared with the area tool.
from jump import ContentError, read_json  # noqa: E402

COIN_VALUE = {1: 1, 2: 10, 3: 50}   # bronze, silver, gold in bronze-coin values
SPOT_RADIUS = 0.35
HER_HEIGHT = 1.3
HER_HALF_WIDTH = 0.3
CATCH_RUNNING = 0.7    # a spot she runs through (its circle reaches her box over solid ground)
CATCH_JUMPING = 0.25   # a spot above her head or over a gap: she jumps for some of them
# (both measured with the game's bot: 0.43 bronze-coin values a unit in area 1 against 0.61
# with every spot taken that she runs through and a third of the others)
JUNCTION = 0.375       # the spawner's mean gap between two segments (0 to 0.75)

# A player who never touches: her feet follow gravity off an edge, the world moves at the scroll
# speed. Measured in the game at constant speeds (5 seeds each): a wall of 1 unit or more in her
# way always stops her and she falls or is pushed out; after a fall of d units over a gap she
# is pushed back onto the far side unless d > WALL_PER_SPEED x speed (a gap of 2 kills up to
# speed 14, of 3 up to 20, of 4 up to 25). Falling floors are counted as ground, and the
# spawner's own small steps between segments are left out: both only make idling harder.
GRAVITY = 9.81 * 4.5
DEADLY_STEP = 1.0
WALL_PER_SPEED = 0.018


@dataclass
class Segment:
    name: str
    width: float
    pieces: list                      # (x0, x1, top) from the left end, static ground and falling floors
    coins: float = 0.0                # expected bronze-coin values picked up on one copy
    deadly: list = field(default_factory=list)   # (x, fastest speed at which the crossing kills an idler)


def _component(node, kind):
    for c in node.get("components", []):
        if c.get("type") == kind:
            return c
    return None


def _walk(node, ox, oy, out, path):
    px, py = (node.get("position") or [0, 0])[:2]
    x, y = ox + px, oy + py
    out.append((node, x, y, path))
    for i, ch in enumerate(node.get("children", [])):
        _walk(ch, x, y, out, f"{path}.children[{i}]")


def load_segment(content, ref):
    """A ground template ("Ground/Gap/Gap1A") as the balance sees it."""
    rel = ref + ".json"
    tree = read_json(content, rel)
    nodes = []
    _walk(tree, 0, 0, nodes, "$")
    pattern = _component(tree, "GroundPatternScript")
    if pattern is None:
        raise ContentError(f"content/{rel}: $.components: no GroundPatternScript on the root")
    solids = []
    for node, x, y, path in nodes:
        box = _component(node, "BoxCollider")
        if box and not box.get("isTrigger") and node is not tree:
            w, h = box["size"]
            solids.append((x - w / 2, x + w / 2, y + h / 2, y - h / 2))
    if not solids:
        raise ContentError(f"content/{rel}: $: a ground segment without solids")
    lo = min(s[0] for s in solids)
    width = max(s[1] for s in solids) - lo
    main = sorted((s[0] - lo, s[1] - lo, s[2]) for s in solids if s[3] < -1.0)   # reaching down: ground
    seg = Segment(ref.rsplit("/", 1)[-1], width, main)
    by_name = {}
    for node, x, y, path in nodes:
        by_name[path] = (node, x, y)
    spots = {}
    for node, x, y, path in nodes:
        item = _component(node, "SetItemObjScript")
        if item:
            spots[node["name"]] = (x - lo, y, item.get("ItemKind", 1))
    luckless = {"ItemObj": pattern.get("OnRandom", 0.6), "Item2Obj": pattern.get("OnRandom2", 0.6)}
    coins = 0.0
    group2 = 0.0
    for group, chance in luckless.items():
        total = 0.0
        for ref_name in pattern.get(group, []):
            name = ref_name.rsplit("/", 1)[-1]
            if name not in spots:
                raise ContentError(f"content/{rel}: $.components.GroundPatternScript.{group}: {ref_name} is not a spot")
            sx, sy, kind = spots[name]
            total += COIN_VALUE.get(kind, 0) * catch_rate(seg, sx, sy)
        if group == "ItemObj":
            coins += chance * total
        else:
            group2 = chance * total
    seg.coins = coins
    seg.coins2 = group2            # scaled by the luck multiplier at play time
    seg.deadly = idle_crossings(seg)
    return seg


def catch_rate(seg, x, y):
    under = [p for p in seg.pieces if p[0] - 1e-6 <= x <= p[1] + 1e-6]
    if under and y - SPOT_RADIUS <= max(p[2] for p in under) + HER_HEIGHT:
        return CATCH_RUNNING
    return CATCH_JUMPING


def idle_crossings(seg):
    """Where in the segment a girl who never jumps dies, and up to which scroll speed."""
    out = []
    ps = seg.pieces
    for a, b in zip(ps, ps[1:]):
        gap = b[0] - a[1]
        rise = b[2] - a[2]
        if rise >= DEADLY_STEP - 1e-9:
            out.append((a[1], math.inf))
            continue
        flight = gap - 2 * HER_HALF_WIDTH
        if flight <= 0:
            continue
        # She falls for flight / v seconds: she dies while g/2 (flight/v)^2 + rise > k v.
        # Solve for the fastest such speed by bisection (the left side falls, the right rises).
        def kills(v):
            drop = 0.5 * GRAVITY * (flight / v) ** 2
            return drop + rise > WALL_PER_SPEED * v and drop + rise > 0
        if not kills(1.0):
            continue
        lo, hi = 1.0, 200.0
        if kills(hi):
            out.append((a[1], math.inf))
            continue
        for _ in range(60):
            mid = (lo + hi) / 2
            lo, hi = (mid, hi) if kills(mid) else (lo, mid)
        out.append((a[1], lo))
    return out


@dataclass
class AreaGround:
    segments: list      # in GroundBase order; the first is laid first after every stage start

    @property
    def mean_length(self):
        return sum(s.width + JUNCTION for s in self.segments) / len(self.segments)

    def coins_per_unit(self, item_multiplier):
        """Expected bronze-coin values picked up per unit run (group 2 scaled by the luck multiplier)."""
        return sum(s.coins + s.coins2 * item_multiplier for s in self.segments) / len(self.segments) / self.mean_length


def load_area_ground(content, area_doc, rel, cache):
    try:
        stages = area_doc["components"][0]["StageDatas"]
        refs = stages[0]["GroundBase"]
    except (KeyError, IndexError, TypeError):
        raise ContentError(f"content/{rel}: $.components[0].StageDatas[0].GroundBase: missing")
    segs = []
    for r in refs:
        if r not in cache:
            cache[r] = load_segment(content, r)
        segs.append(cache[r])
    return AreaGround(segs)


def speed_at(t):
    """Scroll speed t seconds into a run (10, +1 per second, up to 50)."""
    return min(10.0 + t, 50.0)


def distance_at(t):
    """Units run in the first t seconds of a run."""
    if t <= 40:
        return 10 * t + 0.5 * t * t
    return 800 + 50 * (t - 40)


def time_at_distance(d):
    if d <= 800:
        return -10 + math.sqrt(100 + 2 * d)
    return 40 + (d - 800) / 50


def idle_survival(ground, horizon, rng, trials):
    """Share of idle runs (a girl who never touches) still alive `horizon` seconds in, over
    `trials` random chains of segments: the first is the area's first pattern, the others drawn
    as the pooler does (uniformly among its copies, never one that is still on screen)."""
    n = len(ground.segments)
    copies = [i for i in range(n) for _ in range(3)]
    end = distance_at(horizon)
    alive = 0
    for _ in range(trials):
        x = 0.0
        recent = []          # copies still on screen (about 30 units of ground behind the spawner)
        first = True
        dead = False
        while x < end and not dead:
            if first:
                c = 0
                first = False
            else:
                free = [c for c in range(len(copies)) if c not in recent]
                c = rng.choice(free)
            seg = ground.segments[copies[c]]
            for (cx, vmax) in seg.deadly:
                if x + cx < end and speed_at(time_at_distance(x + cx)) <= vmax:
                    dead = True
                    break
            x += seg.width + JUNCTION
            recent.append(c)
            while sum(ground.segments[copies[r]].width for r in recent) > 30 and len(recent) > 1:
                recent.pop(0)
        alive += not dead
    return alive / trials
