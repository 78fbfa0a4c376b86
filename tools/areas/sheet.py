"""The stage sheets: content/scenes/StageSheet1.json, 2 and 3 show the eight families' stage 1, 2
or 3 as the run screen lays them (back, deco and cloud strip where it puts them, the start ground
at its depth, a segment with a step, a gap, a falling and a floating floor right after it).

    kazekiri --scene StageSheet1 --frames 30 --window 4544x1280 --screenshot sheet.png

Each panel is one 1136 x 640 view of a run screen, four a row, eight in all.
"""

import json

PANEL_DX = 40          # panels lie this far apart in x, so no view sees its neighbour's ground
START_X = -14.5        # the start ground's root: it ends at x -0.5
SHOWCASE = {"family": "Sheet", "tier": 0, "ground": "2.5 u1 2.5 g1 f1.5 g1 1.5", "air": "0.3 1.8 2.6"}
GROUND_Z = 8           # where the run screen lays the ground
DECO_Z = 8             # decorations sit this far behind the ground's sprites


def sprites_only(node, sprite_for):
    """The node tree with only its sprites (and its transforms): colliders and scripts are left out.
    sprite_for(kind) names the picture of a ground sprite that names none."""
    out = {"name": node["name"]}
    for key in ("position", "scale"):
        if key in node:
            out[key] = node[key]
    comps = []
    kind = next((c["GroundKind"] for c in node.get("components", []) if c["type"] == "GroundObjScript"), None)
    for c in node.get("components", []):
        if c["type"] == "SpriteRenderer":
            c = dict(c)
            if kind is not None:
                c["sprite"] = sprite_for(kind)
            comps.append(c)
    if comps:
        out["components"] = comps
    children = [sprites_only(ch, sprite_for) for ch in node.get("children", [])]
    children = [ch for ch in children if "components" in ch or "children" in ch]
    if children:
        out["children"] = children
    return out


def panel(i, fam, var, start_ground, showcase, half, sprite_path, has_strip):
    x = PANEL_DX * i
    art = f"art/stage/{fam['id']}/{var['id']}/"
    camera = {"name": f"Camera_{fam['id']}", "position": [x, 0, -10], "components": [
        {"type": "Camera", "orthographicSize": 5, "depth": i,
         "viewport": {"x": (i % 4) / 4, "y": 0.5 if i < 4 else 0, "w": 0.25, "h": 0.5}, "backgroundColor": "#000000ff"}]}
    kinds = lambda k: sprite_path(fam["id"], var["id"], k)  # noqa: E731
    layers = [{"name": "Back", "position": [x, 0, 19], "components": [
                  {"type": "ScrollingQuad", "sprite": art + "back", "size": [20, 10]}]},
              {"name": "Deco", "position": [x, -0.5, 18], "components": [
                  {"type": "ScrollingQuad", "sprite": art + "deco", "size": [20, 10]}]}]
    if has_strip:
        layers.append({"name": "Clouds", "position": [x, 3.2, 17.5], "components": [
            {"type": "ScrollingQuad", "sprite": art + "clouds", "size": [20, 3]}]})
    start = sprites_only(start_ground, kinds)
    start["name"], start["position"] = "StartGround", [x + START_X, -3, GROUND_Z]
    # The start ground carries no decorations; two show the family's here.
    start.setdefault("children", []).extend(
        {"name": f"Object{k}", "position": [dx, 0.45, DECO_Z], "components": [
            {"type": "SpriteRenderer", "sprite": kinds(4)}]} for k, dx in enumerate((7.5, 11.5)))
    seg = sprites_only(showcase, kinds)
    seg["name"], seg["position"] = "Segment", [x + START_X + 14 + half, -3, GROUND_Z]
    return [camera, {"name": f"Panel_{fam['id']}", "children": layers + [start, seg]}]


def scenes(families, start_ground, showcase, half, sprite_path, has_strip):
    """content/scenes/StageSheet<n>.json -> text. start_ground: the start ground's template (its
    sprites name no picture, the run sets them); showcase: the segment's template tree, half its
    half width; sprite_path(family, variant, kind) and has_strip(family, variant) as
    the area tool has them."""
    out = {}
    for s in range(3):
        nodes = [{"template": "App/PlayerDataManager"}, {"template": "App/SoundManager"}]
        for i, fam in enumerate(families):
            var = fam["variants"][s]
            nodes += panel(i, fam, var, start_ground, showcase, half, sprite_path, has_strip(fam, var))
        lines = ",\n".join("  " + json.dumps(n, ensure_ascii=False, separators=(", ", ": ")) for n in nodes)
        out[f"scenes/StageSheet{s + 1}.json"] = '{"name": "StageSheet%d", "nodes": [\n%s\n]}\n' % (s + 1, lines)
    return out
