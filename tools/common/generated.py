"""Checked-in files that a generator makes from its design table.

`sync` either checks them (every file byte for byte, and no stray file in the folders the
generator owns) or brings them up to date, writing only what changed and removing strays.
Python 3 standard library only.
"""
import sys
from pathlib import Path


def sync(content: Path, files: dict, present: set, generator: str, check: bool, owner: str = "the design table") -> int:
    """`files`: path under `content` -> text; `present`: the paths the generator owns now.
    Returns the exit code: 0 up to date (or written), 1 out of date (with --check)."""
    if check:
        stale = [f"content/{rel} is out of date" for rel, text in sorted(files.items())
                 if not (content / rel).exists() or (content / rel).read_bytes() != text.encode("utf-8")]
        stale += [f"content/{rel} is not made by {owner}" for rel in sorted(present - set(files))]
        for line in stale[:20]:
            print(line, file=sys.stderr)
        if stale:
            print(f"{len(stale)} file(s) differ: run python3 {generator}", file=sys.stderr)
            return 1
        print(f"{len(files)} files up to date")
        return 0
    for rel in sorted(present - set(files)):
        (content / rel).unlink()
        print(f"removed content/{rel}")
    changed = 0
    for rel, text in files.items():
        p = content / rel
        if not p.exists() or p.read_bytes() != text.encode("utf-8"):
            p.parent.mkdir(parents=True, exist_ok=True)
            p.write_text(text, encoding="utf-8")
            changed += 1
    print(f"{len(files)} files, {changed} written")
    return 0


def owned_files(content: Path, folders, patterns) -> set:
    """The files under `content`'s `folders` whose paths (relative, with /) fully match one of the
    compiled `patterns`: what a generator owns now."""
    found = set()
    for top in folders:
        d = content / top
        if d.exists():
            for p in d.rglob("*"):
                rel = p.relative_to(content).as_posix()
                if p.is_file() and any(r.fullmatch(rel) for r in patterns):
                    found.add(rel)
    return found


def check_flag(argv: list, generator: str):
    """The generators' one flag: True with --check, False without, None (usage printed) otherwise."""
    unknown = [a for a in argv[1:] if a != "--check"]
    if unknown:
        print(f"usage: python3 {generator} [--check]   (unknown: {' '.join(unknown)})", file=sys.stderr)
        return None
    return "--check" in argv[1:]
