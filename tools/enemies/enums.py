"""The game's enumerations and anchor tables, read from its C++ headers, so the design table is
checked against the values the game itself uses (names in the design, numbers in the content)."""

import re
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HEADERS = ["enemies/TekiEnums.h", "enemies/StageTekiEnums.h", "common/EN_TEKI_POS_X.h",
           "common/EN_TEKI_POS_Y.h", "common/EN_TEKI_TYPE.h"]

ENUM_RE = re.compile(r"enum\s+class\s+(\w+)\s*(?::\s*\w+\s*)?\{(.*?)\};", re.S)
ARRAY_RE = re.compile(r"(k\w+)\s*=\s*\{(.*?)\};", re.S)


class EnumError(Exception):
    pass


def _strip_comments(text):
    return re.sub(r"//[^\n]*", "", text)


def load(root=ROOT):
    """{enum name: {member: value}} and {array name: [floats]} from the headers."""
    enums, arrays = {}, {}
    for rel in HEADERS:
        path = root / rel
        try:
            text = _strip_comments(path.read_text(encoding="utf-8"))
        except OSError as e:
            raise EnumError(f"{path}: {e.strerror}")
        for m in ENUM_RE.finditer(text):
            members, nxt = {}, 0
            for part in m.group(2).split(","):
                part = part.strip()
                if not part:
                    continue
                name, _, value = part.partition("=")
                name = name.strip()
                if value.strip():
                    nxt = int(value.strip(), 0)
                members[name] = nxt
                nxt += 1
            enums[m.group(1)] = members
        for m in ARRAY_RE.finditer(text):
            arrays[m.group(1)] = [float(v.strip().rstrip("f")) for v in m.group(2).split(",") if v.strip()]
    return enums, arrays
