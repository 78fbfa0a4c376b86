#!/usr/bin/env python3
"""Writes the 32 area templates, their ground segments and the stage pictures from the design
table in design.json (same folder):

    content/AreaData/Area1Obj.json ... Area32Obj.json   stage controller, 6 waves, 3 image holders;
                                                         the enemies from tools/enemies/design.json
    content/Ground/<Family>/<Name>.json                  one ground segment per pattern
    content/art/stage/<family>/<variant>/*.svg           back, deco, cloud strip and the 8 ground sprites
    content/scenes/StageSheet1.json ... 3                every family's stage 1, 2 or 3 as the run lays it

Run from anywhere: python3 tools/areas/make_areas.py [--check]
With --check nothing is written: the output is made in a temporary folder and compared with the
checked-in files; the exit code says whether they are up to date. Both modes first run the
design checks (gaps, steps, floors, spots, sizes, names) and stop with a message on the first
broken rule. content/README.md explains the table and the numbers behind the checks.

    segment.py     a pattern's ground, floors and spots, and the ground rules it must keep
    playcheck.py   whether a decent player gets across a segment at a scroll speed
    jump.py        the girl's jump, read from the content the game loads (her template, physics)
    stage_art/     the stage pictures
    sheet.py       the stage sheets
"""

import json
import math
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))
import generated  # noqa: E402  (tools/common: checking or writing the generated files)

sys.dont_write_bytecode = True   # no __pycache__ left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import jump  # noqa: E402  (same folder)
import sheet  # noqa: E402
import stage_art  # noqa: E402
from segment import BOTTOM, FLOOR_THICKNESS, NAME_RE, SPOT_RADIUS, DesignError, Segment  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "enemies"))
import layout as enemy_layout  # noqa: E402  (tools/enemies: the waves' enemies and stage-enemy tables)

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
DESIGN = Path(__file__).resolve().parent / "design.json"
GENERATOR = "tools/areas/make_areas.py"
START_GROUND = "Run/BaseGround.json"   # made by hand; the stage sheets show it

MAX_SPRITES = 40
AREA_PIXEL_BUDGET = 25 * 1000 * 1000   # bytes of RGBA at 64 px per unit, all pictures of one area

# Under the solids the fill's pictures go on down to DEEP_FILL (no collider there): the run camera
# of a window as narrow as 9 : 16 sees 15.75 units below the middle, the ground stands at -3 to
# -2.5, so no band shows under it. The deep fill is laid in DEEP_ROWS rows of tiles about as
# stretched as the fill above them.
DEEP_FILL, DEEP_ROWS = -14.0, 3

Z_COIN, Z_ITEM, Z_DECO = 7, 6, 8   # local depths: coins at 15, items at 14, decorations at 16
FALL_BODY = {"gravityScale": 2, "mass": 2, "fixedRotation": True}

KINDS = ["left", "right", "center", "naibu", "object", "airleft", "airright", "aircenter"]
LEFT, RIGHT, CENTER, NAIBU, OBJECT, AIR_LEFT, AIR_RIGHT, AIR_CENTER = range(8)


def num(v):
    """A number as the JSON should show it: integers plain, others to 3 decimals."""
    r = round(float(v), 3)
    return int(r) if r == int(r) else r


# --- template JSON ----------------------------------------------------------------------------


def sprite_path(family, variant, kind):
    return f"art/stage/{family}/{variant}/{KINDS[kind]}"


class TemplateBuilder:
    """Turns a Segment into its template node tree (x centred on the segment)."""

    def __init__(self, seg, default_family, default_variant):
        self.seg = seg
        self.fam, self.var = default_family, default_variant
        self.half = seg.width / 2
        self.sprite_count = 0

    def cx(self, x):
        return x - self.half

    def tile(self, name, kind, x, y, w, h, order, z=0.0, extra=None):
        """A ground sprite covering w x h units around (x, y)."""
        self.sprite_count += 1
        node = {"name": name, "tag": "GroundSpriteTag", "position": [num(x), num(y)] + ([num(z)] if z else [])}
        nw, nh = stage_art.tile_units(KINDS[kind])
        sx, sy = w / nw, h / nh
        if abs(sx - 1) > 1e-9 or abs(sy - 1) > 1e-9:
            node["scale"] = [num(sx), num(sy)]
        comp = {"type": "SpriteRenderer", "sprite": sprite_path(self.fam, self.var, kind), "sortingOrder": order}
        if extra:
            comp.update(extra)
        node["components"] = [comp, {"type": "GroundObjScript", "GroundKind": kind}]
        return node

    def row(self, prefix, x0, x1, ytop, kinds, left_edge, right_edge, dx=0.0, dy=0.0, extra=None):
        """A row of 1-unit-high tiles along [x0, x1] with its top at ytop. The tiles share the
        length evenly (2 units each, give or take a quarter); the ends are edge tiles."""
        kl, kc, kr = kinds
        length = x1 - x0
        n = max(2, int(round(length / 2)))
        w = length / n
        y = ytop - 0.5 + dy
        seam = 0.03   # tiles overlap a little so no hairline shows between them
        nodes = []
        for i in range(n):
            kind = (kl if left_edge else kc) if i == 0 else (kr if right_edge else kc) if i == n - 1 else kc
            tag = "L" if i == 0 else "R" if i == n - 1 else f"C{i}"
            nodes.append(self.tile(f"{prefix}{tag}", kind, self.cx(x0 + w * (i + 0.5)) + dx, y, w + seam, 1, 1, extra=extra))
        return nodes

    def deep_fill(self):
        """Fill tiles below the solids of every run of pieces that touch (a gap stays open all the
        way down), each tile DEEP_ROWS-th of the depth high and about twice as wide."""
        runs = []
        for p in self.seg.pieces:
            if runs and abs(runs[-1][1] - p["x0"]) < 1e-9:
                runs[-1][1] = p["x1"]
            else:
                runs.append([p["x0"], p["x1"]])
        depth = (BOTTOM - DEEP_FILL) / DEEP_ROWS
        nodes = []
        for k, (x0, x1) in enumerate(runs):
            cols = max(1, int(round((x1 - x0) / (2 * depth))))
            w = (x1 - x0) / cols
            for r in range(DEEP_ROWS):
                y = BOTTOM - depth * (r + 0.5)
                for c in range(cols):
                    nodes.append(self.tile(f"D{k}R{r}C{c}", NAIBU, self.cx(x0 + w * (c + 0.5)), y, w + 0.03, depth + 0.03, 0))
        return nodes

    def build(self):
        seg = self.seg
        children = []
        sprites = []
        ps = seg.pieces
        for i, p in enumerate(ps):
            length = p["x1"] - p["x0"]
            children.append({"name": f"Solid{i}", "layer": "Ground",
                             "position": [num(self.cx((p["x0"] + p["x1"]) / 2)), num((p["h"] + BOTTOM) / 2)],
                             "components": [{"type": "BoxCollider", "size": [num(length), num(p["h"] - BOTTOM)]}]})
            prev = ps[i - 1] if i > 0 else None
            nxt = ps[i + 1] if i + 1 < len(ps) else None
            wall_left = prev is not None and abs(prev["x1"] - p["x0"]) < 1e-9 and prev["h"] > p["h"]
            wall_right = nxt is not None and abs(nxt["x0"] - p["x1"]) < 1e-9 and nxt["h"] > p["h"]
            sprites += self.row(f"G{i}", p["x0"], p["x1"], p["h"], (LEFT, CENTER, RIGHT), not wall_left, not wall_right)
            # The fill tile is 4 x 2 units: columns about twice as wide as deep keep it unstretched.
            depth = p["h"] - 1 - BOTTOM
            cols = max(1, int(round(length / (2 * depth))))
            for c in range(cols):
                w = length / cols
                sprites.append(self.tile(f"G{i}N{c}", NAIBU, self.cx(p["x0"] + w * (c + 0.5)), (p["h"] - 1 + BOTTOM) / 2,
                                         w + 0.03, depth + 0.03, 0))
            decos = int((length - 1) // 6)
            for d in range(decos):
                x = p["x0"] + length * (d + 0.5) / decos + (0.6 if d % 2 else -0.4)
                sprites.append(self.tile(f"G{i}D{d}", OBJECT, self.cx(x), p["h"] + 0.45, 2, 1, 0, z=Z_DECO))
        sprites += self.deep_fill()
        for i, fl in enumerate(seg.floors):
            if fl["fall"]:
                continue
            children.append({"name": f"Air{i}", "layer": "Ground",
                             "position": [num(self.cx((fl["x0"] + fl["x1"]) / 2)), num(fl["top"] - FLOOR_THICKNESS / 2)],
                             "components": [{"type": "BoxCollider", "size": [num(fl["x1"] - fl["x0"]), FLOOR_THICKNESS]}]})
            sprites += self.row(f"A{i}", fl["x0"], fl["x1"], fl["top"], (AIR_LEFT, AIR_CENTER, AIR_RIGHT), True, True)
        children.append({"name": "Sprites", "children": sprites})
        fall_names = []
        for i, f in enumerate(seg.falls):
            name = f"Fall{i}"
            fall_names.append(name)
            cx = (f["x0"] + f["x1"]) / 2
            y = f["top"] - FLOOR_THICKNESS / 2
            # The floor's sprites sit under its own body so they drop with it.
            inner = self.row("F", f["x0"], f["x1"], f["top"], (AIR_LEFT, AIR_CENTER, AIR_RIGHT), True, True,
                             dx=-self.cx(cx), dy=-y, extra={"color": "#ffe2cc"})
            inner.append({"name": "Crack", "scale": [num((f["x1"] - f["x0"]) / 2), 1],
                          "components": [{"type": "SpriteRenderer", "sprite": "art/stage/common/crack", "sortingOrder": 2}]})
            self.sprite_count += 1
            children.append({"name": name, "layer": "Ground", "position": [num(self.cx(cx)), num(y)],
                             "components": [dict({"type": "Rigidbody", "bodyType": "Kinematic"}, **FALL_BODY),
                                            {"type": "BoxCollider", "size": [num(f["x1"] - f["x0"]), FLOOR_THICKNESS]},
                                            {"type": "YukaFallScript"}],
                             "children": inner})
        groups = []
        for container, prefix, spots in (("Coins", "C", seg.spots1), ("Bonus", "B", seg.spots2)):
            nodes = []
            for j, (x, y, kind) in enumerate(spots):
                z = Z_COIN if kind in (1, 2, 3) else Z_ITEM
                nodes.append({"name": f"{prefix}{j:02d}", "tag": "ItemTag", "layer": "Item",
                              "position": [num(self.cx(x)), num(y), z],
                              "components": [{"type": "CircleCollider", "radius": SPOT_RADIUS, "isTrigger": True},
                                             {"type": "SetItemObjScript", "ItemKind": kind}]})
            groups.append([f"{container}/{n['name']}" for n in nodes])
            if nodes:
                children.append({"name": container, "children": nodes})
        if self.sprite_count > MAX_SPRITES:
            seg.fail(f"{self.sprite_count} sprite nodes (at most {MAX_SPRITES})")
        return {
            "name": seg.name, "layer": "Ground",
            "components": [
                {"type": "Rigidbody", "bodyType": "Kinematic"},
                {"type": "PoolableObject"},
                {"type": "MovingObject", "Speed": 10},
                {"type": "OutOfBoundsRecycle", "DestroyDistanceBehindBounds": 5},
                {"type": "GroundPatternScript", "ItemObj": groups[0], "OnRandom": num(seg.on1),
                 "Item2Obj": groups[1], "OnRandom2": num(seg.on2), "FallYukaObj": fall_names},
            ],
            "children": children,
        }


def check_bounds(seg, tree):
    """The solid colliders of the finished tree span exactly [-W/2, W/2]."""
    lo, hi = math.inf, -math.inf

    def walk(node, ox, oy):
        nonlocal lo, hi
        px, py = node.get("position", [0, 0])[:2]
        x, y = ox + px, oy + py
        for c in node.get("components", []):
            if c["type"] == "BoxCollider" and not c.get("isTrigger", False):
                lo = min(lo, x - c["size"][0] / 2)
                hi = max(hi, x + c["size"][0] / 2)
        for ch in node.get("children", []):
            walk(ch, x, y)

    walk(tree, 0, 0)
    if abs(lo + seg.width / 2) > 1e-6 or abs(hi - seg.width / 2) > 1e-6:
        seg.fail(f"solids span [{lo}, {hi}], not [-{seg.width / 2}, {seg.width / 2}]")


# --- JSON text: one short node per line, so a change shows as a plain diff ---------------------


def dumps(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def node_text(node, indent):
    pad = "  " * indent
    if "children" not in node:
        return pad + dumps(node)
    head = {k: v for k, v in node.items() if k != "children"}
    inner = ",\n".join(node_text(c, indent + 1) for c in node["children"])
    return pad + dumps(head)[:-1] + ', "children": [\n' + inner + "\n" + pad + "]}"


def template_text(tree):
    return node_text(tree, 0) + "\n"


def area_text(area_no, family, grounds, patterns, enemies):
    """enemies: the area's layout from the enemy design table, or None (waves without enemies)."""
    fam = family["id"]
    stage_datas, children = [], []
    for s in range(3):
        waves = [f"Stage{s + 1}Wave{w + 1}" for w in range(2)]
        stage = enemies["stages"][s] if enemies else None
        for w, name in enumerate(waves):
            teki = stage["waves"][w] if stage else []
            wave = {"name": name, "components": [
                {"type": "WaveObjScript", "StageNo": (area_no - 1) * 3 + s, "LocalStageCt": s, "LocalWaveCt": w,
                 "TekiObj": [f"{name}/{t['name']}" for t in teki]}]}
            if teki:
                wave["children"] = teki
            children.append(wave)
        stage_datas.append({"StageImageSc": f"Stage{s + 1}Image", "WaveObj": waves,
                            "GroundBase": [f"Ground/{patterns[g].family}/{g}" for g in grounds],
                            "STekiCtMin": stage["STekiCtMin"] if stage else 1,
                            "STekiCtMax": stage["STekiCtMax"] if stage else 3,
                            "StageTekiKind": stage["StageTekiKind"] if stage else []})
    for s, var in enumerate(family["variants"]):
        v = var["id"]
        images = {"type": "StageImageDataScript", "BackMaterial": f"art/stage/{fam}/{v}/back",
                  "DecoMaterial": f"art/stage/{fam}/{v}/deco"}
        if stage_art.strip_clouds(family, var):
            images["CloudMaterial"] = f"art/stage/{fam}/{v}/clouds"
        images["Ground_Sprite"] = [sprite_path(fam, v, k) for k in range(8)]
        children.append({"name": f"Stage{s + 1}Image", "components": [images]})
    tables = []
    if enemies:
        tables = ['  ], "TekiBaseObj": ' + dumps(enemies["TekiBaseObj"]) + ',',
                  '  "StageTekiData": [',
                  ",\n".join("   " + dumps(r) for r in enemies["StageTekiData"]),
                  '  ], "StageShutuDatas": [',
                  ",\n".join("   " + dumps(r) for r in enemies["StageShutuDatas"]),
                  '  ]}],']
    lines = [
        "{" + f'"name": "Area{area_no}Obj",',
        ' "components": [{"type": "StageControllerScript", "StageDatas": [',
        ",\n".join("   " + dumps(sd) for sd in stage_datas),
        *(tables or ['  ], "TekiBaseObj": []}],']),
        ' "children": [',
        ",\n".join(child_text(c) for c in children),
        " ]}",
    ]
    return "\n".join(lines) + "\n"


def child_text(c):
    """A wave on one line, or its head and one line per enemy."""
    if "children" not in c:
        return "  " + dumps(c)
    head = {k: v for k, v in c.items() if k != "children"}
    inner = ",\n".join("   " + dumps(t) for t in c["children"])
    return "  " + dumps(head)[:-1] + ', "children": [\n' + inner + "\n  ]}"


# --- the whole output -------------------------------------------------------------------------


def load_design():
    try:
        return json.loads(DESIGN.read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise DesignError(f"{DESIGN} is missing")
    except json.JSONDecodeError as e:
        raise DesignError(f"{DESIGN}: {e}")


def build(design, girl, enemies):
    """Every output file: relative path under content/ -> text. girl: her jump (jump.load);
    enemies: the enemy design table (tools/enemies/layout.py)."""
    out = {}
    families = design["families"]
    first = families[0]
    patterns = {}
    for name, entry in design["patterns"].items():
        try:
            seg = Segment(name, entry)
        except KeyError as e:
            raise DesignError(f"pattern {name}: missing {e}")
        except (TypeError, AttributeError, ValueError, IndexError) as e:
            raise DesignError(f"pattern {name}: malformed entry ({e})")
        seg.check(girl)
        patterns[name] = seg
    seen_names = {}
    for name, seg in patterns.items():
        if name.lower() in seen_names:
            raise DesignError(f"patterns {name} and {seen_names[name.lower()]} differ only in case")
        seen_names[name.lower()] = name
        tree = TemplateBuilder(seg, first["id"], first["variants"][0]["id"]).build()
        check_bounds(seg, tree)
        out[f"Ground/{seg.family}/{name}.json"] = template_text(tree)

    area_family = {}
    for fam in families:
        if not NAME_RE.match(fam["id"]) or len(fam["variants"]) != 3:
            raise DesignError(f"family {fam['id']}: a plain name and 3 variants")
        for a in fam["areas"]:
            if a in area_family:
                raise DesignError(f"area {a} belongs to two families")
            area_family[a] = fam
    if sorted(area_family) != list(range(1, 33)):
        raise DesignError("the families must cover areas 1..32 exactly once")
    used = set()
    for a in range(1, 33):
        grounds = design["areas"].get(str(a), "").split()
        for g in grounds:
            if g not in patterns:
                raise DesignError(f"area {a} names pattern {g}, which the table does not define")
        if len(grounds) < 5 or len(set(grounds)) != len(grounds):
            raise DesignError(f"area {a}: at least 5 distinct ground patterns (3 copies each are pooled)")
        g0 = patterns[grounds[0]]
        if g0.width != 12 or len(g0.pieces) != 1 or g0.floors or g0.falls:
            raise DesignError(f"area {a}: the first ground pattern must be a plain flat 12-unit run")
        used.update(grounds)
        out[f"AreaData/Area{a}Obj.json"] = area_text(a, area_family[a], grounds, patterns, enemies.areas.get(a))
    unused = sorted(set(patterns) - used)
    if unused:
        raise DesignError(f"patterns no area uses: {', '.join(unused)}")

    art = stage_art.all_pictures(families)
    for rel, text in art.items():
        out[rel] = text
    out.update(stage_sheets(families))
    for rel, text in list(out.items()):
        if rel.endswith(".json"):
            for ref in re.findall(r'"(art/[^"]+)"', text):
                if f"{ref}.svg" not in out:
                    raise DesignError(f"{rel} refers to {ref}, which is not drawn")
    for a in range(1, 33):
        used_bytes = area_pixels(out, f"AreaData/Area{a}Obj.json")
        if used_bytes > AREA_PIXEL_BUDGET:
            raise DesignError(f"area {a}: its pictures take {used_bytes / 1e6:.1f} MB of RGBA (at most "
                              f"{AREA_PIXEL_BUDGET / 1e6:.0f} MB)")
    return out


def stage_sheets(families):
    """The three stage sheets (sheet.py): the start ground as the run lays it and a segment."""
    start = json.loads((CONTENT / START_GROUND).read_text(encoding="utf-8"))
    seg = Segment("Showcase", sheet.SHOWCASE)
    tree = TemplateBuilder(seg, families[0]["id"], families[0]["variants"][0]["id"]).build()
    return sheet.scenes(families, start, tree, seg.width / 2, sprite_path, stage_art.strip_clouds)


def area_pixels(out, area_rel):
    """RGBA bytes of every picture an area template loads, directly or through its grounds."""
    text = out[area_rel]
    refs = set(re.findall(r'"(art/[^"]+)"', text))
    for g in set(re.findall(r'"(Ground/[^"]+)"', text)):
        refs.update(re.findall(r'"(art/[^"]+)"', out[g + ".json"]))
    total = 0
    for r in refs:
        m = re.search(r'width="([0-9.]+)" height="([0-9.]+)"', out[r + ".svg"])
        total += int(float(m.group(1))) * int(float(m.group(2))) * 4
    return total


def owned_patterns(design):
    """Where this tool's files live: only these are compared and cleaned, never other files
    (content/Ground/ also holds hand-made templates such as the start ground)."""
    groups = sorted({entry["family"] for entry in design["patterns"].values()})
    fams = sorted(f["id"] for f in design["families"])
    return [re.compile(r"AreaData/Area\d+Obj\.json"),
            re.compile(r"Ground/(%s)/[A-Za-z0-9]+\.json" % "|".join(map(re.escape, groups))),
            re.compile(r"art/stage/(common|%s)/[^/]+(/[^/]+)?\.svg" % "|".join(map(re.escape, fams))),
            re.compile(r"scenes/StageSheet\d\.json")]


def main(argv):
    check = generated.check_flag(argv, GENERATOR)
    if check is None:
        return 2
    try:
        design = load_design()
        files = build(design, jump.load(CONTENT), enemy_layout.Design(area_design=design))
    except jump.ContentError as e:
        print(f"content error: {e}", file=sys.stderr)
        return 1
    except (DesignError, enemy_layout.DesignError) as e:
        print(f"design error: {e}", file=sys.stderr)
        return 1
    except (KeyError, TypeError, AttributeError, ValueError, IndexError) as e:
        print(f"design error: {DESIGN.name} is malformed ({type(e).__name__}: {e})", file=sys.stderr)
        return 1
    present = generated.owned_files(CONTENT, ("AreaData", "Ground", "art/stage", "scenes"), owned_patterns(design))
    return generated.sync(CONTENT, files, present, GENERATOR, check)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
