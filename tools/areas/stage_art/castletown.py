"""Castle town: the castle on its hill far off (fireworks at the festival), a row of houses
nearer, with paper lanterns at night and at the festival.

back(pic, v, rnd) draws the back picture of variant v, deco(pic, v, rnd) its deco strip.
"""

import math

from .draw import W, H, mix, dark, desat, f, style, poly, ellipse, rect, offsets, Wave, band
from .sky import sky, clouds, haze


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


def back(pic, v, rnd):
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


def deco(pic, v, rnd):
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
