"""The stage pictures: for each area family and stage variant a back picture (sky and far
scenery), a deco strip (mid-distance scenery over a transparent sky), the cloud strip the run
screen drifts over the sky (none under a cave's roof) and the eight ground sprites.

Back and deco are 18 x 10 units (1152 x 640 at 64 px per unit) and tile horizontally: every shape
that crosses the left or right edge is drawn again one width over, and every skyline is a sum of
whole waves over the width. Backgrounds are hazed towards the horizon colour and drawn with soft
outlines, so the girl and the bullets, which have dark outlines and strong colours, stand out
against them.

    draw.py          colours, the SVG picture and its shapes
    sky.py           skies, clouds and haze shared by the families
    <family>.py      back(pic, v, rnd) and deco(pic, v, rnd) of one area family
    ground.py        the ground sprites and the falling floor's crack

Every picture draws from its own random stream, seeded by its path, so a change to one picture
leaves the others as they are.
"""

import random

from . import bamboo, castletown, cave, desert, meadow, seaside, snowfield, volcano
from . import sky
from .draw import W, H, Pic
from .ground import air_tile, crack, ground_object, ground_tile, naibu_tile, tile_units  # noqa: F401

FAMILY_ART = {m.__name__.rsplit(".", 1)[1]: m
              for m in (meadow, bamboo, desert, seaside, snowfield, cave, volcano, castletown)}


def strip_clouds(fam, v):
    """How many clouds the stage's strip holds: none in a cave, a few on a night sky."""
    if fam["id"] == "cave":
        return 0
    return 3 if v["orb"] == "moon" else 5


def all_pictures(families):
    """Every picture: relative path under content/ -> SVG text."""
    out = {"art/stage/common/crack.svg": crack()}
    for fam in families:
        art = FAMILY_ART[fam["id"]]
        for v in fam["variants"]:
            base = f"art/stage/{fam['id']}/{v['id']}/"
            p = Pic(W, H)
            art.back(p, v, random.Random(f"{fam['id']}/{v['id']}/back"))
            out[base + "back.svg"] = p.text()
            p = Pic(W, H)
            art.deco(p, v, random.Random(f"{fam['id']}/{v['id']}/deco"))
            out[base + "deco.svg"] = p.text()
            if strip_clouds(fam, v):
                p = Pic(sky.STRIP_W, sky.STRIP_H)
                sky.strip(p, v, random.Random(f"{fam['id']}/{v['id']}/clouds"), strip_clouds(fam, v))
                out[base + "clouds.svg"] = p.text()
            for which in ("left", "right", "center"):
                out[base + which + ".svg"] = ground_tile(fam, v, which)
            out[base + "naibu.svg"] = naibu_tile(fam, v)
            out[base + "object.svg"] = ground_object(fam, v)
            for which in ("left", "right", "center"):
                out[base + "air" + which + ".svg"] = air_tile(fam, v, which)
    return out
