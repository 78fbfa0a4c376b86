"""A decent player facing one volley: can she always avoid or mikiri what is fired at her?

She stands at her home x on flat ground; her feet follow the jump physics of the run (tools/areas
/jump.py reads them from the game's content) and her hit box is her collider, 0.6 x 1.3 above her
feet. A jump cuts down whatever overlaps the mikiri circle (radius 1.2 about her middle − 0.07,
her middle 0.65 above her feet) at the moment of the jump, air jumps included.

What makes her decent rather than perfect:
    REACTION  she makes her first move no sooner than this after the volley comes into sight,
              and after each landing she needs this long before the next jump;
    TIMING    every jump she makes must work just as well pressed up to this much later: a plan
              that needs frame-perfect timing is no escape.

The search: she stays on the ground until something would hit her; before that moment she tries
each jump (tap, part-held, full, each with or without one air jump) pressed at each moment on a
grid, latest first; a jump that keeps her unhurt until she lands (for the whole TIMING window)
continues the same way from where she lands. An escape is a way through until nothing is left
that can reach her. The world is stepped like the game's: bullets fly straight or zigzag, hold
and then leave straight or at her, stage enemies scroll with the world, dart at her or drift, and
fire their shots as they pass their firing points.

The search is slow Python, so it steps nothing twice where the answer cannot differ: a jump with
an air jump goes on from the plain jump at its second press, a jump tried again later (as the
late press of another candidate) is looked up, and without shooting stage enemies the look ahead
keeps a world only every candidate step. What is looked up still counts against BUDGET as though
stepped, so every verdict is the one the plain search gives. Stage enemies' shots are the
exception: every copy of a world shares each enemy's list of firing points (a shot fires in the
first world to pass its point), so worlds holding them are always stepped in full, in the order
the plain search steps them.
"""

import math

DT = 1 / 60
REACTION = 0.25
TIMING = 0.1
CANDIDATE_STEP = 1 / 20
LOOKBACK = 1.6             # the longest a jump with an air jump keeps her up: earlier jumps change nothing
HOME_X = -7.0
GROUND = -3.0
MIDDLE = 0.65
MIKIRI_DROP = 0.07
MIKIRI_RADIUS = 1.2
MIKIRI_MAX = 5
SCREEN_RIGHT = 8.9        # the right edge of the view: what lies beyond is not seen yet
LEFT_EDGE = -12.0         # bullets and stage enemies leave the world here
LEVEL_DISTANCE = 0.5      # a LINE holding bullet leaves when her middle is this close to its y
FIRST_ZIGZAG, ZIGZAG = 0.3, 0.2
HORIZON = 12.0
BUDGET = 400_000          # world steps one search may take before it gives up
TAP = 1 / 60
HOLDS = (TAP, 0.1, 0.5)
AIR = (None, (0.3, TAP), (0.3, 0.5), (0.55, 0.5), (0.7, 0.5))


class Threat:
    """A bullet or stage enemy in flight. A plain class with slots: the search copies thousands of
    them for every volley."""
    __slots__ = ("x", "y", "vx", "vy", "r", "label", "steki", "dousa", "hold", "speed", "drift", "giza", "giza_up",
                 "giza_left", "shots", "shot", "shot_delay", "alive")

    def __init__(self, x, y, vx, vy, r, label, steki=False, dousa="NON", hold=0.0, speed=0.0, drift=0.0, giza=0.0,
                 giza_up=True, giza_left=0.0, shots=None, shot=None, shot_delay=0.0, alive=True):
        self.x, self.y, self.vx, self.vy, self.r, self.label = x, y, vx, vy, r, label
        self.steki = steki                # a stage enemy: the mikiri cuts it down, it may shoot
        self.dousa, self.hold, self.speed = dousa, hold, speed
        self.drift = drift                # leftward drift with the world once flying
        self.giza, self.giza_up, self.giza_left = giza, giza_up, giza_left    # zigzag: vertical speed of a leg
        self.shots = [] if shots is None else shots    # stage enemy: x positions still to fire at
        self.shot = shot                  # stage enemy: fn(x, y, her middle) -> [Threat]
        self.shot_delay = shot_delay
        self.alive = alive

    def copy(self):
        """A shallow copy, as the worlds of one search share a stage enemy's list of firing points."""
        c = _new_threat(Threat)
        c.x, c.y, c.vx, c.vy, c.r, c.label, c.steki, c.dousa, c.hold = \
            self.x, self.y, self.vx, self.vy, self.r, self.label, self.steki, self.dousa, self.hold
        c.speed, c.drift, c.giza, c.giza_up, c.giza_left, c.shots, c.shot, c.shot_delay, c.alive = \
            self.speed, self.drift, self.giza, self.giza_up, self.giza_left, self.shots, self.shot, self.shot_delay, \
            self.alive
        return c


_new_threat = object.__new__


class World:
    __slots__ = ("t", "threats", "pending", "feet", "vy", "release", "jumps_left", "grounded", "first_seen")

    def __init__(self, t, threats, pending, feet=GROUND, vy=0.0, release=0.0, jumps_left=2, grounded=True,
                 first_seen=None):
        self.t, self.threats, self.pending = t, threats, pending   # pending: [(time, fn(her middle) -> [Threat])]
        self.feet, self.vy = feet, vy
        self.release = release         # time the finger leaves the screen
        self.jumps_left, self.grounded, self.first_seen = jumps_left, grounded, first_seen

    def copy(self):
        # a threat once gone is never touched again: the copies share it
        return World(self.t, [th.copy() if th.alive else th for th in self.threats], list(self.pending), self.feet,
                     self.vy, self.release, self.jumps_left, self.grounded, self.first_seen)


def circle_hits_box(cx, cy, r, x0, x1, y0, y1):
    dx = max(x0 - cx, 0, cx - x1)
    dy = max(y0 - cy, 0, cy - y1)
    return dx * dx + dy * dy < r * r


class Girl:
    def __init__(self, girl, jumps):
        self.g, self.jump, self.brake = girl.gravity, girl.jump_speed, girl.release_brake
        self.half_w, self.height = girl.width / 2, girl.height
        self.x0, self.x1 = HOME_X - self.half_w, HOME_X + self.half_w
        self.jumps = jumps


def press(w, girl, hold):
    """A touch: the jump starts from rest and its mikiri cuts what is near her."""
    if w.jumps_left <= 0:
        return False
    w.jumps_left -= 1
    w.vy = girl.jump
    w.grounded = False
    w.release = w.t + hold
    cx, cy = HOME_X, w.feet + MIDDLE - MIKIRI_DROP
    cut = 0
    for th in w.threats:
        if th.alive and cut < MIKIRI_MAX and math.hypot(th.x - cx, th.y - cy) < MIKIRI_RADIUS + th.r:
            th.alive = False
            cut += 1
    return True


def step(w, girl, stats):
    """One step of the world; the threat that hits her, or None."""
    stats[0] += 1
    t = w.t
    middle = w.feet + MIDDLE
    pending = w.pending
    threats = w.threats
    while pending and pending[0][0] <= t + 1e-9:
        _, fn = pending.pop(0)
        threats.extend(fn(middle))
    # her body first: the bullets move from where her middle was at the start of the step
    a = -girl.g - (girl.brake if t >= w.release and w.vy > 0 else 0)
    nvy = w.vy + a * DT
    if w.vy > 0 >= nvy and a < -girl.g:
        nvy = 0.0
    if not w.grounded:
        w.feet += (w.vy + nvy) / 2 * DT
        w.vy = nvy
        if w.feet <= GROUND:
            w.feet, w.vy, w.grounded, w.jumps_left = GROUND, 0.0, True, girl.jumps
    w.t = t + DT
    x0, x1 = girl.x0, girl.x1
    y0 = w.feet
    y1 = y0 + girl.height
    hit = None
    seen = w.first_seen is not None
    dt, left_edge = DT, LEFT_EDGE
    for th in threats:
        if not th.alive:
            continue
        if th.dousa != "NON":
            th.hold -= dt
            if th.hold <= 0 or (th.dousa == "LINE" and abs(middle - th.y) < LEVEL_DISTANCE):
                if th.dousa == "PLAYER":
                    dx, dy = HOME_X - th.x, middle - th.y
                    n = math.hypot(dx, dy) or 1
                    th.vx, th.vy = dx / n * th.speed, dy / n * th.speed
                else:
                    th.vx, th.vy = -th.speed, 0.0
                th.dousa = "NON"
            else:
                # a bullet holding still can still touch her
                if hit is None and _hits(th.x, th.y, th.r, x0, x1, y0, y1):
                    hit = th
                continue
        if th.giza:
            th.giza_left -= dt
            if th.giza_left <= 0:
                th.giza_up = not th.giza_up
                th.giza_left += ZIGZAG
            th.vy = th.giza if th.giza_up else -th.giza
        x = th.x = th.x + (th.vx - th.drift) * dt
        y = th.y = th.y + th.vy * dt
        if x < left_edge:
            th.alive = False
            continue
        if not seen and x < SCREEN_RIGHT:
            w.first_seen = t
            seen = True
        if th.steki and th.shots and x < th.shots[0]:
            th.shots.pop(0)
            pending.append((t + th.shot_delay, _shot_of(th)))
            pending.sort(key=_when)
        if hit is None:
            # circle_hits_box, inlined (the innermost loop of the search); most bullets are
            # still farther than their radius to her right
            r = th.r
            dx = x - x1
            if dx >= r:
                continue
            if x0 - x > dx:
                dx = x0 - x
            dy = y0 - y
            if y - y1 > dy:
                dy = y - y1
            if dx < 0:
                dx = 0
            if dy < 0:
                dy = 0
            if dx * dx + dy * dy < r * r:
                hit = th
    return hit


_hits = circle_hits_box


def _when(p):
    return p[0]


class _shot_of:
    """A stage enemy's shot, fired from wherever that very enemy is when it leaves (in a copied
    world too: the copies share it)."""
    __slots__ = ("th",)

    def __init__(self, th):
        self.th = th

    def __call__(self, middle):
        th = self.th
        return th.shot(th.x, th.y, middle) if th.alive else []


def done(w):
    return not w.pending and not any(th.alive for th in w.threats)


def _stay(w, girl, until, stats):
    """Steps standing (or finishing a jump) until `until`; [(world before each step)], hit or None."""
    snaps = []
    while w.t < until - 1e-9:
        snaps.append(w.copy())
        hit = step(w, girl, stats)
        if hit:
            return snaps, hit
        if done(w):
            return snaps, None
    return snaps, None


def _replays(w):
    """Whether a jump from `w` comes out the same however often it is tried: nothing in it fires
    from a firing point the worlds share, or from an enemy of another world."""
    for th in w.threats:
        if th.alive and th.shots:
            return False
    for _, fn in w.pending:
        if type(fn) is _shot_of:
            return False
    return True


def _jump(w, girl, hold, air, stats):
    """Press now (and once more in the air); steps until she is down again. (world, hit)."""
    w = w.copy()
    if not press(w, girl, hold):
        return w, None, False
    t0 = w.t
    pressed_air = air is None
    while True:
        if not pressed_air and w.t >= t0 + air[0] - 1e-9:
            pressed_air = press(w, girl, air[1]) or True
        hit = step(w, girl, stats)
        if hit:
            return w, hit, True
        if w.grounded:
            return w, None, True
        if w.t - t0 > 3:
            return w, None, True


def _jump_family(w, girl, hold):
    """_jump from `w` with this hold and each air jump of AIR: {air: (world, hit, steps)}. The plain
    jump is stepped with a copy kept where each air jump is pressed; each air jump goes on from
    its copy. Only for a world that _replays."""
    w = w.copy()
    if not press(w, girl, hold):
        return {air: (w, None, 0) for air in AIR}
    t0 = w.t
    count = [0]
    at = {}
    while True:
        for air in AIR:
            if air is not None and air not in at and w.t >= t0 + air[0] - 1e-9:
                at[air] = (w.copy(), count[0])
        hit = step(w, girl, count)
        if hit or w.grounded or w.t - t0 > 3:
            break
    out = {None: (w, hit, count[0])}
    for air in AIR:
        if air is None:
            continue
        if air not in at:            # down (or hurt) before the second press: the plain jump
            out[air] = out[None]
            continue
        v, before = at[air]
        count = [before]
        press(v, girl, air[1])
        while True:
            hit = step(v, girl, count)
            if hit or v.grounded or v.t - t0 > 3:
                break
        out[air] = (v, hit, count[0])
    return out


def _key(w, ready):
    return (round(w.t / DT), round(ready / DT), len(w.pending), len(w.threats),
            tuple(i for i, th in enumerate(w.threats) if th.alive))


def escape(w, girl, ready, stats, depth=0, failed=None):
    """True when she gets through from here: on the ground, free to jump from `ready` on."""
    failed = set() if failed is None else failed
    key = _key(w, ready)
    if stats[0] > BUDGET or depth > 8 or key in failed:
        return False
    if _escape(w, girl, ready, stats, depth, failed):
        return True
    failed.add(key)
    return False


def _shooters(w):
    return any(th.shot is not None for th in w.threats) or any(type(fn) is _shot_of for _, fn in w.pending)


def _stay_sparse(w, girl, until, stats, every):
    """_stay for a world where no stage enemy shoots: a copy kept only every `every` steps, as the
    candidates are that far apart. (probe, {step: world before it}, [time before each step], hit)."""
    probe = w.copy()
    keep, times = {}, []
    hit = None
    while probe.t < until - 1e-9:
        if len(times) % every == 0:
            keep[len(times)] = probe.copy()
        times.append(probe.t)
        hit = step(probe, girl, stats)
        if hit or done(probe):
            break
    return probe, keep, times, hit


def _escape(w, girl, ready, stats, depth, failed):
    tried = set()
    lag = int(round(TIMING / DT))
    every = max(1, int(round(CANDIDATE_STEP / DT)))
    snaps = None
    if not _shooters(w):
        probe, keep, times, hit = _stay_sparse(w, girl, w.t + HORIZON, stats, every)
        if hit is not None and _shooters(probe):
            # a shooter came on the way: its firing points are shared with every copy, so the
            # worlds between the kept ones cannot be stepped again; look again the full way
            probe = w.copy()
            snaps, hit = _stay(probe, girl, w.t + HORIZON, [0])
    else:
        probe = w.copy()
        snaps, hit = _stay(probe, girl, w.t + HORIZON, stats)
    if hit is None:
        return True
    if snaps is None:
        made = {}

        def snap(j):
            """The world before step j, stepped again from the copy kept before it."""
            got = made.get(j)
            if got is None:
                got = keep[j - j % every]
                if j % every:
                    got = got.copy()
                    scratch = [0]
                    for _ in range(j % every):
                        step(got, girl, scratch)
                made[j] = got
            return got
    else:
        times = [sn.t for sn in snaps]
        snap = snaps.__getitem__
    if w.first_seen is None and probe.first_seen is not None:
        ready = max(ready, probe.first_seen + REACTION)
    # a jump pressed at one moment comes back as the late press of the one two candidates on, and
    # a jump with an air jump is the plain one until the second press: where nothing can come out
    # differently, each is stepped once and counted as though stepped again
    families = {}
    replays = {}

    def jump(j, hold, air):
        if j not in replays:
            replays[j] = _replays(snap(j))
        if not replays[j]:
            return _jump(snap(j), girl, hold, air, stats)[:2]
        family = families.get((j, hold))
        if family is None:
            family = families[(j, hold)] = _jump_family(snap(j), girl, hold)
        end, hurt, steps = family[air]
        stats[0] += steps
        return end, hurt

    # latest first: a late jump is a mikiri, an early one a jump over
    for i in range(len(times) - 1 - lag, -1, -every):
        if times[i] < ready - 1e-9 or times[i] < probe.t - LOOKBACK:
            break
        for hold in HOLDS:
            for air in AIR:
                outcome = None
                for k in (lag, 0):
                    end, hurt = jump(i + k, hold, air)
                    if hurt:
                        outcome = None
                        break
                    if k == lag:
                        outcome = end
                if outcome is None:
                    continue
                key = _key(outcome, outcome.t + REACTION)
                if key in tried:
                    continue
                tried.add(key)
                if escape(outcome, girl, outcome.t + REACTION, stats, depth + 1, failed):
                    return True
                if stats[0] > BUDGET:
                    return False
    return False


def faces(threat_events, girl, jumps):
    """Whether she escapes a volley given as [(time, fn(her middle) -> [Threat])]."""
    g = Girl(girl, jumps)
    w = World(0.0, [], sorted(threat_events, key=lambda p: p[0]), jumps_left=jumps)
    stats = [0]
    ok = escape(w, g, 0.0, stats)
    return ok, stats[0]


def bullets(shots, r, label, drift=0.0, giza_up=True):
    """Threats from pattern shots (objects are left to their own checks)."""
    out = []
    for s in shots:
        if s.obj:
            continue
        th = Threat(s.x, s.y, s.dx * s.speed, s.dy * s.speed, r, label, dousa=s.dousa, hold=s.hold, speed=s.speed,
                    drift=drift)
        if s.gizagiza:
            k = 2 * abs(s.dx) * s.speed
            th.giza, th.giza_up, th.giza_left = k, giza_up, FIRST_ZIGZAG
            th.vy = k if giza_up else -k
        if s.dousa != "NON":
            th.vx = th.vy = 0.0
        out.append(th)
    return out
