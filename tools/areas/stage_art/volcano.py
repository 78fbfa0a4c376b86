"""Volcano: the smoking cone with its lava streaks far off, crags, dead trees and glowing cracks
nearer.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

from .draw import W, mix, f, style, poly, circle, offsets, Wave, band, outlined_blobs
from .sky import sky, haze


def back(pic, v, rnd):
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


def deco(pic, v, rnd):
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
        pic.add(f'<path d="M{f(x)},{f(y)} q9,-8 18,-6 t14,6 t22,-4" fill="none" stroke="{glow}" stroke-width="4" '
                f'stroke-linecap="round" stroke-linejoin="round" opacity="0.85"/>')
