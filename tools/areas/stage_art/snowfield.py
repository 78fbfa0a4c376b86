"""Snowfield: snow-capped peaks far off (snowfall or aurora by variant), snowy pines nearer.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

from .draw import W, HORIZON, mix, dark, style, poly, circle, rect, offsets, Wave, band
from .sky import sky, clouds, haze


def back(pic, v, rnd):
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
    # The snowfields behind lie in the peaks' shade, so the sunlit snow she runs on stands out.
    band(pic, Wave(rnd, 470, [(1, 8), (3, 6)]), shade(v, 0.6), mix(v["far"], v["line"], 0.15), 2)
    if v["id"] == "snowfall":
        for _ in range(90):
            pic.add(circle(rnd.uniform(0, W), rnd.uniform(0, HORIZON), rnd.choice([2, 2.5, 3.5]), style("#ffffff", op=0.75)))


def shade(v, t):
    """Snow in shade: white towards the far peaks' blue by t."""
    return mix("#f6f9fd", dark(v["far"], 0.3), t)


def pine(pic, x, y, s, fill, line, snow):
    pic.add(rect(x - 6 * s, y - 24 * s, 12 * s, 26 * s, style(dark(fill, 0.35), line, 2)))
    for i, (wd, top) in enumerate(((46, 70), (38, 105), (28, 136))):
        by = y - 18 * s - i * 34 * s
        pic.add(poly([(x - wd * s, by), (x, by - top * 0.62 * s), (x + wd * s, by)], style(fill, line, 2.5)))
        pic.add(poly([(x - wd * 0.45 * s, by - top * 0.34 * s), (x, by - top * 0.62 * s), (x + wd * 0.45 * s, by - top * 0.34 * s),
                      (x + wd * 0.15 * s, by - top * 0.3 * s), (x, by - top * 0.38 * s), (x - wd * 0.2 * s, by - top * 0.3 * s)],
                     style(snow)))


def deco(pic, v, rnd):
    w1 = Wave(rnd, 450, [(2, 16), (3, 10)])
    bank = shade(v, 0.7)
    band(pic, w1, bank, mix(bank, v["line"], 0.25), 2.5)
    tree = haze(v["mid"], v, 0.15)
    line = mix(tree, v["line"], 0.45)
    for i in range(7):
        x = (i + rnd.uniform(0.15, 0.85)) * W / 7
        s = rnd.uniform(0.8, 1.2)
        for o in offsets(x, 50 * s):
            pine(pic, x + o, w1.y(x) + 30, s, tree, line, shade(v, 0.35))
    w2 = Wave(rnd, 492, [(1, 8), (4, 7), (7, 3)])
    band(pic, w2, shade(v, 0.85), mix(bank, v["line"], 0.3), 3)
