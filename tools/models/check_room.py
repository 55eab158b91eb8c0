#!/usr/bin/env python3
"""Checks the main room model against the wumbles' fixed places.

Usage: python3 tools/models/check_room.py [MODELS_DIR]   (default: assets/models)

Reads Room.glb (and KingHouse.glb, which stands in the room while the king is
there), applies the node transforms, converts glTF to game space (x negated)
and casts rays against the collider volumes described in the node extras
(see assets/models/README.md). For every fixed place except the floating god:
a ray straight down from 0.3 above the place must meet a solid collider within
0.1 of the place, and a wumble must fit above it. It also checks the named
nodes and tags the scenes look for, and that the camera's fixed viewpoints
lie in open air and that the ending's parade cameras see their wumbles. Exits with status 1 when anything fails.
Standard library only.
"""
import json
import math
import os
import struct
import sys

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from places import CAMERA_SPOTS, EXTRA_SPOTS, FLOATING, PARADE_CAMERAS, PLACES  # noqa: E402

TOLERANCE = 0.1
HEADROOM = 0.625           # a wumble at scale 1 (the template is 0.625 high)
BIG_HEADROOM = {30: 1.875}  # wumble 30 stands there at three times the size
REQUIRED_NAMES = ["TvScreen", "Switch", "Curtain1", "Curtain2", "Curtain3", "Curtain4", "CamLookPos",
                  "CamMovePos", "Start", "Goal", "RoomLight", "TvLight", "EntranceLight", "SunLight", "FLOOR"]
REQUIRED_TAGS = ["Floor", "Wall", "Obstacle", "ResetArea"]


# ---------------------------------------------------------------- small matrix helpers (4x4, row-major)
def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def mat_trs(t, r, s):
    x, y, z, w = r
    rot = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
           [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
           [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    m = [[rot[i][j] * s[j] for j in range(3)] + [t[i]] for i in range(3)]
    return m + [[0.0, 0.0, 0.0, 1.0]]


def mat_inv(m):
    """Inverse of an affine 4x4 matrix."""
    a = [row[:3] for row in m[:3]]
    det = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
           + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    if abs(det) < 1e-12:
        return None
    inv = [[0.0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            r = [k for k in range(3) if k != j]
            c = [k for k in range(3) if k != i]
            minor = a[r[0]][c[0]] * a[r[1]][c[1]] - a[r[0]][c[1]] * a[r[1]][c[0]]
            inv[i][j] = (-1) ** (i + j) * minor / det
    t = [m[i][3] for i in range(3)]
    it = [-sum(inv[i][k] * t[k] for k in range(3)) for i in range(3)]
    return [inv[i] + [it[i]] for i in range(3)] + [[0.0, 0.0, 0.0, 1.0]]


def apply(m, p, w=1.0):
    return [m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] * w for i in range(3)]


def to_gltf(p):
    return [-p[0], p[1], p[2]]


# ---------------------------------------------------------------- glTF reading
def read_glb(path):
    data = open(path, "rb").read()
    magic, version, _ = struct.unpack("<4sII", data[:12])
    if magic != b"glTF" or version != 2:
        raise ValueError("%s is not a glTF 2.0 binary" % path)
    jlen = struct.unpack("<I", data[12:16])[0]
    return json.loads(data[20:20 + jlen].decode("utf-8"))


class Collider:
    def __init__(self, name, kind, world, extras):
        self.name = name
        self.kind = kind
        self.world = world
        self.inv = mat_inv(world)
        self.tag = extras.get("tag", "Untagged")
        self.trigger = bool(extras.get("trigger", False))
        self.see_through = extras.get("layer") == "Ignore Raycast"   # the window panes
        self.centre = extras.get("center", [0.0, 0.0, 0.0])
        self.size = extras.get("size", [0.0, 0.0, 0.0])
        self.radius = extras.get("radius", 0.0)

    def ray(self, origin, direction):
        """Distance along a game-space ray to this collider, or None."""
        o = apply(self.inv, to_gltf(origin))
        d = apply(self.inv, to_gltf(direction), 0.0)
        if self.kind == "box":
            lo = [self.centre[i] - self.size[i] / 2 for i in range(3)]
            hi = [self.centre[i] + self.size[i] / 2 for i in range(3)]
            t0, t1 = 0.0, math.inf
            for i in range(3):
                if abs(d[i]) < 1e-12:
                    if o[i] < lo[i] or o[i] > hi[i]:
                        return None
                    continue
                a, b = (lo[i] - o[i]) / d[i], (hi[i] - o[i]) / d[i]
                t0, t1 = max(t0, min(a, b)), min(t1, max(a, b))
                if t0 > t1:
                    return None
            t = t0
        elif self.kind == "sphere":
            oc = [o[i] - self.centre[i] for i in range(3)]
            a = sum(x * x for x in d)
            b = 2 * sum(oc[i] * d[i] for i in range(3))
            c = sum(x * x for x in oc) - self.radius ** 2
            disc = b * b - 4 * a * c
            if disc < 0:
                return None
            t = (-b - math.sqrt(disc)) / (2 * a)
            if t < 0:
                t = (-b + math.sqrt(disc)) / (2 * a)
                if t < 0:
                    return None
                t = 0.0
        else:
            return None
        # local parameter -> world distance (the direction may be scaled)
        wd = apply(self.world, d, 0.0)
        return t * math.sqrt(sum(x * x for x in wd))

    def contains(self, p):
        o = apply(self.inv, to_gltf(p))
        if self.kind == "box":
            return all(abs(o[i] - self.centre[i]) <= self.size[i] / 2 for i in range(3))
        if self.kind == "sphere":
            return sum((o[i] - self.centre[i]) ** 2 for i in range(3)) <= self.radius ** 2
        return False


def load_scene(path):
    doc = read_glb(path)
    nodes = doc.get("nodes", [])
    colliders, names = [], {}
    scene = doc.get("scenes", [{}])[doc.get("scene", 0)]

    def walk(i, parent):
        n = nodes[i]
        if "matrix" in n:
            m = n["matrix"]
            local = [[m[c * 4 + r] for c in range(4)] for r in range(4)]
        else:
            local = mat_trs(n.get("translation", [0, 0, 0]), n.get("rotation", [0, 0, 0, 1]), n.get("scale", [1, 1, 1]))
        world = mat_mul(parent, local)
        name = n.get("name", "")
        names[name] = world
        ex = n.get("extras") or {}
        if "collider" in ex:
            colliders.append(Collider(name, ex["collider"], world, ex))
        for c in n.get("children", []):
            walk(c, world)

    ident = [[1.0 if i == j else 0.0 for j in range(4)] for i in range(4)]
    for r in scene.get("nodes", []):
        walk(r, ident)
    return colliders, names


def first_hit(colliders, origin, direction, sight=False):
    best = None
    for c in colliders:
        if c.trigger or (sight and c.see_through):
            continue
        t = c.ray(origin, direction)
        if t is not None and (best is None or t < best[0]):
            best = (t, c)
    return best


def main():
    models = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models")
    failures = []
    room = os.path.join(models, "Room.glb")
    if not os.path.exists(room):
        print("FAIL: %s is missing" % room)
        return 1
    colliders, names = load_scene(room)
    house = os.path.join(models, "KingHouse.glb")
    with_house = list(colliders)
    if os.path.exists(house):
        hc, _ = load_scene(house)
        with_house += hc
    else:
        failures.append("KingHouse.glb is missing")

    for name in REQUIRED_NAMES:
        if name not in names:
            failures.append("no node named %r" % name)
    tags = {c.tag for c in colliders}
    for tag in REQUIRED_TAGS:
        if tag not in tags:
            failures.append("no collider tagged %r" % tag)
    for c in colliders:
        if c.tag == "ResetArea":
            top = apply(c.world, [0, c.centre[1] + c.size[1] / 2, 0])[1]
            if not c.trigger or top >= 0:
                failures.append("ResetArea must be a trigger below the floor (top %.2f)" % top)

    spots = [(str(k), v[:3], k) for k, v in sorted(PLACES.items())]
    spots += [(k, v, None) for k, v in EXTRA_SPOTS.items()]
    for label, (x, y, z), no in spots:
        cols = with_house if no == 35 else colliders
        hit = first_hit(cols, (x, y + 0.3, z), (0, -1, 0))
        if no in FLOATING:
            ok = hit is None or hit[0] > 0.3 + TOLERANCE
            print("%-30s floats   %s" % ("place " + label, "ok" if ok else "FAIL: stands on " + hit[1].name))
            if not ok:
                failures.append("place %s should float but stands on %s" % (label, hit[1].name))
            continue
        if hit is None:
            failures.append("place %s: nothing below" % label)
            print("%-30s FAIL: nothing below" % ("place " + label))
            continue
        surface = y + 0.3 - hit[0]
        err = surface - y
        need = BIG_HEADROOM.get(no, HEADROOM)
        up = first_hit(cols, (x, surface + 0.01, z), (0, 1, 0))
        room_above = up[0] if up else math.inf
        ok = abs(err) <= TOLERANCE and room_above >= need
        print("%-30s surface %6.3f (%+.3f) on %-24s headroom %s %s" % (
            "place " + label, surface, err, hit[1].name, "%.2f" % room_above if up else "open",
            "ok" if ok else "FAIL"))
        if abs(err) > TOLERANCE:
            failures.append("place %s: surface at %.3f, %.3f from the place" % (label, surface, err))
        if room_above < need:
            failures.append("place %s: only %.2f of headroom under %s" % (label, room_above, up[1].name))

    # camera positions must be in open air; a parade camera must also see its wumble's head
    cams = [(k, v, None) for k, v in CAMERA_SPOTS.items()]
    cams += [("parade camera %d" % n, v, n) for n, v in sorted(PARADE_CAMERAS.items())]
    for label, v, no in cams:
        cols = with_house if no == 35 else colliders
        inside = [c.name for c in cols if not c.trigger and c.contains(v)]
        if inside:
            failures.append("%s %s lies inside %s" % (label, v, ", ".join(inside)))
            continue
        if no is not None:
            x, y, z = PLACES[no][:3]
            target = (x, y + 0.12, z)
            d = [target[i] - v[i] for i in range(3)]
            dist = math.sqrt(sum(c * c for c in d))
            hit = first_hit(cols, v, [c / dist for c in d], sight=True)
            if hit and hit[0] < dist - 0.15:
                failures.append("%s cannot see wumble %d: %s is in the way" % (label, no, hit[1].name))
    print("camera spots checked: %d" % len(cams))
    if failures:
        print("\n%d problem(s):" % len(failures))
        for f in failures:
            print("  " + f)
        return 1
    print("\nroom check passed: %d places, %d colliders" % (len(spots), len(colliders)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
