"""Drawing primitives of the stage pictures: colours, the SVG picture with its gradients, the
shapes, copies that wrap round the picture's edges, periodic skylines and outlined blobs.

Only shapes the engine's SVG rasteriser draws are used: paths, rects, circles, ellipses, linear
and radial gradients, opacity. No text, filters, clip paths or <use>.
"""

import math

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
