"""The enemy design table (design.json beside this file): the attack tables of every family's
bodies and, per area, its bodies, the big enemies of every wave, the stage-enemy kinds, their
appearance patterns and what each stage sends. Checked here, turned into content by
make_enemies.py (the bodies) and tools/areas/make_areas.py (the areas' enemies).

Names in the table are the game's own enumeration members (read from its headers by enums.py);
the content holds their numbers.
"""

import json
from pathlib import Path

import enums

DESIGN = Path(__file__).resolve().parent / "design.json"
FAMILY_DESIGNS = Path(__file__).resolve().parent / "families"   # one <family>.json per family
AREA_DESIGN = Path(__file__).resolve().parents[1] / "areas" / "design.json"

ROLES = {"Zako": "ZAKO", "TyuuBoss": "TYUUBOSS", "Boss": "BOSS"}   # body -> the type it is drawn for
ROLE_OF_TYPE = {"ZAKO": "Zako", "TAMA": "Zako", "TYUUBOSS": "TyuuBoss", "BOSS": "Boss"}
NODE_NAME = {"ZAKO": "Zako", "TAMA": "Tama", "TYUUBOSS": "TyuuBoss", "BOSS": "Boss"}
BULLETS = ("Small", "Needle", "Star", "Spark", "Orb", "OrbDrift")   # Enemies/Tama/<name>
DRIFTING = {"ATK_ATK_POS_RANDOM_FIX_TAMA": "OrbDrift"}   # no speed of its own: it drifts with the ground
OBJECTS = {"ATK_BLOCK_OTOSI": "Block", "ATK_FOG": "Fog", "ATK_TUKIDASU": "Spike"}
STAGE_BULLETS = ("StageSmall", "StageNeedle", "StageSpark")
STAGE_OBJECTS = {"ATK_BLOCK_OTOSI": "Block"}
STAGE_SIZES = ("SS", "S", "M", "L", "LL")
ZIGZAG = ("ATK_GIZAGIZA_TAMA",)
STAGES, WAVES = 3, 2
BOSS_X = (5, 8)   # mid-bosses and bosses fight on the right third, clear of her lane
MAX_SLOTS = 13    # P_ATK0 .. P_ATK12
EXP_SHARE = (0.9, 1.1)

SLOT_KEYS = {"AtkKind", "AtkObj", "PoolNum", "Speed", "RenzokuAtkCt", "RenshaCt", "RenshaWait", "note"}
ENEMY_KEYS = {"name", "body", "TekiType", "WaveExpWariai", "WaveHpWariai", "AtkTamaBai", "TamaSpeedBai",
              "AtkPatarn", "AtkKankaku", "MoveSpeed", "MoveSpeedRandomFlg", "MoveWait", "MoveWaitRandomFlg",
              "TekiMovePatarn", "MoveKyori", "TimeOverPlayerMoveFlg", "Init_Pos", "Start_Pos", "Base_Pos",
              "HpBarFlg", "HpBarYPos", "PreHpBar", "note"}
KIND_KEYS = {"like", "No", "STekiKind", "figure", "PoolNum", "STekiAtkPatarn", "fnum1", "AtkObj", "AtkPoolNum",
             "ShutuKind", "MoveKind", "MovePara", "RandomSpeed", "MoveXNum", "NextTekiWaitBai", "AtkNum",
             "AtkRange", "SizeBai", "note"}
SHUTU_KEYS = {"like", "StageTekiShutugenP", "RenzokuCt", "RenzokuTime", "STekiNum", "fPara1", "note"}
STAGE_KEYS = {"StageTekiKind", "STekiCtMin", "STekiCtMax", "waves", "note"}
AREA_KEYS = {"bodies", "stageTeki", "shutu", "stages", "note"}
FAMILY_FILE_KEYS = {"about", "family", "signature", "bodies", "stageKinds", "shutu", "areas", "note"}


class DesignError(Exception):
    pass


def num(v):
    """A number as the JSON should show it: integers plain, others to 3 decimals."""
    r = round(float(v), 3)
    return int(r) if r == int(r) else r


def read_json(path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise DesignError(f"{path} is missing")
    except json.JSONDecodeError as e:
        raise DesignError(f"{path}: {e}")


def load_design(main=None, folder=None):
    """design.json with every families/<family>.json merged in: a family file brings one family's
    bodies, stage-enemy kinds, appearance patterns, signature and areas."""
    design = read_json(main or DESIGN)
    folder = FAMILY_DESIGNS if folder is None else folder
    families = design.setdefault("families", {})
    areas = design.setdefault("areas", {})
    for path in sorted(Path(folder).glob("*.json")):
        entry = read_json(path)
        if not isinstance(entry, dict):
            raise DesignError(f"{path.name}: expected an object")
        unknown = sorted(set(entry) - FAMILY_FILE_KEYS)
        if unknown:
            raise DesignError(f"{path.name}: unknown key {unknown[0]!r}")
        fam = entry.get("family")
        if fam != path.stem:
            raise DesignError(f"{path.name}: names the family {fam!r}, not {path.stem!r}")
        if fam in families:
            raise DesignError(f"{path.name}: family {fam} is designed twice (also in {DESIGN.name})")
        families[fam] = {k: entry[k] for k in ("bodies", "stageKinds", "shutu", "signature") if k in entry}
        for key, area in entry.get("areas", {}).items():
            if key in areas:
                raise DesignError(f"{path.name}: area {key} is designed twice")
            areas[key] = area
    return design


class Design:
    """The checked design: bodies per family, layouts per area."""

    def __init__(self, design=None, area_design=None, game_enums=None):
        self.raw = load_design() if design is None else design
        area_design = read_json(AREA_DESIGN) if area_design is None else area_design
        try:
            self.enums, arrays = enums.load() if game_enums is None else game_enums
        except enums.EnumError as e:
            raise DesignError(str(e))
        self.pos_x, self.pos_y = arrays["kTekiPosX"], arrays["kTekiPosY"]
        self.area_family = {}
        for fam in area_design["families"]:
            for a in fam["areas"]:
                self.area_family[a] = fam["id"]
        self.defaults = self.raw.get("defaults", {})
        self.bodies = {}      # (family, role) -> [slot records as written]
        for fam, entry in self.raw.get("families", {}).items():
            if fam not in self.area_family.values():
                raise DesignError(f"family {fam}: not a family of tools/areas/design.json")
            for role, slots in entry.get("bodies", {}).items():
                self.bodies[(fam, role)] = [self.slot(fam, role, i, s) for i, s in enumerate(slots)]
                if not 1 <= len(slots) <= MAX_SLOTS:
                    raise DesignError(f"family {fam} body {role}: 1 to {MAX_SLOTS} attack slots")
            for role in entry.get("bodies", {}):
                if role not in ROLES:
                    raise DesignError(f"family {fam}: no figure is drawn for a body named {role} "
                                      f"(bodies are {', '.join(ROLES)})")
        self.areas = {}
        for key, entry in self.raw.get("areas", {}).items():
            try:
                a = int(key)
            except ValueError:
                raise DesignError(f"area {key}: areas are numbered")
            if a not in self.area_family:
                raise DesignError(f"area {a}: no such area")
            self.areas[a] = self.area(a, entry)

    # --- enumerations ------------------------------------------------------------------------

    def enum(self, enum_name, value, where, what):
        members = self.enums[enum_name]
        if isinstance(value, bool):
            raise DesignError(f"{where}: {what} {value!r} is not a member of {enum_name}")
        if isinstance(value, int):
            if value not in members.values():
                raise DesignError(f"{where}: {what} {value} is outside {enum_name} (0..{max(members.values())})")
            return value
        if value not in members:
            raise DesignError(f"{where}: {what} {value!r} is not a member of {enum_name}")
        return members[value]

    @staticmethod
    def number(value, where, what, lo=None, hi=None, integer=False):
        if isinstance(value, bool) or not isinstance(value, (int, float)) or (integer and not isinstance(value, int)):
            raise DesignError(f"{where}: {what} must be {'an integer' if integer else 'a number'}, not {value!r}")
        if (lo is not None and value < lo) or (hi is not None and value > hi):
            raise DesignError(f"{where}: {what} {value} is outside {lo if lo is not None else '-inf'}.."
                              f"{hi if hi is not None else 'inf'}")
        return value

    @staticmethod
    def keys(entry, allowed, where):
        if not isinstance(entry, dict):
            raise DesignError(f"{where}: expected an object, not {entry!r}")
        unknown = sorted(set(entry) - allowed)
        if unknown:
            raise DesignError(f"{where}: unknown key {unknown[0]!r}")

    # --- bodies ------------------------------------------------------------------------------

    def slot(self, fam, role, i, s):
        where = f"family {fam} body {role} slot {i}"
        self.keys(s, SLOT_KEYS, where)
        kind_name = s.get("AtkKind")
        kind = self.enum("EN_TEKI_ATK_PATARN", kind_name, where, "AtkKind")
        kind_name = next(k for k, v in self.enums["EN_TEKI_ATK_PATARN"].items() if v == kind)
        obj = s.get("AtkObj")
        want = OBJECTS.get(kind_name)
        if want and obj != want:
            raise DesignError(f"{where}: {kind_name} places the object {want}, not {obj!r}")
        if not want and kind_name != "NOT_ATK" and obj not in BULLETS:
            raise DesignError(f"{where}: AtkObj {obj!r} is not a bullet ({', '.join(BULLETS)})")
        if kind_name in ZIGZAG and obj != "Spark":
            raise DesignError(f"{where}: a zigzag bullet is a Spark, not {obj!r}")
        if (obj == "OrbDrift") != (kind_name in DRIFTING):
            raise DesignError(f"{where}: only {', '.join(DRIFTING)} fires the drifting OrbDrift "
                              f"(a drift adds the scroll to every other shot), not {kind_name} with {obj!r}")
        return {
            "AtkKind": kind,
            "AtkObj": f"Enemies/Tama/{obj}" if obj else None,
            "PoolNum": self.number(s.get("PoolNum", 5), where, "PoolNum", 1, 60, integer=True),
            "Speed": num(self.number(s.get("Speed", 4), where, "Speed", 0, 30)),
            "RenzokuAtkCt": self.number(s.get("RenzokuAtkCt", 0), where, "RenzokuAtkCt", 0, 5, integer=True),
            "RenshaCt": self.number(s.get("RenshaCt", 1), where, "RenshaCt", 1, 8, integer=True),
            "RenshaWait": num(self.number(s.get("RenshaWait", 0.3), where, "RenshaWait", 0.05, 3)),
        }

    # --- areas -------------------------------------------------------------------------------

    def area(self, a, entry):
        fam = self.area_family[a]
        where = f"area {a}"
        self.keys(entry, AREA_KEYS, where)
        fam_entry = self.raw.get("families", {}).get(fam, {})
        bodies = entry.get("bodies", [])
        if len(bodies) > len(self.enums["EN_BASETEKI_KIND"]):
            raise DesignError(f"{where}: at most {len(self.enums['EN_BASETEKI_KIND'])} bodies (EN_BASETEKI_KIND)")
        for b in bodies:
            if (fam, b) not in self.bodies:
                raise DesignError(f"{where}: body {b!r} has no attack table in family {fam}")
        shutu_names, shutu = [], []
        for i, s in enumerate(entry.get("shutu", [])):
            name, row = self.preset(s, fam_entry.get("shutu", {}), SHUTU_KEYS, f"{where} shutu {i}")
            shutu_names.append(name)
            shutu.append(self.shutu_row(row, f"{where} shutu {i} ({name})"))
        if len(shutu) > len(self.enums["EN_STEKI_SHUTU_KIND"]):
            raise DesignError(f"{where}: at most {len(self.enums['EN_STEKI_SHUTU_KIND'])} appearance patterns")
        kind_names, kinds = [], []
        for i, k in enumerate(entry.get("stageTeki", [])):
            name, row = self.preset(k, fam_entry.get("stageKinds", {}), KIND_KEYS, f"{where} stage enemy {i}")
            kind_names.append(name)
            kinds.append(self.kind_row(fam, i, row, shutu_names, f"{where} stage enemy {i} ({name})"))
        if len(kinds) > len(self.enums["EN_STAGE_TEKI_KIND"]):
            raise DesignError(f"{where}: at most {len(self.enums['EN_STAGE_TEKI_KIND'])} stage-enemy kinds")
        for i, row in enumerate(kinds):
            if row["No"] != i:
                raise DesignError(f"{where} stage enemy {i}: No {row['No']} is not its index {i}")
            for s in row["ShutuKind"]:
                if not 0 <= s < len(shutu):
                    raise DesignError(f"{where} stage enemy {i}: ShutuKind {s} is not within StageShutuDatas "
                                      f"(0..{len(shutu) - 1})")
        stages = entry.get("stages", [])
        if len(stages) != STAGES:
            raise DesignError(f"{where}: {STAGES} stages, not {len(stages)}")
        out_stages = []
        for s, st in enumerate(stages):
            sw = f"{where} stage {s + 1}"
            self.keys(st, STAGE_KEYS, sw)
            stk = []
            for k in st.get("StageTekiKind", []):
                idx = kind_names.index(k) if k in kind_names else k
                if isinstance(idx, str) or not isinstance(idx, int) or not 0 <= idx < len(kinds):
                    raise DesignError(f"{sw}: StageTekiKind {k!r} is not a stage-enemy kind of the area")
                stk.append(idx)
            lo = self.number(st.get("STekiCtMin", 1), sw, "STekiCtMin", 0.2, 30)
            hi = self.number(st.get("STekiCtMax", 3), sw, "STekiCtMax", 0.2, 30)
            if lo > hi:
                raise DesignError(f"{sw}: STekiCtMin {lo} is above STekiCtMax {hi}")
            waves = st.get("waves", [])
            if len(waves) != WAVES:
                raise DesignError(f"{sw}: {WAVES} waves, not {len(waves)}")
            out_waves = [self.wave(fam, bodies, w_entry, f"{sw} wave {w + 1}") for w, w_entry in enumerate(waves)]
            out_stages.append({"StageTekiKind": stk, "STekiCtMin": num(lo), "STekiCtMax": num(hi), "waves": out_waves})
        # Every row is pooled when the area loads: one that nothing sends only costs memory.
        sent = {k for st in out_stages for k in st["StageTekiKind"]}
        for i, name in enumerate(kind_names):
            if i not in sent:
                raise DesignError(f"{where} stage enemy {i} ({name}): no stage sends it (StageTekiKind)")
        used = {s for row in kinds for s in row["ShutuKind"]}
        for i, name in enumerate(shutu_names):
            if i not in used:
                raise DesignError(f"{where} shutu {i} ({name}): no stage-enemy kind uses it (ShutuKind)")
        return {"TekiBaseObj": [f"Enemies/{fam}/{b}" for b in bodies], "StageTekiData": kinds,
                "StageShutuDatas": shutu, "stages": out_stages}

    def preset(self, entry, presets, allowed, where):
        """A row named by its family preset, or written out ({"like": preset, ...} overrides one)."""
        if isinstance(entry, str):
            entry = {"like": entry}
        self.keys(entry, allowed, where)
        name = entry.get("like", "inline")
        row = {}
        if "like" in entry:
            if entry["like"] not in presets:
                raise DesignError(f"{where}: no preset named {entry['like']!r} in the family")
            row.update(presets[entry["like"]])
            self.keys(row, allowed - {"like"}, f"{where} preset {entry['like']}")
        row.update({k: v for k, v in entry.items() if k != "like"})
        return name, row

    def shutu_row(self, r, where):
        p = self.enum("EN_STEKI_SHUTU_PATARN", r.get("StageTekiShutugenP"), where, "StageTekiShutugenP")
        return {"StageTekiShutugenP": p,
                "RenzokuCt": self.number(r.get("RenzokuCt", 1), where, "RenzokuCt", 1, 10, integer=True),
                "RenzokuTime": num(self.number(r.get("RenzokuTime", 0), where, "RenzokuTime", 0, 5)),
                "STekiNum": self.number(r.get("STekiNum", 1), where, "STekiNum", 1, 6, integer=True),
                "fPara1": num(self.number(r.get("fPara1", 0), where, "fPara1", -3, 3.5))}

    def kind_row(self, fam, i, r, shutu_names, where):
        size = r.get("STekiKind")
        self.enum("EN_STAGETEKI_KIND", size, where, "STekiKind")
        if isinstance(size, int):
            size = STAGE_SIZES[size]
        figure = r.get("figure", f"Stage{size}")
        if figure not in (f"Stage{s}" for s in STAGE_SIZES):
            raise DesignError(f"{where}: figure {figure!r} is not one of Stage{'/'.join(STAGE_SIZES)}")
        atk_name = r.get("STekiAtkPatarn", "NOT_ATK")
        atk = self.enum("EN_STEKI_ATK_PATARN", atk_name, where, "STekiAtkPatarn")
        atk_name = next(k for k, v in self.enums["EN_STEKI_ATK_PATARN"].items() if v == atk)
        obj = r.get("AtkObj")
        shots = self.number(r.get("AtkNum", 0), where, "AtkNum", 0, 4, integer=True)
        if atk_name == "NOT_ATK":
            if obj or shots:
                raise DesignError(f"{where}: a kind that does not attack has no AtkObj and AtkNum 0")
        else:
            want = STAGE_OBJECTS.get(atk_name)
            if want and obj != want:
                raise DesignError(f"{where}: {atk_name} places the object {want}, not {obj!r}")
            if not want and obj not in STAGE_BULLETS:
                raise DesignError(f"{where}: AtkObj {obj!r} is not a stage bullet ({', '.join(STAGE_BULLETS)})")
            if atk_name == "ATK_GIZAGIZA_TAMA" and obj != "StageSpark":
                raise DesignError(f"{where}: a zigzag bullet is a StageSpark, not {obj!r}")
            if shots == 0:
                raise DesignError(f"{where}: {atk_name} with AtkNum 0 never fires")
        shutu = []
        for s in r.get("ShutuKind", []):
            if isinstance(s, str):
                if s not in shutu_names:
                    raise DesignError(f"{where}: ShutuKind {s!r} is not an appearance pattern of the area")
                s = shutu_names.index(s)
            shutu.append(self.enum("EN_STEKI_SHUTU_KIND", s, where, "ShutuKind"))
        if not shutu:
            raise DesignError(f"{where}: ShutuKind lists no appearance pattern")
        move = self.enum("EN_STAGE_TEKI_MOVE", r.get("MoveKind", "NON"), where, "MoveKind")
        para = self.number(r.get("MovePara", 0), where, "MovePara", 0, 20)
        if move == self.enums["EN_STAGE_TEKI_MOVE"]["MOVE_PLAYER_VEC"] and para <= 0:
            raise DesignError(f"{where}: MOVE_PLAYER_VEC flies at MovePara, which must be above 0")
        return {
            "No": self.number(r.get("No", i), where, "No", integer=True),
            "STekiKind": self.enums["EN_STAGETEKI_KIND"][size],
            "TekiObj": f"Enemies/{fam}/{figure}",
            "PoolNum": self.number(r.get("PoolNum", 6), where, "PoolNum", 1, 40, integer=True),
            "STekiAtkPatarn": atk,
            "fnum1": num(self.number(r.get("fnum1", 0), where, "fnum1", 0, 20)),
            "AtkObj": f"Enemies/Tama/{obj}" if obj else None,
            "AtkPoolNum": self.number(r.get("AtkPoolNum", 6 if obj else 0), where, "AtkPoolNum", 0, 60, integer=True),
            "ShutuKind": shutu,
            "MoveKind": move,
            "MovePara": num(para),
            "RandomSpeed": num(self.number(r.get("RandomSpeed", 0), where, "RandomSpeed", 0, 0.9)),
            "MoveXNum": num(self.number(r.get("MoveXNum", 0), where, "MoveXNum", -5, 10)),
            "NextTekiWaitBai": num(self.number(r.get("NextTekiWaitBai", 1), where, "NextTekiWaitBai", 0.1, 5)),
            "AtkNum": shots,
            "AtkRange": self.enum("EN_STAGETEKI_ATK_RANGE", r.get("AtkRange", "NOARMAL"), where, "AtkRange"),
            "SizeBai": num(self.number(r.get("SizeBai", 1), where, "SizeBai", 0.3, 3)),
        }

    def position(self, value, where, what):
        if not (isinstance(value, list) and len(value) == 2):
            raise DesignError(f"{where}: {what} is [EN_TEKI_POS_X, EN_TEKI_POS_Y], not {value!r}")
        return (self.enum("EN_TEKI_POS_X", value[0], where, f"{what} x"),
                self.enum("EN_TEKI_POS_Y", value[1], where, f"{what} y"))

    def wave(self, fam, bodies, entries, where):
        if not isinstance(entries, list):
            raise DesignError(f"{where}: a wave is a list of enemies")
        out, names, counts = [], set(), {}
        for i, e in enumerate(entries):
            ew = f"{where}: enemy {i}"
            self.keys(e, ENEMY_KEYS, ew)
            type_name = e.get("TekiType")
            t = self.enum("EN_TEKI_TYPE", type_name, ew, "TekiType")
            type_name = next(k for k, v in self.enums["EN_TEKI_TYPE"].items() if v == t)
            d = dict(self.defaults.get(type_name, {}))
            self.keys(d, ENEMY_KEYS, f"defaults {type_name}")
            d.update(e)
            body = d.get("body", ROLE_OF_TYPE[type_name])
            if body not in bodies:
                raise DesignError(f"{ew}: body {body!r} is not in the area's bodies {bodies}")
            table = self.bodies[(fam, body)]
            slots = d.get("AtkPatarn", [0])
            if not isinstance(slots, list) or not slots:
                raise DesignError(f"{ew}: AtkPatarn lists at least one slot")
            slot_nos = []
            for s in slots:
                n = self.enum("EN_ATKPATARN", s, ew, "AtkPatarn slot")
                if n >= len(table):
                    raise DesignError(f"{ew}: AtkPatarn slot {n} is not in the attack table of {fam}/{body} "
                                      f"(slots 0..{len(table) - 1})")
                slot_nos.append(n)
            counts[type_name] = counts.get(type_name, 0) + 1
            name = d.get("name") or NODE_NAME[type_name] + (str(counts[type_name]) if type_name in ("ZAKO", "TAMA") else "")
            if name in names:
                raise DesignError(f"{ew}: a second enemy named {name}")
            names.add(name)
            init = self.position(d.get("Init_Pos"), ew, "Init_Pos")
            start = self.position(d.get("Start_Pos"), ew, "Start_Pos")
            base = self.position(d.get("Base_Pos"), ew, "Base_Pos")
            if type_name in ("TYUUBOSS", "BOSS") and not BOSS_X[0] <= self.pos_x[base[0]] <= BOSS_X[1]:
                raise DesignError(f"{ew}: a {type_name} fights at x {BOSS_X[0]}..{BOSS_X[1]}, not at "
                                  f"{num(self.pos_x[base[0]])}")
            bar = d.get("HpBarFlg", False)
            if not isinstance(bar, bool):
                raise DesignError(f"{ew}: HpBarFlg is true or false")
            if bar and not d.get("PreHpBar"):
                raise DesignError(f"{ew}: a hit-point bar needs PreHpBar")
            flags = {}
            for f, default in (("MoveSpeedRandomFlg", False), ("MoveWaitRandomFlg", False), ("TimeOverPlayerMoveFlg", True)):
                flags[f] = d.get(f, default)
                if not isinstance(flags[f], bool):
                    raise DesignError(f"{ew}: {f} is true or false")
            teki = {
                "type": "TekiScript",
                "AreaTekiKind": bodies.index(body),
                "TekiType": t,
                "WaveExpWariai": num(self.number(d.get("WaveExpWariai", 1), ew, "WaveExpWariai", 0, 2)),
                "WaveHpWariai": num(self.number(d.get("WaveHpWariai", 1), ew, "WaveHpWariai", 0.05, 3)),
                "AtkTamaBai": num(self.number(d.get("AtkTamaBai", 1), ew, "AtkTamaBai", 0.3, 3)),
                "TamaSpeedBai": num(self.number(d.get("TamaSpeedBai", 1), ew, "TamaSpeedBai", 0.3, 3)),
                "AtkPatarn": slot_nos,
                "AtkKankaku": num(self.number(d.get("AtkKankaku", 3), ew, "AtkKankaku", 0.5, 12)),
                "MoveSpeed": num(self.number(d.get("MoveSpeed", 3), ew, "MoveSpeed", 0.2, 10)),
                "MoveSpeedRandomFlg": flags["MoveSpeedRandomFlg"],
                "MoveWait": num(self.number(d.get("MoveWait", 1), ew, "MoveWait", 0, 10)),
                "MoveWaitRandomFlg": flags["MoveWaitRandomFlg"],
                "TekiMovePatarn": self.enum("EN_TEKI_MOVE", d.get("TekiMovePatarn", "NOT_MOVE"), ew, "TekiMovePatarn"),
                "MoveKyori": self.enum("EN_TEKI_MOVE_KYORI", d.get("MoveKyori", "S"), ew, "MoveKyori"),
                "TimeOverPlayerMoveFlg": flags["TimeOverPlayerMoveFlg"],
                "Init_PosX": init[0], "Init_PosY": init[1],
                "Start_PosX": start[0], "Start_PosY": start[1],
                "Base_PosX": base[0], "Base_PosY": base[1],
                "HpBarFlg": bar,
            }
            if bar:
                teki["HpBarYPos"] = num(self.number(d.get("HpBarYPos", -1), ew, "HpBarYPos", -4, 4))
                teki["PreHpBar"] = d["PreHpBar"]
            out.append({"name": name, "position": [num(self.pos_x[init[0]]), num(self.pos_y[init[1]]), 2],
                        "components": [teki,
                                       # switched on only by its death, to drift away with the ground
                                       {"type": "MovingObject", "enabled": False, "Speed": 10}]})
        share = sum(n["components"][0]["WaveExpWariai"] for n in out)
        if out and not EXP_SHARE[0] <= share <= EXP_SHARE[1]:
            raise DesignError(f"{where}: its enemies' WaveExpWariai add up to {num(share)}, not about 1 "
                              f"({EXP_SHARE[0]}..{EXP_SHARE[1]}: a wave's big enemies share one TekiExp)")
        return out


def body_text(fam, role, slots):
    """content/Enemies/<family>/<role>.json: the figure with the family's attack table."""
    rows = ",\n".join("    " + json.dumps(s, ensure_ascii=False, separators=(", ", ": ")) for s in slots)
    return ("{\"extends\": \"Enemies/%s/Figure/%s\",\n"
            " \"components\": [{\"type\": \"BaseTekiScript\", \"AtkData\": [\n%s\n  ]}]}\n") % (fam, role, rows)


def body_files(design):
    return {f"Enemies/{fam}/{role}.json": body_text(fam, role, slots) for (fam, role), slots in sorted(design.bodies.items())}
