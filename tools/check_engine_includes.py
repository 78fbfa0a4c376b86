#!/usr/bin/env python3
"""Checks that engine/ stays game-free: every file under engine/ includes only engine headers.

    python3 tools/check_engine_includes.py [--root DIR]

Engine files include each other relative to engine/ ("core/Node.h") or to their own folder. A
quoted include is fine when it names a file under engine/ by one of those two ways; anything else
is reported with its file and line: a game folder's header ("run/RunManager.h"), the old
repository-root style ("engine/core/Node.h"), or a path that is no engine file at all. An angle
include that names a file of the repository is reported too.

Game code sees both engine/ and the repository root, so an engine header and a game header with
the same name under them ("audio/X.h" in engine/audio/ and in audio/) would shadow one another:
that is reported as well. The exit code is 1 when anything was found.
"""

import argparse
import re
import sys
from pathlib import Path

GAME_FOLDERS = ("common", "run", "world", "player", "enemies", "data", "screens", "audio", "ads",
                "display", "app", "tests", "bench", "tools", "fuzz", "content")
SOURCE_SUFFIXES = {".h", ".hpp", ".inl", ".cpp", ".cc"}
HEADER_SUFFIXES = {".h", ".hpp", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def include_problem(root: Path, engine: Path, source: Path, quote: str, name: str):
    """What is wrong with one include line, or None."""
    first = name.split("/")[0]
    if quote == "<":
        if (root / name).is_file() or (engine / name).is_file():
            return f'includes the repository\'s "{name}" with <>; engine headers are included with quotes'
        return None
    # Where the compiler looks: the including file's folder first, then engine/.
    found = next((p for p in (source.parent / name, engine / name) if p.is_file()), None)
    if found and found.resolve().is_relative_to(engine):
        return None
    if first == "engine":
        return f'includes "{name}": write engine includes relative to engine/ ("{name[len("engine/"):]}")'
    if first in GAME_FOLDERS or (root / name).is_file():
        return f'includes the game header "{name}" ({first}/ is a game folder); the engine is game-free'
    return f'includes "{name}", which is no file under engine/'


def check(root: Path) -> list[str]:
    root = root.resolve()
    engine = root / "engine"
    if not engine.is_dir():
        return [f"{engine}: no engine folder"]
    problems = []
    files = sorted(p for p in engine.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    for source in files:
        shown = source.relative_to(root).as_posix()
        text = source.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            m = INCLUDE.match(line)
            if not m:
                continue
            problem = include_problem(root, engine, source, m.group(1), m.group(2).strip())
            if problem:
                problems.append(f"{shown}:{number}: {problem}")
    for header in files:
        if header.suffix not in HEADER_SUFFIXES:
            continue
        name = header.relative_to(engine).as_posix()
        if (root / name).is_file():
            problems.append(f'engine/{name}: same include name as the game\'s {name}; one would hide '
                            f'the other from game code, so rename one of them')
    return problems


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[1],
                        help="the repository to check (default: this one)")
    args = parser.parse_args()
    problems = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"engine include check: {len(problems)} problem{'s' if len(problems) != 1 else ''}")
        return 1
    print("engine include check: every include under engine/ names an engine header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
