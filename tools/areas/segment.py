"""A ground segment of the design table: its pieces, gaps, falling and floating floors and spot
groups parsed from the pattern's strings, and the ground rules every segment must keep
(content/README.md, "Ground numbers"). A broken rule raises DesignError naming the pattern.
"""

import math
import re

import playcheck

# --- ground rules (content/README.md, "Ground numbers") ---------------------------------------

MIN_WIDTH, MAX_WIDTH = 8, 20
MAX_GAP, MIN_GAP = 4.0, 1.0
MAX_STEP_UP = 1.5
MIN_END_PIECE = 2.0
TAKEOFF_WINDOW = 1.5      # units of ground from which a full jump at the slowest speed still lands
HEAD_ROOM = 2.0           # floor underside above the ground below: she runs, and taps, under it
FLOOR_THICKNESS = 0.5
DOUBLE_JUMP_FLOOR = 4.5   # highest floor top above the ground below (a full jump and an air jump)
SPOT_RADIUS = 0.35
SPOT_ABOVE = 0.6          # a spot's centre above the surface it is laid along
SPOT_REACH = 4.5          # a full jump (2.9), her body (1.3) and a spot's radius, over where she jumps
BOTTOM = -3.5             # solids and their fill reach this far below the main surface
CHECK_SPEEDS = (10, 20, 30, 40, 50)
NAME_RE = re.compile(r"^[A-Za-z][A-Za-z0-9]*$")
SLOWEST = 10.0            # scroll speed at a run's start; it grows to 50


class DesignError(Exception):
    pass


class Segment:
    def __init__(self, name, entry):
        self.name = name
        self.family = entry["family"]
        self.tier = entry["tier"]
        self.pieces = []   # static ground: dicts x0, x1, h
        self.falls = []    # falling floors: dicts x0, x1, top, air (True when floating)
        self.floors = []   # floating floors (static or falling), in table order
        self.parse_ground(entry["ground"])
        self.parse_air(entry.get("air", ""))
        self.on1 = entry.get("o1", 0.6)
        self.on2 = entry.get("o2", 0.6)
        self.spots1 = self.parse_spots(entry.get("c1", ""), 1)
        self.spots2 = self.parse_spots(entry.get("c2", ""), 2)

    def fail(self, what):
        raise DesignError(f"pattern {self.name}: {what}")

    def parse_ground(self, text):
        x, h = 0.0, 0.0
        for tok in text.split():
            try:
                if tok[0] in "gfud":
                    v = float(tok[1:])
                else:
                    v = float(tok)
            except ValueError:
                self.fail(f"ground token '{tok}' is not N, gN, fN, uH or dH")
            if v < 0:
                self.fail(f"ground token '{tok}' is negative")
            if tok[0] == "g":
                x += v
            elif tok[0] == "f":
                self.falls.append({"x0": x, "x1": x + v, "top": h, "air": False})
                x += v
            elif tok[0] == "u":
                h += v
            elif tok[0] == "d":
                h -= v
            else:
                self.pieces.append({"x0": x, "x1": x + v, "h": h})
                x += v
        self.width = x

    def parse_air(self, text):
        for part in filter(None, (p.strip() for p in text.split(";"))):
            f = part.split()
            if len(f) not in (3, 4) or (len(f) == 4 and f[3] != "fall"):
                self.fail(f"floating floor '{part}' is not 'x len top [fall]'")
            x0, length, top = (float(v) for v in f[:3])
            floor = {"x0": x0, "x1": x0 + length, "top": top, "fall": len(f) == 4}
            self.floors.append(floor)
            if floor["fall"]:
                self.falls.append({"x0": x0, "x1": x0 + length, "top": top, "air": True})

    def ground_at(self, x):
        for p in self.pieces:
            if p["x0"] - 1e-6 <= x <= p["x1"] + 1e-6:
                return p["h"]
        return None

    def support_at(self, x):
        """The surface a spot at x is laid along: static ground, else the nearest piece's height."""
        h = self.ground_at(x)
        if h is not None:
            return h
        best = min(self.pieces, key=lambda p: min(abs(p["x0"] - x), abs(p["x1"] - x)))
        return best["h"]

    def parse_spots(self, text, group):
        spots = []
        for part in filter(None, (p.strip() for p in text.split(";"))):
            f = part.split()
            kind = 1 if group == 1 else 2
            if f and f[-1].startswith("k"):
                kind = int(f.pop()[1:])
            if kind not in range(0, 6):
                self.fail(f"spot kind in '{part}' is not 0..5")
            try:
                args = [float(v) for v in f[1:]]
            except ValueError:
                self.fail(f"spot '{part}' has a non-number")
            cmd = f[0] if f else ""
            if cmd == "r" and len(args) == 2:
                x0, x1 = args
                n = int(round(x1 - x0)) + 1
                for i in range(n):
                    x = x0 + (x1 - x0) * i / max(1, n - 1)
                    h = self.ground_at(x)
                    if h is None:
                        self.fail(f"run spot at x {x} lies over a gap")
                    spots.append((x, h + SPOT_ABOVE, kind))
            elif cmd == "a" and len(args) in (2, 3):
                x0, x1 = args[:2]
                peak = args[2] if len(args) == 3 else 1.6
                y0, y1 = self.support_at(x0) + SPOT_ABOVE, self.support_at(x1) + SPOT_ABOVE
                n = int(round(x1 - x0)) + 1
                for i in range(n):
                    u = i / max(1, n - 1)
                    spots.append((x0 + (x1 - x0) * u, y0 + (y1 - y0) * u + peak * 4 * u * (1 - u), kind))
            elif cmd == "f" and len(args) == 1:
                k = int(args[0])
                if not 0 <= k < len(self.floors):
                    self.fail(f"spot '{part}' names floating floor {k}, which does not exist")
                fl = self.floors[k]
                n = int(math.floor(fl["x1"] - fl["x0"] - 1.0)) + 1
                for i in range(n):
                    x = fl["x0"] + 0.5 + (fl["x1"] - fl["x0"] - 1.0) * i / max(1, n - 1)
                    spots.append((x, fl["top"] + SPOT_ABOVE, kind))
            elif cmd == "p" and len(args) == 2:
                spots.append((args[0], args[1], kind))
            else:
                self.fail(f"spot '{part}' is not 'r x0 x1', 'a x0 x1 [peak]', 'f i' or 'p x y'")
        return spots

    # -- the solid boxes, in segment coordinates (x from the left end)
    def solids(self):
        boxes = [(p["x0"], BOTTOM, p["x1"], p["h"]) for p in self.pieces]
        boxes += [(f["x0"], f["top"] - FLOOR_THICKNESS, f["x1"], f["top"]) for f in self.floors]
        boxes += [(f["x0"], f["top"] - FLOOR_THICKNESS, f["x1"], f["top"]) for f in self.falls if not f["air"]]
        return boxes

    def check(self, girl):
        """Every ground rule, and a fair way across at every checked speed for her jump."""
        if not NAME_RE.match(self.name) or not NAME_RE.match(self.family):
            self.fail("names are letters and digits only (no '-': copies are matched by the part before it)")
        if not MIN_WIDTH <= self.width <= MAX_WIDTH:
            self.fail(f"width {self.width} is outside {MIN_WIDTH}..{MAX_WIDTH}")
        ps = self.pieces
        if not ps or ps[0]["x0"] != 0 or ps[-1]["x1"] != self.width:
            self.fail("static ground must start and end the segment (its solids span [-W/2, W/2])")
        for end in (ps[0], ps[-1]):
            if end["h"] != 0 or end["x1"] - end["x0"] < MIN_END_PIECE:
                self.fail(f"first and last pieces are at height 0 and at least {MIN_END_PIECE} long")
        for p in ps:
            if p["x1"] - p["x0"] < 2:
                self.fail(f"piece at x {p['x0']} is shorter than 2")
        for a, b in zip(ps, ps[1:]):
            gap = b["x0"] - a["x1"]
            dh = b["h"] - a["h"]
            if gap > MAX_GAP + 1e-9:
                self.fail(f"gap of {gap} after x {a['x1']} (falling floors do not count) is over {MAX_GAP}")
            if 0 < gap < MIN_GAP:
                self.fail(f"gap of {gap} after x {a['x1']} is under {MIN_GAP}: she would snag on it")
            if dh > MAX_STEP_UP + 1e-9:
                self.fail(f"step up of {dh} at x {b['x0']} is over {MAX_STEP_UP}")
            if gap > 0:
                reach = girl.landing_distance(dh, SLOWEST)
                if reach is None or reach - gap < TAKEOFF_WINDOW:
                    self.fail(f"gap of {gap} with a step of {dh} at x {a['x1']}: a full jump at speed "
                              f"{SLOWEST} leaves less than {TAKEOFF_WINDOW} of takeoff room")
        for f in self.falls:
            if not f["air"] and self.ground_at((f["x0"] + f["x1"]) / 2) is not None:
                self.fail(f"falling floor at x {f['x0']} lies on static ground")
        for i, fl in enumerate(self.floors):
            if fl["x0"] < 0 or fl["x1"] > self.width or fl["x1"] - fl["x0"] < 3:
                self.fail(f"floating floor {i} must lie inside the segment and be at least 3 long")
            below = []
            x = fl["x0"] - 0.5
            while x <= fl["x1"] + 0.5 + 1e-9:
                h = self.ground_at(x)
                if h is None:
                    self.fail(f"floating floor {i} hangs over a gap: a jump from below would hit it")
                below.append(h)
                x += 0.25
            clearance = fl["top"] - FLOOR_THICKNESS - max(below)
            if clearance < HEAD_ROOM:
                self.fail(f"floating floor {i} leaves {clearance:.2f} of head room (needs {HEAD_ROOM})")
            if fl["top"] - max(below) > DOUBLE_JUMP_FLOOR:
                self.fail(f"floating floor {i} at {fl['top']} is out of reach even with an air jump")
        boxes = self.solids()
        spots = self.spots1 + self.spots2
        for (x, y, k) in spots:
            if not 0 <= x <= self.width:
                self.fail(f"spot at x {x:.2f} lies outside the segment")
            for (bx0, by0, bx1, by1) in boxes:
                dx = max(bx0 - x, 0, x - bx1)
                dy = max(by0 - y, 0, y - by1)
                if math.hypot(dx, dy) < SPOT_RADIUS + 0.05:
                    self.fail(f"spot at ({x:.2f}, {y:.2f}) touches a solid piece")
            support = max([self.support_at(x)] + [fl["top"] for fl in self.floors
                                                  if fl["x0"] <= x <= fl["x1"] and fl["top"] < y])
            if y - support > SPOT_REACH:
                self.fail(f"spot at ({x:.2f}, {y:.2f}) is out of a jump's reach")
        for i, a in enumerate(spots):
            for b in spots[i + 1:]:
                if math.hypot(a[0] - b[0], a[1] - b[1]) < 2 * SPOT_RADIUS + 0.05:
                    self.fail(f"spots at ({a[0]:.2f}, {a[1]:.2f}) and ({b[0]:.2f}, {b[1]:.2f}) overlap")
        if not self.spots1 and not self.spots2:
            self.fail("a segment carries at least one coin spot")
        for speed in CHECK_SPEEDS:
            if not playcheck.playable(self, speed, girl, FLOOR_THICKNESS, BOTTOM):
                self.fail(f"no fair way across at scroll speed {speed} (tools/areas/playcheck.py)")
