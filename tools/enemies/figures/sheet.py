"""The figure sheets: one panel per family (its stage picture, a strip of ground, the girl for
scale, the three big figures and the five stage enemies playing Idle), eight cameras in a 4 x 2
grid. A window of 4544 x 1280 shows every panel at the game's size (64 pixels a unit):

    kazekiri --scene FigureSheet --frames 30 --window 4544x1280 --screenshot sheet.png

The figures are copies of the templates' drawing (rig, animator) without their behaviour, hit
boxes or attack points, so the sheet shows the looks whatever the enemies' scripts do.
"""

import json

from rig import num

PANEL_DX = 20          # world units between panels (a camera shows 17.75 x 10)
SPOTS = {  # panel-local centre of each figure
    "Boss": (5.4, 0.6), "TyuuBoss": (0.4, -0.6), "Zako": (-3.6, -1.0),
    "StageSS": (-8.0, 3.6), "StageS": (-7.0, 3.6), "StageM": (-5.7, 3.6), "StageL": (-4.1, 3.6), "StageLL": (-2.0, 3.6),
}


def variants(root, family):
    """The family's stage variants in stage order, as the area design lists them."""
    design = json.loads((root / "tools" / "areas" / "design.json").read_text(encoding="utf-8"))
    for fam in design["families"]:
        if fam["id"] == family:
            return [v["id"] for v in fam["variants"]]
    raise KeyError(f"tools/areas/design.json has no family {family}")


def looks(template):
    """The drawing of a template: its root with the Animator only, and the Rig and Tell nodes."""
    anim = [c for c in template["components"] if c["type"] == "Animator"]
    kids = [c for c in template["children"] if c["name"] in ("Rig", "Tell")]
    return {"components": anim, "children": kids}


def scene(root, name, families, stage, items, out):
    nodes = [{"template": "App/PlayerDataManager"}, {"template": "App/SoundManager"}]
    for i, family in enumerate(families):
        x0 = i * PANEL_DX
        col, row = i % 4, i // 4
        variant = variants(root, family)[stage - 1]
        art = f"art/stage/{family}/{variant}"
        nodes.append({"name": f"Camera_{family}", "position": [x0, 0, -10],
                      "components": [{"type": "Camera", "orthographicSize": 5, "depth": i,
                                      "viewport": {"x": num(col / 4), "y": num(0.5 if row == 0 else 0), "w": 0.25, "h": 0.5},
                                      "backgroundColor": "#000000ff"}]})
        panel = [{"name": "Back", "position": [0, 0, 19], "components": [{"type": "ScrollingQuad", "sprite": f"{art}/back", "size": [18, 10]}]},
                 {"name": "Deco", "position": [0, 0, 18], "components": [{"type": "ScrollingQuad", "sprite": f"{art}/deco", "size": [18, 10]}]}]
        for t in range(9):
            panel.append({"name": f"Ground{t}", "position": [-8 + 2 * t, -3.5, 8],
                          "components": [{"type": "SpriteRenderer", "sprite": f"{art}/center"}]})
        for t in range(5):
            panel.append({"name": f"Soil{t}", "position": [-8 + 4 * t, -5, 8.5],
                          "components": [{"type": "SpriteRenderer", "sprite": f"{art}/naibu"}]})
        panel.append({"name": "Girl", "position": [-7, -3, 10], "components": [{"type": "SpriteRenderer", "sprite": "art/player/run1"}]})
        for fig_name, _ in items[family]:
            rel = (f"Enemies/{family}/Figure/{fig_name}.json" if not fig_name.startswith("Stage")
                   else f"Enemies/{family}/{fig_name}.json")
            node = looks(json.loads(out[rel]))
            x, y = SPOTS[fig_name]
            nodes_entry = {"name": fig_name, "position": [x, y, 0]}
            nodes_entry.update(node)
            panel.append(nodes_entry)
        nodes.append({"name": f"Panel_{family}", "position": [x0, 0, 0], "children": panel})
    return {"name": name, "nodes": nodes}
