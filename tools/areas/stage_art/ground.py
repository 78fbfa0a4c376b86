"""The ground sprites of a stage variant: LEFT / CENTER / RIGHT surface tiles, the NAIBU fill
under them, the GROUND_OBJECT decoration, the AIR_YUKA tiles of floating floors, and the crack
drawn over falling floors.

Tiles are 2 x 1 units (128 x 64); NAIBU is 4 x 2 units (256 x 128) so it stays sharp when
stretched down a piece. CENTER and NAIBU tile with themselves, LEFT and RIGHT end a run. The
ground keeps dark outlines, unlike the hazed backgrounds.
"""

import math
import random

from .draw import TW, TH, dark, light, f, pts, Pic, style, poly, circle, ellipse, rect, outlined_blobs


def tile_units(kind):
    """Nominal size of a ground sprite in world units."""
    return (4, 2) if kind == "naibu" else (2, 1)


def tile_rng(fam, var, kind):
    return random.Random(f"{fam}/{var}/{kind}")


def band_edge(kind, x0, x1, y, step=8):
    """The wavy lower edge of the top band, periodic over the tile width."""
    out = []
    n = int((x1 - x0) / step)
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        if kind in ("grass", "moss"):
            d = 4 * abs(math.sin(math.pi * x / 16))
        elif kind in ("sand", "beach"):
            d = 3 * math.sin(2 * math.pi * x / 64)
        elif kind == "snow":
            d = 5 * abs(math.sin(math.pi * x / 32))
        else:
            d = 0
        out.append((x, y + d))
    return out


BAND_DEPTH = {"grass": 18, "moss": 16, "sand": 14, "beach": 14, "snow": 22, "stone": 12, "basalt": 12, "pave": 16}


def fill_marks(pic, v, fill, rnd, x0, x1, y0, y1, cols, rows):
    """Texture of the soil, one mark per cell of a jittered grid. Marks stay inside their cells,
    so nothing is cut at a tile edge and the tiles repeat without a seam."""
    mark = v["soil2"]
    cw, ch = (x1 - x0) / cols, (y1 - y0) / rows
    if fill in ("strata", "ice"):
        wdt = x1 - x0
        for k in range(rows):
            y = y0 + ch * (k + 0.5)
            amp = rnd.uniform(2, 3.5)
            waves = rnd.choice([1, 2, 3]) * max(1, int(round(wdt / TW)))
            path = " ".join(f"{f(x0 + i * 8)},{f(y + amp * math.sin(2 * math.pi * waves * i * 8 / wdt))}"
                            for i in range(int(wdt / 8) + 1))
            c = light(mark, 0.2) if fill == "ice" else mark
            pic.add(f'<path d="M{path}" fill="none" stroke="{c}" stroke-width="3" stroke-linecap="round"/>')
    if fill == "bricks":
        for k in range(rows + 1):
            y = y0 + ch * k
            if 0 < k < rows + 1 and y < y1 - 2:
                pic.add(f'<path d="M{f(x0 - 2)},{f(y)} H{f(x1 + 2)}" stroke="{mark}" stroke-width="2.5"/>')
        for k in range(rows):
            for c in range(cols):
                x = x0 + cw * (c + (0.5 if k % 2 else 0.0))
                if x0 + 4 < x < x1 - 4:
                    pic.add(f'<path d="M{f(x)},{f(y0 + ch * k)} v{f(min(ch, y1 - y0 - ch * k))}" stroke="{mark}" stroke-width="2.5"/>')
        return
    for k in range(rows):
        for c in range(cols):
            cx0, cy0 = x0 + cw * c, y0 + ch * k
            if fill in ("strata", "ice") and rnd.random() < 0.6:
                continue
            r = min(cw, ch) * rnd.uniform(0.16, 0.26)
            x = rnd.uniform(cx0 + r * 1.4 + 2, cx0 + cw - r * 1.4 - 2)
            y = rnd.uniform(cy0 + r + 2, cy0 + ch - r - 2)
            if fill in ("pebbles", "strata"):
                pic.add(ellipse(x, y, r * 1.3, r, style(mark)))
            elif fill == "ice":
                pic.add(f'<path d="M{f(x - 5)},{f(y + 4)} l8,-8 M{f(x)},{f(y + 6)} l8,-8" stroke="{light(mark, 0.45)}" '
                        f'stroke-width="2" stroke-linecap="round"/>')
            elif fill == "veins":
                if rnd.random() < 0.5:
                    pic.add(f'<path d="M{f(x - 12)},{f(y)} q4,-4 8,-2 t8,1 t8,-2" fill="none" stroke="{mark}" stroke-width="3" '
                            f'stroke-linecap="round" stroke-linejoin="round"/>')
                else:
                    pic.add(circle(x, y, r * 0.8, style(dark(v["soil"], 0.2))))
            elif fill == "shells":
                if rnd.random() < 0.3:
                    pic.add(f'<path d="M{f(x - 6)},{f(y + 3)} Q{f(x)},{f(y - 8)} {f(x + 6)},{f(y + 3)}Z" '
                            f'{style(light(v["soil"], 0.45))}/>')
                else:
                    pic.add(ellipse(x, y, r * 1.2, r * 0.9, style(mark)))


def top_band(pic, v, fam, edge_left, edge_right):
    """The running surface: band, its texture and its dark top line. The tile's top edge is y 0."""
    kind = fam["band"]
    depth = BAND_DEPTH[kind]
    line = v["line"]
    r = 6 if kind in ("pave", "stone", "basalt") else min(14, depth - 2)   # laid stone: tight corners
    left = 1.5 if edge_left else -2
    right = TW - 1.5 if edge_right else TW + 2
    top = [(left, r), (left + 4, 4), (left + r, 1.5)] if edge_left else [(left, 1.5)]
    top += [(right - r, 1.5), (right - 4, 4), (right, r)] if edge_right else [(right, 1.5)]
    # Soil body under the band, flush with the tile's sides like the fill below it, so a wall
    # runs straight down; the band rounds off at the top.
    soil_l, soil_r = (0 if edge_left else -2), (TW if edge_right else TW + 2)
    pic.add(poly([(soil_l, TH + 2), (soil_l, depth)] + [(soil_r, depth), (soil_r, TH + 2)], style(v["soil"])))
    pic.add(poly([(left, depth + 6)] + top + [(right, depth + 6)], style(v["soil"])))
    edge = band_edge(kind, left, right, depth)
    pic.add(poly(top + list(reversed(edge)), style(v["top"])))
    hl = v["top2"]
    inner0, inner1 = left + (r if edge_left else 0), right - (r if edge_right else 0)
    if kind == "grass":
        for i in range(8):
            x = 8 + i * 16
            if inner0 + 4 < x < inner1 - 4:
                pic.add(f'<path d="M{f(x - 4)},{f(depth - 2)} C{f(x - 4)},{f(5)} {f(x + 4)},{f(5)} {f(x + 4)},{f(depth - 2)}Z" {style(hl)}/>')
    elif kind == "moss":
        for i in range(4):
            x = 16 + i * 32
            if inner0 + 6 < x < inner1 - 6:
                pic.add(ellipse(x, 8, 10, 3.5, style(hl)))
    elif kind in ("sand", "beach"):
        for i in range(2):
            x = 20 + i * 64
            if inner0 + 4 < x < inner1 - 44:
                pic.add(f'<path d="M{f(x)},{f(8)} q10,-4 20,0 t20,0" fill="none" stroke="{hl}" stroke-width="2.5" stroke-linecap="round"/>')
        if kind == "beach":
            pic.add(f'<path d="M{f(left + 6)},{f(depth + 6)} H{f(right - 6)}" stroke="{dark(v["soil"], 0.12)}" stroke-width="4" opacity="0.6"/>')
    elif kind == "snow":
        for i in range(4):
            x = 16 + i * 32
            if inner0 + 6 < x < inner1 - 6:
                pic.add(ellipse(x, 7, 9, 3, style(hl)))
    else:
        n = 4 if kind == "pave" else 2
        for i in range(1, n):
            x = TW * i / n
            if inner0 + 4 < x < inner1 - 4:
                pic.add(f'<path d="M{f(x)},{f(3)} V{f(depth)}" stroke="{dark(v["top"], 0.3)}" stroke-width="2.5"/>')
        pic.add(f'<path d="M{f(inner0)},{f(6)} H{f(inner1)}" stroke="{hl}" stroke-width="3" opacity="0.8"/>')
    pic.add(f'<path d="M{pts(edge)}" fill="none" stroke="{dark(v["top"], 0.35)}" stroke-width="2.5" stroke-linejoin="round"/>')
    # The outline follows the surface and wraps round the band's side down to its lower edge.
    low = depth + 5
    outline = ([(left, low)] if edge_left else []) + top + ([(right, low)] if edge_right else [])
    pic.add(f'<path d="M{pts(outline)}" fill="none" stroke="{line}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>')
    return depth


def ground_tile(fam, v, which):
    pic = Pic(TW, TH)
    rnd = tile_rng(fam["id"], v["id"], which)
    el, er = which == "left", which == "right"
    depth = top_band(pic, v, fam, el, er)
    fill_marks(pic, v, fam["fill"], rnd, 8 if el else 0, TW - 8 if er else TW, depth + 4, TH, 4, 1)
    return pic.text()


def naibu_tile(fam, v):
    """The fill under the surface: 4 x 2 units, so it stays sharp when stretched down a piece."""
    pic = Pic(2 * TW, 2 * TH)
    rnd = tile_rng(fam["id"], v["id"], "naibu")
    pic.add(rect(-1, -1, 2 * TW + 2, 2 * TH + 2, style(v["soil"])))
    fill_marks(pic, v, fam["fill"], rnd, 0, 2 * TW, 0, 2 * TH, 8, 3)
    return pic.text()


def air_tile(fam, v, which):
    """A floating floor: a slab 0.55 units deep (the collider is 0.5) with a fringe below."""
    pic = Pic(TW, TH)
    rnd = tile_rng(fam["id"], v["id"], "air" + which)
    el, er = which == "left", which == "right"
    line = v["line"]
    slab = 34
    left = 3 if el else -2
    right = TW - 3 if er else TW + 2
    fringe = fam["fringe"]
    fc = dark(v["soil"], 0.12)
    xs = [x for x in range(8, TW, 16) if left + 6 < x < right - 6]
    if fringe == "roots":
        for x in xs[::2]:
            ln = rnd.uniform(10, 22)
            pic.add(f'<path d="M{f(x)},{slab - 2} q-4,{f(ln / 2)} 2,{f(ln)}" fill="none" stroke="{dark(v["wood"], 0.2)}" stroke-width="3" stroke-linecap="round"/>')
    elif fringe in ("icicles", "stalactites", "drips"):
        c = light(v["top2"], 0.2) if fringe == "icicles" else fc
        for x in (x for x in xs[::2] if x + 17 < right):
            ln = rnd.uniform(9, 16) if fringe != "drips" else rnd.uniform(6, 10)
            pic.add(drop(x + 8, slab - 2, ln, style(c, line, 2)))
    elif fringe == "embers":
        for x in xs[::2]:
            pic.add(circle(x, slab + rnd.uniform(6, 16), 2.5, style(v["soil2"], op=0.85)))
    elif fringe == "tassels":
        for x in xs[1::3]:
            pic.add(f'<path d="M{f(x)},{slab} v12" stroke="{line}" stroke-width="2"/>')
            pic.add(ellipse(x, slab + 18, 5, 7, style(v["acc"], line, 2)))
    elif fringe == "plank":
        for x in xs[::4]:
            pic.add(f'<path d="M{f(x)},{slab - 2} q3,10 -2,18" fill="none" stroke="{dark(v["wood"], 0.1)}" stroke-width="3" stroke-linecap="round"/>')
    if fringe in ("bamboo", "plank"):
        body = v["wood"] if fringe == "plank" else v["top2"]
        pic.add(rect(left, 2, right - left, slab - 2, style(body, line, 3), r=8 if (el or er) else 0))
        for k in range(1, 3):
            y = 2 + (slab - 2) * k / 3
            pic.add(f'<path d="M{f(left + 4)},{f(y)} H{f(right - 4)}" stroke="{dark(body, 0.3)}" stroke-width="2.5"/>')
        for x in (32, 96):
            if left + 8 < x < right - 8:
                pic.add(f'<path d="M{f(x)},{2} V{slab}" stroke="{dark(body, 0.35)}" stroke-width="3"/>')
        return pic.text()
    r = 10
    top = [(left, r), (left + 3, 4), (left + r, 1.5)] if el else [(left, 1.5)]
    top += [(right - r, 1.5), (right - 3, 4), (right, r)] if er else [(right, 1.5)]
    bottom = [(right, slab - 6), (right - 8, slab)] if er else [(right, slab)]
    bottom += [(left + 8, slab), (left, slab - 6)] if el else [(left, slab)]
    body = top + bottom
    pic.add(poly(body, style(v["soil"])))
    depth = min(BAND_DEPTH[fam["band"]], 14)
    edge = band_edge(fam["band"], left + (6 if el else 0), right - (6 if er else 0), depth)
    pic.add(poly([(left + (r if el else 0), 1.5), (right - (r if er else 0), 1.5)] + list(reversed(edge)), style(v["top"])))
    pic.add(f'<path d="M{pts(edge)}" fill="none" stroke="{dark(v["top"], 0.35)}" stroke-width="2.5"/>')
    fill_marks(pic, v, "pebbles" if fam["fill"] in ("pebbles", "shells") else fam["fill"], rnd,
               10 if el else 0, TW - 10 if er else TW, depth + 2, slab - 1, 4, 1)
    # One outline round the slab; on a middle tile its sides fall outside the picture.
    pic.add(f'<path d="M{pts(body)}Z" fill="none" stroke="{line}" stroke-width="3" stroke-linejoin="round"/>')
    return pic.text()


def drop(x, y0, ln, st):
    """A hanging drop 18 wide and ln long with a round tip (icicles, stalactites, drips)."""
    return (f'<path d="M{f(x - 9)},{f(y0)} C{f(x - 8)},{f(y0 + ln * 0.6)} {f(x - 6)},{f(y0 + ln)} {f(x)},{f(y0 + ln)} '
            f'C{f(x + 6)},{f(y0 + ln)} {f(x + 8)},{f(y0 + ln * 0.6)} {f(x + 9)},{f(y0)}Z" {st}/>')


def rounded_crystals(pic, x, y, fill, line):
    """Three crystals with rounded caps, standing on the surface."""
    for dx, h, wd in ((-13, 22, 7), (0, 34, 8.5), (13, 25, 7)):
        bx = x + dx
        pic.add(f'<path d="M{f(bx - wd)},{f(y)} L{f(bx - wd)},{f(y - h + wd)} C{f(bx - wd)},{f(y - h - 1)} {f(bx + wd)},{f(y - h - 1)} '
                f'{f(bx + wd)},{f(y - h + wd)} L{f(bx + wd)},{f(y)}Z" {style(fill, line, 2.5)}/>')
        pic.add(rect(bx - wd * 0.45, y - h + wd * 0.6, wd * 0.5, h - wd, style(light(fill, 0.35), op=0.8), r=wd * 0.25))


def ground_object(fam, v):
    """A decoration standing on the surface (the tile's bottom is 0.05 under it)."""
    pic = Pic(TW, TH)
    line = v["line"]
    base = TH - 3
    deco = fam["deco"]
    if deco == "flowers":
        leaf = v["top"]
        pic.add(f'<path d="M30,{base} Q40,{base - 30} 52,{base - 4} Q60,{base - 34} 70,{base - 2} Q80,{base - 28} 94,{base}Z" {style(dark(leaf, 0.08), line, 2.5)}/>')
        for x, y, c in ((44, base - 30, "#f7e27a"), (66, base - 40, "#ffffff"), (86, base - 28, "#f7a0b8")):
            pic.add(f'<path d="M{x},{base - 4} V{y}" stroke="{dark(leaf, 0.3)}" stroke-width="2.5"/>')
            for k in range(5):
                a = 2 * math.pi * k / 5
                pic.add(circle(x + math.cos(a) * 5, y + math.sin(a) * 5, 4, style(c, line, 1.5)))
            pic.add(circle(x, y, 3, style("#f0a030")))
    elif deco == "shoot":
        # plump shoots with blunt, rounded tips and overlapping sheaths: nothing here is sharp
        for x, h in ((48, 30), (72, 40)):
            wd = 11
            pic.add(f'<path d="M{x - wd},{base} C{x - wd},{base - h * 0.6} {x - 5},{base - h} {x},{base - h} '
                    f'C{x + 5},{base - h} {x + wd},{base - h * 0.6} {x + wd},{base}Z" {style(v["wood"], line, 2.5)}/>')
            for k, y in enumerate((base - h * 0.3, base - h * 0.6)):
                half = wd * (0.85 - 0.25 * k)
                pic.add(f'<path d="M{f(x - half)},{f(y + 4)} Q{x},{f(y - 5)} {f(x + half)},{f(y + 4)}" fill="none" '
                        f'stroke="{dark(v["wood"], 0.3)}" stroke-width="2" stroke-linecap="round"/>')
        pic.add(f'<path d="M84,{base} C88,{base - 20} 104,{base - 24} 108,{base - 18} C102,{base - 12} 98,{base - 6} 97,{base}Z" '
                f'{style(v["top"], line, 2)}/>')
    elif deco == "cactus":
        c = v["acc"]
        pic.add(rect(54, base - 44, 18, 46, style(c, line, 2.5), r=9))
        pic.add(rect(40, base - 30, 12, 18, style(c, line, 2.5), r=6))
        pic.add(rect(74, base - 36, 12, 20, style(c, line, 2.5), r=6))
        pic.add(ellipse(63, base - 46, 5, 4, style("#f28ca0", line, 1.5)))
        pic.add(poly([(86, base), (94, base - 12), (108, base - 14), (114, base)], style(dark(v["soil"], 0.05), line, 2.5)))
    elif deco == "shells":
        pic.add(f'<path d="M40,{base} Q52,{base - 26} 64,{base}Z" {style("#f8c8b8", line, 2.5)}/>')
        for dx in (-6, 0, 6):
            pic.add(f'<path d="M52,{base - 1} L{52 + dx * 1.4},{base - 18}" stroke="{dark("#f8c8b8", 0.25)}" stroke-width="2"/>')
        # a clam and a pebble: a starfish would look like the star-shaped bullets
        clam = "#f4b890"
        pic.add(f'<path d="M74,{base} C72,{base - 20} 100,{base - 20} 98,{base}Z" {style(clam, line, 2)}/>')
        pic.add(f'<path d="M80,{base - 2} Q86,{base - 12} 92,{base - 2}" fill="none" stroke="{dark(clam, 0.25)}" stroke-width="2"/>')
        pic.add(ellipse(108, base - 4, 8, 5, style(dark(v["soil"], 0.05), line, 2)))
    elif deco == "snowbush":
        outlined_blobs(pic, [(50, base - 14, 16), (70, base - 20, 20), (88, base - 12, 14)], v["mid"], line, 2.5)
        outlined_blobs(pic, [(52, base - 24, 9), (70, base - 34, 11), (88, base - 21, 7)], "#ffffff", line, 2)
        pic.add(rect(34, base - 6, 70, 8, style("#ffffff"), r=4))
    elif deco == "crystals":
        rounded_crystals(pic, 64, base + 1, v["acc"], line)
    elif deco == "steamrock":
        pic.add(f'<path d="M36,{base} C36,{base - 26} 52,{base - 32} 64,{base - 31} C80,{base - 30} 94,{base - 22} 94,{base}Z" '
                f'{style(v["top2"], line, 2.5)}/>')
        pic.add(f'<path d="M52,{base - 12} q9,-8 18,2" fill="none" stroke="{v["soil2"]}" stroke-width="3" stroke-linecap="round"/>')
        for k, (x, y, r) in enumerate(((60, base - 40, 6), (68, base - 50, 7), (62, base - 58, 5))):
            pic.add(circle(x, y, r, style("#ffffff", op=0.45)))
    elif deco == "lantern":
        stone = v["top2"]
        pic.add(rect(56, base - 16, 16, 16, style(stone, line, 2.5)))
        pic.add(rect(46, base - 22, 36, 8, style(stone, line, 2.5), r=2))
        pic.add(rect(52, base - 40, 24, 18, style(v["acc"], line, 2.5)))
        pic.add(poly([(42, base - 40), (64, base - 56), (86, base - 40)], style(stone, line, 2.5)))
        pic.add(circle(64, base - 58, 4, style(stone, line, 2)))
    return pic.text()


def crack():
    pic = Pic(TW, 32)
    c = "#2a1a1a"
    pic.add(f'<path d="M36,2 l6,10 l-5,8 l7,10 M40,12 l10,-2 M88,2 l-4,9 l6,7 l-3,12 M86,11 l-9,4" fill="none" '
            f'stroke="{c}" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round" opacity="0.55"/>')
    return pic.text()
