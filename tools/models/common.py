"""Shared helpers for the Blender model scripts (run inside Blender's Python).

Coordinates: every script describes shapes in game space (+Y up, +Z forward,
left-handed, metres). Blender's glTF exporter (+Y up) writes Blender
(bx, by, bz) as glTF (bx, bz, -by), and the game's loader turns glTF (x, y, z)
into game (-x, y, z). So game (gx, gy, gz) is Blender (-gx, -gz, gy), and a
game yaw of d degrees is a Blender rotation of -d degrees about Z.
"""
import json
import math
import os
import struct

import bpy
import bmesh
from mathutils import Matrix, Vector, Euler

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(REPO, "assets", "models")


def g2b(p):
    """Game-space point to Blender space."""
    return Vector((-p[0], -p[2], p[1]))


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for c in list(bpy.data.collections):
        bpy.data.collections.remove(c)


def link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


_materials = {}


def material(name, colour, rough=0.8, metal=0.0, emit=None, alpha=1.0):
    """A Principled material, shared by name."""
    if name in _materials and _materials[name].name in bpy.data.materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    b = m.node_tree.nodes["Principled BSDF"]
    c = list(colour) + [1.0] * (4 - len(colour))
    b.inputs["Base Color"].default_value = c
    b.inputs["Roughness"].default_value = rough
    b.inputs["Metallic"].default_value = metal
    if emit is not None:
        b.inputs["Emission"].default_value = list(emit) + [1.0]
        b.inputs["Emission Strength"].default_value = 1.0
    if alpha < 1.0:
        b.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    m.diffuse_color = c
    _materials[name] = m
    return m


def clear_material_cache():
    _materials.clear()


class Piece:
    """Accumulates primitives (given in game space) into one mesh object."""

    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.mats = []

    def _mat_index(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def _tag(self, geom, mat):
        idx = self._mat_index(mat)
        for f in [g for g in geom if isinstance(g, bmesh.types.BMFace)]:
            f.material_index = idx

    def _new(self, fn):
        before = set(self.bm.faces)
        fn()
        return [f for f in self.bm.faces if f not in before]

    def box(self, lo, hi, mat, yaw=0.0, pivot=None):
        """Axis-aligned game box from corner lo to corner hi (optionally turned by yaw about pivot)."""
        c = [(lo[i] + hi[i]) / 2 for i in range(3)]
        s = [abs(hi[i] - lo[i]) for i in range(3)]
        m = Matrix.Translation(g2b(c)) @ Matrix.Diagonal((s[0], s[2], s[1], 1.0))
        if yaw:
            pv = g2b(pivot if pivot else c)
            m = Matrix.Translation(pv) @ Matrix.Rotation(math.radians(-yaw), 4, "Z") @ Matrix.Translation(-pv) @ m
        faces = self._new(lambda: bmesh.ops.create_cube(self.bm, size=1.0, matrix=m))
        self._tag(faces, mat)
        return self

    def cyl(self, centre_bottom, r, h, mat, segs=16, r2=None, axis="y"):
        """Cylinder or cone standing on centre_bottom (game space), along game y (or x / z)."""
        r2 = r if r2 is None else r2
        base = g2b(centre_bottom)
        if axis == "y":
            rot = Matrix.Identity(4)
        elif axis == "x":
            rot = Matrix.Rotation(math.radians(-90), 4, "Y")
        else:
            rot = Matrix.Rotation(math.radians(90), 4, "X")
        m = Matrix.Translation(base) @ rot @ Matrix.Translation((0, 0, h / 2))
        faces = self._new(lambda: bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segs,
                                                        radius1=r, radius2=r2, depth=h, matrix=m))
        self._tag(faces, mat)
        return self

    def sphere(self, centre, r, mat, segs=12, rings=8, scale=(1, 1, 1)):
        m = Matrix.Translation(g2b(centre)) @ Matrix.Diagonal((scale[0], scale[2], scale[1], 1.0))
        faces = self._new(lambda: bmesh.ops.create_uvsphere(self.bm, u_segments=segs, v_segments=rings,
                                                            radius=r, matrix=m))
        self._tag(faces, mat)
        return self

    def torus(self, centre, R, r, mat, segs=16, rsegs=8, axis="y"):
        verts = []
        base = g2b(centre)
        for i in range(segs):
            a = 2 * math.pi * i / segs
            ring = []
            for j in range(rsegs):
                b = 2 * math.pi * j / rsegs
                x = (R + r * math.cos(b)) * math.cos(a)
                y = (R + r * math.cos(b)) * math.sin(a)
                z = r * math.sin(b)
                if axis == "z":   # ring standing in the game x-y plane
                    v = Vector((x, z, y))
                else:
                    v = Vector((x, y, z))
                ring.append(self.bm.verts.new(base + v))
            verts.append(ring)
        idx = self._mat_index(mat)
        for i in range(segs):
            for j in range(rsegs):
                f = self.bm.faces.new((verts[i][j], verts[(i + 1) % segs][j],
                                       verts[(i + 1) % segs][(j + 1) % rsegs], verts[i][(j + 1) % rsegs]))
                f.material_index = idx
                a = 2 * math.pi * (i + 0.5) / segs
                tube = base + (Vector((R * math.cos(a), 0, R * math.sin(a))) if axis == "z"
                               else Vector((R * math.cos(a), R * math.sin(a), 0)))
                f.normal_update()
                if f.normal.dot(f.calc_center_median() - tube) < 0:
                    f.normal_flip()
        return self

    def build(self, bevel=0.0, segments=2, smooth=False, parent=None):
        me = bpy.data.meshes.new(self.name)
        self.bm.to_mesh(me)
        self.bm.free()
        for m in self.mats:
            me.materials.append(m)
        obj = link(bpy.data.objects.new(self.name, me))
        if smooth:
            for p in me.polygons:
                p.use_smooth = True
        if bevel > 0:
            mod = obj.modifiers.new("bevel", "BEVEL")
            mod.width = bevel
            mod.segments = segments
            mod.limit_method = "ANGLE"
            mod.harden_normals = False
        if parent:
            obj.parent = parent
        return obj


def empty(name, pos=(0, 0, 0), yaw=0.0, parent=None, props=None, size=0.2):
    """An empty node at a game-space position and yaw; props become glTF node extras."""
    e = link(bpy.data.objects.new(name, None))
    e.empty_display_size = size
    e.location = g2b(pos)
    e.rotation_euler = Euler((0, 0, math.radians(-yaw)))
    if parent:
        e.parent = parent
    for k, v in (props or {}).items():
        e[k] = v
    return e


def box_collider(name, lo, hi, tag="Obstacle", trigger=False, layer="Default", parent=None, extra=None):
    """An invisible box collider node: its origin is the box centre, size in extras."""
    c = [(lo[i] + hi[i]) / 2 for i in range(3)]
    s = [round(abs(hi[i] - lo[i]), 4) for i in range(3)]
    props = {"tag": tag, "collider": "box", "trigger": trigger, "layer": layer, "size": s}
    props.update(extra or {})
    return empty(name, c, 0.0, parent, props)


def tri_count(objs=None):
    dg = bpy.context.evaluated_depsgraph_get()
    n = 0
    for o in objs or bpy.context.scene.objects:
        if o.type != "MESH":
            continue
        me = o.evaluated_get(dg).to_mesh()
        me.calc_loop_triangles()
        n += len(me.loop_triangles)
        o.evaluated_get(dg).to_mesh_clear()
    return n


def inside_out(objs=None):
    """Names of meshes whose signed volume is negative (faces turned inwards)."""
    bad = []
    dg = bpy.context.evaluated_depsgraph_get()
    for o in objs or bpy.context.scene.objects:
        if o.type != "MESH":
            continue
        me = o.evaluated_get(dg).to_mesh()
        me.calc_loop_triangles()
        vol = 0.0
        for t in me.loop_triangles:
            a, b, c = (me.vertices[i].co for i in t.vertices)
            vol += a.dot(b.cross(c)) / 6.0
        o.evaluated_get(dg).to_mesh_clear()
        if vol < 0:
            bad.append(o.name)
    return bad


def export_glb(path, animations=False, selection=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bad = inside_out()
    if bad:
        print("WARNING inside-out meshes in %s: %s" % (os.path.basename(path), ", ".join(bad)))
    kw = dict(filepath=path, export_format="GLB", export_extras=True, export_yup=True, export_apply=True,
              export_animations=animations, export_cameras=False, export_lights=False)
    if animations:
        kw.update(export_frame_range=False, export_force_sampling=True, export_nla_strips=True,
                  export_def_bones=False, export_anim_single_armature=True)
    if selection is not None:
        bpy.ops.object.select_all(action="DESELECT")
        for o in selection:
            o.select_set(True)
        kw["use_selection"] = True
    bpy.ops.export_scene.gltf(**kw)
    fix_glb(path)


# ---- GLB post-processing (standard library only) ----

BOOL_KEYS = ("trigger",)


def read_glb(path):
    data = open(path, "rb").read()
    jlen = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + jlen])
    rest = data[20 + jlen:]
    binchunk = b""
    if len(rest) >= 8:
        blen = struct.unpack("<I", rest[0:4])[0]
        binchunk = rest[8:8 + blen]
    return doc, binchunk


def write_glb(path, doc, binchunk):
    j = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    j += b" " * ((4 - len(j) % 4) % 4)
    b = binchunk + b"\0" * ((4 - len(binchunk) % 4) % 4)
    total = 12 + 8 + len(j) + (8 + len(b) if b else 0)
    out = struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(j), b"JSON") + j
    if b:
        out += struct.pack("<I4s", len(b), b"BIN\0") + b
    open(path, "wb").write(out)


def round_normals(doc, binchunk):
    """Rounds vertex normals to 1/4096 and positions to 2^-20 m and puts vertices and triangles in a
    fixed order. Blender's exporter gives the same shapes in a different order and with different
    last bits from run to run; this makes nearly every rebuilt file byte-identical (a value that
    sits right on a rounding step can still flip)."""
    data = bytearray(binchunk)
    done = set()
    for m in doc.get("meshes", []):
        for p in m.get("primitives", []):
            for attr, step in (("NORMAL", 4096.0), ("POSITION", 2.0 ** 20)):
                i = p.get("attributes", {}).get(attr)
                if i is None or i in done:
                    continue
                done.add(i)
                acc = doc["accessors"][i]
                bv = doc["bufferViews"][acc["bufferView"]]
                off = bv.get("byteOffset", 0) + acc.get("byteOffset", 0)
                stride = bv.get("byteStride", 12)
                lo, hi = [math.inf] * 3, [-math.inf] * 3
                for k in range(acc["count"]):
                    o = off + k * stride
                    v = [round(c * step) / step for c in struct.unpack_from("<3f", data, o)]
                    struct.pack_into("<3f", data, o, *v)
                    v = struct.unpack_from("<3f", data, o)
                    lo = [min(a, b) for a, b in zip(lo, v)]
                    hi = [max(a, b) for a, b in zip(hi, v)]
                if attr == "POSITION" and acc["count"]:
                    acc["min"], acc["max"] = lo, hi
    # vertex and triangle order also vary from run to run: sort each primitive's vertices by their
    # attribute values, then its triangles
    comp = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
    width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}
    remapped = set()
    groups = {}   # primitives share vertex accessors: reorder each shared set of vertices once
    for m in doc.get("meshes", []):
        for p in m.get("primitives", []):
            if "indices" in p and not p.get("targets"):
                groups.setdefault(tuple(sorted(p["attributes"].items())), []).append(p)
    users = {}
    for attrs, prims in groups.items():
        for p in prims:
            users.setdefault(p["indices"], set()).add(attrs)
    for attrs, prims in groups.items():
        if any(len(users[p["indices"]]) > 1 for p in prims):
            continue   # an index list shared with other vertices: leave this set as it is
        views = []
        for _, ai in attrs:
            acc = doc["accessors"][ai]
            fmt = "<%d%s" % (width[acc["type"]], comp[acc["componentType"]])
            bv = doc["bufferViews"][acc["bufferView"]]
            off = bv.get("byteOffset", 0) + acc.get("byteOffset", 0)
            stride = bv.get("byteStride", struct.calcsize(fmt))
            views.append((fmt, off, stride, acc["count"]))
        n = views[0][3]
        rows = [tuple(struct.unpack_from(f, data, o + k * st) for (f, o, st, _) in views) for k in range(n)]
        order = sorted(range(n), key=lambda k: rows[k])
        new_of = {old: new for new, old in enumerate(order)}
        for col, (f, o, st, _) in enumerate(views):
            for new_k, old_k in enumerate(order):
                struct.pack_into(f, data, o + new_k * st, *rows[old_k][col])
        for p in {id(q): q for q in prims}.values():
            if p["indices"] in remapped:
                continue
            remapped.add(p["indices"])
            acc = doc["accessors"][p["indices"]]
            fmt = {5121: "B", 5123: "H", 5125: "I"}[acc["componentType"]]
            bv = doc["bufferViews"][acc["bufferView"]]
            off = bv.get("byteOffset", 0) + acc.get("byteOffset", 0)
            idx = struct.unpack_from("<%d%s" % (acc["count"], fmt), data, off)
            struct.pack_into("<%d%s" % (acc["count"], fmt), data, off, *[new_of[i] for i in idx])
    # triangle order also varies from run to run: list each primitive's triangles in a fixed order
    sorted_idx = set()
    for m in doc.get("meshes", []):
        for p in m.get("primitives", []):
            i = p.get("indices")
            if i is None or p.get("mode", 4) != 4 or i in sorted_idx:
                continue
            sorted_idx.add(i)
            acc = doc["accessors"][i]
            fmt = {5121: "B", 5123: "H", 5125: "I"}[acc["componentType"]]
            size = struct.calcsize(fmt)
            bv = doc["bufferViews"][acc["bufferView"]]
            off = bv.get("byteOffset", 0) + acc.get("byteOffset", 0)
            n = acc["count"]
            idx = struct.unpack_from("<%d%s" % (n, fmt), data, off)
            tris = []
            for t in range(0, n - n % 3, 3):
                tri = idx[t:t + 3]
                k = tri.index(min(tri))
                tris.append(tri[k:] + tri[:k])   # rotating keeps the winding
            tris.sort()
            struct.pack_into("<%d%s" % (len(tris) * 3, fmt), data, off, *[v for tri in tris for v in tri])
    return bytes(data)


def fix_glb(path, anim_extras=None):
    """Turns 0/1 flags back into JSON booleans and adds extras to animations by name."""
    doc, binchunk = read_glb(path)
    binchunk = round_normals(doc, binchunk)
    for n in doc.get("nodes", []):
        ex = n.get("extras")
        if ex:
            for k in BOOL_KEYS:
                if k in ex:
                    ex[k] = bool(ex[k])
    if anim_extras:
        for a in doc.get("animations", []):
            if a.get("name") in anim_extras:
                a["extras"] = anim_extras[a["name"]]
    write_glb(path, doc, binchunk)
