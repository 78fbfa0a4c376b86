"""Cave: rock columns and a spiky ceiling far off (the mouth's daylight, crystals or a lake by
variant), stalagmites, stalactites and crystals nearer.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

import math

from .draw import W, H, HORIZON, mix, dark, light, f, style, poly, rect, offsets, Wave, band
from .sky import haze


def back(pic, v, rnd):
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
    """A cluster of three crystals; their caps are rounded, as harmless things are."""
    for dx, h, wd, lean in ((-12, 44, 11, -8), (0, 70, 14, 0), (13, 50, 11, 8)):
        bx = x + dx * s
        l0, r0 = (bx - wd * s + lean * 0.3 * s, y - h * 0.7 * s), (bx + wd * s + lean * 0.3 * s, y - h * 0.7 * s)
        tip = (bx + lean * s, y - h * s)
        pic.add(f'<path d="M{f(bx - wd * s)},{f(y)} L{f(l0[0])},{f(l0[1])} C{f(l0[0])},{f(tip[1])} {f(r0[0])},{f(tip[1])} '
                f'{f(r0[0])},{f(r0[1])} L{f(bx + wd * s)},{f(y)}Z" {style(fill, line, 2.5)}/>')
        pic.add(poly([(bx + lean * s, y - h * s), (bx + wd * 0.3 * s, y - h * 0.6 * s), (bx + lean * 0.2 * s, y)],
                     style(light(fill, 0.35), op=0.8)))


def deco(pic, v, rnd):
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
