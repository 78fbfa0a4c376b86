#!/usr/bin/env python3
"""Writes the enemies' bullets and attack objects from the table in this file:

    content/art/tama/*.svg          one look per kind (bullets, the falling block, fog, spike),
                                    and the enemy's hit-point bar
    content/Enemies/Tama/*.json     the templates the attack tables name
    content/Enemies/HpBar.json      the hit-point bar (a slider on the run screen's canvas)
    content/scenes/TamaSheet.json   every look over four stage pictures, to look at
    content/anim/tama/*.json        the fog's and the spike's animations

Run from anywhere: python3 tools/tama/make_tama.py [--check]
With --check nothing is written: every file is made in memory and compared with the checked-in
one (stray files in the generated folders count too); the exit code says whether they are up to
date. Both modes first check the rules of the looks: each bullet's hit circle inside its drawing,
and no rim the colour of a coin or an item. Python 3 standard library only.

Every bullet is a near-white core, a saturated rim, a thin dark outline and a soft light halo:
the outline carries it on a bright sky, rim and halo on a night cave. The contrast against every
stage background is measured by the test suite (tests/content/TamaContrastTest.cpp) with the
game's own rasteriser.
"""

import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))
import generated  # noqa: E402  (tools/common: checking or writing the generated files)

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
GENERATOR = "tools/tama/make_tama.py"
PX = 64  # reference pixels per world unit

OUTLINE = "#1a0f24"
HALO = "#ffffff"
CORE = "#fffbfd"
HALO_OPACITY = 0.85

# Layers and masks (content/settings/layers.json).
GROUND, BLOCK_LAYER = 8, 9
TAMA_DEPTH = -12

# Coin and item colours no bullet rim may come near (CIE76 ΔE), each checked to be in its file.
KEEP_AWAY = {
    "art/run/coin_bronze": ["#d98a4e", "#a55a2a"],
    "art/run/coin_silver": ["#dfe6ee", "#9aa8b8"],
    "art/run/coin_gold": ["#ffcc33", "#e09a10"],
    "art/run/item_range": ["#ffd83a", "#ffe98a"],
    "art/run/item_speed": ["#3fa9ff"],
    "art/run/heart_item": ["#ff4d5e"],
}
MIN_DELTA_E = 25


# --- the looks ---------------------------------------------------------------------------------
# Each look gives its SVG and the radius (px) of its drawn body without the halo — for pointed
# shapes the mean of notches and points — which the hit circle must stay inside.


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + "".join(f"  {line}\n" for line in body) + "</svg>\n")


def fmt(v):
    r = round(v, 2)
    return str(int(r)) if r == int(r) else str(r)


def poly(points):
    return "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in points) + " Z"


def star_points(cx, cy, n, r_out, r_in, turn=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def look_small(rim):
    # A round shot: the plainest bullet.
    return svg(28, 28, [
        f'<circle cx="14" cy="14" r="13.4" fill="{HALO}" fill-opacity="{HALO_OPACITY}"/>',
        f'<circle cx="14" cy="14" r="10.4" fill="{rim}" stroke="{OUTLINE}" stroke-width="2.2"/>',
        f'<circle cx="14" cy="14" r="5.4" fill="{CORE}"/>',
        f'<circle cx="11.2" cy="10.8" r="1.7" fill="{HALO}"/>',
    ]), 11.5


def look_needle(rim):
    # A dart pointing left, its flight direction: aimed and fanned shots turn it along its way.
    dart = "M2.5 9 L15 3.6 L42 6.2 Q46 9 42 11.8 L15 14.4 Z"
    return svg(48, 18, [
        f'<path d="{dart}" fill="none" stroke="{HALO}" stroke-opacity="{HALO_OPACITY}" stroke-width="6.4" stroke-linejoin="round"/>',
        f'<path d="{dart}" fill="{rim}" stroke="{OUTLINE}" stroke-width="2.4" stroke-linejoin="round"/>',
        f'<path d="M8 9 L39 9" fill="none" stroke="{CORE}" stroke-width="2.8" stroke-linecap="round"/>',
    ]), 6.4  # half its height: a circle fits only its thickness


def look_star(rim):
    pts = star_points(16, 16.6, 5, 13.2, 6.4)
    core = star_points(16, 16.6, 5, 6.4, 3.3)
    return svg(32, 32, [
        f'<path d="{poly(pts)}" fill="none" stroke="{HALO}" stroke-opacity="{HALO_OPACITY}" stroke-width="6.4" stroke-linejoin="round"/>',
        f'<path d="{poly(pts)}" fill="{rim}" stroke="{OUTLINE}" stroke-width="2.4" stroke-linejoin="round"/>',
        f'<path d="{poly(core)}" fill="{CORE}"/>',
    ]), 9.8  # between its notches (6.4) and its tips (13.2)


def look_spark(rim):
    # A jagged spark for the zigzag shot: sharp corners up and down, like its flight.
    bolt = [(2, 15), (11, 4), (15, 11), (22, 2.5), (26, 10), (34, 8), (27, 19), (22, 13), (16, 25.5), (12, 17)]
    core = "M8 14.5 L11.5 10 L15.5 15 L21.5 8 L24.5 13.5 L29 12.5"
    return svg(36, 28, [
        f'<path d="{poly(bolt)}" fill="none" stroke="{HALO}" stroke-opacity="{HALO_OPACITY}" stroke-width="6.6" stroke-linejoin="round"/>',
        f'<path d="{poly(bolt)}" fill="{rim}" stroke="{OUTLINE}" stroke-width="2.6" stroke-linejoin="round"/>',
        f'<path d="{core}" fill="none" stroke="{CORE}" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>',
    ]), 9.0  # between its notches and its points


def look_orb(rim):
    # The large orb: a glowing ball with a wide white heart, held in columns or left in her way.
    return svg(76, 76, [
        '<defs>',
        f'  <radialGradient id="glow"><stop offset="0.85" stop-color="{rim}" stop-opacity="0.45"/>'
        f'<stop offset="1" stop-color="{rim}" stop-opacity="0"/></radialGradient>',
        f'  <radialGradient id="body"><stop offset="0.45" stop-color="{CORE}"/>'
        f'<stop offset="0.7" stop-color="{rim}" stop-opacity="0.85"/><stop offset="1" stop-color="{rim}"/></radialGradient>',
        '</defs>',
        '<circle cx="38" cy="38" r="37.5" fill="url(#glow)"/>',
        f'<circle cx="38" cy="38" r="33.5" fill="{HALO}" fill-opacity="{HALO_OPACITY}"/>',
        f'<circle cx="38" cy="38" r="30" fill="url(#body)" stroke="{OUTLINE}" stroke-width="3"/>',
        f'<ellipse cx="29" cy="27" rx="7" ry="4.5" transform="rotate(-35 29 27)" fill="{HALO}"/>',
    ]), 31.0


def look_block(rim):
    # The falling block: a heavy slab with a hazard rim and teeth underneath, so it reads as a
    # thing that falls on her rather than ground.
    teeth = [(6, 54), (12, 61), (18, 54), (26, 61), (32, 54), (38, 61), (46, 54), (52, 61), (58, 54)]
    return svg(64, 64, [
        f'<path d="{poly(teeth)}" fill="none" stroke="{HALO}" stroke-opacity="{HALO_OPACITY}" stroke-width="6.5" stroke-linejoin="round"/>',
        f'<rect x="4" y="3" width="56" height="52" rx="7" fill="none" stroke="{HALO}" stroke-opacity="{HALO_OPACITY}" stroke-width="6.5"/>',
        f'<path d="{poly(teeth)}" fill="{rim}" stroke="{OUTLINE}" stroke-width="2.2" stroke-linejoin="round"/>',
        f'<rect x="4" y="3" width="56" height="52" rx="7" fill="{rim}" stroke="{OUTLINE}" stroke-width="3"/>',
        f'<rect x="11" y="10" width="42" height="38" rx="4" fill="#fff2ec" stroke="{OUTLINE}" stroke-width="2"/>',
        f'<path d="M22 20 L32 30 L42 20 M22 30 L32 40 L42 30" fill="none" stroke="{OUTLINE}" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round"/>',
        f'<circle cx="8.5" cy="7.5" r="1.6" fill="{OUTLINE}"/><circle cx="55.5" cy="7.5" r="1.6" fill="{OUTLINE}"/>',
    ]), 28.0


def look_fog(rim):
    # A soft veil, rounded all over: harmless, it only hides what is behind it for a while.
    puffs = [(150, 250, 150, 120), (290, 205, 190, 150), (430, 250, 150, 125), (250, 320, 150, 100),
             (380, 150, 130, 100), (190, 150, 120, 90)]
    body = ['<defs>',
            f'  <radialGradient id="puff"><stop offset="0" stop-color="{rim}" stop-opacity="0.72"/>'
            f'<stop offset="0.6" stop-color="{rim}" stop-opacity="0.45"/><stop offset="1" stop-color="{rim}" stop-opacity="0"/></radialGradient>',
            '  <radialGradient id="light"><stop offset="0" stop-color="#ffffff" stop-opacity="0.5"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>',
            '</defs>']
    body += [f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="url(#puff)"/>' for x, y, rx, ry in puffs]
    body += ['<ellipse cx="260" cy="190" rx="150" ry="80" fill="url(#light)"/>',
             '<ellipse cx="400" cy="260" rx="110" ry="60" fill="url(#light)"/>']
    return svg(576, 448, body), None


def look_spike(rim):
    # Thrust up from below the screen: a serrated spear, its tip at the top of the picture.
    w, h = 56, 256
    left = [(28, 2), (20, 40), (24, 44), (16, 86), (21, 90), (13, 140), (18, 144), (11, 200), (9, 256)]
    right = [(47, 256), (45, 200), (38, 144), (43, 140), (35, 90), (40, 86), (32, 44), (36, 40)]
    spear = left + right
    return svg(w, h, [
        f'<path d="{poly(spear)}" fill="none" stroke="{HALO}" stroke-opacity="{HALO_OPACITY}" stroke-width="7" stroke-linejoin="round"/>',
        f'<path d="{poly(spear)}" fill="{rim}" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>',
        f'<path d="M28 14 L28 250" fill="none" stroke="{CORE}" stroke-width="5" stroke-linecap="round"/>',
        f'<path d="M28 14 L24 52 M28 14 L32 52" fill="none" stroke="{CORE}" stroke-width="2" stroke-linecap="round"/>',
    ]), 8.0


# name: (drawing, rim colour). Rims: pink-magenta, aqua, violet, lime, red-orange — far apart in
# hue and never bronze, silver, gold, the items' yellow and blue or the heart's red.
LOOKS = {
    "small": (look_small, "#ff3cc8"),
    "needle": (look_needle, "#1ff0c0"),
    "star": (look_star, "#a86bff"),
    "spark": (look_spark, "#a6ff2a"),
    "orb": (look_orb, "#ff4a1c"),
    "block": (look_block, "#ff5a14"),
    "fog": (look_fog, "#b4aad8"),
    "spike": (look_spike, "#ff2a20"),
}
BULLET_LOOKS = ["small", "needle", "star", "spark", "orb"]


# --- templates ---------------------------------------------------------------------------------


def bullet(name, look, radius, moving=False):
    """A pooled bullet at the bullets' depth: kinematic, a trigger circle smaller than its drawing.
    Bullets fly at their pattern's speed on the screen: drifting with the world as well would add
    the scroll speed to every shot and bend aimed and held shots off their line. Only OrbDrift
    drifts (MovingObject at the ground's speed): a mine left in her way by the fixed-shot pattern,
    which gives it no speed of its own."""
    comps = [
        {"type": "SpriteRenderer", "sprite": f"art/tama/{look}"},
        {"type": "Rigidbody", "bodyType": "Kinematic"},
        {"type": "CircleCollider", "radius": radius, "isTrigger": True},
        {"type": "TekiTamaScript"},
    ]
    if moving:
        comps.append({"type": "MovingObject", "Speed": 10, "Direction": [-1, 0, 0]})
    return {"name": name, "layer": "TekiTama", "position": [0, 0, TAMA_DEPTH], "components": comps}


BULLETS = {
    "Small": ("small", 0.15, False),
    "Needle": ("needle", 0.09, False),
    "Star": ("star", 0.15, False),
    "Spark": ("spark", 0.13, False),
    "Orb": ("orb", 0.4, False),
    "OrbDrift": ("orb", 0.4, True),
    "StageSmall": ("small", 0.15, False),
    "StageNeedle": ("needle", 0.09, False),
    "StageSpark": ("spark", 0.13, False),
}

BLOCK_SIZE = 0.8  # its drawn slab is 56 px (0.875) across

SPIKE_RISE = 8.0         # placed at y -10 ... -8.5, so its tip stops at -2 ... -0.5
SPIKE_SECONDS = 2.6
FOG_SECONDS = 5.0


def block():
    return {
        "name": "Block", "layer": "BlockLayer", "position": [0, 0, TAMA_DEPTH],
        "components": [
            {"type": "Rigidbody", "bodyType": "Dynamic", "mass": 1, "gravityScale": 2, "fixedRotation": True},
            {"type": "BoxCollider", "size": [BLOCK_SIZE, BLOCK_SIZE]},
            {"type": "TekiBlockScript", "MaskLayer": (1 << GROUND) | (1 << BLOCK_LAYER), "RaySize": 0.6},
            {"type": "MovingObject", "enabled": False, "Speed": 10, "Direction": [-1, 0, 0]},
        ],
        "children": [{"name": "Pic", "components": [{"type": "SpriteRenderer", "sprite": "art/tama/block"}]}],
    }


def fog():
    return {
        "name": "Fog", "position": [0, 0, -14],
        "components": [
            {"type": "Animator", "controller": "anim/tama/Fog"},
            {"type": "NonActiveThisTimed", "NonActiveTime": FOG_SECONDS},
        ],
        "children": [{"name": "Veil", "components": [
            {"type": "SpriteRenderer", "sprite": "art/tama/fog", "color": "#ffffff00"}]}],
    }


def spike():
    # The root scrolls with the ground from where it is placed; the child rises, holds, withdraws.
    # Its picture hangs below the child's origin, which is the tip. A touch costs her a heart as a
    # pit does and uses the whole spike up; a mikiri removes it.
    return {
        "name": "Spike", "position": [0, -9, TAMA_DEPTH],
        "components": [
            {"type": "MovingObject", "Speed": 10, "Direction": [-1, 0, 0]},
            {"type": "Animator", "controller": "anim/tama/Spike"},
            {"type": "NonActiveThisTimed", "NonActiveTime": SPIKE_SECONDS},
        ],
        "children": [{"name": "Thrust", "layer": "TouchHazard", "components": [
            {"type": "Rigidbody", "bodyType": "Kinematic"},
            {"type": "BoxCollider", "size": [0.4, 3.6], "offset": [0, -2.05], "isTrigger": True},
            {"type": "KillsPlayerOnTouch", "OyaObj": "."},
        ], "children": [{"name": "Pic", "position": [0, -2, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "art/tama/spike"}]}]}],
    }


def anims():
    fog_clip = {"length": FOG_SECONDS, "curves": [{"path": "Veil", "property": "alpha", "keys": [
        {"time": 0, "value": 0}, {"time": 0.6, "value": 0.92}, {"time": 3.8, "value": 0.92},
        {"time": FOG_SECONDS, "value": 0}]}]}
    spike_clip = {"length": SPIKE_SECONDS, "curves": [{"path": "Thrust", "property": "position.y", "keys": [
        {"time": 0, "value": 0}, {"time": 0.3, "value": SPIKE_RISE + 0.25}, {"time": 0.4, "value": SPIKE_RISE},
        {"time": 1.9, "value": SPIKE_RISE}, {"time": 2.4, "value": 0}]}]}
    return {
        "Fog": {"defaultState": "Veil", "states": [{"name": "Veil", "clip": "anim/tama/FogVeil"}]},
        "FogVeil": fog_clip,
        "Spike": {"defaultState": "Thrust", "states": [{"name": "Thrust", "clip": "anim/tama/SpikeThrust"}]},
        "SpikeThrust": spike_clip,
    }


# --- the enemy's hit-point bar -----------------------------------------------------------------
# A cream pill with a dark outline and a drop shadow like the run screen's other bars, a dark
# track, and a warm red fill that the slider stretches from the left (plain along its length,
# so stretching never shows).

HP_W, HP_H = 160, 26
HP_TRACK = (8, 7.5, 144, 9)  # x, y from the top left, width, height


def hp_frame():
    x, y, w, h = HP_TRACK
    return svg(HP_W, HP_H, [
        f'<rect x="3" y="6" width="{HP_W - 6}" height="18" rx="9" fill="#2a1b14" fill-opacity="0.35"/>',
        f'<rect x="3" y="3" width="{HP_W - 6}" height="18" rx="9" fill="#fff6e0" stroke="#2a1b14" stroke-width="3.5"/>',
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="2" fill="#3a2530"/>',
    ])


def hp_fill():
    return svg(32, 9, [
        '<defs><linearGradient id="hp" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff7a4a"/>'
        '<stop offset="1" stop-color="#d8283c"/></linearGradient></defs>',
        '<rect x="0" y="0" width="32" height="9" fill="url(#hp)"/>',
        '<rect x="0" y="1.2" width="32" height="1.8" fill="#ffd2bc" fill-opacity="0.8"/>',
    ])


def hp_bar():
    """Made under the run screen's canvas at the enemy's place; its slider shows the hit points
    (1 full, 0 empty) and is moved by the enemy's bar offset."""
    x, y, w, h = HP_TRACK
    inset_x, inset_y = HP_W - w, HP_H - h
    bottom, top = HP_H - (y + h), y
    rect = lambda **k: {"type": "RectTransform", **k}  # noqa: E731
    return {
        "name": "HpBar", "layer": "UI", "components": [
            rect(sizeDelta=[0, 0]),
            {"type": "TekiHpSliderScript", "HpSlider": "Slider"},
        ],
        "children": [{"name": "Slider", "layer": "UI", "components": [
            rect(sizeDelta=[HP_W, HP_H]),
            {"type": "Image", "sprite": "art/tama/hp_frame", "raycastTarget": False},
            {"type": "Slider", "value": 1, "interactable": False, "fillPath": "Fill Area/Fill"},
        ], "children": [{"name": "Fill Area", "layer": "UI", "components": [
            rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-inset_x, -inset_y],
                 anchoredPosition=[0, (bottom - top) / 2]),
        ], "children": [{"name": "Fill", "layer": "UI", "components": [
            rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
            {"type": "Image", "sprite": "art/tama/hp_fill", "raycastTarget": False},
        ]}]}]}],
    }


# --- the look sheet: every look over four stage pictures ---------------------------------------

SHEET_STAGES = [("meadow", "day"), ("seaside", "sunset"), ("castletown", "night"), ("cave", "crystal")]


def sheet():
    """scenes/TamaSheet.json (kazekiri --scene TamaSheet): each quarter of the screen is a stage
    picture (back and deco at half size) with the looks at their size and at twice it, the spike
    shrunk, a small bullet half behind a shrunk fog, the girl with one of her auras (all three in
    the last quarter), her slash at its widest and an enemy's hit-point bar."""
    sprite = lambda name, pos, scale=None, color=None: {  # noqa: E731
        "name": name.split("/")[-1], "position": pos, **({"scale": scale} if scale else {}),
        "components": [{"type": "SpriteRenderer", "sprite": name, **({"color": color} if color else {})}]}
    auras = [["#4fb3ffd0"], ["#ffe14fd0"], ["#ff5a4fd0"], ["#4fb3ffd0", "#ffe14fd0", "#ff5a4fd0"]]
    nodes = [{"name": "Main Camera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000ff"}]}]
    bars = []
    for i, (family, variant) in enumerate(SHEET_STAGES):
        cx, cy = (-4.5 if i % 2 == 0 else 4.5), (2.5 if i < 2 else -2.5)
        kids = [sprite(f"art/stage/{family}/{variant}/back", [0, 0, 31], [0.5, 0.5, 1]),
                sprite(f"art/stage/{family}/{variant}/deco", [0, -0.25, 30], [0.5, 0.5, 1])]
        for look, x in zip(["small", "needle", "star", "spark", "orb", "block"], [-4.0, -3.2, -2.3, -1.5, -0.4, 0.9]):
            kids.append(sprite(f"art/tama/{look}", [x, 1.7, 0]))
        for look, x in zip(["small", "needle", "star", "spark"], [-3.8, -2.6, -1.2, 0.1]):
            kids.append(sprite(f"art/tama/{look}", [x, 0.4, 0], [2, 2, 1]))
        kids.append(sprite("art/tama/spike", [3.9, 0.3, 0], [0.5, 0.5, 1]))
        kids.append(sprite("art/tama/small", [-3.3, -1.5, 0]))
        kids.append(sprite("art/tama/fog", [-3.3, -1.5, -2], [0.3, 0.22, 1], "#ffffffeb"))
        girl = [sprite("art/player/aura", [0, -0.05, 0.2 + 0.05 * k], None, c) for k, c in enumerate(auras[i])]
        girl.append(sprite("art/player/run1", [0, 0, 0]))
        kids.append({"name": "Girl", "position": [-1.3, -1.9, 0], "children": girl})
        kids.append(sprite("art/player/slash", [1.9, -1.7, -1], [5, 1.2, 1]))
        nodes.append({"name": f"{family}_{variant}", "position": [cx, cy, 0], "children": kids})
        bars.append({"template": "Enemies/HpBar", "name": f"Bar{i}", "position": [cx * 64 + 130, cy * 64 + 50, 0]})
    nodes.append({"name": "Canvas", "layer": "UI", "components": [
        {"type": "Canvas", "sortOrder": 0}, {"type": "CanvasScaler", "matchWidthOrHeight": 1}], "children": bars})
    return {"name": "TamaSheet", "nodes": nodes}


def scene_text(scene):
    return '{"name": ' + dumps(scene["name"]) + ', "nodes": [\n' + ",\n".join(
        node_text(n, 1) for n in scene["nodes"]) + "\n]}\n"


# --- rules -------------------------------------------------------------------------------------


class DesignError(Exception):
    pass


def srgb_to_lab(hex_colour):
    r, g, b = (int(hex_colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in (r, g, b)]
    x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047
    y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]
    z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116

    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def check_rules():
    for path, colours in KEEP_AWAY.items():
        text = (CONTENT / f"{path}.svg").read_text().lower()
        for c in colours:
            if c not in text:
                raise DesignError(f"{path}.svg no longer uses {c}: update KEEP_AWAY in {GENERATOR}")
    for name, (_, rim) in LOOKS.items():
        if name == "fog":
            continue  # a grey veil, no rim
        for path, colours in KEEP_AWAY.items():
            for c in colours:
                d = math.dist(srgb_to_lab(rim), srgb_to_lab(c))
                if d < MIN_DELTA_E:
                    raise DesignError(f"look {name}: rim {rim} is ΔE {d:.1f} from {c} of {path} (needs {MIN_DELTA_E})")
    for tname, (look, radius, _) in BULLETS.items():
        drawn = LOOKS[look][0](LOOKS[look][1])[1] / PX
        if not radius < drawn:
            raise DesignError(f"bullet {tname}: hit circle {radius} is not inside its drawing ({drawn:.3f})")


# --- output ------------------------------------------------------------------------------------


def dumps(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def node_text(node, indent):
    """One node: its head on one line, then a component a line, then its children."""
    pad = "  " * indent
    head = {k: v for k, v in node.items() if k not in ("components", "children")}
    parts = [pad + dumps(head)[:-1]]
    if "components" in node:
        comps = ",\n".join(pad + "    " + dumps(c) for c in node["components"])
        parts.append(', "components": [\n' + comps + "\n" + pad + "  ]")
    if "children" in node:
        inner = ",\n".join(node_text(c, indent + 2) for c in node["children"])
        parts.append(', "children": [\n' + inner + "\n" + pad + "  ]")
    return "".join(parts) + "\n" + pad + "}" if len(parts) > 1 else pad + dumps(node)


def anim_text(obj):
    """A clip or a controller: one curve or state a line."""
    key = "curves" if "curves" in obj else "states"
    head = {k: v for k, v in obj.items() if k != key}
    items = ",\n".join("    " + dumps(c) for c in obj[key])
    return dumps(head)[:-1] + f', "{key}": [\n' + items + "\n  ]\n}"


def dump(obj, node=False):
    return (node_text(obj, 0) if node else anim_text(obj)) + "\n"


def build():
    files = {}
    for name, (draw, rim) in LOOKS.items():
        files[f"art/tama/{name}.svg"] = draw(rim)[0]
    for tname, (look, radius, moving) in BULLETS.items():
        files[f"Enemies/Tama/{tname}.json"] = dump(bullet(tname, look, radius, moving), node=True)
    files["Enemies/Tama/Block.json"] = dump(block(), node=True)
    files["Enemies/Tama/Fog.json"] = dump(fog(), node=True)
    files["Enemies/Tama/Spike.json"] = dump(spike(), node=True)
    files["art/tama/hp_frame.svg"] = hp_frame()
    files["art/tama/hp_fill.svg"] = hp_fill()
    files["Enemies/HpBar.json"] = dump(hp_bar(), node=True)
    files["scenes/TamaSheet.json"] = scene_text(sheet())
    for name, obj in anims().items():
        files[f"anim/tama/{name}.json"] = dump(obj)
    return files


OWNED = [("art/tama", "*.svg"), ("Enemies/Tama", "*.json"), ("anim/tama", "*.json")]


def main(argv):
    args = argv[1:]
    if any(a != "--check" for a in args):
        print(f"usage: python3 {GENERATOR} [--check]", file=sys.stderr)
        return 2
    try:
        check_rules()
    except DesignError as e:
        print(f"design error: {e}", file=sys.stderr)
        return 1
    files = build()
    present = {p.relative_to(CONTENT).as_posix() for folder, pattern in OWNED for p in (CONTENT / folder).glob(pattern)}
    return generated.sync(CONTENT, files, present, GENERATOR, "--check" in args)

if __name__ == "__main__":
    sys.exit(main(sys.argv))
