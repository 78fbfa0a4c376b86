"""The stage pictures: for each area family and stage variant a back picture (sky and far
scenery), a deco strip (mid-distance scenery over a transparent sky) and the eight ground sprites.

Back and deco are 18 x 10 units (1152 x 640 at 64 px per unit) and tile horizontally: every shape
that crosses the left or right edge is drawn again one width over, and every skyline is a sum of
whole waves over the width. Ground tiles are 2 x 1 units (128 x 64); CENTER and NAIBU tile with
themselves, LEFT and RIGHT end a run. Backgrounds are hazed towards the horizon colour and drawn
with soft outlines, so the girl and the bullets, which have dark outlines and strong colours,
stand out against them.

Only shapes the engine's SVG rasteriser draws are used: paths, rects, circles, ellipses, linear
and radial gradients, opacity. No text, filters, clip paths or <use>.
"""

import math
import random

W, H = 1152, 640          # back and deco
TW, TH = 128, 64          # ground tiles
HORIZON = 512             # the base ground's surface on screen (y -3 of 5 .. -5)


# --- colours ----------------------------------------------------------------------------------

def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def css(t):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return css(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))


def dark(c, t):
    return mix(c, "#1c1420", t)


def light(c, t):
    return mix(c, "#ffffff", t)


def desat(c, t):
    r, g, b = rgb(c)
    y = 0.3 * r + 0.59 * g + 0.11 * b
    return css((r + (y - r) * t, g + (y - g) * t, b + (y - b) * t))


# --- picture ----------------------------------------------------------------------------------

def f(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


class Pic:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body = [], []
        self.ids = 0

    def add(self, s):
        self.body.append(s)

    def gradient(self, stops, x1=0, y1=0, x2=0, y2=None):
        self.ids += 1
        gid = f"g{self.ids}"
        y2 = self.h if y2 is None else y2
        st = "".join(f'<stop offset="{f(o)}" stop-color="{c}"' + (f' stop-opacity="{f(a)}"' if a < 1 else "") + "/>"
                     for o, c, a in ((s + (1,)) if len(s) == 2 else s for s in stops))
        self.defs.append(f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{f(x1)}" y1="{f(y1)}" '
                         f'x2="{f(x2)}" y2="{f(y2)}">{st}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, cx, cy, r, stops):
        self.ids += 1
        gid = f"g{self.ids}"
        st = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
        self.defs.append(f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{f(cx)}" cy="{f(cy)}" '
                         f'r="{f(r)}">{st}</radialGradient>')
        return f"url(#{gid})"

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        defs = ("<defs>" + "".join(self.defs) + "</defs>\n") if self.defs else ""
        return head + "\n" + defs + "\n".join(self.body) + "\n</svg>\n"


def style(fill, stroke=None, sw=0, op=1.0):
    s = f'fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    if op < 1:
        s += f' opacity="{f(op)}"'
    return s


def poly(points, st):
    return f'<path d="M{pts(points)}Z" {st}/>'


def circle(x, y, r, st):
    return f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" {st}/>'


def ellipse(x, y, rx, ry, st):
    return f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}" {st}/>'


def rect(x, y, w, h, st, r=0):
    rr = f' rx="{f(r)}"' if r else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{rr} {st}/>'


def offsets(x, r, width=W):
    """Copies of a shape at x with half-width r so it wraps around the picture's edges."""
    out = [0]
    if x - r < 0:
        out.append(width)
    if x + r > width:
        out.append(-width)
    return out


class Wave:
    """A periodic skyline: base + sum of whole waves over the width."""

    def __init__(self, rnd, base, amps, width=W):
        self.base, self.width = base, width
        self.terms = [(k, a, rnd.uniform(0, 2 * math.pi)) for k, a in amps]

    def y(self, x):
        return self.base + sum(a * math.sin(2 * math.pi * k * x / self.width + p) for k, a, p in self.terms)

    def outline(self, step=8, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        n = int((x1 - x0) / step)
        return [(x0 + (x1 - x0) * i / n, self.y(x0 + (x1 - x0) * i / n)) for i in range(n + 1)]


def band(pic, wave, fill, stroke=None, sw=0, bottom=H, op=1.0):
    line = wave.outline()
    pic.add(poly([(-2, bottom), (-2, line[0][1])] + line + [(W + 2, line[-1][1]), (W + 2, bottom)], style(fill, op=op)))
    if stroke:
        pic.add(f'<path d="M{pts([(-2, line[0][1])] + line + [(W + 2, line[-1][1])])}" fill="none" stroke="{stroke}" '
                f'stroke-width="{f(sw)}" stroke-linejoin="round"' + (f' opacity="{f(op)}"' if op < 1 else "") + "/>")


def outlined_blobs(pic, circles, fill, stroke, sw, op=1.0):
    """Overlapping circles with one clean outline: the outline pass first, the fill over it."""
    for x, y, r in circles:
        pic.add(circle(x, y, r + sw / 2, style(stroke, op=op)))
    for x, y, r in circles:
        pic.add(circle(x, y, r, style(fill, op=op)))


# --- skies ------------------------------------------------------------------------------------

def sky(pic, v, rnd):
    top, bottom = v["sky"]
    pic.add(rect(0, 0, W, H, f'fill="{pic.gradient([(0, top), (0.78, bottom), (1, bottom)])}"'))
    night = v["orb"] == "moon"
    if night:
        for _ in range(70):
            x, y = rnd.uniform(0, W), rnd.uniform(10, 330)
            r = rnd.choice([1.2, 1.6, 2.2])
            pic.add(circle(x, y, r, style("#fffbe8", op=rnd.uniform(0.45, 0.85))))
        for _ in range(6):
            x, y = rnd.uniform(40, W - 40), rnd.uniform(30, 240)
            s = rnd.uniform(5, 8)
            pic.add(poly([(x, y - s), (x + s * 0.25, y - s * 0.25), (x + s, y), (x + s * 0.25, y + s * 0.25),
                          (x, y + s), (x - s * 0.25, y + s * 0.25), (x - s, y), (x - s * 0.25, y - s * 0.25)],
                         style("#fffbe8", op=0.8)))
    orb = v["orb"]
    ox, oy = W * 0.72, 120 if orb != "sun" or v["id"] in ("day", "noon", "foot") else 300
    if orb == "sun":
        if v["id"] not in ("day", "noon", "foot"):
            oy = 330
        halo = pic.radial(ox, oy, 190, [(0, v["orbc"], 0.55), (0.45, v["orbc"], 0.18), (1, v["orbc"], 0)])
        pic.add(circle(ox, oy, 190, f'fill="{halo}"'))
        pic.add(circle(ox, oy, 46, style(v["orbc"], mix(v["orbc"], v["sky"][0], 0.5), 3)))
    elif orb == "moon":
        halo = pic.radial(ox, oy, 130, [(0, v["orbc"], 0.35), (1, v["orbc"], 0)])
        pic.add(circle(ox, oy, 130, f'fill="{halo}"'))
        pic.add(circle(ox, oy, 34, style(v["orbc"], mix(v["orbc"], v["sky"][0], 0.55), 3)))
        for dx, dy, r in ((-10, -6, 6), (9, 8, 4.5), (6, -13, 3)):
            pic.add(circle(ox + dx, oy + dy, r, style(mix(v["orbc"], v["sky"][1], 0.3), op=0.6)))
    elif orb == "glow":
        halo = pic.radial(W * 0.3, 300, 420, [(0, v["orbc"], 0.5), (0.5, v["orbc"], 0.15), (1, v["orbc"], 0)])
        pic.add(rect(0, 0, W, H, f'fill="{halo}"'))
    return ox, oy


def clouds(pic, v, rnd, n=4, ymin=60, ymax=260, scale=1.0, op=0.9):
    line = mix(v["cloud"], v["sky"][0], 0.55)
    for i in range(n):
        cx = (i + rnd.uniform(0.1, 0.9)) * W / n
        cy = rnd.uniform(ymin, ymax)
        s = rnd.uniform(0.7, 1.2) * scale
        base = [(-70, 0, 26), (-35, -18, 34), (5, -28, 40), (45, -12, 30), (78, 2, 22)]
        for o in offsets(cx, 130 * s):
            blobs = [(cx + o + dx * s, cy + dy * s, r * s) for dx, dy, r in base]
            blobs.append((cx + o, cy + 6 * s, 30 * s))
            outlined_blobs(pic, blobs, v["cloud"], line, 3, op)
            pic.add(rect(cx + o - 78 * s, cy, 156 * s, 26 * s, style(v["cloud"], op=op), r=13 * s))


def haze(c, v, t):
    return desat(mix(c, v["sky"][1], t), 0.25)


# --- family backs -----------------------------------------------------------------------------

def hills_back(pic, v, rnd):
    far2 = haze(v["far2"], v, 0.35)
    far = haze(v["far"], v, 0.2)
    band(pic, Wave(rnd, 395, [(2, 26), (3, 14), (5, 7)]), far2, mix(far2, v["line"], 0.18), 2)
    w = Wave(rnd, 440, [(1, 18), (3, 16), (4, 8)])
    band(pic, w, far, mix(far, v["line"], 0.22), 2.5)
    tree = mix(far, v["line"], 0.15)
    for i in range(9):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 9
        for o in offsets(x, 20):
            y = w.y(x) + 4
            pic.add(ellipse(x + o, y - 12, 11, 15, style(tree, op=0.9)))


def meadow_back(pic, v, rnd):
    sky(pic, v, rnd)
    clouds(pic, v, rnd, n=4)
    hills_back(pic, v, rnd)


def meadow_deco(pic, v, rnd):
    back = haze(v["mid2"], v, 0.25)
    front = haze(v["mid"], v, 0.12)
    w1 = Wave(rnd, 430, [(2, 22), (3, 12), (6, 5)])
    band(pic, w1, back, mix(back, v["line"], 0.3), 2.5)
    trunk = haze(v["wood"], v, 0.15)
    canopy = haze(mix(v["mid2"], v["mid"], 0.3), v, 0.1)
    for i in range(6):
        x = (i + rnd.uniform(0.15, 0.85)) * W / 6
        s = rnd.uniform(0.8, 1.15)
        for o in offsets(x, 60 * s):
            y = w1.y(x) + 18
            pic.add(rect(x + o - 7 * s, y - 70 * s, 14 * s, 74 * s, style(trunk, mix(trunk, v["line"], 0.4), 2.5)))
            outlined_blobs(pic, [(x + o - 26 * s, y - 86 * s, 30 * s), (x + o + 24 * s, y - 88 * s, 28 * s),
                                 (x + o, y - 116 * s, 36 * s)], canopy, mix(canopy, v["line"], 0.45), 3)
            pic.add(ellipse(x + o - 10 * s, y - 124 * s, 14 * s, 8 * s, style(light(canopy, 0.18), op=0.8)))
    w2 = Wave(rnd, 482, [(1, 10), (4, 9), (7, 4)])
    band(pic, w2, front, mix(front, v["line"], 0.35), 3)
    for i in range(26):
        x = rnd.uniform(0, W)
        y = w2.y(x) + rnd.uniform(8, 40)
        pic.add(circle(x, y, 3.2, style(haze(v["acc"], v, 0.15), op=0.9)))


def bamboo_back(pic, v, rnd):
    sky(pic, v, rnd)
    for i, (base, a) in enumerate(((330, 40), (380, 34), (430, 28))):
        c = haze(v["far2"] if i == 0 else v["far"], v, 0.45 - i * 0.13)
        w = Wave(rnd, base, [(2, a), (3, a * 0.5), (5, a * 0.25)])
        band(pic, w, c, mix(c, v["line"], 0.12), 2)
        for _ in range(2):
            y = base + rnd.uniform(10, 50)
            x = rnd.uniform(0, W)
            for o in offsets(x, 260):
                pic.add(rect(x + o - 260, y, 520, 18, style("#ffffff", op=0.22), r=9))


def bamboo_stalk(pic, x, y0, y1, wdt, fill, line, lean, leaf):
    seg = 70
    yy = y0
    top_x = x + lean
    pic.add(poly([(x - wdt / 2, y0), (top_x - wdt / 2, y1), (top_x + wdt / 2, y1), (x + wdt / 2, y0)],
                 style(fill, line, 2.5)))
    while yy - seg > y1:
        yy -= seg
        t = (y0 - yy) / (y0 - y1)
        cx = x + lean * t
        pic.add(f'<path d="M{f(cx - wdt / 2)},{f(yy)} L{f(cx + wdt / 2)},{f(yy)}" stroke="{line}" stroke-width="3"/>')
        if t > 0.35:
            side = 1 if int(yy) % 2 else -1
            pic.add(poly([(cx, yy), (cx + side * 46, yy - 16), (cx + side * 58, yy - 8), (cx + side * 20, yy + 2)],
                         style(leaf, line, 2)))


def bamboo_deco(pic, v, rnd):
    far = haze(v["mid2"], v, 0.3)
    near = haze(v["mid"], v, 0.15)
    for layer, (c, wdt, n) in enumerate(((far, 14, 9), (near, 20, 6))):
        line = mix(c, v["line"], 0.35 + 0.1 * layer)
        for i in range(n):
            x = (i + rnd.uniform(0.1, 0.9)) * W / n
            lean = rnd.uniform(-24, 24)
            for o in offsets(x, 60):
                bamboo_stalk(pic, x + o, H + 10, -10, wdt, c, line, lean, light(c, 0.08))
    bush = haze(v["mid"], v, 0.2)
    w = Wave(rnd, 488, [(3, 10), (5, 6), (8, 3)])
    band(pic, w, bush, mix(bush, v["line"], 0.35), 3)


def desert_back(pic, v, rnd):
    sky(pic, v, rnd)
    clouds(pic, v, rnd, n=2, ymin=70, ymax=160, scale=0.8, op=0.7)
    far2 = haze(v["far2"], v, 0.4)
    band(pic, Wave(rnd, 440, [(2, 10), (3, 6)]), far2, mix(far2, v["line"], 0.12), 2)
    far = haze(v["far"], v, 0.25)
    for i in range(4):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 4
        wd = rnd.uniform(90, 150)
        top = rnd.uniform(330, 380)
        for o in offsets(x, wd + 40):
            pic.add(poly([(x + o - wd - 40, 470), (x + o - wd, top + 14), (x + o - wd + 12, top), (x + o + wd - 12, top),
                          (x + o + wd, top + 14), (x + o + wd + 40, 470)], style(far, mix(far, v["line"], 0.22), 2.5)))
            pic.add(rect(x + o - wd + 14, top + 24, 2 * wd - 28, 6, style(dark(far, 0.1), op=0.6)))
    band(pic, Wave(rnd, 468, [(1, 8), (3, 7), (5, 3)]), haze(v["far2"], v, 0.2), mix(v["far2"], v["line"], 0.2), 2)


def cactus(pic, x, y, s, fill, line):
    st = style(fill, line, 3)
    pic.add(rect(x - 11 * s, y - 96 * s, 22 * s, 100 * s, st, r=11 * s))
    pic.add(f'<path d="M{f(x - 10 * s)},{f(y - 44 * s)} h{f(-18 * s)} v{f(-30 * s)}" fill="none" stroke="{line}" '
            f'stroke-width="{f(16 * s + 6)}" stroke-linecap="round" stroke-linejoin="round"/>')
    pic.add(f'<path d="M{f(x - 10 * s)},{f(y - 44 * s)} h{f(-18 * s)} v{f(-30 * s)}" fill="none" stroke="{fill}" '
            f'stroke-width="{f(16 * s)}" stroke-linecap="round" stroke-linejoin="round"/>')
    pic.add(f'<path d="M{f(x + 10 * s)},{f(y - 58 * s)} h{f(16 * s)} v{f(-24 * s)}" fill="none" stroke="{line}" '
            f'stroke-width="{f(14 * s + 6)}" stroke-linecap="round" stroke-linejoin="round"/>')
    pic.add(f'<path d="M{f(x + 10 * s)},{f(y - 58 * s)} h{f(16 * s)} v{f(-24 * s)}" fill="none" stroke="{fill}" '
            f'stroke-width="{f(14 * s)}" stroke-linecap="round" stroke-linejoin="round"/>')
    pic.add(rect(x - 11 * s + 1.5, y - 96 * s + 1.5, 22 * s - 3, 40 * s, style(fill), r=10 * s))
    pic.add(f'<path d="M{f(x)},{f(y - 84 * s)} v{f(76 * s)}" stroke="{dark(fill, 0.18)}" stroke-width="2.5"/>')


def desert_deco(pic, v, rnd):
    back = haze(v["mid2"], v, 0.25)
    w1 = Wave(rnd, 455, [(2, 24), (3, 10)])
    band(pic, w1, back, mix(back, v["line"], 0.3), 2.5)
    cac = haze(v["acc"], v, 0.2)
    for i in range(5):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 5
        s = rnd.uniform(0.75, 1.05)
        for o in offsets(x, 40):
            cactus(pic, x + o, w1.y(x) + 26, s, cac, mix(cac, v["line"], 0.45))
    front = haze(v["mid"], v, 0.1)
    w2 = Wave(rnd, 492, [(1, 12), (2, 10), (5, 4)])
    band(pic, w2, front, mix(front, v["line"], 0.35), 3)
    rock = haze(mix(v["mid2"], v["line"], 0.25), v, 0.15)
    for i in range(5):
        x = rnd.uniform(0, W)
        for o in offsets(x, 30):
            y = w2.y(x) + 14
            pic.add(poly([(x + o - 26, y), (x + o - 18, y - 18), (x + o + 4, y - 24), (x + o + 22, y - 12), (x + o + 28, y)],
                         style(rock, mix(rock, v["line"], 0.4), 2.5)))


def seaside_back(pic, v, rnd):
    sky(pic, v, rnd)
    clouds(pic, v, rnd, n=3, ymin=60, ymax=210)
    sea_top = 392
    sea = haze(v["far2"], v, 0.15)
    pic.add(rect(0, sea_top, W, H - sea_top, f'fill="{pic.gradient([(0, light(sea, 0.12)), (1, dark(sea, 0.08))], y1=sea_top, y2=H)}"'))
    ix = W * 0.3
    isle = haze(v["far"], v, 0.3)
    pic.add(f'<path d="M{f(ix - 170)},{f(sea_top + 1)} Q{f(ix - 90)},{f(sea_top - 60)} {f(ix - 10)},{f(sea_top - 64)} '
            f'Q{f(ix + 90)},{f(sea_top - 58)} {f(ix + 170)},{f(sea_top + 1)}Z" {style(isle, mix(isle, v["line"], 0.2), 2.5)}/>')
    lx, ly = ix + 40, sea_top - 60
    tower = haze("#f4efe6", v, 0.25)
    pic.add(poly([(lx - 9, ly), (lx - 6, ly - 54), (lx + 6, ly - 54), (lx + 9, ly)], style(tower, mix(tower, v["line"], 0.3), 2)))
    pic.add(rect(lx - 7, ly - 34, 14, 8, style(haze("#d86a5a", v, 0.3))))
    pic.add(rect(lx - 9, ly - 64, 18, 10, style(haze(v["acc"], v, 0.1), mix(tower, v["line"], 0.3), 2)))
    pic.add(f'<path d="M0,{sea_top} H{W}" stroke="{mix(sea, v["line"], 0.25)}" stroke-width="2.5"/>')
    glint = light(sea, 0.45)
    for _ in range(34):
        x, y = rnd.uniform(0, W - 40), rnd.uniform(sea_top + 12, 500)
        ln = rnd.uniform(14, 34)
        pic.add(f'<path d="M{f(x)},{f(y)} h{f(ln)}" stroke="{glint}" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>')


def palm(pic, x, y, s, lean, trunk, leaf, line):
    tx, ty = x + lean * s, y - 150 * s
    pic.add(f'<path d="M{f(x - 8 * s)},{f(y)} Q{f(x + lean * 0.2 * s)},{f(y - 80 * s)} {f(tx - 5 * s)},{f(ty)} '
            f'L{f(tx + 5 * s)},{f(ty)} Q{f(x + lean * 0.2 * s + 12 * s)},{f(y - 80 * s)} {f(x + 8 * s)},{f(y)}Z" '
            f'{style(trunk, line, 2.5)}/>')
    for ang in (-150, -115, -65, -30, 10, 170):
        a = math.radians(ang)
        ex, ey = tx + math.cos(a) * 78 * s, ty + math.sin(a) * 50 * s + 26 * s
        mx, my = tx + math.cos(a) * 40 * s, ty + math.sin(a) * 40 * s - 12 * s
        pic.add(f'<path d="M{f(tx)},{f(ty)} Q{f(mx)},{f(my - 8 * s)} {f(ex)},{f(ey)} Q{f(mx)},{f(my + 10 * s)} {f(tx)},{f(ty)}Z" '
                f'{style(leaf, line, 2.5)}/>')
    pic.add(circle(tx, ty + 4 * s, 8 * s, style(dark(trunk, 0.2), line, 2)))


def seaside_deco(pic, v, rnd):
    sand = haze(v["top"], v, 0.2)
    w = Wave(rnd, 470, [(2, 10), (3, 6), (6, 3)])
    trunk = haze(v["wood"], v, 0.12)
    leaf = haze(v["mid"], v, 0.12)
    for i in range(4):
        x = (i + rnd.uniform(0.25, 0.75)) * W / 4
        s = rnd.uniform(0.85, 1.15)
        lean = rnd.choice([-40, -26, 26, 40])
        for o in offsets(x, 110 * s):
            palm(pic, x + o, w.y(x) + 16, s, lean, trunk, leaf, mix(leaf, v["line"], 0.45))
    band(pic, w, sand, mix(sand, v["line"], 0.3), 3)
    grass = haze(v["mid2"], v, 0.15)
    for i in range(12):
        x = rnd.uniform(0, W)
        y = w.y(x) + 4
        for o in offsets(x, 20):
            pic.add(f'<path d="M{f(x + o - 12)},{f(y)} L{f(x + o - 8)},{f(y - 22)} L{f(x + o - 2)},{f(y)} L{f(x + o + 3)},{f(y - 28)} '
                    f'L{f(x + o + 7)},{f(y)} L{f(x + o + 13)},{f(y - 18)} L{f(x + o + 14)},{f(y)}Z" {style(grass, mix(grass, v["line"], 0.4), 2)}/>')
    rock = haze(mix(v["far"], v["line"], 0.2), v, 0.1)
    for i in range(3):
        x = rnd.uniform(0, W)
        for o in offsets(x, 50):
            y = w.y(x) + 34
            outlined_blobs(pic, [(x + o - 18, y, 22), (x + o + 14, y - 4, 26)], rock, mix(rock, v["line"], 0.4), 3)


def snow_back(pic, v, rnd):
    sky(pic, v, rnd)
    if v["id"] == "aurora":
        for i, c in enumerate(("#8ef0c0", "#a8e0ff", "#e0a8f0")):
            w = Wave(rnd, 110 + i * 45, [(1, 30), (2, 20), (3, 10)])
            top = w.outline(16)
            bot = [(x, y + 40 - i * 6) for x, y in reversed(top)]
            pic.add(poly(top + bot, style(c, op=0.22 - i * 0.04)))
    elif v["id"] == "snowfall":
        clouds(pic, v, rnd, n=5, ymin=40, ymax=180, scale=1.3, op=0.85)
    else:
        clouds(pic, v, rnd, n=3, ymin=60, ymax=200)
    for layer, (c, base, hgt, n) in enumerate(((v["far2"], 430, 190, 5), (v["far"], 460, 150, 6))):
        c = haze(c, v, 0.35 - layer * 0.15)
        line = mix(c, v["line"], 0.2)
        cap = haze("#ffffff", v, 0.1 + (0.1 if v["id"] == "aurora" else 0))
        for i in range(n):
            x = (i + rnd.uniform(0.2, 0.8)) * W / n
            hw = rnd.uniform(120, 170)
            hh = hgt * rnd.uniform(0.75, 1.1)
            for o in offsets(x, hw):
                peak = (x + o, base - hh)
                pic.add(poly([(x + o - hw, base + 40), peak, (x + o + hw, base + 40)], style(c, line, 2.5)))
                k = 0.32
                pic.add(poly([(peak[0] - hw * k, peak[1] + hh * k * 1.1), peak, (peak[0] + hw * k, peak[1] + hh * k * 1.1),
                              (peak[0] + hw * k * 0.45, peak[1] + hh * k * 0.8), (peak[0], peak[1] + hh * k * 1.25),
                              (peak[0] - hw * k * 0.5, peak[1] + hh * k * 0.85)], style(cap, line, 2)))
    band(pic, Wave(rnd, 470, [(1, 8), (3, 6)]), haze("#f4f8fc", v, 0.25), mix(v["far"], v["line"], 0.15), 2)
    if v["id"] == "snowfall":
        for _ in range(90):
            pic.add(circle(rnd.uniform(0, W), rnd.uniform(0, HORIZON), rnd.choice([2, 2.5, 3.5]), style("#ffffff", op=0.75)))


def pine(pic, x, y, s, fill, line, snow):
    pic.add(rect(x - 6 * s, y - 24 * s, 12 * s, 26 * s, style(dark(fill, 0.35), line, 2)))
    for i, (wd, top) in enumerate(((46, 70), (38, 105), (28, 136))):
        by = y - 18 * s - i * 34 * s
        pic.add(poly([(x - wd * s, by), (x, by - top * 0.62 * s), (x + wd * s, by)], style(fill, line, 2.5)))
        pic.add(poly([(x - wd * 0.45 * s, by - top * 0.34 * s), (x, by - top * 0.62 * s), (x + wd * 0.45 * s, by - top * 0.34 * s),
                      (x + wd * 0.15 * s, by - top * 0.3 * s), (x, by - top * 0.38 * s), (x - wd * 0.2 * s, by - top * 0.3 * s)],
                     style(snow)))


def snow_deco(pic, v, rnd):
    w1 = Wave(rnd, 450, [(2, 16), (3, 10)])
    bank = haze("#f6f9fd", v, 0.22)
    band(pic, w1, bank, mix(bank, v["line"], 0.25), 2.5)
    tree = haze(v["mid"], v, 0.15)
    line = mix(tree, v["line"], 0.45)
    for i in range(7):
        x = (i + rnd.uniform(0.15, 0.85)) * W / 7
        s = rnd.uniform(0.8, 1.2)
        for o in offsets(x, 50 * s):
            pine(pic, x + o, w1.y(x) + 30, s, tree, line, haze("#ffffff", v, 0.1))
    w2 = Wave(rnd, 492, [(1, 8), (4, 7), (7, 3)])
    band(pic, w2, haze("#ffffff", v, 0.15), mix(bank, v["line"], 0.3), 3)


def cave_back(pic, v, rnd):
    top, bottom = v["sky"]
    pic.add(rect(0, 0, W, H, f'fill="{pic.gradient([(0, dark(top, 0.15)), (0.6, bottom), (1, top)])}"'))
    if v["orb"] == "glow":
        # daylight from the cave's mouth, far behind the rock columns
        halo = pic.radial(W * 0.62, 330, 320, [(0, v["orbc"], 0.6), (0.4, v["orbc"], 0.25), (1, v["orbc"], 0)])
        pic.add(rect(0, 0, W, H, f'fill="{halo}"'))
        mouth = []
        for k in range(24):
            a = 2 * math.pi * k / 24
            rr = 1 + 0.12 * math.sin(3 * a + 1) + 0.06 * math.sin(7 * a)
            mouth.append((W * 0.62 + math.cos(a) * 110 * rr, 340 + math.sin(a) * 140 * rr))
        pic.add(poly(mouth, style(light(v["orbc"], 0.1), mix(v["far"], v["line"], 0.2), 3, op=0.7)))
    far = haze(v["far"], v, 0.15)
    line = mix(far, v["line"], 0.25)
    for i in range(7):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 7
        wd = rnd.uniform(40, 70)
        for o in offsets(x, wd * 1.6):
            pic.add(poly([(x + o - wd * 1.6, HORIZON), (x + o - wd, 300), (x + o - wd * 0.8, 150), (x + o - wd * 0.6, -5),
                          (x + o + wd * 0.6, -5), (x + o + wd * 0.8, 160), (x + o + wd, 310), (x + o + wd * 1.6, HORIZON)],
                         style(far, line, 2.5, op=0.8)))
    ceil = haze(v["far2"], v, 0.1)
    w = Wave(rnd, 40, [(3, 14), (5, 8)])
    outline = w.outline(16)
    spikes = []
    for i, (x, y) in enumerate(outline):
        spikes.append((x, y + (34 + 30 * ((i * 7) % 3) if i % 2 else 0)))
    pic.add(poly([(-2, -2)] + spikes + [(W + 2, -2)], style(ceil, mix(ceil, v["line"], 0.3), 2.5)))
    if v["id"] == "crystal":
        for _ in range(10):
            x, y = rnd.uniform(20, W - 20), rnd.uniform(150, 430)
            s = rnd.uniform(8, 16)
            pic.add(poly([(x, y - 2.2 * s), (x + s * 0.7, y), (x, y + s), (x - s * 0.7, y)], style(haze(v["acc"], v, 0.25), op=0.7)))
    if v["id"] == "lake":
        water = haze(v["acc"], v, 0.55)
        pic.add(rect(0, 430, W, H - 430, f'fill="{pic.gradient([(0, water, 0.55), (1, water, 0.25)], y1=430, y2=H)}"'))
        for _ in range(24):
            x, y = rnd.uniform(0, W - 40), rnd.uniform(440, 500)
            pic.add(f'<path d="M{f(x)},{f(y)} h{f(rnd.uniform(16, 40))}" stroke="{light(water, 0.4)}" stroke-width="2.5" '
                    f'stroke-linecap="round" opacity="0.6"/>')


def crystal(pic, x, y, s, fill, line):
    for dx, h, wd, lean in ((-12, 44, 11, -8), (0, 70, 14, 0), (13, 50, 11, 8)):
        bx = x + dx * s
        pic.add(poly([(bx - wd * s, y), (bx - wd * s + lean * 0.3 * s, y - h * 0.7 * s), (bx + lean * s, y - h * s),
                      (bx + wd * s + lean * 0.3 * s, y - h * 0.7 * s), (bx + wd * s, y)], style(fill, line, 2.5)))
        pic.add(poly([(bx + lean * s, y - h * s), (bx + wd * 0.3 * s, y - h * 0.6 * s), (bx + lean * 0.2 * s, y)],
                     style(light(fill, 0.35), op=0.8)))


def cave_deco(pic, v, rnd):
    rock = haze(v["mid"], v, 0.12)
    line = mix(rock, v["line"], 0.45)
    w = Wave(rnd, 478, [(2, 12), (5, 8), (9, 3)])
    for i in range(6):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 6
        hgt = rnd.uniform(90, 170)
        wd = rnd.uniform(26, 40)
        for o in offsets(x, wd + 10):
            pic.add(poly([(x + o - wd, w.y(x) + 20), (x + o - wd * 0.5, w.y(x) - hgt * 0.6), (x + o - 4, w.y(x) - hgt),
                          (x + o + 6, w.y(x) - hgt * 0.9), (x + o + wd * 0.55, w.y(x) - hgt * 0.5), (x + o + wd, w.y(x) + 20)],
                         style(rock, line, 3)))
    top = haze(v["mid2"], v, 0.1)
    for i in range(11):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 11
        ln = rnd.uniform(50, 120)
        wd = rnd.uniform(14, 24)
        for o in offsets(x, wd):
            pic.add(poly([(x + o - wd, -4), (x + o - wd * 0.3, ln * 0.6), (x + o, ln), (x + o + wd * 0.35, ln * 0.55), (x + o + wd, -4)],
                         style(top, mix(top, v["line"], 0.4), 2.5)))
    band(pic, w, rock, line, 3)
    gem = haze(v["acc"], v, 0.15)
    for i in range(4):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 4
        for o in offsets(x, 40):
            crystal(pic, x + o, w.y(x) + 14, rnd.uniform(0.7, 1.0), gem, mix(gem, v["line"], 0.55))


def volcano_back(pic, v, rnd):
    sky(pic, v, rnd)
    vx, vt = W * 0.4, 190
    cone = haze(v["far"], v, 0.2)
    line = mix(cone, v["line"], 0.25)
    smoke = haze(v["cloud"], v, 0.1)
    sline = mix(smoke, v["line"], 0.3)
    for i in range(4):
        # the plume leans with the wind and thins out as it rises
        px, py, s = vx + 20 + i * 70, vt - 40 - i * 42, 0.55 + i * 0.22
        blobs = [(px + dx * s, py + dy * s, r * s) for dx, dy, r in ((-50, 6, 26), (-18, -14, 36), (22, -8, 32), (52, 8, 22))]
        outlined_blobs(pic, blobs, smoke, sline, 3, op=0.9 - i * 0.12)
    pic.add(poly([(vx - 420, 470), (vx - 90, vt + 10), (vx - 60, vt), (vx - 30, vt + 12), (vx, vt + 4), (vx + 34, vt + 14),
                  (vx + 62, vt), (vx + 92, vt + 12), (vx + 430, 470)], style(cone, line, 3)))
    lava = haze(v["acc"], v, 0.35)
    for dx, ln in ((-40, 120), (10, 170), (50, 90)):
        pic.add(f'<path d="M{f(vx + dx)},{f(vt + 10)} q{f(dx * 0.4)},{f(ln * 0.5)} {f(dx * 0.2)},{f(ln)}" fill="none" '
                f'stroke="{lava}" stroke-width="7" stroke-linecap="round" opacity="0.85"/>')
    far2 = haze(v["far2"], v, 0.3)
    band(pic, Wave(rnd, 455, [(2, 14), (3, 10), (7, 4)]), far2, mix(far2, v["line"], 0.2), 2.5)
    if v["id"] == "crater":
        for _ in range(30):
            pic.add(circle(rnd.uniform(0, W), rnd.uniform(60, 460), rnd.choice([2, 2.5, 3]), style(lava, op=0.7)))


def volcano_deco(pic, v, rnd):
    rock = haze(v["mid"], v, 0.12)
    line = mix(rock, v["line"], 0.45)
    w = Wave(rnd, 470, [(2, 16), (3, 8), (7, 4)])
    for i in range(5):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 5
        hgt = rnd.uniform(70, 140)
        for o in offsets(x, 80):
            b = w.y(x) + 20
            pic.add(poly([(x + o - 70, b), (x + o - 50, b - hgt * 0.5), (x + o - 30, b - hgt * 0.55), (x + o - 14, b - hgt),
                          (x + o + 10, b - hgt * 0.8), (x + o + 30, b - hgt * 0.85), (x + o + 50, b - hgt * 0.4), (x + o + 70, b)],
                         style(rock, line, 3)))
    dead = haze(mix(v["wood"], v["line"], 0.3), v, 0.1)
    for i in range(3):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 3
        for o in offsets(x, 50):
            b = w.y(x) + 10
            pic.add(f'<path d="M{f(x + o)},{f(b)} L{f(x + o + 4)},{f(b - 90)} M{f(x + o + 2)},{f(b - 50)} L{f(x + o - 30)},{f(b - 82)} '
                    f'M{f(x + o + 3)},{f(b - 66)} L{f(x + o + 32)},{f(b - 96)} M{f(x + o - 18)},{f(b - 70)} L{f(x + o - 22)},{f(b - 96)}" '
                    f'fill="none" stroke="{dead}" stroke-width="7" stroke-linecap="round"/>')
    band(pic, w, rock, line, 3)
    glow = haze(v["acc"], v, 0.25)
    for i in range(6):
        x = rnd.uniform(20, W - 80)
        y = w.y(x) + rnd.uniform(30, 90)
        pic.add(f'<path d="M{f(x)},{f(y)} l18,-8 l14,10 l22,-6" fill="none" stroke="{glow}" stroke-width="4" '
                f'stroke-linecap="round" stroke-linejoin="round" opacity="0.85"/>')


def castle(pic, x, base, s, wall, roof, line, stone, win):
    st_line = style(stone, line, 3)
    pic.add(poly([(x - 120 * s, base), (x - 96 * s, base - 70 * s), (x + 96 * s, base - 70 * s), (x + 120 * s, base)], st_line))
    y = base - 70 * s
    for i, (hw, hh) in enumerate(((84, 44), (64, 40), (44, 36))):
        pic.add(rect(x - hw * s, y - hh * s, 2 * hw * s, hh * s, style(wall, line, 2.5)))
        for k in range(-1, 2):
            pic.add(rect(x + k * hw * 0.5 * s - 5 * s, y - hh * 0.7 * s, 10 * s, 12 * s, style(win)))
        ry = y - hh * s
        pic.add(f'<path d="M{f(x - (hw + 26) * s)},{f(ry + 8 * s)} Q{f(x - hw * 0.5 * s)},{f(ry - 2 * s)} {f(x - hw * 0.4 * s)},{f(ry - 22 * s)} '
                f'L{f(x + hw * 0.4 * s)},{f(ry - 22 * s)} Q{f(x + hw * 0.5 * s)},{f(ry - 2 * s)} {f(x + (hw + 26) * s)},{f(ry + 8 * s)}Z" '
                f'{style(roof, line, 2.5)}/>')
        y = ry - 22 * s
    pic.add(rect(x - 4 * s, y - 14 * s, 8 * s, 14 * s, style(mix(win, "#c89030", 0.4), line, 2)))


def town_back(pic, v, rnd):
    ox, oy = sky(pic, v, rnd)
    if v["id"] == "festival":
        for _ in range(4):
            x, y = rnd.uniform(80, W - 80), rnd.uniform(70, 220)
            c = rnd.choice(["#ffb0a0", "#ffe0a0", "#b0e8ff", "#e8b0ff"])
            for k in range(14):
                a = 2 * math.pi * k / 14
                pic.add(f'<path d="M{f(x + math.cos(a) * 12)},{f(y + math.sin(a) * 12)} L{f(x + math.cos(a) * 40)},{f(y + math.sin(a) * 40)}" '
                        f'stroke="{c}" stroke-width="3" stroke-linecap="round" opacity="0.55"/>')
    else:
        clouds(pic, v, rnd, n=3, ymin=70, ymax=220, scale=0.9, op=0.75)
    hill = haze(v["far2"], v, 0.3)
    w = Wave(rnd, 440, [(2, 14), (3, 8)])
    band(pic, w, hill, mix(hill, v["line"], 0.2), 2.5)
    far = haze(v["far"], v, 0.2)
    line = mix(far, v["line"], 0.35)
    castle(pic, W * 0.36, 445, 1.0, haze("#f2ece0", v, 0.35), haze(v["mid2"], v, 0.25), line, far,
           haze(v["acc"], v, 0.3))
    trees = mix(hill, v["line"], 0.12)
    for i in range(14):
        x = (i + rnd.uniform(0.2, 0.8)) * W / 14
        if abs(x - W * 0.36) < 140:
            continue
        for o in offsets(x, 20):
            pic.add(ellipse(x + o, w.y(x) - 8, 16, 14, style(trees)))


def house(pic, x, base, wd, hgt, wall, roof, line, win, lit):
    pic.add(rect(x - wd / 2, base - hgt, wd, hgt + 4, style(wall, line, 2.5)))
    for k in range(int(wd // 34)):
        wx = x - wd / 2 + 12 + k * 34
        pic.add(rect(wx, base - hgt * 0.62, 18, 20, style(win if lit(k) else dark(wall, 0.25), line, 1.5)))
        pic.add(f'<path d="M{f(wx + 9)},{f(base - hgt * 0.62)} v20" stroke="{line}" stroke-width="1.5"/>')
    ry = base - hgt
    pic.add(f'<path d="M{f(x - wd / 2 - 16)},{f(ry + 6)} Q{f(x - wd * 0.3)},{f(ry - 4)} {f(x - wd * 0.22)},{f(ry - 26)} '
            f'L{f(x + wd * 0.22)},{f(ry - 26)} Q{f(x + wd * 0.3)},{f(ry - 4)} {f(x + wd / 2 + 16)},{f(ry + 6)}Z" {style(roof, line, 2.5)}/>')
    for k in range(1, 6):
        tx = x - wd / 2 - 10 + k * (wd + 20) / 6
        pic.add(f'<path d="M{f(tx)},{f(ry + 3)} v-10" stroke="{dark(roof, 0.25)}" stroke-width="2"/>')


def town_deco(pic, v, rnd):
    wall = haze(v["mid"], v, 0.12)
    roof = haze(v["mid2"], v, 0.1)
    line = mix(wall, v["line"], 0.5)
    win = haze(v["acc"], v, 0.12)
    base = 500
    x = 0
    k = 0
    widths = []
    while x < W - 60:
        wd = rnd.choice([110, 130, 150])
        if x + wd > W - 20:
            wd = W - 20 - x
        widths.append((x, wd))
        x += wd + 20
    for k, (x0, wd) in enumerate(widths):
        hgt = rnd.choice([70, 86, 100])
        house(pic, x0 + wd / 2 + 10, base, wd, hgt, wall, roof, line, win, lambda j, k=k: (j + k) % 3 != 1)
    pic.add(rect(0, base, W, H - base, style(dark(wall, 0.2))))
    pic.add(f'<path d="M0,{base} H{W}" stroke="{line}" stroke-width="3"/>')
    if v["id"] in ("festival", "night"):
        rope = mix(line, wall, 0.3)
        lan = haze("#ff8a5a" if v["id"] == "festival" else v["acc"], v, 0.1)
        y0 = 360
        pic.add(f'<path d="M0,{y0} ' + " ".join(f"Q{f(i * 144 + 72)},{y0 + 26} {f((i + 1) * 144)},{y0}" for i in range(8)) +
                f'" fill="none" stroke="{rope}" stroke-width="2"/>')
        # Paper lanterns: tall, ribbed and muted, so they never pass for bullets.
        lan = desat(mix(lan, wall, 0.25), 0.2)
        for i in range(16):
            lx = i * 72 + 36
            ly = y0 + (18 if i % 2 == 0 else 6)
            pic.add(rect(lx - 8, ly + 1, 16, 26, style(lan, line, 2), r=6))
            for k in (8, 14, 20):
                pic.add(f'<path d="M{f(lx - 7)},{f(ly + k)} h14" stroke="{dark(lan, 0.25)}" stroke-width="1.5"/>')
            pic.add(rect(lx - 5, ly - 2, 10, 4, style(line)))
            pic.add(rect(lx - 5, ly + 26, 10, 4, style(line)))


FAMILY_ART = {
    "meadow": (meadow_back, meadow_deco),
    "bamboo": (bamboo_back, bamboo_deco),
    "desert": (desert_back, desert_deco),
    "seaside": (seaside_back, seaside_deco),
    "snowfield": (snow_back, snow_deco),
    "cave": (cave_back, cave_deco),
    "volcano": (volcano_back, volcano_deco),
    "castletown": (town_back, town_deco),
}


# --- ground tiles -----------------------------------------------------------------------------

def tile_units(kind):
    """Nominal size of a ground sprite in world units."""
    return (4, 2) if kind == "naibu" else (2, 1)


def tile_rng(fam, var, kind):
    return random.Random(f"{fam}/{var}/{kind}")


def band_edge(kind, x0, x1, y, step=8):
    """The wavy lower edge of the top band, periodic over the tile width."""
    out = []
    n = int((x1 - x0) / step)
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        if kind in ("grass", "moss"):
            d = 4 * abs(math.sin(math.pi * x / 16))
        elif kind in ("sand", "beach"):
            d = 3 * math.sin(2 * math.pi * x / 64)
        elif kind == "snow":
            d = 5 * abs(math.sin(math.pi * x / 32))
        else:
            d = 0
        out.append((x, y + d))
    return out


BAND_DEPTH = {"grass": 18, "moss": 16, "sand": 14, "beach": 14, "snow": 22, "stone": 12, "basalt": 12, "pave": 16}


def fill_marks(pic, v, fill, rnd, x0, x1, y0, y1, cols, rows):
    """Texture of the soil, one mark per cell of a jittered grid. Marks stay inside their cells,
    so nothing is cut at a tile edge and the tiles repeat without a seam."""
    mark = v["soil2"]
    cw, ch = (x1 - x0) / cols, (y1 - y0) / rows
    if fill in ("strata", "ice"):
        wdt = x1 - x0
        for k in range(rows):
            y = y0 + ch * (k + 0.5)
            amp = rnd.uniform(2, 3.5)
            waves = rnd.choice([1, 2, 3]) * max(1, int(round(wdt / TW)))
            path = " ".join(f"{f(x0 + i * 8)},{f(y + amp * math.sin(2 * math.pi * waves * i * 8 / wdt))}"
                            for i in range(int(wdt / 8) + 1))
            c = light(mark, 0.2) if fill == "ice" else mark
            pic.add(f'<path d="M{path}" fill="none" stroke="{c}" stroke-width="3" stroke-linecap="round"/>')
    if fill == "bricks":
        for k in range(rows + 1):
            y = y0 + ch * k
            if 0 < k < rows + 1 and y < y1 - 2:
                pic.add(f'<path d="M{f(x0 - 2)},{f(y)} H{f(x1 + 2)}" stroke="{mark}" stroke-width="2.5"/>')
        for k in range(rows):
            for c in range(cols):
                x = x0 + cw * (c + (0.5 if k % 2 else 0.0))
                if x0 + 4 < x < x1 - 4:
                    pic.add(f'<path d="M{f(x)},{f(y0 + ch * k)} v{f(min(ch, y1 - y0 - ch * k))}" stroke="{mark}" stroke-width="2.5"/>')
        return
    for k in range(rows):
        for c in range(cols):
            cx0, cy0 = x0 + cw * c, y0 + ch * k
            if fill in ("strata", "ice") and rnd.random() < 0.6:
                continue
            r = min(cw, ch) * rnd.uniform(0.16, 0.26)
            x = rnd.uniform(cx0 + r * 1.4 + 2, cx0 + cw - r * 1.4 - 2)
            y = rnd.uniform(cy0 + r + 2, cy0 + ch - r - 2)
            if fill in ("pebbles", "strata"):
                pic.add(ellipse(x, y, r * 1.3, r, style(mark)))
            elif fill == "ice":
                pic.add(f'<path d="M{f(x - 5)},{f(y + 4)} l8,-8 M{f(x)},{f(y + 6)} l8,-8" stroke="{light(mark, 0.45)}" '
                        f'stroke-width="2" stroke-linecap="round"/>')
            elif fill == "veins":
                if rnd.random() < 0.5:
                    pic.add(f'<path d="M{f(x - 12)},{f(y)} l8,-3 l8,4 l8,-3" fill="none" stroke="{mark}" stroke-width="3" '
                            f'stroke-linecap="round" stroke-linejoin="round"/>')
                else:
                    pic.add(circle(x, y, r * 0.8, style(dark(v["soil"], 0.2))))
            elif fill == "shells":
                if rnd.random() < 0.3:
                    pic.add(f'<path d="M{f(x - 6)},{f(y + 3)} Q{f(x)},{f(y - 8)} {f(x + 6)},{f(y + 3)}Z" '
                            f'{style(light(v["soil"], 0.45))}/>')
                else:
                    pic.add(ellipse(x, y, r * 1.2, r * 0.9, style(mark)))


def top_band(pic, v, fam, edge_left, edge_right):
    """The running surface: band, its texture and its dark top line. The tile's top edge is y 0."""
    kind = fam["band"]
    depth = BAND_DEPTH[kind]
    line = v["line"]
    r = min(14, depth - 2)
    left = 1.5 if edge_left else -2
    right = TW - 1.5 if edge_right else TW + 2
    top = [(left, r), (left + 4, 4), (left + r, 1.5)] if edge_left else [(left, 1.5)]
    top += [(right - r, 1.5), (right - 4, 4), (right, r)] if edge_right else [(right, 1.5)]
    # Soil body under the band; the side of an edge tile rounds off at the top.
    pic.add(poly([(left, TH + 2)] + top + [(right, TH + 2)], style(v["soil"])))
    edge = band_edge(kind, left, right, depth)
    pic.add(poly(top + list(reversed(edge)), style(v["top"])))
    hl = v["top2"]
    inner0, inner1 = left + (r if edge_left else 0), right - (r if edge_right else 0)
    if kind == "grass":
        for i in range(8):
            x = 8 + i * 16
            if inner0 + 4 < x < inner1 - 4:
                pic.add(f'<path d="M{f(x - 3)},{f(depth - 2)} L{f(x)},{f(6)} L{f(x + 3)},{f(depth - 2)}Z" {style(hl)}/>')
    elif kind == "moss":
        for i in range(4):
            x = 16 + i * 32
            if inner0 + 6 < x < inner1 - 6:
                pic.add(ellipse(x, 8, 10, 3.5, style(hl)))
    elif kind in ("sand", "beach"):
        for i in range(2):
            x = 20 + i * 64
            if inner0 + 4 < x < inner1 - 44:
                pic.add(f'<path d="M{f(x)},{f(8)} q10,-4 20,0 t20,0" fill="none" stroke="{hl}" stroke-width="2.5" stroke-linecap="round"/>')
        if kind == "beach":
            pic.add(f'<path d="M{f(left + 6)},{f(depth + 6)} H{f(right - 6)}" stroke="{dark(v["soil"], 0.12)}" stroke-width="4" opacity="0.6"/>')
    elif kind == "snow":
        for i in range(4):
            x = 16 + i * 32
            if inner0 + 6 < x < inner1 - 6:
                pic.add(ellipse(x, 7, 9, 3, style(hl)))
    else:
        n = 4 if kind == "pave" else 2
        for i in range(1, n):
            x = TW * i / n
            if inner0 + 4 < x < inner1 - 4:
                pic.add(f'<path d="M{f(x)},{f(3)} V{f(depth)}" stroke="{dark(v["top"], 0.3)}" stroke-width="2.5"/>')
        pic.add(f'<path d="M{f(inner0)},{f(6)} H{f(inner1)}" stroke="{hl}" stroke-width="3" opacity="0.8"/>')
    pic.add(f'<path d="M{pts(edge)}" fill="none" stroke="{dark(v["top"], 0.35)}" stroke-width="2.5" stroke-linejoin="round"/>')
    outline = ([(left, TH * 0.7)] if edge_left else []) + top + ([(right, TH * 0.7)] if edge_right else [])
    pic.add(f'<path d="M{pts(outline)}" fill="none" stroke="{line}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>')
    return depth


def ground_tile(fam, v, which):
    pic = Pic(TW, TH)
    rnd = tile_rng(fam["id"], v["id"], which)
    el, er = which == "left", which == "right"
    depth = top_band(pic, v, fam, el, er)
    fill_marks(pic, v, fam["fill"], rnd, 8 if el else 0, TW - 8 if er else TW, depth + 4, TH, 4, 1)
    return pic.text()


def naibu_tile(fam, v):
    """The fill under the surface: 4 x 2 units, so it stays sharp when stretched down a piece."""
    pic = Pic(2 * TW, 2 * TH)
    rnd = tile_rng(fam["id"], v["id"], "naibu")
    pic.add(rect(-1, -1, 2 * TW + 2, 2 * TH + 2, style(v["soil"])))
    fill_marks(pic, v, fam["fill"], rnd, 0, 2 * TW, 0, 2 * TH, 8, 3)
    return pic.text()


def air_tile(fam, v, which):
    """A floating floor: a slab 0.55 units deep (the collider is 0.5) with a fringe below."""
    pic = Pic(TW, TH)
    rnd = tile_rng(fam["id"], v["id"], "air" + which)
    el, er = which == "left", which == "right"
    line = v["line"]
    slab = 34
    left = 3 if el else -2
    right = TW - 3 if er else TW + 2
    fringe = fam["fringe"]
    fc = dark(v["soil"], 0.12)
    xs = [x for x in range(8, TW, 16) if left + 6 < x < right - 6]
    if fringe == "roots":
        for x in xs[::2]:
            ln = rnd.uniform(10, 22)
            pic.add(f'<path d="M{f(x)},{slab - 2} q-4,{f(ln / 2)} 2,{f(ln)}" fill="none" stroke="{dark(v["wood"], 0.2)}" stroke-width="3" stroke-linecap="round"/>')
    elif fringe in ("icicles", "stalactites", "drips"):
        c = light(v["top2"], 0.2) if fringe == "icicles" else fc
        for x in xs:
            ln = rnd.uniform(8, 22) if fringe != "drips" else rnd.uniform(5, 10)
            pic.add(poly([(x - 6, slab - 2), (x, slab - 2 + ln), (x + 6, slab - 2)], style(c, line, 2)))
    elif fringe == "embers":
        for x in xs[::2]:
            pic.add(circle(x, slab + rnd.uniform(6, 16), 2.5, style(v["soil2"], op=0.85)))
    elif fringe == "tassels":
        for x in xs[1::3]:
            pic.add(f'<path d="M{f(x)},{slab} v12" stroke="{line}" stroke-width="2"/>')
            pic.add(ellipse(x, slab + 18, 5, 7, style(v["acc"], line, 2)))
    elif fringe == "plank":
        for x in xs[::4]:
            pic.add(f'<path d="M{f(x)},{slab - 2} q3,10 -2,18" fill="none" stroke="{dark(v["wood"], 0.1)}" stroke-width="3" stroke-linecap="round"/>')
    if fringe in ("bamboo", "plank"):
        body = v["wood"] if fringe == "plank" else v["top2"]
        pic.add(rect(left, 2, right - left, slab - 2, style(body, line, 3), r=8 if (el or er) else 0))
        for k in range(1, 3):
            y = 2 + (slab - 2) * k / 3
            pic.add(f'<path d="M{f(left + 4)},{f(y)} H{f(right - 4)}" stroke="{dark(body, 0.3)}" stroke-width="2.5"/>')
        for x in (32, 96):
            if left + 8 < x < right - 8:
                pic.add(f'<path d="M{f(x)},{2} V{slab}" stroke="{dark(body, 0.35)}" stroke-width="3"/>')
        return pic.text()
    r = 10
    top = [(left, r), (left + 3, 4), (left + r, 1.5)] if el else [(left, 1.5)]
    top += [(right - r, 1.5), (right - 3, 4), (right, r)] if er else [(right, 1.5)]
    bottom = [(right, slab - 6), (right - 8, slab)] if er else [(right, slab)]
    bottom += [(left + 8, slab), (left, slab - 6)] if el else [(left, slab)]
    body = top + bottom
    pic.add(poly(body, style(v["soil"])))
    depth = min(BAND_DEPTH[fam["band"]], 14)
    edge = band_edge(fam["band"], left + (6 if el else 0), right - (6 if er else 0), depth)
    pic.add(poly([(left + (r if el else 0), 1.5), (right - (r if er else 0), 1.5)] + list(reversed(edge)), style(v["top"])))
    pic.add(f'<path d="M{pts(edge)}" fill="none" stroke="{dark(v["top"], 0.35)}" stroke-width="2.5"/>')
    fill_marks(pic, v, "pebbles" if fam["fill"] in ("pebbles", "shells") else fam["fill"], rnd,
               10 if el else 0, TW - 10 if er else TW, depth + 2, slab - 1, 4, 1)
    # One outline round the slab; on a middle tile its sides fall outside the picture.
    pic.add(f'<path d="M{pts(body)}Z" fill="none" stroke="{line}" stroke-width="3" stroke-linejoin="round"/>')
    return pic.text()


def ground_object(fam, v):
    """A decoration standing on the surface (the tile's bottom is 0.05 under it)."""
    pic = Pic(TW, TH)
    line = v["line"]
    base = TH - 3
    deco = fam["deco"]
    if deco == "flowers":
        leaf = v["top"]
        pic.add(f'<path d="M30,{base} Q40,{base - 30} 52,{base - 4} Q60,{base - 34} 70,{base - 2} Q80,{base - 28} 94,{base}Z" {style(dark(leaf, 0.08), line, 2.5)}/>')
        for x, y, c in ((44, base - 30, "#f7e27a"), (66, base - 40, "#ffffff"), (86, base - 28, "#f7a0b8")):
            pic.add(f'<path d="M{x},{base - 4} V{y}" stroke="{dark(leaf, 0.3)}" stroke-width="2.5"/>')
            for k in range(5):
                a = 2 * math.pi * k / 5
                pic.add(circle(x + math.cos(a) * 5, y + math.sin(a) * 5, 4, style(c, line, 1.5)))
            pic.add(circle(x, y, 3, style("#f0a030")))
    elif deco == "shoot":
        for x, h in ((48, 34), (72, 46)):
            pic.add(poly([(x - 10, base), (x, base - h), (x + 10, base)], style(v["wood"], line, 2.5)))
            pic.add(f'<path d="M{x - 6},{base - 12} L{x + 6},{base - 16} M{x - 4},{base - 24} L{x + 4},{base - 27}" stroke="{dark(v["wood"], 0.3)}" stroke-width="2"/>')
        pic.add(f'<path d="M84,{base} Q94,{base - 24} 108,{base - 20} Q98,{base - 10} 96,{base}Z" {style(v["top"], line, 2)}/>')
    elif deco == "cactus":
        c = v["acc"]
        pic.add(rect(54, base - 44, 18, 46, style(c, line, 2.5), r=9))
        pic.add(rect(40, base - 30, 12, 18, style(c, line, 2.5), r=6))
        pic.add(rect(74, base - 36, 12, 20, style(c, line, 2.5), r=6))
        pic.add(ellipse(63, base - 46, 5, 4, style("#f28ca0", line, 1.5)))
        pic.add(poly([(86, base), (94, base - 12), (108, base - 14), (114, base)], style(dark(v["soil"], 0.05), line, 2.5)))
    elif deco == "shells":
        pic.add(f'<path d="M40,{base} Q52,{base - 26} 64,{base}Z" {style("#f8c8b8", line, 2.5)}/>')
        for dx in (-6, 0, 6):
            pic.add(f'<path d="M52,{base - 1} L{52 + dx * 1.4},{base - 18}" stroke="{dark("#f8c8b8", 0.25)}" stroke-width="2"/>')
        star = "#f4a070"
        cx, cy = 86, base - 10
        ptsl = []
        for k in range(10):
            a = -math.pi / 2 + math.pi * k / 5
            rr = 12 if k % 2 == 0 else 5
            ptsl.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
        pic.add(poly(ptsl, style(star, line, 2)))
    elif deco == "snowbush":
        outlined_blobs(pic, [(50, base - 14, 16), (70, base - 20, 20), (88, base - 12, 14)], v["mid"], line, 2.5)
        outlined_blobs(pic, [(52, base - 24, 9), (70, base - 34, 11), (88, base - 21, 7)], "#ffffff", line, 2)
        pic.add(rect(34, base - 6, 70, 8, style("#ffffff"), r=4))
    elif deco == "crystals":
        crystal(pic, 64, base + 1, 0.5, v["acc"], line)
    elif deco == "steamrock":
        pic.add(poly([(36, base), (46, base - 22), (64, base - 30), (84, base - 20), (94, base)], style(v["top2"], line, 2.5)))
        pic.add(f'<path d="M52,{base - 12} l10,-4 l8,6" fill="none" stroke="{v["soil2"]}" stroke-width="3" stroke-linecap="round"/>')
        for k, (x, y, r) in enumerate(((60, base - 40, 6), (68, base - 50, 7), (62, base - 58, 5))):
            pic.add(circle(x, y, r, style("#ffffff", op=0.45)))
    elif deco == "lantern":
        stone = v["top2"]
        pic.add(rect(56, base - 16, 16, 16, style(stone, line, 2.5)))
        pic.add(rect(46, base - 22, 36, 8, style(stone, line, 2.5), r=2))
        pic.add(rect(52, base - 40, 24, 18, style(v["acc"], line, 2.5)))
        pic.add(poly([(42, base - 40), (64, base - 56), (86, base - 40)], style(stone, line, 2.5)))
        pic.add(circle(64, base - 58, 4, style(stone, line, 2)))
    return pic.text()


def crack():
    pic = Pic(TW, 32)
    c = "#2a1a1a"
    pic.add(f'<path d="M36,2 l6,10 l-5,8 l7,10 M40,12 l10,-2 M88,2 l-4,9 l6,7 l-3,12 M86,11 l-9,4" fill="none" '
            f'stroke="{c}" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round" opacity="0.55"/>')
    return pic.text()


def all_pictures(families):
    out = {"art/stage/common/crack.svg": crack()}
    for fam in families:
        back, deco = FAMILY_ART[fam["id"]]
        for v in fam["variants"]:
            base = f"art/stage/{fam['id']}/{v['id']}/"
            p = Pic(W, H)
            back(p, v, random.Random(f"{fam['id']}/{v['id']}/back"))
            out[base + "back.svg"] = p.text()
            p = Pic(W, H)
            deco(p, v, random.Random(f"{fam['id']}/{v['id']}/deco"))
            out[base + "deco.svg"] = p.text()
            for which in ("left", "right", "center"):
                out[base + which + ".svg"] = ground_tile(fam, v, which)
            out[base + "naibu.svg"] = naibu_tile(fam, v)
            out[base + "object.svg"] = ground_object(fam, v)
            for which in ("left", "right", "center"):
                out[base + "air" + which + ".svg"] = air_tile(fam, v, which)
    return out
