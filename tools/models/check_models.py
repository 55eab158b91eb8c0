#!/usr/bin/env python3
"""Checks the wumble template, its clips, the looks and the props in assets/models.

Usage: python3 tools/models/check_models.py [MODELS_DIR]   (default: assets/models)

- Wumble.glb: "BODY" (skinned mesh) and "metarig" under the root, every bone path the
  game looks up, every animation clip by name, each clip playable (increasing key times,
  finite values, a duration above zero, only bones animated), the spray tag, the speed
  curves, root motion on the hips in Walk and Run, under 3,000 triangles.
- Wumble/<nameEn>/tex.png for every row of assets/tables/WumbleData.csv (plus "Obawumble"
  and "Haramaki"), a square PNG of 256 or 512 pixels; every part file has a "BODY" child with
  a mesh; the parts that carry special materials exist.
- Materials/*.json, props, room triangle budget, folder size budget.
Exits with status 1 when anything fails. Standard library only.
"""
import csv
import json
import math
import os
import struct
import sys

BONE_PATHS = [
    "metarig/hips", "metarig/hips/spine", "metarig/hips/spine/neck/head",
    "metarig/hips/spine/neck/head/nose", "metarig/hips/spine/neck/head/camTarget",
    "metarig/hips/spine/neck/head/aimingTarget",
    "metarig/hips/spine/shoulder_R/upper_arm_R/forearm_R", "metarig/hips/spine/shoulder_R/upper_arm_R/forearm_R/hand_R",
    "metarig/hips/spine/shoulder_L/upper_arm_L/forearm_L/hand_L",
    "metarig/hips/thigh_R/shin_R/foot_R", "metarig/hips/thigh_L/shin_L/foot_L",
]
CLIPS = ["Idle", "Walk", "Run", "TurnOnSpot", "PlantNTurnLeft", "PlantNTurnRight", "Jump", "Dive", "BreakDance",
         "ClimbJump", "Dying", "Death", "Sleep", "Spray1", "Spray2", "Spray3", "Spray4", "Climb", "ClimbIdle",
         "Sit", "Prone", "ProneIdle"]
CURVES = {"Climb": "ClimbSpeed", "Prone": "ProneSpeed"}
# parts that must exist because the game gives them a special material
NEEDED_PARTS = {14: ["face"], 16: ["head"], 22: ["head"], 23: ["head"], 30: ["head", "body"], 32: ["head", "body"],
                34: ["hand"], 35: ["head", "hand"], 36: ["head", "body", "hand"]}
EXTRA_LOOKS = {"Obawumble": ["head"], "Haramaki": ["head"]}
PROPS = ["Room", "KingHouse", "Coin", "Compass", "SleepBubble"] + ["Food%d%s" % (i, low) for low in ("", "Low") for i in range(6)]
MATERIALS = {"WumbleReflection": "reflection", "WumbleGold": "gold", "WumbleClear": "clear", "WumbleFlat": "flat"}
COMPONENTS = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4), 5126: ("f", 4)}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}

failures = []


def fail(msg):
    failures.append(msg)


class Glb:
    def __init__(self, path):
        data = open(path, "rb").read()
        magic, version, _ = struct.unpack("<4sII", data[:12])
        if magic != b"glTF" or version != 2:
            raise ValueError("not a glTF 2.0 binary")
        jlen = struct.unpack("<I", data[12:16])[0]
        self.doc = json.loads(data[20:20 + jlen])
        rest = data[20 + jlen:]
        self.bin = rest[8:8 + struct.unpack("<I", rest[:4])[0]] if len(rest) >= 8 else b""
        self.nodes = self.doc.get("nodes", [])
        self.parent = {}
        for i, n in enumerate(self.nodes):
            for c in n.get("children", []):
                self.parent[c] = i

    def accessor(self, i):
        a = self.doc["accessors"][i]
        fmt, size = COMPONENTS[a["componentType"]]
        w = WIDTH[a["type"]]
        bv = self.doc["bufferViews"][a["bufferView"]]
        off = bv.get("byteOffset", 0) + a.get("byteOffset", 0)
        stride = bv.get("byteStride", size * w)
        out = []
        for k in range(a["count"]):
            vals = struct.unpack_from("<%d%s" % (w, fmt), self.bin, off + k * stride)
            out.append(vals if w > 1 else vals[0])
        return out

    def path(self, i):
        names = []
        while i in self.parent:
            names.append(self.nodes[i].get("name", ""))
            i = self.parent[i]
        return "/".join(reversed(names))   # relative to the top node

    def find(self, name):
        return [i for i, n in enumerate(self.nodes) if n.get("name") == name]

    def triangles(self, mesh_index=None):
        n = 0
        meshes = self.doc.get("meshes", [])
        for mi, m in enumerate(meshes):
            if mesh_index is not None and mi != mesh_index:
                continue
            for p in m["primitives"]:
                if "indices" in p:
                    n += self.doc["accessors"][p["indices"]]["count"] // 3
                else:
                    n += self.doc["accessors"][p["attributes"]["POSITION"]]["count"] // 3
        return n


def check_template(models):
    path = os.path.join(models, "Wumble.glb")
    try:
        g = Glb(path)
    except (OSError, ValueError) as e:
        fail("Wumble.glb: %s" % e)
        return
    roots = g.doc["scenes"][g.doc.get("scene", 0)]["nodes"]
    if len(roots) != 1:
        fail("Wumble.glb: expected one root node, found %d" % len(roots))
        return
    root = roots[0]
    kids = {g.nodes[c].get("name"): c for c in g.nodes[root].get("children", [])}
    for name in ("BODY", "metarig"):
        if name not in kids:
            fail("Wumble.glb: the root has no child %r" % name)
    paths = {g.path(i): i for i in range(len(g.nodes))}
    for bp in BONE_PATHS:
        if bp not in paths:
            fail("Wumble.glb: no bone at %r" % bp)
    body = g.nodes[kids["BODY"]] if "BODY" in kids else {}
    if "mesh" not in body or "skin" not in body:
        fail("Wumble.glb: BODY has no skinned mesh")
    else:
        tris = g.triangles(body["mesh"])
        print("template: %d triangles, %d nodes" % (tris, len(g.nodes)))
        if tris > 3000:
            fail("Wumble.glb: %d triangles (budget 3000)" % tris)
        joints = set(g.doc["skins"][body["skin"]]["joints"])
        if paths.get("metarig/hips") not in joints:
            fail("Wumble.glb: the hips are not a joint of the skin")
    bones = {i for p, i in paths.items() if p.startswith("metarig/")}
    anims = {a.get("name"): a for a in g.doc.get("animations", [])}
    for name in CLIPS:
        a = anims.get(name)
        if a is None:
            fail("Wumble.glb: no clip %r" % name)
            continue
        duration = 0.0
        for ch in a["channels"]:
            if ch["target"].get("node") not in bones:
                fail("clip %s animates a node that is not a bone" % name)
                break
            s = a["samplers"][ch["sampler"]]
            times = g.accessor(s["input"])
            values = g.accessor(s["output"])
            if any(b <= t for t, b in zip(times, times[1:])):
                fail("clip %s: key times do not increase" % name)
                break
            flat = [v for vals in values for v in (vals if isinstance(vals, tuple) else (vals,))]
            if not all(math.isfinite(v) for v in flat):
                fail("clip %s: a value is not finite" % name)
                break
            if ch["target"]["path"] == "rotation" and any(abs(math.sqrt(sum(c * c for c in q)) - 1) > 1e-3
                                                          for q in values):
                fail("clip %s: a rotation is not a unit quaternion" % name)
                break
            duration = max(duration, times[-1])
        ex = a.get("extras", {})
        if duration <= 0:
            fail("clip %s has no length" % name)
        if abs(duration - ex.get("seconds", duration)) > 0.05:
            fail("clip %s lasts %.2f s, its extras say %.2f" % (name, duration, ex.get("seconds")))
        if name.startswith("Spray") and ex.get("tag") != "spray":
            fail("clip %s is not tagged 'spray'" % name)
        if name in CURVES and CURVES[name] not in ex.get("curves", {}):
            fail("clip %s has no curve %s" % (name, CURVES[name]))
        if name in ("Walk", "Run"):
            hips = paths.get("metarig/hips")
            for ch in a["channels"]:
                if ch["target"].get("node") == hips and ch["target"]["path"] == "translation":
                    v = g.accessor(a["samplers"][ch["sampler"]]["output"])
                    moved = v[-1][2] - v[0][2]    # glTF +z is the game's forward
                    if moved < 0.1:
                        fail("clip %s: the hips move %.3f forward, expected root motion" % (name, moved))
    clips_json = os.path.join(models, "Wumble.clips.json")
    try:
        info = json.load(open(clips_json))
        if info.get("rootMotionBone") != "metarig/hips" or set(CLIPS) - set(info.get("clips", {})):
            fail("Wumble.clips.json does not list every clip or the root-motion bone")
    except (OSError, ValueError) as e:
        fail("Wumble.clips.json: %s" % e)
    print("template: %d clips" % len(anims))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_part(path):
    try:
        g = Glb(path)
    except (OSError, ValueError) as e:
        fail("%s: %s" % (path, e))
        return 0
    roots = g.doc["scenes"][g.doc.get("scene", 0)]["nodes"]
    ok = any(g.nodes[c].get("name") == "BODY" and "mesh" in g.nodes[c]
             for r in roots for c in g.nodes[r].get("children", []))
    if not ok:
        fail("%s: no child 'BODY' with a mesh under the root" % path)
    return g.triangles()


def check_looks(models, table):
    names = []
    try:
        with open(table, encoding="utf-8", newline="") as f:
            rows = list(csv.DictReader(f))
        names = [r["nameEn"] for r in rows[1:41]]
        if len(names) != 40:
            fail("WumbleData.csv has %d wumble rows, expected 40" % len(names))
    except (OSError, KeyError) as e:
        fail("cannot read the wumble table: %s" % e)
    looks = {n: NEEDED_PARTS.get(i + 1, []) for i, n in enumerate(names)}
    looks.update(EXTRA_LOOKS)
    parts = 0
    for name, needed in looks.items():
        folder = os.path.join(models, "Wumble", name)
        tex = os.path.join(folder, "tex.png")
        if not os.path.exists(tex):
            fail("look %s has no tex.png" % name)
            continue
        size = png_size(tex)
        if size is None or size[0] != size[1] or size[0] not in (256, 512):
            fail("look %s: tex.png is not a 256 or 512 square PNG (%s)" % (name, size))
        for part in needed:
            if not os.path.exists(os.path.join(folder, part + ".glb")):
                fail("look %s needs a %s part" % (name, part))
        for part in ("head", "body", "hand", "face"):
            p = os.path.join(folder, part + ".glb")
            if os.path.exists(p):
                parts += 1
                if check_part(p) > 1600:
                    fail("%s: more than 1600 triangles" % p)
    print("looks: %d folders, %d part models" % (len(looks), parts))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    models = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "models")
    table = os.path.join(models, "..", "tables", "WumbleData.csv")
    check_template(models)
    check_looks(models, table)
    for name, look in MATERIALS.items():
        try:
            m = json.load(open(os.path.join(models, "Materials", name + ".json")))
            if m.get("look") != look or len(m.get("colour", [])) != 4:
                fail("Materials/%s.json: look %r, colour %r" % (name, m.get("look"), m.get("colour")))
        except (OSError, ValueError) as e:
            fail("Materials/%s.json: %s" % (name, e))
    for name in PROPS:
        p = os.path.join(models, name + ".glb")
        try:
            g = Glb(p)
            if name == "Room" and g.triangles() > 60000:
                fail("Room.glb: %d triangles (budget 60000)" % g.triangles())
            if name.startswith("Food"):
                ex = g.nodes[g.doc["scenes"][0]["nodes"][0]].get("extras", {})
                if ex.get("tag") != "Food" or not isinstance(ex.get("thisFoodPoint"), int) or ex.get("trigger") is not True:
                    fail("%s: root extras need tag Food, a trigger and thisFoodPoint" % name)
        except (OSError, ValueError) as e:
            fail("%s.glb: %s" % (name, e))
    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(models) for f in fs)
    print("assets/models: %.2f MB" % (total / 1e6))
    if total > 18e6:
        fail("assets/models is %.1f MB (budget 18 MB)" % (total / 1e6))
    if failures:
        print("\n%d problem(s):" % len(failures))
        for f in failures:
            print("  " + f)
        return 1
    print("model check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
