"""Seaside: the sea with an island and its lighthouse far off, palms and beach grass nearer.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

import math

from .draw import W, H, mix, dark, light, f, style, poly, circle, rect, offsets, Wave, band, outlined_blobs
from .sky import sky, clouds, haze


def back(pic, v, rnd):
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


def deco(pic, v, rnd):
    # The beach behind is sun-bleached, paler than the sand she runs on.
    sand = haze(mix(v["top"], v["sky"][1], 0.6), v, 0.2)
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
            # dune grass in soft round-tipped tufts
            pic.add(f'<path d="M{f(x + o - 12)},{f(y)} C{f(x + o - 12)},{f(y - 20)} {f(x + o - 4)},{f(y - 22)} {f(x + o - 2)},{f(y - 8)} '
                    f'C{f(x + o - 2)},{f(y - 28)} {f(x + o + 8)},{f(y - 28)} {f(x + o + 7)},{f(y - 8)} '
                    f'C{f(x + o + 9)},{f(y - 18)} {f(x + o + 15)},{f(y - 16)} {f(x + o + 14)},{f(y)}Z" {style(grass, mix(grass, v["line"], 0.4), 2)}/>')
    rock = haze(mix(v["far"], v["line"], 0.2), v, 0.1)
    for i in range(3):
        x = rnd.uniform(0, W)
        for o in offsets(x, 50):
            y = w.y(x) + 34
            outlined_blobs(pic, [(x + o - 18, y, 22), (x + o + 14, y - 4, 26)], rock, mix(rock, v["line"], 0.4), 3)
