"""Desert: flat-topped mesas far off, dunes with cacti and rocks nearer.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

from .draw import W, mix, dark, f, style, poly, rect, offsets, Wave, band
from .sky import sky, clouds, haze


def back(pic, v, rnd):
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


def deco(pic, v, rnd):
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
