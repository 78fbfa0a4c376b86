"""The girl's jump as the game plays it, read from the content the game loads, so the ground
checks follow any change made there:

    content/settings/physics.json  gravity                      world gravity, (0, -9.81)
    content/Player/Player.json     Rigidbody mass               1
                                   Rigidbody gravityScale       4.5, her gravity scale in play
                                   Jumper PlayJumpForce         16, the impulse of a jump
                                   Jumper PlayJumpReleaseSpeed  200, upward speed removed per
                                                                second once the finger is up
                                   BoxCollider size             her collider, 0.6 x 1.3

Only the values on the template's root node count, as the game's Jumper takes them from there.
"""

import json
import math
from dataclasses import dataclass

PHYSICS = "settings/physics.json"
PLAYER = "Player/Player.json"


class ContentError(Exception):
    """A content file the tool reads is missing or lacks a value: the message names the file and
    the JSON path."""


@dataclass(frozen=True)
class Girl:
    gravity: float       # her downward acceleration in play: world gravity times her gravity scale
    jump_speed: float    # upward speed a jump starts with: the impulse over her mass
    release_brake: float
    width: float         # her collider
    height: float

    @property
    def full_height(self):
        return self.jump_speed ** 2 / (2 * self.gravity)

    @property
    def full_airtime(self):
        return 2 * self.jump_speed / self.gravity

    @property
    def tap_height(self):
        return self.jump_speed ** 2 / (2 * (self.gravity + self.release_brake))

    @property
    def tap_airtime(self):
        return (self.jump_speed / (self.gravity + self.release_brake)
                + math.sqrt(2 * self.tap_height / self.gravity))

    def landing_distance(self, dh, speed):
        """How far a full jump from flat ground carries her until she comes down to height dh."""
        disc = self.jump_speed ** 2 - 2 * self.gravity * dh
        if disc < 0:
            return None
        return speed * (self.jump_speed + math.sqrt(disc)) / self.gravity


def read_json(content, rel):
    """A content file as JSON; a missing or malformed file is a ContentError naming it."""
    path = content / rel
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise ContentError(f"content/{rel}: missing")
    except json.JSONDecodeError as e:
        raise ContentError(f"content/{rel}: {e}")


def _number(value, where, positive=True):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ContentError(f"{where}: expected a number, found {json.dumps(value)}")
    if positive and value <= 0:
        raise ContentError(f"{where}: must be above 0, found {value}")
    return float(value)


def _component(player, kind):
    """The root component of this type and its JSON path."""
    comps = player.get("components") if isinstance(player, dict) else None
    if not isinstance(comps, list):
        raise ContentError(f"content/{PLAYER}: $.components: expected the root's components")
    for i, c in enumerate(comps):
        if isinstance(c, dict) and c.get("type") == kind:
            return c, f"content/{PLAYER}: $.components[{i}]"
    raise ContentError(f"content/{PLAYER}: $.components: no {kind} on the root")


def _field(comp, at, name, default=None):
    if name not in comp:
        if default is None:
            raise ContentError(f"{at}.{name}: missing")
        return default
    return _number(comp[name], f"{at}.{name}")


def load(content):
    """The girl from the game's content folder (a Path)."""
    physics = read_json(content, PHYSICS)
    g = physics.get("gravity") if isinstance(physics, dict) else None
    if not isinstance(g, list) or len(g) != 2:
        raise ContentError(f"content/{PHYSICS}: $.gravity: expected [x, y]")
    fall = -_number(g[1], f"content/{PHYSICS}: $.gravity[1]", positive=False)
    if fall <= 0:
        raise ContentError(f"content/{PHYSICS}: $.gravity[1]: gravity must pull down")

    player = read_json(content, PLAYER)
    body, body_at = _component(player, "Rigidbody")
    jumper, jumper_at = _component(player, "Jumper")
    box, box_at = _component(player, "BoxCollider")
    size = box.get("size")
    if not isinstance(size, list) or len(size) != 2:
        raise ContentError(f"{box_at}.size: expected [width, height]")
    # Missing body values are the engine's defaults (mass 1, gravity scale 1), as in the game.
    mass = _field(body, body_at, "mass", 1.0)
    scale = _field(body, body_at, "gravityScale", 1.0)
    return Girl(gravity=fall * scale,
                jump_speed=_field(jumper, jumper_at, "PlayJumpForce") / mass,
                release_brake=_field(jumper, jumper_at, "PlayJumpReleaseSpeed"),
                width=_number(size[0], f"{box_at}.size[0]"),
                height=_number(size[1], f"{box_at}.size[1]"))
