#!/usr/bin/env python3
"""Writes the enemies' figures from the design table figures.json (same folder):

    content/Enemies/<family>/Figure/Zako.json, TyuuBoss.json, Boss.json   big enemies' bodies
    content/Enemies/<family>/StageSS.json ... StageLL.json               stage enemies
    content/art/enemies/<family>/<figure>/<Part>.svg (+ .sprite.json)     one picture per part
    content/art/enemies/common/tell.svg                                   the attack's warning glow
    content/anim/enemies/<family>/<figure>/Controller.json, Idle, Atk, Die
    content/scenes/FigureSheet.json, FigureSheet2.json, FigureSheet3.json every figure over its
                                                                          family's stage 1, 2, 3

Run from anywhere: python3 tools/enemies/figures/make_figures.py [--check]
With --check nothing is written: the output is made in a temporary folder and compared byte for
byte with the checked-in files (stray files in the generated folders are reported too); the exit
code says whether they are up to date. Both modes first check the design (sizes, colours against
the stage backgrounds, hit boxes, attack points) and stop on the first broken rule.

    rig.py     parts on a canvas, their pictures, the clips and the controller
    sheet.py   the figure sheet scenes
"""

import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "common"))
import generated  # noqa: E402  (tools/common: checking or writing the generated files)

sys.dont_write_bytecode = True   # no __pycache__ left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import rig  # noqa: E402  (same folder)
import sheet  # noqa: E402
from rig import DesignError, num  # noqa: E402

ROOT = Path(__file__).resolve().parents[3]
CONTENT = ROOT / "content"
DESIGN = Path(__file__).resolve().parent / "figures.json"
GENERATOR = "tools/enemies/figures/make_figures.py"

FAMILIES = ["meadow", "bamboo", "desert", "seaside", "snowfield", "cave", "volcano", "castletown"]
ROLES = {  # drawn width in world units, outline in reference pixels, timing
    "Zako": ((1.0, 1.6), 3, rig.Motion(idle=1.0, breath=0.015, windup=0.35, event=0.42, length=0.8)),
    "TyuuBoss": ((2.5, 3.5), 3.5, rig.Motion(idle=1.1, breath=0.015, windup=0.5, event=0.58, length=1.05)),
    "Boss": ((4.0, 6.0), 4, rig.Motion(idle=1.2, breath=0.018, windup=0.65, event=0.75, length=1.35, die=0.8)),
}
STAGE = {"SS": 0.5, "S": 0.7, "M": 1.0, "L": 1.4, "LL": 2.0}   # drawn width of each size class
STAGE_MOTION = rig.Motion(idle=0.8, breath=0.015, windup=0.22, event=0.28, length=0.5, die=0.45)
STAGE_OUTLINE = 2.5
STAGE_SPEED = 4
MIN_CONTRAST = 15     # L* between a body colour and the sky behind the enemies, in every variant
MAX_LINE_L = 25       # outlines are dark
SKY_BAND = (4.5, -1.5)  # world heights where enemies fly, against the back picture's sky (y 5 .. -5)
LAYER_TEKI, LAYER_STAGE = "Teki", "StageTeki"


def dump(v, indent=0):
    """JSON with short objects and lists on one line, longer ones broken up."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [f"{pad}{json.dumps(k)}: {dump(x, indent + 2)}" for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(x, indent + 2) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


# --- the stage backgrounds ---------------------------------------------------------------------

def sky_lightness(family):
    """Mean L* of the sky gradient of each variant's back picture over the band where enemies fly."""
    out = {}
    folder = CONTENT / "art" / "stage" / family
    for back in sorted(folder.glob("*/back.svg")):
        text = back.read_text(encoding="utf-8")
        m = re.search(r'<linearGradient id="g1"[^>]*>(.*?)</linearGradient>', text)
        if not m:
            raise DesignError(f"{back.relative_to(ROOT)}: no sky gradient (g1) to compare the enemies with")
        stops = [(float(o), rig.rgb(c)) for o, c in re.findall(r'offset="([0-9.]+)" stop-color="(#[0-9a-fA-F]{6})"', m.group(1))]
        top, bottom = SKY_BAND
        samples = [rig.lightness(rig.gradient_at(stops, (5 - (top + (bottom - top) * i / 8)) / 10)) for i in range(9)]
        out[back.parent.name] = sum(samples) / len(samples)
    if len(out) != 3:
        raise DesignError(f"content/art/stage/{family}: expected the back pictures of 3 variants")
    return out


def check_colours(where, palette, skies):
    if rig.lightness(palette["line"]) > MAX_LINE_L:
        raise DesignError(f"{where}: the outline {palette['line']} is not dark (L* over {MAX_LINE_L})")
    for role in ("body", "body2"):
        lb = rig.lightness(palette[role])
        for variant, ls in skies.items():
            if abs(lb - ls) < MIN_CONTRAST:
                raise DesignError(f"{where}: {role} {palette[role]} (L* {lb:.0f}) is too close in lightness to the "
                                  f"{variant} sky (L* {ls:.0f}); they must differ by {MIN_CONTRAST}")


# --- templates ---------------------------------------------------------------------------------

def part_nodes(fig, plan, art):
    """The rig's child nodes (parts nested as the plan says) and the paths of their renderers."""
    parents = plan.get("parents", {})
    by_name = {p.name: p for p in fig.parts}
    nodes, paths = {}, {}

    def path_of(name):
        par = parents.get(name)
        return (path_of(par) if par in by_name else "Rig") + "/" + name

    for p in fig.parts:
        x, y = fig.to_local(*p.joint)
        par = parents.get(p.name)
        if par in by_name:
            px, py = fig.to_local(*by_name[par].joint)
            x, y = x - px, y - py
        nodes[p.name] = {"name": p.name, "position": [num(x), num(y)],
                         "components": [{"type": "SpriteRenderer", "sprite": f"{art}/{p.name}", "sortingOrder": p.order}]}
        paths[p.name] = path_of(p.name)
    top = []
    for p in fig.parts:
        par = parents.get(p.name)
        if par in by_name:
            nodes[par].setdefault("children", []).append(nodes[p.name])
        else:
            top.append(nodes[p.name])
    return top, [paths[p.name] for p in fig.parts]


def figure_files(out, family, name, fig, plan, choice, stage):
    """Pictures, clips, controller and template of one figure."""
    art = f"art/enemies/{family}/{name}"
    anim = f"anim/enemies/{family}/{name}"
    where = fig.where
    for p in fig.parts:
        svg, pivot = fig.part_svg(p)
        out[f"{art}/{p.name}.svg"] = svg
        if pivot != [0.5, 0.5]:
            out[f"{art}/{p.name}.sprite.json"] = json.dumps({"pivot": pivot}) + "\n"
    top, paths = part_nodes(fig, plan, art)
    w, h = fig.drawn_size()
    atk = choice.get("atk")
    if not atk:
        raise DesignError(f"{where}: no attack point (atk)")
    ax, ay = fig.to_local(*atk)
    ay += fig.rig_y
    if abs(ax) > w / 2 + 0.01 or abs(ay) > h / 2 + 0.01:
        raise DesignError(f"{where}: the attack point {atk} lies outside the drawing")
    swings = choice.get("swing", plan.get("swing", {}))
    for slot, deg in swings.items():
        if slot not in [p.name for p in fig.parts]:
            swings = {k: v for k, v in swings.items() if k != slot}
        elif not rig.angle_ok(deg):
            raise DesignError(f"{where}: swing {slot} {deg} is not within 90 degrees")
    flap = {k: v for k, v in choice.get("flap", plan.get("flap", {})).items() if k in [p.name for p in fig.parts]}
    tell_scale = num(max(0.35, min(w, h) * 0.45))
    motion = STAGE_MOTION if stage else ROLES[name][2]
    for clip, data in rig.clips(fig, motion, swings, tell_scale, flap).items():
        out[f"{anim}/{clip}.json"] = dump(data) + "\n"
    out[f"{anim}/Controller.json"] = dump(rig.controller(anim, stage)) + "\n"

    hits = []
    for i, (slot, shrink) in enumerate(choice.get("hit", plan.get("hit", [["Body", 0.8]]))):
        if not 0.5 <= shrink <= 0.95:
            raise DesignError(f"{where}: hit box over {slot} must be 0.5 to 0.95 of the drawing, not {shrink}")
        (cx, cy), (bw, bh) = fig.hit_box(slot, shrink)
        hits.append(((num(cx), num(cy + fig.rig_y)), (num(bw), num(bh))))
    children = [{"name": "Rig", "position": [0, num(fig.rig_y)], "children": top},
                {"name": "Tell", "position": [num(ax), num(ay)], "scale": tell_scale,
                 "components": [{"type": "SpriteRenderer", "sprite": "art/enemies/common/tell", "color": "#ffffff00",
                                 "sortingOrder": 40}]}]
    if stage:
        children.append({"name": "AtkPos", "position": [num(ax), num(ay)]})
        (cx, cy), (bw, bh) = hits[0]
        # The hit box is on the root: her touch reaches the stage enemy's own trigger callback.
        tpl = {"name": f"Stage{choice['size']}", "tag": "StageTekiTag", "layer": LAYER_STAGE,
               # The Animator comes first: switched on, it goes back to its defaults, and the stage
               # enemy's own switch-on sets its parameters after that. A kinematic body keeps the
               # moving hit box out of the physics broad-phase.
               "components": [
                   {"type": "Animator", "controller": f"{anim}/Controller"},
                   {"type": "Rigidbody", "bodyType": "Kinematic"},
                   {"type": "StageTekiScript", "MyAnimator": "", "SpMeshArray": paths, "AtkPos": "AtkPos"},
                   {"type": "MovingObject", "Speed": STAGE_SPEED, "Direction": [-1, 0, 0]},
                   {"type": "TekiAniEvent", "StageTekiSc": ""},
                   {"type": "CircleCollider", "radius": num(min(bw, bh) / 2), "offset": [cx, cy], "isTrigger": True},
                   {"type": "TekiHitBaiScript", "MyStageTekiScript": ""}],
               "children": children}
        out[f"Enemies/{family}/Stage{choice['size']}.json"] = dump(tpl) + "\n"
        return
    children.append({"name": "AtkPoint", "position": [num(ax), num(ay)]})
    for i, ((cx, cy), (bw, bh)) in enumerate(hits):
        children.append({"name": f"Hit{i}", "tag": "TekiTag", "layer": LAYER_TEKI, "position": [cx, cy],
                         "components": [{"type": "BoxCollider", "size": [bw, bh], "isTrigger": True},
                                        {"type": "TekiHitBaiScript", "MyBaseTekiScript": ""}]})
    tpl = {"name": name,
           "components": [
               {"type": "Animator", "controller": f"{anim}/Controller"},
               {"type": "Rigidbody", "bodyType": "Kinematic"},
               {"type": "BaseTekiScript", "TekiKind": 0, "AtkData": [], "AtkPointTransform": "AtkPoint",
                "MyAnimator": "", "SpMeshArray": paths},
               {"type": "TekiAniEvent", "BaseTekiSc": ""}],
           "children": children}
    out[f"Enemies/{family}/Figure/{name}.json"] = dump(tpl) + "\n"


def merged(*palettes):
    out = {}
    for p in palettes:
        out.update(p or {})
    return out


def build(design):
    out = {}
    plans, stage_plans = design["plans"], design["stagePlans"]
    fams = design["families"]
    if sorted(fams) != sorted(FAMILIES):
        raise DesignError(f"the families must be exactly {', '.join(FAMILIES)}")
    sheet_items = {}
    for family in FAMILIES:
        fam = fams[family]
        skies = sky_lightness(family)
        plan = plans[fam["plan"]]
        items = []
        for name, ((lo, hi), outline, _) in ROLES.items():
            choice = fam["figures"][name]
            where = f"{family}/{name}"
            palette = merged(design["palette"], fam["palette"], choice.get("palette"))
            check_colours(where, palette, skies)
            fig = rig.place(plan, choice, palette, choice["width"], outline, where, name)
            w, _ = fig.drawn_size()
            if not lo <= w <= hi:
                raise DesignError(f"{where}: drawn {w:.2f} across; a {name} is {lo} to {hi}")
            figure_files(out, family, name, fig, plan, choice, False)
            items.append((name, fig))
        for size, across in STAGE.items():
            choice = dict(fam["stage"].get(size, {}))
            choice["size"] = size
            splan_name = choice.get("plan", design["stageDefault"][size])
            splan = stage_plans[splan_name]
            for k in ("atk", "hit", "swing", "flap"):
                if k not in choice and k in splan:
                    choice[k] = splan[k]
            where = f"{family}/Stage{size}"
            palette = merged(design["palette"], fam["palette"], fam.get("stagePalette"), choice.get("palette"))
            check_colours(where, palette, skies)
            # Stage enemies are drawn to the exact width of their size class.
            probe = rig.place(splan, choice, palette, 1.0, STAGE_OUTLINE, where, f"Stage{size}")
            fig = rig.place(splan, choice, palette, across / probe.drawn_size()[0], STAGE_OUTLINE, where, f"Stage{size}")
            w, _ = fig.drawn_size()
            if abs(w - across) > across * 0.1 + 1e-9:
                raise DesignError(f"{where}: drawn {w:.2f} across; size class {size} is {across}")
            figure_files(out, family, f"Stage{size}", fig, splan, choice, True)
            items.append((f"Stage{size}", fig))
        sheet_items[family] = items
    out["art/enemies/common/tell.svg"] = TELL
    for i in (1, 2, 3):
        name = "FigureSheet" if i == 1 else f"FigureSheet{i}"
        out[f"scenes/{name}.json"] = dump(sheet.scene(ROOT, name, FAMILIES, i, sheet_items, out)) + "\n"
    for rel, text in list(out.items()):
        if rel.endswith(".json"):
            for ref in re.findall(r'"(art/[^"]+)"', text):
                if f"{ref}.svg" not in out and not (CONTENT / f"{ref}.svg").exists():
                    raise DesignError(f"{rel} refers to {ref}, which is not drawn")
    return out


# The warning glow at the attack point: white-hot core, red-orange halo.
TELL = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
        '<defs><radialGradient id="g1" gradientUnits="userSpaceOnUse" cx="32" cy="32" r="32">'
        '<stop offset="0" stop-color="#fffbe6" stop-opacity="1"/><stop offset="0.22" stop-color="#ffd27a" stop-opacity="0.95"/>'
        '<stop offset="0.5" stop-color="#ff6a2a" stop-opacity="0.6"/><stop offset="1" stop-color="#e0201a" stop-opacity="0"/>'
        '</radialGradient></defs>\n'
        '<circle cx="32" cy="32" r="32" fill="url(#g1)"/>\n'
        '<path d="M32 6 L35 27 L58 32 L35 37 L32 58 L29 37 L6 32 L29 27 Z" fill="#fff4d0" opacity="0.85"/>\n'
        '</svg>\n')


OWNED = [re.compile(r"Enemies/(%s)/Figure/[^/]+\.json" % "|".join(FAMILIES)),
         re.compile(r"Enemies/(%s)/Stage[A-Z]+\.json" % "|".join(FAMILIES)),
         re.compile(r"art/enemies/.+"),
         re.compile(r"anim/enemies/.+"),
         re.compile(r"scenes/FigureSheet\d*\.json")]


def main(argv):
    check = generated.check_flag(argv, GENERATOR)
    if check is None:
        return 2
    try:
        design = json.loads(DESIGN.read_text(encoding="utf-8"))
        files = build(design)
    except DesignError as e:
        print(f"design error: {e}", file=sys.stderr)
        return 1
    except json.JSONDecodeError as e:
        print(f"design error: {DESIGN.name} is not JSON ({e})", file=sys.stderr)
        return 1
    except (KeyError, TypeError, AttributeError, ValueError, IndexError) as e:
        print(f"design error: {DESIGN.name} is malformed ({type(e).__name__}: {e})", file=sys.stderr)
        return 1
    present = generated.owned_files(CONTENT, ("Enemies", "art/enemies", "anim/enemies", "scenes"), OWNED)
    return generated.sync(CONTENT, files, present, GENERATOR, check)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
