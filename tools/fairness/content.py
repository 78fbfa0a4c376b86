"""What the fairness check reads from the game's generated content: every area's waves (their big
enemies with their bodies' attack tables and attack points), its stage-enemy kinds and appearance
patterns, and the sizes of the bullets and small enemies that can touch her.

    content/AreaData/Area<N>Obj.json   StageControllerScript (StageDatas, TekiBaseObj,
                                       StageTekiData, StageShutuDatas) and the wave nodes
    content/Enemies/<family>/<Body>.json  the attack table (BaseTekiScript AtkData) over the figure
                                       it extends (attack point, animation)
    content/Enemies/Tama/*.json        bullet colliders; a MovingObject makes a bullet drift
    content/anim/...                   the attack clip: when the shot leaves, how long it lasts

A missing file or value is a ContentError naming the file and the JSON path.
"""

import json
from dataclasses import dataclass, field

AREAS = 32


class ContentError(Exception):
    pass


@dataclass
class Slot:
    kind: int
    tama: "Tama"
    speed: float
    renzoku: int
    rensha_ct: int
    rensha_wait: float


@dataclass
class Tama:
    path: str
    radius: float            # circle collider (a box counts by its half diagonal)
    scrolls: bool            # carries a MovingObject: drifts left with the world
    scroll_factor: float     # its MovingObject Speed / 10
    harmful: bool            # a bullet (TekiTamaScript) or a touch hazard


@dataclass
class Body:
    path: str
    slots: list
    atk_point: tuple         # attack point, relative to the enemy node
    atk_event: float         # seconds from the start of the attack animation to its shot
    atk_length: float        # the attack animation's length: a series fires one per animation


@dataclass
class Teki:
    name: str
    type: int
    body: Body
    fields: dict


@dataclass
class Wave:
    area: int
    stage: int               # 1..3
    wave: int                # 1..2
    teki: list


@dataclass
class StageKind:
    no: int
    row: dict
    radius: float
    offset: tuple
    atk_pos: tuple
    atk_event: float
    tama: Tama | None


@dataclass
class Stage:
    area: int
    stage: int
    kinds: list              # StageKind entries this stage draws from
    ct_min: float
    ct_max: float


@dataclass
class Area:
    no: int
    waves: list = field(default_factory=list)
    stages: list = field(default_factory=list)
    shutu: list = field(default_factory=list)


class Content:
    def __init__(self, root):
        self.root = root
        self._cache = {}

    def read(self, rel):
        if rel in self._cache:
            return self._cache[rel]
        path = self.root / (rel if rel.endswith(".json") else rel + ".json")
        try:
            data = json.loads(path.read_text(encoding="utf-8"))
        except FileNotFoundError:
            raise ContentError(f"content/{rel}: missing")
        except json.JSONDecodeError as e:
            raise ContentError(f"content/{rel}: {e}")
        self._cache[rel] = data
        return data

    def chain(self, rel):
        """The template and the ones it extends, nearest first."""
        out = []
        while rel:
            d = self.read(rel)
            out.append((rel, d))
            rel = d.get("extends")
        return out

    def component(self, rel, kind):
        for r, d in self.chain(rel):
            for i, c in enumerate(d.get("components", [])):
                if c.get("type") == kind:
                    return c, f"content/{r}.json: $.components[{i}]"
        return None, f"content/{rel}.json"

    def merged_component(self, rel, kind):
        """A component's fields over the ones of the template it extends."""
        fields = {}
        for r, d in reversed(self.chain(rel)):
            for c in d.get("components", []):
                if c.get("type") == kind:
                    fields.update(c)
        return fields

    def node_position(self, rel, path):
        """A child node's position relative to the template's root, by its path of names."""
        for r, d in self.chain(rel):
            node, x, y, ok = d, 0.0, 0.0, True
            for name in path.split("/"):
                nxt = next((c for c in node.get("children", []) if c.get("name") == name), None)
                if nxt is None:
                    ok = False
                    break
                p = nxt.get("position", [0, 0])
                x, y, node = x + p[0], y + p[1], nxt
            if ok:
                return (x, y)
        raise ContentError(f"content/{rel}.json: no node '{path}'")

    def clip_timing(self, rel):
        """(event time, length) of the template's attack animation."""
        anim, at = self.component(rel, "Animator")
        if not anim:
            return 0.0, 0.0
        ctl = self.read(anim["controller"])
        state = next((s for s in ctl.get("states", []) if s.get("name") == "Atk"), None)
        if not state:
            raise ContentError(f"content/{anim['controller']}.json: $.states: no 'Atk' state")
        clip = self.read(state["clip"])
        events = [e["time"] for e in clip.get("events", []) if e.get("operation") == "AtkEvent"]
        return (events[0] if events else 0.0), float(clip.get("length", 0.0))

    def tama(self, rel):
        key = ("tama", rel)
        if key in self._cache:
            return self._cache[key]
        circle, _ = self.component(rel, "CircleCollider")
        box, _ = self.component(rel, "BoxCollider")
        hazard = None
        if not circle and not box:
            # An object's hit box may hang on a child (a thrust rises under its root).
            for _, d in self.chain(rel):
                for child in d.get("children", []):
                    comps = child.get("components", [])
                    circle = circle or next((c for c in comps if c.get("type") == "CircleCollider"), None)
                    box = box or next((c for c in comps if c.get("type") == "BoxCollider"), None)
                    hazard = hazard or next((c for c in comps if c.get("type") == "KillsPlayerOnTouch"), None)
        if circle:
            radius = float(circle["radius"])
        elif box:
            radius = 0.5 * (box["size"][0] ** 2 + box["size"][1] ** 2) ** 0.5
        elif hazard or self.component(rel, "TekiTamaScript")[0] or self.component(rel, "KillsPlayerOnTouch")[0]:
            raise ContentError(f"content/{rel}.json: $.components: no collider")
        else:
            radius = 0.0  # a harmless object (a veil of fog) that nothing touches
        moving = self.merged_component(rel, "MovingObject")
        scrolls = bool(moving) and moving.get("enabled", True)
        harmful = bool(hazard or self.component(rel, "TekiTamaScript")[0] or self.component(rel, "KillsPlayerOnTouch")[0])
        t = Tama(rel, radius, scrolls, float(moving.get("Speed", 10)) / 10 if moving else 0.0, harmful)
        self._cache[key] = t
        return t

    def body(self, rel):
        key = ("body", rel)
        if key in self._cache:
            return self._cache[key]
        base = self.merged_component(rel, "BaseTekiScript")
        if not base:
            raise ContentError(f"content/{rel}.json: $.components: no BaseTekiScript")
        slots = []
        for i, a in enumerate(base.get("AtkData", [])):
            where = f"content/{rel}.json: BaseTekiScript.AtkData[{i}]"
            try:
                slots.append(Slot(int(a["AtkKind"]), self.tama(a["AtkObj"]) if a.get("AtkObj") else None, float(a["Speed"]), int(a.get("RenzokuAtkCt", 0)),
                                  int(a.get("RenshaCt", 1)), float(a.get("RenshaWait", 0.3))))
            except KeyError as e:
                raise ContentError(f"{where}.{e.args[0]}: missing")
        point = base.get("AtkPointTransform")
        if not point:
            raise ContentError(f"content/{rel}.json: BaseTekiScript.AtkPointTransform: missing")
        event, length = self.clip_timing(rel)
        b = Body(rel, slots, self.node_position(rel, point), event, length)
        self._cache[key] = b
        return b

    def stage_kind(self, row, where):
        tpl = row.get("TekiObj")
        if not tpl:
            raise ContentError(f"{where}.TekiObj: missing")
        circle, at = self.component(tpl, "CircleCollider")
        if not circle:
            raise ContentError(f"{at}: no CircleCollider")
        st = self.merged_component(tpl, "StageTekiScript")
        atk = self.node_position(tpl, st.get("AtkPos", "AtkPos")) if st.get("AtkPos") else (0.0, 0.0)
        size = float(row.get("SizeBai", 1)) or 1.0
        event, _ = self.clip_timing(tpl)
        off = circle.get("offset", [0, 0])
        tama = self.tama(row["AtkObj"]) if row.get("AtkObj") else None
        return StageKind(int(row.get("No", 0)), row, float(circle["radius"]) * size, (off[0] * size, off[1] * size),
                         (atk[0] * size, atk[1] * size), event, tama)


def load_area(content, no):
    """One area, or None when the game has no template for it."""
    rel = f"AreaData/Area{no}Obj"
    if not (content.root / (rel + ".json")).exists():
        return None
    d = content.read(rel)
    where = f"content/{rel}.json"
    comps = d.get("components", [])
    ci = next((i for i, c in enumerate(comps) if c.get("type") == "StageControllerScript"), None)
    if ci is None:
        raise ContentError(f"{where}: $.components: no StageControllerScript")
    ctl, at = comps[ci], f"{where}: $.components[{ci}]"
    area = Area(no)
    bodies = ctl.get("TekiBaseObj", [])
    kinds = [content.stage_kind(r, f"{at}.StageTekiData[{i}]") for i, r in enumerate(ctl.get("StageTekiData", []))]
    area.shutu = ctl.get("StageShutuDatas", [])
    nodes = {c.get("name"): c for c in d.get("children", [])}
    for si, sd in enumerate(ctl.get("StageDatas", [])):
        picks = []
        for k in sd.get("StageTekiKind", []):
            if not 0 <= k < len(kinds):
                raise ContentError(f"{at}.StageDatas[{si}].StageTekiKind: {k} is not a StageTekiData row")
            picks.append(kinds[k])
        area.stages.append(Stage(no, si + 1, picks, float(sd.get("STekiCtMin", 1)), float(sd.get("STekiCtMax", 3))))
        for wi, wname in enumerate(sd.get("WaveObj", [])):
            node = nodes.get(wname)
            if node is None:
                raise ContentError(f"{at}.StageDatas[{si}].WaveObj[{wi}]: no child '{wname}'")
            wave = Wave(no, si + 1, wi + 1, [])
            for ti, child in enumerate(node.get("children", [])):
                ts = next((c for c in child.get("components", []) if c.get("type") == "TekiScript"), None)
                if ts is None:
                    continue
                k = int(ts.get("AreaTekiKind", 0))
                if not 0 <= k < len(bodies):
                    raise ContentError(f"{where}: {wname}/{child.get('name')}: AreaTekiKind {k} has no TekiBaseObj")
                wave.teki.append(Teki(child.get("name", f"teki{ti}"), int(ts.get("TekiType", 0)), content.body(bodies[k]), ts))
            area.waves.append(wave)
    return area
