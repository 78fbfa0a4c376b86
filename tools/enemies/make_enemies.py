#!/usr/bin/env python3
"""Writes the enemy bodies from the enemy design table in design.json (same folder):

    content/Enemies/<family>/Zako.json, TyuuBoss.json, Boss.json
        {"extends": "Enemies/<family>/Figure/<body>", ...}: the drawn figure with the family's
        attack table (BaseTekiScript AtkData)

The areas' enemies (waves, bodies, stage-enemy tables) come from the same table through
tools/areas/make_areas.py, which imports layout.py.

Run from anywhere: python3 tools/enemies/make_enemies.py [--check]
With --check nothing is written: the files are compared with the checked-in ones; the exit code
says whether they are up to date. Both modes first check the whole table (bodies and every area's
layout) and stop with "design error: ..." on the first broken rule. content/README.md explains
the table.

    layout.py   the table and its checks, the body and area pieces made from it
    coverage.py the whole game's rules: everything used, each family its own, a rising curve
    enums.py    the game's enumerations, read from its headers
"""

import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))
import generated  # noqa: E402  (tools/common: checking or writing the generated files)

sys.dont_write_bytecode = True   # no __pycache__ left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import layout  # noqa: E402  (same folder)
import coverage  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
GENERATOR = "tools/enemies/make_enemies.py"
OWNED = re.compile(r"Enemies/[a-z]+/(%s)\.json" % "|".join(layout.ROLES))


def main(argv):
    check = generated.check_flag(argv, GENERATOR)
    if check is None:
        return 2
    try:
        design = layout.Design()
        coverage.check(design)
        files = layout.body_files(design)
    except layout.DesignError as e:
        print(f"design error: {e}", file=sys.stderr)
        return 1
    except (KeyError, TypeError, AttributeError, ValueError, IndexError) as e:
        print(f"design error: {layout.DESIGN.name} is malformed ({type(e).__name__}: {e})", file=sys.stderr)
        return 1
    present = generated.owned_files(CONTENT, ("Enemies",), [OWNED])
    return generated.sync(CONTENT, files, present, GENERATOR, check)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
