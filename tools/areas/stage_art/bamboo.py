"""Bamboo forest: misty ridges far off, leaning stalks in two layers nearer.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

from .draw import W, H, mix, light, f, style, poly, rect, offsets, Wave, band
from .sky import sky, haze


def back(pic, v, rnd):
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


def deco(pic, v, rnd):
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
