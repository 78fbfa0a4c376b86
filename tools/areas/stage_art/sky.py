"""The sky every outdoor back starts with (gradient, stars at night, sun, moon or glow), its clouds,
and the haze that pales far scenery towards the horizon colour.
"""

from .draw import W, H, f, mix, desat, style, poly, circle, rect, offsets, outlined_blobs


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


STRIP_W, STRIP_H = 1152, 256   # the run screen's cloud strip: 18 x 4 units, tiles left and right


def strip(pic, v, rnd, n=5):
    """The cloud strip drifting in front of the back picture, in the stage's own cloud colour: a
    soft outline, a shaded underside and a light top, each cloud a row of overlapping puffs. All
    opaque (the rasteriser fades shape by shape, so a faded cloud would show its own puffs)."""
    body = v["cloud"]
    shade = mix(body, v["sky"][0], 0.25)
    line = mix(body, v["sky"][0], 0.6)
    for i in range(n):
        cx = (i + rnd.uniform(0.15, 0.85)) * STRIP_W / n
        cy = rnd.uniform(70, 120)
        s = rnd.uniform(0.75, 1.1)
        puffs = [(-78, 30, 26), (-43, 8, 36), (0, 0, 42), (40, 18, 30), (68, 34, 22)]
        for o in offsets(cx, 110 * s, STRIP_W):
            for fill, grow, dy in ((line, 3.5, 0), (shade, 0, 0), (body, -2, -3)):
                blobs = "".join(f'<circle cx="{f(cx + o + dx * s)}" cy="{f(cy + (py + dy) * s)}" r="{f(r * s + grow)}"/>'
                                for dx, py, r in puffs)
                pic.add(f'<g fill="{fill}">{blobs}</g>')
