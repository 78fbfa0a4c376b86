#!/usr/bin/env python3
"""Writes the story's text tables, content/story/StoryText.json, from the episodes in this folder:

    speakers.json        every character once: the name the dialog shows and the colour kind
    chapters/*.json      the 35 episodes (0-34), a chapter a file: number, title, lines
    tutorial.json        the tutorial lines (no speaker) and the five picture pages

Run from anywhere: python3 tools/story/make_story.py [--check]
With --check nothing is written: the file is built in memory and compared with the checked-in
one. Both modes first check every rule of the dialog (see README.md) and stop with the file, the
JSON path and the episode's line on the first broken one.
"""

import json
import re
import sys
import unicodedata
from pathlib import Path

sys.dont_write_bytecode = True   # no __pycache__ left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))
import generated  # noqa: E402  (tools/common: checking or writing the generated files)

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
CONTENT = ROOT / "content"
OUTPUT = "story/StoryText.json"
GENERATOR = "tools/story/make_story.py"

STORY_COUNT = 35          # stories 0..34; 35 only ever means "after the last one"
LAST_TABLE = range(30, 35)  # the fourth text table: the only one with the green voice
POWERUP_STORY, SECOND_RUN_STORY, FINAL_STORY = 1, 2, 34
POWERUP_STORY_LINES = 11  # story 1's own lines before the guided power-up
MIN_LINES, MAX_LINES = 6, 20

# The dialog shows the name, then at most 3 rows of 24 full-width characters (half-width ones
# count a half; the opening bracket and the continuation's leading space count too).
MAX_ROWS, MAX_ROW_WIDTH = 3, 24

COLOURS = {"sword": "43a9ff", "girl": "FF0000", "other": "b9b9b9", "green": "00FF00"}
IDEO_SPACE = "\u3000"
HEADER_OPEN = "<size=28><line-height=15><color=#{colour}><b>" + IDEO_SPACE + "{name}\n\n"
HEADER_CLOSE = "</b></color></line-height></size>"
LINE_RE = re.compile("<size=28><line-height=15><color=#([0-9A-Fa-f]{6})><b>" + IDEO_SPACE
                     + "([^<>\n]+)\n\n" + re.escape(HEADER_CLOSE) + "「([^<>]*)」")
PAGE_TAGS = re.compile(r"</?color(=#ff6363)?>|</?size(=22)?>")
FULL_DIGITS = str.maketrans("0123456789", "０１２３４５６７８９")


class StoryError(Exception):
    pass


def width(text):
    """Columns at the dialog's size: half-width characters count a half, every other one."""
    return sum(0.5 if unicodedata.east_asian_width(c) in ("Na", "H") else 1 for c in text)


def title_entry(no, title):
    """The re-reading list's label: "　１話   title", "１０話   title", "最終話   title"."""
    if no == SECOND_RUN_STORY:
        return ""
    if no == FINAL_STORY:
        return "最終話   " + title
    episode = no + 1 if no < SECOND_RUN_STORY else no
    digits = str(episode).translate(FULL_DIGITS)
    return (IDEO_SPACE if episode < 10 else "") + digits + "話   " + title


def dialogue_line(speaker, text):
    spoken = text.replace("\n", "\n" + IDEO_SPACE)
    return (HEADER_OPEN.format(colour=COLOURS[speaker["colour"]], name=speaker["name"])
            + HEADER_CLOSE + "「" + spoken + "」")


def check_spoken(text, where):
    """The rules of one line's spoken text as written in the chapter file."""
    if not isinstance(text, str) or not text.strip():
        raise StoryError(f"{where}: the line is empty")
    if "<" in text or ">" in text:
        raise StoryError(f"{where}: markup in spoken text (the speaker's header is added by the tool)")
    if "「" in text[:1] or "」" in text[-1:]:
        raise StoryError(f"{where}: the brackets are added by the tool")
    rows = text.split("\n")
    if len(rows) > MAX_ROWS:
        raise StoryError(f"{where}: {len(rows)} rows (the dialog shows {MAX_ROWS})")
    for i, row in enumerate(rows):
        if not row.strip():
            raise StoryError(f"{where}: row {i + 1} is empty")
        if row[0] in (IDEO_SPACE, " "):
            raise StoryError(f"{where}: row {i + 1} starts with a space (the tool adds the continuation's)")
        shown = ("「" if i == 0 else IDEO_SPACE) + row + ("」" if i == len(rows) - 1 else "")
        w = width(shown)
        if w > MAX_ROW_WIDTH:
            raise StoryError(f"{where}: row {i + 1} is {w:g} wide (at most {MAX_ROW_WIDTH}): {shown}")


def load_json(path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        raise StoryError(f"{path.relative_to(ROOT)}: cannot be read ({e})") from e


def load_sources(folder=HERE):
    """(speakers, [(file name, chapter document)], tutorial), as read from the folder."""
    speakers = load_json(folder / "speakers.json")
    chapters = [(p.relative_to(ROOT).as_posix() if p.is_relative_to(ROOT) else p.name, load_json(p))
                for p in sorted((folder / "chapters").glob("*.json"))]
    return speakers, chapters, load_json(folder / "tutorial.json")


def check_speakers(speakers, where="tools/story/speakers.json"):
    table = speakers.get("speakers") if isinstance(speakers, dict) else None
    if not isinstance(table, dict) or not table:
        raise StoryError(f"{where}: $.speakers must be an object of speakers")
    kinds = {}
    for key, s in table.items():
        at = f"{where}: $.speakers.{key}"
        if not isinstance(s, dict) or not isinstance(s.get("name"), str) or not s["name"].strip():
            raise StoryError(f"{at}: needs a name")
        if re.search(r"[<>\n]", s["name"]) or width(IDEO_SPACE + s["name"]) > MAX_ROW_WIDTH:
            raise StoryError(f"{at}.name: one short row without markup")
        if s.get("colour") not in COLOURS:
            raise StoryError(f"{at}.colour: {s.get('colour')!r} is not one of {', '.join(COLOURS)}")
        kinds.setdefault(s["colour"], []).append(key)
    for kind in ("sword", "girl", "green"):
        if len(kinds.get(kind, [])) != 1:
            raise StoryError(f"{where}: exactly one speaker is {kind} (found {kinds.get(kind, [])})")
    return table


def build(speakers, chapters, tutorial):
    """The generated document; raises StoryError on the first broken rule."""
    table = check_speakers(speakers)
    stories = {}
    for fname, doc in chapters:
        episodes = doc.get("episodes") if isinstance(doc, dict) else None
        if not isinstance(episodes, list) or not episodes:
            raise StoryError(f"{fname}: $.episodes must be a list of episodes")
        for ei, ep in enumerate(episodes):
            at = f"{fname}: $.episodes[{ei}]"
            no = ep.get("no") if isinstance(ep, dict) else None
            if not isinstance(no, int) or isinstance(no, bool) or not 0 <= no < STORY_COUNT:
                raise StoryError(f"{at}.no: a story number 0..{STORY_COUNT - 1}")
            if no in stories:
                raise StoryError(f"{at}: story {no} is also in {stories[no][0]}")
            stories[no] = (fname, at, ep)
    missing = [n for n in range(STORY_COUNT) if n not in stories]
    if missing:
        raise StoryError(f"tools/story/chapters: stories {missing} are missing")

    out = []
    for no in range(STORY_COUNT):
        fname, at, ep = stories[no]
        title = ep.get("title", "")
        if no == SECOND_RUN_STORY:
            if title or ep.get("lines"):
                raise StoryError(f"{at}: story {no} is the second run's tutorial: no title, no lines")
            out.append({"no": no, "title": "", "lines": [tutorial["second_run_line"]]})
            continue
        if not isinstance(title, str) or not title.strip() or re.search(r"[<>\n]", title):
            raise StoryError(f"{at}.title: story {no} needs a one-row title without markup")
        lines_src = ep.get("lines")
        if not isinstance(lines_src, list):
            raise StoryError(f"{at}.lines: a list of lines")
        wanted = (POWERUP_STORY_LINES, POWERUP_STORY_LINES) if no == POWERUP_STORY else (MIN_LINES, MAX_LINES)
        if not wanted[0] <= len(lines_src) <= wanted[1]:
            raise StoryError(f"{at}.lines: story {no} has {len(lines_src)} lines ({wanted[0]}..{wanted[1]})")
        lines = []
        for li, line in enumerate(lines_src):
            where = f"{at}.lines[{li}] (story {no} line {li})"
            if not isinstance(line, dict) or not line.get("speaker"):
                raise StoryError(f"{where}: no speaker")
            key = line["speaker"]
            if key not in table:
                raise StoryError(f"{where}: unknown speaker {key!r}")
            if table[key]["colour"] == "green" and no not in LAST_TABLE:
                raise StoryError(f"{where}: the green voice speaks only in stories "
                                 f"{LAST_TABLE.start}..{LAST_TABLE.stop - 1}")
            check_spoken(line.get("text"), where)
            lines.append(dialogue_line(table[key], line["text"]))
        if no == POWERUP_STORY:
            lines += tutorial["powerup_lines"]
        out.append({"no": no, "title": title_entry(no, title), "lines": lines})
    doc = {"stories": out, "tutorial_pages": tutorial["pages"]}
    check_output(doc)
    return doc


def check_output(doc, where=OUTPUT):
    """The generated tables as the dialog reads them: every line's markup exactly as the dialog
    expects, the tutorial lines bare, the titles in their form, the five picture pages."""
    stories = doc.get("stories")
    if not isinstance(stories, list) or [s.get("no") for s in stories] != list(range(STORY_COUNT)):
        raise StoryError(f"{where}: $.stories must hold stories 0..{STORY_COUNT - 1} in order")
    greens = set()
    for s in stories:
        no, at = s["no"], f"{where}: $.stories[{s['no']}]"
        title = s.get("title")
        title_re = ("" if no == SECOND_RUN_STORY else "最終話   .+" if no == FINAL_STORY
                    else "(\u3000[１-９]|[１-９][０-９])話   .+")
        if not isinstance(title, str) or not re.fullmatch(title_re, title) or title_entry(no, title[6:]) != title:
            raise StoryError(f"{at}.title: {title!r} is not in the list's form")
        lines = s.get("lines")
        if not isinstance(lines, list) or not lines:
            raise StoryError(f"{at}.lines: story {no} has no lines")
        for li, line in enumerate(lines):
            lat = f"{at}.lines[{li}] (story {no} line {li})"
            if not isinstance(line, str) or not line:
                raise StoryError(f"{lat}: an empty line before the end of the story")
            bare = no == SECOND_RUN_STORY or (no == POWERUP_STORY and li >= POWERUP_STORY_LINES)
            if bare:
                if "<" in line or ">" in line:
                    raise StoryError(f"{lat}: a tutorial line carries no header or markup")
                continue
            m = LINE_RE.fullmatch(line)
            if not m:
                raise StoryError(f"{lat}: not a speaker header followed by 「spoken text」")
            colour, spoken = m.group(1), m.group(3)
            if colour not in COLOURS.values():
                raise StoryError(f"{lat}: colour #{colour} marks no speaker")
            if colour == COLOURS["green"]:
                if no not in LAST_TABLE:
                    raise StoryError(f"{lat}: the green voice speaks only in the last table")
                greens.add(m.group(2))
            if re.search("\n(?!" + IDEO_SPACE + ")", spoken):
                raise StoryError(f"{lat}: a line feed in spoken text is followed by an ideographic space")
        if no == POWERUP_STORY and len(lines) != POWERUP_STORY_LINES + 8:
            raise StoryError(f"{at}.lines: story 1 is 11 lines and the 8 of the guided power-up")
    if len(greens) > 1:
        raise StoryError(f"{where}: only one character speaks in green (found {sorted(greens)})")
    pages = doc.get("tutorial_pages")
    if not isinstance(pages, list) or len(pages) != 5:
        raise StoryError(f"{where}: $.tutorial_pages must hold the five picture pages")
    for i, p in enumerate(pages):
        if not isinstance(p, dict) or set(p) != {"title", "sprite", "text"}:
            raise StoryError(f"{where}: $.tutorial_pages[{i}] needs exactly title, sprite and text")
        if re.sub(PAGE_TAGS, "", p["text"]).count("<"):
            raise StoryError(f"{where}: $.tutorial_pages[{i}].text: unknown markup")


def render(doc):
    return json.dumps(doc, ensure_ascii=False, indent=1) + "\n"


def main(argv):
    check = generated.check_flag(argv, GENERATOR)
    if check is None:
        return 2
    try:
        doc = build(*load_sources())
    except StoryError as e:
        print(f"story error: {e}", file=sys.stderr)
        return 1
    except (KeyError, TypeError, AttributeError) as e:
        print(f"story error: a story source file is malformed ({type(e).__name__}: {e})", file=sys.stderr)
        return 1
    present = {OUTPUT} if (CONTENT / OUTPUT).exists() else set()
    return generated.sync(CONTENT, {OUTPUT: render(doc)}, present, GENERATOR, check, "the story sources")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
