"""A figure's rig: its parts placed on the figure's canvas, each drawn as its own SVG, and the node
tree, clips and controller the game plays them with.

A design's canvas is 100 units wide (y down, as in SVG); the figure's width in world units scales
it (the drawing itself may be narrower). Each part is drawn in canvas coordinates inside its box; its joint (the point it turns about)
becomes the node's position under the rig and the sprite's pivot.
"""

import math

PX_PER_UNIT = 64
CANVAS_W = 100


class DesignError(Exception):
    pass


def num(v, digits=3):
    r = round(float(v), digits)
    return int(r) if r == int(r) else r


def fmt(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# --- colours ----------------------------------------------------------------------------------

def rgb(c):
    c = c.lstrip("#")
    if len(c) != 6:
        raise ValueError(f"colour {c!r} is not #rrggbb")
    return tuple(int(c[i:i + 2], 16) / 255 for i in (0, 2, 4))


def lightness(c):
    """CIE L* (0 black .. 100 white) of an sRGB colour."""
    lin = [u / 12.92 if u <= 0.04045 else ((u + 0.055) / 1.055) ** 2.4 for u in (rgb(c) if isinstance(c, str) else c)]
    y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
    return 116 * (y ** (1 / 3) if y > 0.008856 else 7.787 * y + 16 / 116) - 16


def gradient_at(stops, t):
    """The colour of a linear gradient (offset, (r, g, b)) at t, mixed in sRGB as the rasteriser does."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (o0, c0), (o1, c1) in zip(stops, stops[1:]):
        if t <= o1:
            k = 0 if o1 == o0 else (t - o0) / (o1 - o0)
            return tuple(a + (b - a) * k for a, b in zip(c0, c1))
    return stops[-1][1]


# --- parts ------------------------------------------------------------------------------------

class Part:
    """One placed part of a figure: its name (node name), picture, box, joint and draw order."""

    def __init__(self, name, shape, joint, order, where):
        if len(shape.get("box", [])) != 4 or not shape.get("svg"):
            raise DesignError(f"{where}: a shape needs a box [x, y, w, h] and svg lines")
        self.name = name
        self.box = [float(v) for v in shape["box"]]
        self.svg = shape["svg"]
        self.joint = [float(v) for v in (joint or shape.get("joint"))]
        self.order = order
        self.where = where
        x, y, w, h = self.box
        if w <= 0 or h <= 0:
            raise DesignError(f"{where}: the box must have a size")
        jx, jy = self.joint
        if not (x <= jx <= x + w and y <= jy <= y + h):
            raise DesignError(f"{where}: the joint {self.joint} lies outside the box {self.box}")


class Figure:
    """A designed figure: parts on a canvas of 100 x height, scaled to `width` world units."""

    def __init__(self, name, width, parts, palette, outline_px, where):
        self.name = name
        self.width = float(width)
        self.parts = parts
        self.palette = palette
        self.unit = self.width / CANVAS_W          # world units per canvas unit
        self.px = self.unit * PX_PER_UNIT           # reference pixels per canvas unit
        self.lw = outline_px / self.px              # outline width in canvas units
        self.where = where
        x0, y0, x1, y1 = self.bounds()
        if x1 - x0 > CANVAS_W + 1e-6:
            raise DesignError(f"{where}: the parts are wider than the canvas (100)")

    def bounds(self):
        xs = [p.box[0] for p in self.parts] + [p.box[0] + p.box[2] for p in self.parts]
        ys = [p.box[1] for p in self.parts] + [p.box[1] + p.box[3] for p in self.parts]
        return min(xs), min(ys), max(xs), max(ys)

    def drawn_size(self):
        """Width and height of the drawing in world units."""
        x0, y0, x1, y1 = self.bounds()
        return (x1 - x0) * self.unit, (y1 - y0) * self.unit

    def to_local(self, cx, cy):
        """Canvas point -> position under the rig node, which sits at the bottom centre of the
        drawing (y up), so a squash flattens the figure onto its feet."""
        x0, y0, x1, y1 = self.bounds()
        return (cx - (x0 + x1) / 2) * self.unit, (y1 - cy) * self.unit

    @property
    def rig_y(self):
        """The rig node's height under the root, which is the centre of the drawing."""
        return -self.drawn_size()[1] / 2

    def part_svg(self, part):
        pad = self.lw
        x, y, w, h = part.box
        x, y, w, h = x - pad, y - pad, w + 2 * pad, h + 2 * pad
        colours = dict(self.palette)
        colours["lw"] = fmt(self.lw)
        colours["lw2"] = fmt(self.lw * 0.55)
        lines = []
        for line in part.svg:
            try:
                lines.append("  " + line.format_map(colours).replace("'", '"'))
            except KeyError as e:
                raise DesignError(f"{part.where}: unknown colour {e}") from None
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(w * self.px)}" height="{fmt(h * self.px)}" '
                f'viewBox="{fmt(x)} {fmt(y)} {fmt(w)} {fmt(h)}">')
        pivot = [num((part.joint[0] - x) / w), num(1 - (part.joint[1] - y) / h)]
        return head + "\n" + "\n".join(lines) + "\n</svg>\n", pivot

    def hit_box(self, slot, shrink):
        """A trigger box over one part, `shrink` of its drawn size, in rig-local world units."""
        for p in self.parts:
            if p.name == slot:
                x, y, w, h = p.box
                cx, cy = self.to_local(x + w / 2, y + h / 2)
                return (cx, cy), (w * self.unit * shrink, h * self.unit * shrink)
        raise DesignError(f"{self.where}: a hit box names the part {slot}, which it does not have")


def place(plan, choice, palette, width, outline_px, where, name):
    """The figure of a design `choice` (parts swapped, joints moved) on body plan `plan`."""
    parts = []
    shapes = plan["shapes"]
    swaps = choice.get("parts", {})
    for k in swaps:
        if k not in plan["order"]:
            raise DesignError(f"{where}: the plan has no part {k}")
    for i, slot in enumerate(plan["order"]):
        pick = swaps.get(slot, plan.get("default", {}).get(slot))
        if pick is None:
            continue
        if pick not in shapes.get(slot, {}):
            raise DesignError(f"{where}: part {slot} has no shape {pick!r}")
        joint = choice.get("joints", {}).get(slot) or plan.get("joints", {}).get(slot)
        if joint is None and "joint" not in shapes[slot][pick]:
            raise DesignError(f"{where}: part {slot} has no joint")
        parts.append(Part(slot, shapes[slot][pick], joint, i, f"{where}: {slot}/{pick}"))
    if not parts:
        raise DesignError(f"{where}: no parts")
    return Figure(name, width, parts, palette, outline_px, where)


# --- clips ------------------------------------------------------------------------------------

def keys(*pairs):
    return [{"time": num(t), "value": v} for t, v in pairs]


def vec(*v):
    return [num(x) for x in v]


class Motion:
    """Timing of a figure's three clips."""

    def __init__(self, idle, breath, windup, event, length, die=0.6):
        self.idle, self.breath, self.windup, self.event, self.length, self.die = idle, breath, windup, event, length, die


def clips(fig, motion, swings, tell_scale, flap=None):
    """Idle, Atk and Die of a figure. Every clip keys the same node properties, so whichever state
    comes next (a pooled enemy starts again in Idle) puts every part back where it belongs; no
    clip keys the parts' colours, which belong to the red blink."""
    h = fig.drawn_size()[1]
    b = motion.breath
    idle_len = motion.idle
    swings = swings or {}

    def rig(pos, rot, scale):
        return [{"path": "Rig", "property": "position", "keys": pos},
                {"path": "Rig", "property": "rotation", "keys": rot},
                {"path": "Rig", "property": "scale", "keys": scale}]

    def tell(alpha, scale):
        return [{"path": "Tell", "property": "alpha", "keys": alpha},
                {"path": "Tell", "property": "scale", "keys": scale}]

    def rest_parts(extra=None):
        out = []
        for slot in sorted(swings):
            out.append({"path": f"Rig/{slot}", "property": "rotation",
                        "keys": (extra or {}).get(slot, keys((0, 0)))})
        return out

    base_y = fig.rig_y
    # Idle: a slow breath (the body swells and rises a little), the swinging parts sway with it.
    half = idle_len / 2
    idle_parts = {}
    for slot, deg in swings.items():
        sway = max(2.0, abs(deg) * 0.08) * (1 if deg >= 0 else -1)
        idle_parts[slot] = keys((0, 0), (half, sway), (idle_len, 0))
    if flap:
        for slot, deg in flap.items():
            q = idle_len / 4
            idle_parts[slot] = keys((0, 0), (q, deg), (2 * q, 0), (3 * q, deg), (4 * q, 0))
    idle = {"length": num(idle_len), "loop": True, "curves":
            rig(keys((0, vec(0, base_y, 0)), (half, vec(0, base_y + h * b * 0.4, 0)), (idle_len, vec(0, base_y, 0))),
                keys((0, 0)),
                keys((0, vec(1, 1, 1)), (half, vec(1 + b * 0.5, 1 + b, 1)), (idle_len, vec(1, 1, 1))))
            + rest_parts(idle_parts) + tell(keys((0, 0)), keys((0, tell_scale * 0.3)))}

    # Atk: lean back and crouch while the tell glows up (the wind-up), snap forward at the event,
    # then settle back to the rest pose.
    w, e, n = motion.windup, motion.event, motion.length
    atk_parts = {slot: keys((0, 0), (w, deg), (e, -deg * 0.6), (e + (n - e) * 0.45, -deg * 0.3), (n, 0))
                 for slot, deg in swings.items()}
    if flap:
        for slot, deg in flap.items():
            atk_parts[slot] = keys((0, 0), (w, -deg), (e, deg), (n, 0))
    atk = {"length": num(n), "curves":
           rig(keys((0, vec(0, base_y, 0)), (w, vec(h * 0.04, base_y - h * 0.03, 0)), (e, vec(-h * 0.06, base_y, 0)),
                    (n, vec(0, base_y, 0))),
               keys((0, 0), (w, -7), (e, 6), (e + (n - e) * 0.5, -1.5), (n, 0)),
               keys((0, vec(1, 1, 1)), (w, vec(1.06, 0.93, 1)), (e, vec(0.95, 1.07, 1)), (e + (n - e) * 0.5, vec(1.01, 0.99, 1)),
                    (n, vec(1, 1, 1))))
           + rest_parts(atk_parts)
           + tell(keys((0, 0), (w * 0.25, 0.35), (w, 1), (e, 1), (e + (n - e) * 0.4, 0), (n, 0)),
                  keys((0, tell_scale * 0.3), (w, tell_scale), (e, tell_scale * 1.35), (e + (n - e) * 0.4, tell_scale * 0.6),
                       (n, tell_scale * 0.3))),
           "events": [{"time": num(e), "operation": "AtkEvent"}]}

    # Die: a squash, then flattening and sinking.
    d = motion.die
    die = {"length": num(d), "curves":
           rig(keys((0, vec(0, base_y, 0)), (d * 0.2, vec(0, base_y + h * 0.05, 0)), (d, vec(0, base_y - h * 0.45, 0))),
               keys((0, 0), (d * 0.2, -4), (d, 12)),
               keys((0, vec(1, 1, 1)), (d * 0.2, vec(1.18, 0.82, 1)), (d, vec(1.35, 0.2, 1))))
           + rest_parts({slot: keys((0, 0), (d, deg * 0.5)) for slot, deg in swings.items()})
           + tell(keys((0, 0)), keys((0, tell_scale * 0.3)))}
    return {"Idle": idle, "Atk": atk, "Die": die}


def controller(base, stage):
    params = [{"name": "AtkTrig", "type": "trigger"}, {"name": "DieFlg", "type": "bool", "default": False}]
    if stage:
        params.append({"name": "Speed", "type": "float", "default": 1})
    return {
        "parameters": params,
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": f"{base}/Idle", "loop": True},
                   {"name": "Atk", "clip": f"{base}/Atk"},
                   {"name": "Die", "clip": f"{base}/Die"}],
        "transitions": [
            {"from": "*", "to": "Die", "conditions": [{"parameter": "DieFlg", "mode": "True"}]},
            {"from": "Die", "to": "Idle", "conditions": [{"parameter": "DieFlg", "mode": "False"}]},
            {"from": "Idle", "to": "Atk", "conditions": [{"parameter": "AtkTrig"}]},
            {"from": "Atk", "to": "Idle", "exitTime": 1}]}


def angle_ok(deg):
    return math.isfinite(deg) and abs(deg) <= 90
