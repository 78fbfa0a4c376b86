"""Rules over the whole game's enemies, beyond one area's: everything the game can fire or send is
used somewhere, each family keeps an enemy set and a signature of its own, new patterns come in
gently, the fight grows harder area by area and the last boss draws on every family.

check(design) raises layout.DesignError("coverage: ..." or "identity: ...") on the first broken
rule; make_enemies.py runs it in both modes.
"""

from layout import DesignError

SIGNATURE_SHARE = 0.10    # a derived signature: at least this share of the family's boss attacks
DECLARED_SHARE = 0.25     # declared signatures together: at least this share
BIG = ("TYUUBOSS", "BOSS")


def _name(members, value):
    return next(k for k, v in members.items() if v == value)


class Game:
    """The design seen as what each enemy can fire and what each stage sends."""

    def __init__(self, design):
        self.d = design
        e = design.enums
        self.types = e["EN_TEKI_TYPE"]
        self.families = []                       # in the order of their first area
        for a in sorted(design.area_family):
            fam = design.area_family[a]
            if fam not in self.families:
                self.families.append(fam)
        self.enemies = []   # (area, stage, wave, type name, [pattern numbers fired], AtkKankaku, TamaSpeedBai, AtkPatarn kinds)
        self.sent = []      # (area, stage, StageTekiData row, [shutu rows])
        for a in sorted(design.areas):
            area = design.areas[a]
            for s, st in enumerate(area["stages"]):
                for k in st["StageTekiKind"]:
                    row = area["StageTekiData"][k]
                    self.sent.append((a, s, row, [area["StageShutuDatas"][i] for i in row["ShutuKind"]]))
                for w, wave in enumerate(st["waves"]):
                    for node in wave:
                        t = node["components"][0]
                        role = area["TekiBaseObj"][t["AreaTekiKind"]].rsplit("/", 1)[1]
                        table = design.bodies[(design.area_family[a], role)]
                        listed = [table[0]["AtkKind"]] if len(table) == 1 else [table[i]["AtkKind"] for i in t["AtkPatarn"]]
                        self.enemies.append((a, s, w, _name(self.types, t["TekiType"]), listed,
                                             t["AtkKankaku"], t["TamaSpeedBai"]))

    def fam_of(self, a):
        return self.d.area_family[a]

    def boss_shares(self):
        """{family: {pattern: share of the listings in its bosses' AtkPatarn}}"""
        out = {}
        for fam in self.families:
            counts, total = {}, 0
            for a, s, w, tp, listed, _, _ in self.enemies:
                if tp == "BOSS" and self.fam_of(a) == fam:
                    for p in listed:
                        counts[p] = counts.get(p, 0) + 1
                        total += 1
            out[fam] = {p: c / total for p, c in counts.items()} if total else {}
        return out


def _coverage(game):
    e = game.d.enums
    fired = {p for en in game.enemies for p in en[4]}
    for name, v in e["EN_TEKI_ATK_PATARN"].items():
        if v not in fired:
            raise DesignError(f"coverage: attack pattern {name} ({v}) is fired by no enemy of any area")
    wanted = [("EN_STEKI_SHUTU_PATARN", "appearance pattern", lambda row, shutu: {s["StageTekiShutugenP"] for s in shutu}),
              ("EN_STAGE_TEKI_MOVE", "stage-enemy movement", lambda row, shutu: {row["MoveKind"]}),
              ("EN_STAGETEKI_KIND", "stage-enemy size", lambda row, shutu: {row["STekiKind"]}),
              ("EN_STEKI_ATK_PATARN", "stage-enemy attack", lambda row, shutu: {row["STekiAtkPatarn"]})]
    for enum_name, what, values in wanted:
        seen = set()
        for _, _, row, shutu in game.sent:
            seen |= values(row, shutu)
        for name, v in e[enum_name].items():
            if v not in seen:
                raise DesignError(f"coverage: {what} {name} ({v}) is sent by no stage of any area")


def _identity(game):
    names = game.d.enums["EN_TEKI_ATK_PATARN"]
    sets = {}
    for fam in game.families:
        sets[fam] = frozenset(p for a, s, w, tp, listed, _, _ in game.enemies if game.fam_of(a) == fam and tp in BIG
                              for p in listed)
        if not sets[fam]:
            raise DesignError(f"identity: family {fam} has no mid-boss or boss")
        for other in game.families[:game.families.index(fam)]:
            if sets[other] == sets[fam]:
                raise DesignError(f"identity: families {other} and {fam} fire the same set of patterns")
    shares = game.boss_shares()

    def favoured(fam, p):
        return all(shares[fam].get(p, 0) > shares[g].get(p, 0) for g in game.families if g != fam)

    signature = {}
    for fam in game.families:
        declared = game.d.raw.get("families", {}).get(fam, {}).get("signature")
        if declared:
            sig = [game.d.enum("EN_TEKI_ATK_PATARN", p, f"identity: family {fam}", "signature") for p in declared]
            for p in sig:
                if not favoured(fam, p):
                    raise DesignError(f"identity: family {fam}: its signature {_name(names, p)} is not favoured by its "
                                      f"bosses more than by every other family's")
            total = sum(shares[fam].get(p, 0) for p in sig)
            if total < DECLARED_SHARE:
                raise DesignError(f"identity: family {fam}: its signature is {round(total * 100)} % of its bosses' "
                                  f"attacks, not {round(DECLARED_SHARE * 100)} % or more")
        else:
            sig = [p for p, sh in shares[fam].items() if sh >= SIGNATURE_SHARE and favoured(fam, p)]
            if not sig:
                raise DesignError(f"identity: family {fam} has no signature: no pattern its bosses favour "
                                  f"(>= {round(SIGNATURE_SHARE * 100)} % of their attacks) more than every other family's")
        signature[fam] = sig
    return signature


def _pace(enemies):
    """Bullet speed over attack interval, the mean of the enemies given."""
    return sum(tsb / kank for *_, kank, tsb in enemies) / len(enemies) if enemies else 0


def _share(enemies, p):
    """The share of p among everything the enemies given list."""
    listed = [q for en in enemies for q in en[4]]
    return listed.count(p) / len(listed) if listed else 0


def _curve(game, signature):
    names = game.d.enums["EN_TEKI_ATK_PATARN"]
    seen = set()
    prev_fam_pace, prev_fam = None, None
    for fam in game.families:
        areas = sorted(a for a in game.d.areas if game.fam_of(a) == fam)
        if not areas:
            continue
        big = [en for en in game.enemies if game.fam_of(en[0]) == fam and en[3] in BIG]
        first = [en for en in big if en[0] == areas[0]]
        later = [en for en in big if en[0] != areas[0]]
        prev = None
        for a in areas:
            pace = _pace([en for en in big if en[0] == a])
            if prev is not None and pace + 1e-9 < prev:
                raise DesignError(f"curve: area {a} is easier than area {a - 1} (pace of its mid-bosses and bosses "
                                  f"{pace:.3f} < {prev:.3f})")
            prev = pace
        new = {p for en in first for p in en[4]} - seen
        for p in sorted(new):
            with_p = [en for en in first if p in en[4]]
            later_p = [en for en in later if p in en[4]]
            if later_p and _pace(with_p) > _pace(later_p) + 1e-9:
                raise DesignError(f"curve: family {fam}: {_name(names, p)} comes in faster in area {areas[0]} "
                                  f"(pace {_pace(with_p):.3f}) than in its later areas ({_pace(later_p):.3f})")
            # The game's first area has nothing old to fire: there only the pace rule holds.
            if seen and p in signature[fam] and later_p and _share(first, p) > _share(later, p) + 1e-9:
                raise DesignError(f"curve: family {fam}: its signature {_name(names, p)} is {_share(first, p):.0%} of "
                                  f"area {areas[0]}'s attacks, denser than in its later areas ({_share(later, p):.0%})")
        seen |= {p for en in big for p in en[4]}
        fam_pace = _pace(big)
        if prev_fam_pace is not None and fam_pace <= prev_fam_pace:
            raise DesignError(f"curve: family {fam} is not harder than {prev_fam} (pace {fam_pace:.3f} <= {prev_fam_pace:.3f})")
        prev_fam_pace, prev_fam = fam_pace, fam
    last_area = max(game.d.areas)
    finals = [en for en in game.enemies if en[0] == last_area and en[1] == 2 and en[2] == 1 and en[3] == "BOSS"]
    if not finals:
        raise DesignError(f"curve: area {last_area} ends without a boss")
    final = finals[-1]
    top = max(game.enemies, key=lambda en: en[6] / en[5])
    if final[6] / final[5] + 1e-9 < top[6] / top[5]:
        raise DesignError(f"curve: the last boss is not the fiercest: area {top[0]} stage {top[1] + 1} wave {top[2] + 1} "
                          f"has a {top[3]} of pace {top[6] / top[5]:.3f} over its {final[6] / final[5]:.3f}")
    for fam in game.families:
        if not set(signature[fam]) & set(final[4]):
            raise DesignError(f"curve: the last boss uses none of family {fam}'s signature "
                              f"({', '.join(_name(names, p) for p in signature[fam])})")


def check(design):
    """All the whole-game rules; returns {family: [signature pattern names]} for the report."""
    game = Game(design)
    _coverage(game)
    signature = _identity(game)
    _curve(game, signature)
    names = design.enums["EN_TEKI_ATK_PATARN"]
    return {fam: [_name(names, p) for p in sig] for fam, sig in signature.items()}
