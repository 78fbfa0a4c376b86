"""Meadow: rolling hills with a row of trees far off, round trees and flowers nearer.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

from .draw import W, mix, light, style, circle, ellipse, rect, offsets, Wave, band, outlined_blobs
from .sky import sky, clouds, haze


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


def back(pic, v, rnd):
    sky(pic, v, rnd)
    clouds(pic, v, rnd, n=4)
    hills_back(pic, v, rnd)


def deco(pic, v, rnd):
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
