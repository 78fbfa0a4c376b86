#!/usr/bin/env python3
"""The story tool's rules: a small made-up story that passes, then each case breaks one rule (in
the sources or in the generated tables) and expects the tool to stop naming the story and line."""

import copy
import json
import sys
from pathlib import Path

sys.dont_write_bytecode = True
TOOL = Path(__file__).resolve().parents[2] / "tools" / "story"
sys.path.insert(0, str(TOOL))
import make_story  # noqa: E402

TUTORIAL = json.loads((TOOL / "tutorial.json").read_text(encoding="utf-8"))
SPEAKERS = {"speakers": {"g": {"name": "娘", "colour": "girl"}, "s": {"name": "刀", "colour": "sword"},
                         "o": {"name": "村人", "colour": "other"}, "w": {"name": "風", "colour": "green"}}}


def story(no):
    if no == 2:
        return {"no": 2, "lines": []}
    count = 11 if no == 1 else 6
    lines = [{"speaker": "gso"[i % 3], "text": "走るわよ。\n東へ！"} for i in range(count)]
    if no == 34:
        lines[0] = {"speaker": "w", "text": "おかえり。"}
    return {"no": no, "title": "風の話", "lines": lines}


BASE = [("fixture.json", {"episodes": [story(n) for n in range(35)]})]


def line(chapters, no, i):
    return chapters[0][1]["episodes"][no]["lines"][i]


def src(fn):
    def case():
        chapters = copy.deepcopy(BASE)
        fn(chapters)
        make_story.build(SPEAKERS, chapters, TUTORIAL)
    return case


def out(fn):
    def case():
        doc = make_story.build(SPEAKERS, copy.deepcopy(BASE), TUTORIAL)
        fn(doc)
        make_story.check_output(doc)
    return case


HEADERLESS = "「走るわよ。」"
CASES = [
    ("an overlong row", src(lambda c: line(c, 5, 1).update(text="あ" * 23)),
     "fixture.json: $.episodes[5].lines[1] (story 5 line 1): row 1 is 25 wide (at most 24)"),
    ("half-width text counts a half, so this row is just too long",
     src(lambda c: line(c, 5, 1).update(text="あ" * 21 + "abc")),
     "(story 5 line 1): row 1 is 24.5 wide"),
    ("a fourth row", src(lambda c: line(c, 7, 2).update(text="一\n二\n三\n四")),
     "(story 7 line 2): 4 rows (the dialog shows 3)"),
    ("an empty line", src(lambda c: line(c, 9, 3).update(text="")),
     "(story 9 line 3): the line is empty"),
    ("an empty row", src(lambda c: line(c, 9, 3).update(text="はい\n\nいいえ")),
     "(story 9 line 3): row 2 is empty"),
    ("a line without a speaker", src(lambda c: line(c, 4, 0).pop("speaker")),
     "(story 4 line 0): no speaker"),
    ("markup typed into the text", src(lambda c: line(c, 4, 0).update(text="<b>えい</b>")),
     "(story 4 line 0): markup in spoken text"),
    ("the green voice before the last table", src(lambda c: line(c, 29, 0).update(speaker="w")),
     "(story 29 line 0): the green voice speaks only in stories 30..34"),
    ("too few lines", src(lambda c: c[0][1]["episodes"][12]["lines"].pop()),
     "$.episodes[12].lines: story 12 has 5 lines (6..20)"),
    ("a missing story", src(lambda c: c[0][1]["episodes"].pop(20)),
     "stories [20] are missing"),
    ("the generated line lost its header", out(lambda d: d["stories"][6]["lines"].__setitem__(2, HEADERLESS)),
     "$.stories[6].lines[2] (story 6 line 2): not a speaker header followed by 「spoken text」"),
    ("a line feed without the aligning space",
     out(lambda d: d["stories"][6]["lines"].__setitem__(2, d["stories"][6]["lines"][2].replace("\u3000東", "東"))),
     "(story 6 line 2): a line feed in spoken text is followed by an ideographic space"),
    ("an empty line before the end", out(lambda d: d["stories"][8]["lines"].insert(3, "")),
     "(story 8 line 3): an empty line before the end of the story"),
    ("a header on a tutorial line",
     out(lambda d: d["stories"][1]["lines"].__setitem__(13, d["stories"][1]["lines"][0])),
     "(story 1 line 13): a tutorial line carries no header or markup"),
    ("an unknown colour", out(lambda d: d["stories"][3]["lines"].__setitem__(0, d["stories"][3]["lines"][0].replace("FF0000", "123456"))),
     "(story 3 line 0): colour #123456 marks no speaker"),
    ("a title with a half-width number", out(lambda d: d["stories"][3].update(title="3話   風の話")),
     "$.stories[3].title: '3話   風の話' is not in the list's form"),
]


def main():
    failures = 0
    doc = make_story.build(SPEAKERS, copy.deepcopy(BASE), TUTORIAL)
    titles = [doc["stories"][n]["title"] for n in (0, 1, 2, 3, 9, 10, 33, 34)]
    expected = ["\u3000１話   風の話", "\u3000２話   風の話", "", "\u3000３話   風の話", "\u3000９話   風の話",
                "１０話   風の話", "３３話   風の話", "最終話   風の話"]
    if titles != expected:
        print(f"FAIL titles: {titles}")
        failures += 1
    first = doc["stories"][0]["lines"][0]
    if first != "<size=28><line-height=15><color=#FF0000><b>\u3000娘\n\n</b></color></line-height></size>「走るわよ。\n\u3000東へ！」":
        print(f"FAIL the girl's line: {first!r}")
        failures += 1
    if doc["stories"][1]["lines"][11:] != TUTORIAL["powerup_lines"] or doc["stories"][2]["lines"] != ["チュートリアル"]:
        print("FAIL the tutorial lines")
        failures += 1
    for name, case, message in CASES:
        try:
            case()
        except make_story.StoryError as e:
            if message not in str(e):
                print(f"FAIL {name}: said {e}")
                failures += 1
            continue
        print(f"FAIL {name}: the check passed")
        failures += 1
    print(f"{len(CASES)} broken stories checked, {failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
