"""Builds the wumbles' part models: assets/models/Wumble/<name>/{head,body,hand,face}.glb.

Run: blender -b --python-exit-code 1 -P tools/models/looks.py [-- names...]
Each part is modelled around the template in its rest pose (Blender space: feet at
the origin, facing -Y, head centre at z 0.172, right hand near (-0.086, -0.01, 0.045)),
so a part placed at the wumble's position lines up with the bone it hangs on.
Every face of a part takes its colour from one palette cell of the look's texture
(see textures.py), so the part shows the look's texture like the body does.
File layout: a root node named after the part ("head", ...) with a child "BODY".
"""
import math
import os
import sys

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(__file__))
import bpy  # noqa: E402
import bmesh  # noqa: E402
from mathutils import Euler, Matrix, Vector  # noqa: E402
from common import MODELS, export_glb, link, reset, tri_count  # noqa: E402
from looks_data import LOOKS  # noqa: E402

HEAD = Vector((0, 0, 0.172))
HAND_R = Vector((-0.086, -0.012, 0.046))
EYES = [(Vector((0.031 * s, -0.064, 0.176)), math.degrees(math.atan2(0.031, 0.066)) * s) for s in (-1, 1)]


def cell_uv(k):
    return (0.5625 + 0.125 * (k % 4), 0.0625 + 0.125 * (k // 4))


def rot(r):
    return Euler([math.radians(a) for a in r]).to_matrix().to_4x4()


class Part:
    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.uv = self.bm.loops.layers.uv.new("UVMap")

    def _paint(self, before, k):
        uv = cell_uv(k)
        for f in self.bm.faces:
            if f not in before:
                for l in f.loops:
                    l[self.uv].uv = uv

    def sph(self, c, r, k, scale=(1, 1, 1), r_=(0, 0, 0), segs=12, rings=8, keep=None):
        before = set(self.bm.faces)
        m = Matrix.Translation(c) @ rot(r_) @ Matrix.Diagonal((scale[0], scale[1], scale[2], 1))
        res = bmesh.ops.create_uvsphere(self.bm, u_segments=segs, v_segments=rings, radius=r, matrix=m)
        if keep:
            gone = [v for v in res["verts"] if not keep(v.co)]
            bmesh.ops.delete(self.bm, geom=gone, context="VERTS")
        self._paint(before, k)

    def cyl(self, base, r1, r2, h, k, r_=(0, 0, 0), segs=12, caps=True):
        before = set(self.bm.faces)
        m = Matrix.Translation(base) @ rot(r_) @ Matrix.Translation((0, 0, h / 2))
        bmesh.ops.create_cone(self.bm, cap_ends=caps, cap_tris=False, segments=segs, radius1=r1, radius2=r2,
                              depth=h, matrix=m)
        self._paint(before, k)

    def box(self, c, size, k, r_=(0, 0, 0)):
        before = set(self.bm.faces)
        m = Matrix.Translation(c) @ rot(r_) @ Matrix.Diagonal((size[0], size[1], size[2], 1))
        bmesh.ops.create_cube(self.bm, size=1.0, matrix=m)
        self._paint(before, k)

    def tor(self, c, R, r, k, r_=(0, 0, 0), segs=16, rsegs=6, arc=360.0, start=0.0):
        """Torus in the local XY plane (axis Z), optionally only an arc of it."""
        m = Matrix.Translation(c) @ rot(r_)
        closed = arc >= 360.0
        n = segs if closed else segs + 1
        rings = []
        for i in range(n):
            a = math.radians(start + arc * i / segs)
            ring = []
            for j in range(rsegs):
                b = 2 * math.pi * j / rsegs
                p = Vector(((R + r * math.cos(b)) * math.cos(a), (R + r * math.cos(b)) * math.sin(a), r * math.sin(b)))
                ring.append(self.bm.verts.new(m @ p))
            rings.append(ring)
        uv = cell_uv(k)
        for i in range(segs if closed else segs):
            i2 = (i + 1) % n
            for j in range(rsegs):
                j2 = (j + 1) % rsegs
                f = self.bm.faces.new((rings[i][j], rings[i2][j], rings[i2][j2], rings[i][j2]))
                for l in f.loops:
                    l[self.uv].uv = uv
                a = math.radians(start + arc * (i + 0.5) / segs)
                tube = m @ Vector((R * math.cos(a), R * math.sin(a), 0))
                f.normal_update()
                if f.normal.dot(f.calc_center_median() - tube) < 0:
                    f.normal_flip()
        if not closed:
            for ring, nxt in ((rings[0], rings[1]), (rings[-1], rings[-2])):
                f = self.bm.faces.new(ring)
                for l in f.loops:
                    l[self.uv].uv = uv
                f.normal_update()
                out = sum((v.co for v in ring), Vector()) - sum((v.co for v in nxt), Vector())
                if f.normal.dot(out) < 0:
                    f.normal_flip()

    def star(self, c, R, r, depth, k, r_=(0, 0, 0), points=5):
        """A puffy flat star in the local XZ plane (facing -Y)."""
        m = Matrix.Translation(c) @ rot(r_)
        front, back = [], []
        for i in range(points * 2):
            a = math.pi / 2 + math.pi * i / points
            rr = R if i % 2 == 0 else r
            p = Vector((rr * math.cos(a), 0, rr * math.sin(a)))
            front.append(self.bm.verts.new(m @ (p + Vector((0, -depth / 2, 0)))))
            back.append(self.bm.verts.new(m @ (p + Vector((0, depth / 2, 0)))))
        cf = self.bm.verts.new(m @ Vector((0, -depth, 0)))
        cb = self.bm.verts.new(m @ Vector((0, depth, 0)))
        uv = cell_uv(k)
        n = len(front)
        faces = []
        for i in range(n):
            i2 = (i + 1) % n
            faces.append(self.bm.faces.new((cf, front[i2], front[i])))
            faces.append(self.bm.faces.new((cb, back[i], back[i2])))
            faces.append(self.bm.faces.new((front[i], front[i2], back[i2], back[i])))
        centre = m @ Vector((0, 0, 0))
        for f in faces:
            for l in f.loops:
                l[self.uv].uv = uv
            f.normal_update()
            if f.normal.dot(f.calc_center_median() - centre) < 0:
                f.normal_flip()

    def build(self, smooth=True):
        me = bpy.data.meshes.new("BODY")
        self.bm.to_mesh(me)
        self.bm.free()
        if smooth:
            for p in me.polygons:
                p.use_smooth = True
        m = bpy.data.materials.new("WumblePart")
        m.use_nodes = True
        me.materials.append(m)
        return link(bpy.data.objects.new("BODY", me))


def top(dz=0.0):
    return Vector((0, 0, 0.242 + dz))


def eye_ring(p, k, R=0.029, r=0.005):
    for c, ang in EYES:
        p.tor(c + Vector((0, -0.006, 0)), R, r, k, (90, 0, ang), 16, 5)


def head_band(p, z, k, R=0.08, r=0.006, gap=None, r_=(0, 0, 0)):
    if gap:
        p.tor(HEAD + Vector((0, 0, z)), R, r, k, r_, 16, 5, arc=360 - gap, start=-90 + gap / 2)
    else:
        p.tor(HEAD + Vector((0, 0, z)), R, r, k, r_, 18, 5)


def cape(p, k, collar):
    p.sph(Vector((0, 0.052, 0.07)), 1.0, k, (0.068, 0.012, 0.066), (-8, 0, 0), 14, 8)
    p.tor(Vector((0, 0, 0.124)), 0.045, 0.01, collar, (0, 0, 0), 14, 5)


# ---------------------------------------------------------------- designs: fn(part) fills the mesh
def d_leaf(p):
    p.cyl(top(-0.006), 0.004, 0.003, 0.02, 1, segs=6)
    p.sph(top(0.02) + Vector((0.014, 0, 0)), 1.0, 0, (0.018, 0.008, 0.004), (0, -30, 20), 10, 6)


def d_mintleaf(p):
    p.cyl(top(-0.006), 0.003, 0.003, 0.016, 1, segs=6)
    for s in (-1, 1):
        p.sph(top(0.018) + Vector((0.014 * s, 0, 0.002)), 1.0, 0, (0.02, 0.01, 0.004), (0, -35 * s, 0), 10, 6)


def d_sprout(p):
    p.cyl(top(-0.008), 0.004, 0.003, 0.04, 1, segs=6)
    for s in (-1, 1):
        p.sph(top(0.034) + Vector((0.016 * s, 0, 0.004)), 1.0, 0, (0.02, 0.012, 0.005), (0, -25 * s, 0), 10, 6)


def d_nightcap(p):
    base = HEAD + Vector((0.01, 0.005, 0.04))
    p.cyl(base, 0.066, 0.004, 0.11, 0, (0, 30, 0), 16)
    p.tor(base, 0.066, 0.012, 1, (0, 30, 0), 18, 6)
    tip = base + rot((0, 30, 0)).to_3x3() @ Vector((0, 0, 0.11))
    p.sph(tip, 0.016, 1, segs=10, rings=6)


def d_stem(p):
    p.cyl(top(-0.01), 0.008, 0.005, 0.035, 1, (0, 15, 0), 8)
    p.sph(top(0.012) + Vector((0.02, 0, 0)), 1.0, 0, (0.02, 0.012, 0.004), (0, -20, 30), 10, 6)


def d_marshmallow(p):
    p.cyl(HAND_R + Vector((0, -0.012, -0.004)), 0.016, 0.016, 0.022, 0, (10, 0, 0), 14)
    p.tor(HAND_R + Vector((0, -0.012, 0.018)), 0.011, 0.004, 1, (10, 0, 0), 12, 5)


def d_leafcap(p):
    for i in range(5):
        a = i * 72
        d = Vector((math.cos(math.radians(a)), math.sin(math.radians(a)), 0)) * 0.022
        p.sph(top(-0.004) + d, 1.0, i % 2, (0.02, 0.01, 0.004), (0, 0, a), 10, 5)
    p.cyl(top(-0.004), 0.004, 0.003, 0.022, 1, segs=6)


def d_cloud(p):
    for (x, y, z, r, k) in [(0, 0, 0.012, 0.032, 0), (-0.035, 0.005, 0.0, 0.024, 0), (0.034, 0.004, 0.0, 0.026, 1),
                            (0.012, 0.022, 0.018, 0.024, 1), (-0.012, -0.018, 0.016, 0.022, 0)]:
        p.sph(top(0.02) + Vector((x, y, z)), r, k, segs=12, rings=8)
    for x in (-0.02, 0.0, 0.022):   # a few drops underneath, at the side
        p.sph(top(-0.02) + Vector((x - 0.06, 0.0, -0.01 - abs(x))), 0.005, 2, (1, 1, 1.6), segs=6, rings=4)


def d_mask(p):
    eye_ring(p, 0, 0.03, 0.007)
    p.box(HEAD + Vector((0, -0.072, 0.008)), (0.016, 0.01, 0.012), 0)
    head_band(p, 0.006, 1, 0.079, 0.007, gap=90)
    for s in (-1, 1):
        p.sph(HEAD + Vector((0.01 * s, 0.085, 0.0)), 1.0, 0, (0.01, 0.006, 0.02), (0, 40 * s, 0), 8, 5)


def d_acorncap(p):
    p.sph(HEAD + Vector((0, 0, 0.05)), 1.0, 0, (0.083, 0.079, 0.042), segs=18, rings=10, keep=lambda co: co.z > 0.2)
    p.tor(HEAD + Vector((0, 0, 0.03)), 0.078, 0.008, 1, segs=20, rsegs=5)
    p.cyl(top(0.03), 0.007, 0.005, 0.022, 2, (0, 12, 0), 8)


def d_goggles(p):
    eye_ring(p, 0, 0.03, 0.007)
    for c, ang in EYES:
        p.cyl(c + Vector((0, -0.012, 0)), 0.027, 0.027, 0.004, 1, (90, 0, ang), 16)
    head_band(p, 0.004, 2, 0.08, 0.006, gap=80)
    p.box(HEAD + Vector((0, -0.074, 0.004)), (0.012, 0.008, 0.01), 0)


def d_chefhat(p):
    p.cyl(top(-0.02), 0.055, 0.058, 0.05, 1, segs=18)
    for (x, y) in [(0, 0), (0.03, 0.0), (-0.03, 0.0), (0, 0.03), (0, -0.03)]:
        p.sph(top(0.045) + Vector((x, y, 0)), 0.035, 0, segs=12, rings=8)


def d_spoon(p):
    p.cyl(HAND_R + Vector((0, -0.005, -0.02)), 0.004, 0.004, 0.08, 2, (-20, 0, 0), 6)
    tip = HAND_R + rot((-20, 0, 0)).to_3x3() @ Vector((0, 0, 0.065)) + Vector((0, -0.005, -0.02))
    p.sph(tip, 1.0, 1, (0.012, 0.006, 0.016), (-20, 0, 0), 10, 6)


def d_helmet(p):
    p.sph(HEAD + Vector((0, 0, 0.002)), 0.085, 0, segs=20, rings=12, keep=lambda co: co.z > 0.188)
    p.tor(HEAD + Vector((0, 0, 0.016)), 0.08, 0.006, 1, segs=20, rsegs=5)
    p.box(HEAD + Vector((0, 0, 0.09)), (0.008, 0.07, 0.01), 1)
    p.sph(top(0.028) + Vector((0, 0.01, 0)), 1.0, 2, (0.012, 0.04, 0.02), (0, 0, 0), 10, 6)


def d_beret(p):
    p.sph(top(-0.002) + Vector((-0.012, 0, 0)), 1.0, 0, (0.07, 0.068, 0.018), (0, 14, 0), 16, 8)
    p.cyl(top(0.014) + Vector((-0.014, 0, 0)), 0.004, 0.002, 0.012, 0, segs=6)


def d_brush(p):
    p.cyl(HAND_R + Vector((0, -0.005, -0.02)), 0.004, 0.004, 0.085, 1, (-25, 0, 0), 6)
    tip = HAND_R + rot((-25, 0, 0)).to_3x3() @ Vector((0, 0, 0.07)) + Vector((0, -0.005, -0.02))
    p.cyl(tip, 0.006, 0.004, 0.012, 2, (-25, 0, 0), 8)
    p.sph(tip + rot((-25, 0, 0)).to_3x3() @ Vector((0, 0, 0.018)), 1.0, 3, (0.006, 0.006, 0.01), (-25, 0, 0), 8, 5)


def d_tricorn(p):
    p.cyl(top(-0.012), 0.092, 0.092, 0.006, 0, segs=3 * 6)
    p.sph(top(-0.006), 1.0, 0, (0.06, 0.058, 0.035), segs=16, rings=8, keep=lambda co: co.z > 0.232)
    for i in range(3):
        a = math.radians(90 + i * 120)
        p.sph(top(-0.005) + Vector((math.cos(a), math.sin(a), 0)) * 0.075, 1.0, 0, (0.02, 0.02, 0.014), segs=8, rings=5)
    p.sph(top(0.01) + Vector((0, -0.055, 0)), 0.008, 2, segs=8, rings=5)


def d_eyepatch(p):
    c, ang = EYES[0]
    p.cyl(c + Vector((0, -0.011, 0)), 0.028, 0.024, 0.006, 0, (90, 0, ang), 14)
    p.tor(HEAD + Vector((0, 0, 0.008)), 0.079, 0.004, 0, (0, 24, 0), 20, 4)


def d_headband(p):
    head_band(p, 0.032, 0, 0.076, 0.009)
    for s in (-1, 1):
        p.sph(HEAD + Vector((0.012 * s, 0.09, 0.02)), 1.0, 1, (0.008, 0.03, 0.006), (30, 0, 25 * s), 8, 5)
    p.box(HEAD + Vector((0, -0.082, 0.032)), (0.02, 0.004, 0.012), 2)


def d_shuriken(p):
    c = HAND_R + Vector((0, -0.014, 0))
    p.star(c, 0.024, 0.008, 0.005, 2, (0, 0, 0), 4)
    p.cyl(c + Vector((0, 0.003, 0)), 0.004, 0.004, 0.006, 0, (90, 0, 0), 8)


def d_wizardhat(p):
    base = HEAD + Vector((0, 0.004, 0.045))
    p.cyl(base, 0.088, 0.088, 0.006, 0, (-6, 0, 0), 20)
    p.cyl(base, 0.06, 0.004, 0.13, 0, (-12, 0, 0), 16)
    p.tor(base + Vector((0, 0, 0.01)), 0.058, 0.006, 1, (-6, 0, 0), 16, 5)
    p.star(base + Vector((0, -0.052, 0.045)), 0.013, 0.006, 0.004, 1, (-20, 0, 0))


def d_wand(p):
    p.cyl(HAND_R + Vector((0, -0.005, -0.015)), 0.0035, 0.0035, 0.075, 2, (-30, 0, 0), 6)
    tip = HAND_R + rot((-30, 0, 0)).to_3x3() @ Vector((0, 0, 0.062)) + Vector((0, -0.005, -0.015))
    p.star(tip, 0.014, 0.006, 0.005, 1, (0, 0, 0))


def d_spacehelmet(p):
    p.sph(HEAD + Vector((0, 0, 0.005)), 0.096, 0, segs=20, rings=12,
          keep=lambda co: co.y > -0.035 or co.z > 0.245)
    p.tor(Vector((0, 0, 0.118)), 0.062, 0.014, 1, segs=20, rsegs=6)
    p.cyl(top(0.04), 0.003, 0.003, 0.03, 1, segs=6)
    p.sph(top(0.075), 0.008, 2, segs=8, rings=5)


def d_robohead(p):
    p.box(HEAD + Vector((0, 0, 0.004)), (0.17, 0.16, 0.15), 0)
    for c, ang in EYES:
        p.cyl(Vector((c.x * 1.1, -0.084, c.z)), 0.02, 0.02, 0.006, 2, (90, 0, 0), 12)
    p.box(HEAD + Vector((0, -0.082, -0.04)), (0.05, 0.006, 0.01), 1)
    for s in (-1, 1):
        p.cyl(HEAD + Vector((0.085 * s, 0, 0.0)), 0.014, 0.014, 0.01, 1, (0, 90 * s, 0), 10)
    p.cyl(top(0.03), 0.003, 0.003, 0.04, 1, segs=6)
    p.sph(top(0.074), 0.01, 3, segs=8, rings=5)


def d_caramel(p):
    p.sph(top(-0.02), 1.0, 0, (0.072, 0.068, 0.03), segs=18, rings=8, keep=lambda co: co.z > 0.21)
    p.sph(top(0.012), 1.0, 2, (0.024, 0.024, 0.014), segs=12, rings=6)
    p.sph(top(0.032), 0.013, 1, segs=10, rings=6)


def d_macaron(p):
    base = top(-0.008)
    p.cyl(base, 0.05, 0.052, 0.018, 0, (0, 12, 0), 18)
    p.cyl(base + Vector((0.004, 0, 0.017)), 0.048, 0.048, 0.008, 1, (0, 12, 0), 18)
    p.cyl(base + Vector((0.008, 0, 0.024)), 0.052, 0.046, 0.018, 0, (0, 12, 0), 18)


def d_dango(p):
    p.cyl(HAND_R + Vector((0, -0.008, -0.03)), 0.003, 0.003, 0.12, 3, (-8, 0, 0), 6)
    for i, k in enumerate((0, 1, 2)):
        c = HAND_R + Vector((0, -0.008, -0.03)) + rot((-8, 0, 0)).to_3x3() @ Vector((0, 0, 0.05 + 0.024 * i))
        p.sph(c, 0.013, k, segs=10, rings=6)


def d_donutring(p):
    p.tor(Vector((0, 0, 0.065)), 0.07, 0.022, 0, segs=22, rsegs=10)
    p.tor(Vector((0, 0, 0.072)), 0.07, 0.018, 1, segs=22, rsegs=8)
    for i in range(10):
        a = math.radians(i * 36 + 10)
        p.box(Vector((math.cos(a) * 0.07, math.sin(a) * 0.07, 0.09)), (0.008, 0.003, 0.003), 2 + i % 2, (0, 0, i * 47))


def d_frosting(p):
    for i, (r, z) in enumerate([(0.055, 0.0), (0.043, 0.014), (0.03, 0.026), (0.016, 0.036)]):
        p.tor(top(-0.012 + z), r, 0.012, i % 2, segs=16, rsegs=6)
    p.sph(top(0.048), 0.014, 2, segs=10, rings=6)
    p.cyl(top(0.058), 0.002, 0.002, 0.018, 3, (0, 20, 0), 5)


def d_balloonknot(p):
    p.cyl(top(-0.004), 0.012, 0.006, 0.012, 0, segs=10)
    p.tor(top(0.01), 0.008, 0.004, 0, segs=10, rsegs=5)


def d_ribbon(p):
    pts = [Vector((0, 0.05, 0.03)), Vector((0.01, 0.075, 0.018)), Vector((-0.006, 0.095, 0.01)),
           Vector((0.008, 0.11, 0.004))]
    for a, b in zip(pts, pts[1:]):
        d = b - a
        q = d.to_track_quat("Z", "Y")
        p.cyl(a, 0.003, 0.003, d.length, 1, [math.degrees(x) for x in q.to_euler()], 6)
    p.sph(pts[0], 1.0, 2, (0.014, 0.006, 0.01), segs=8, rings=5)


def d_horns(p):
    for s in (-1, 1):
        base = HEAD + Vector((0.036 * s, 0.01, 0.058))
        p.cyl(base, 0.012, 0.002, 0.04, 0, (-20, 25 * s, 0), 10)
    for i in range(3):
        p.cyl(HEAD + Vector((0, 0.03 + 0.02 * i, 0.07 - 0.025 * i)), 0.008, 0.001, 0.016, 2, (-40 - 20 * i, 0, 0), 6)


def d_wings(p):
    for s in (-1, 1):
        p.sph(Vector((0.045 * s, 0.055, 0.1)), 1.0, 1, (0.035, 0.006, 0.024), (0, -30 * s, 25 * s), 12, 6)
    for i in range(3):
        p.cyl(Vector((0, 0.052, 0.09 - 0.025 * i)), 0.007, 0.001, 0.014, 2, (-80, 0, 0), 6)


def d_bottlecap(p):
    p.cyl(top(-0.006), 0.034, 0.034, 0.016, 0, segs=21)
    for i in range(21):
        a = math.radians(i * 360 / 21)
        p.box(top(0.002) + Vector((math.cos(a), math.sin(a), 0)) * 0.035, (0.006, 0.006, 0.016), 0, (0, 0, i * 360 / 21))
    p.cyl(top(0.01), 0.026, 0.026, 0.002, 1, segs=16)


def d_label(p):
    p.cyl(Vector((0, 0, 0.055)), 0.062, 0.062, 0.036, 1, segs=24, caps=False)
    p.cyl(Vector((0, 0, 0.068)), 0.0625, 0.0625, 0.01, 2, segs=24, caps=False)
    p.cyl(Vector((0, 0, 0.055)), 0.0605, 0.0605, 0.036, 1, segs=24, caps=False)


def d_sword(p):
    c = HAND_R + Vector((0, -0.008, 0))
    p.cyl(c + Vector((0, 0, -0.012)), 0.005, 0.005, 0.024, 3, segs=8)
    p.box(c + Vector((0, 0, 0.014)), (0.036, 0.008, 0.006), 1)
    p.box(c + Vector((0, 0, 0.065)), (0.012, 0.004, 0.095), 0)
    p.cyl(c + Vector((0, 0, 0.1125)), 0.0085, 0.0, 0.014, 0, (0, 0, 45), 4)
    p.sph(c + Vector((0, 0, -0.016)), 0.007, 1, segs=8, rings=5)


def d_cape(p):
    cape(p, 2, 1)


def d_crown(p):
    base = top(-0.012)
    p.cyl(base, 0.042, 0.046, 0.026, 0, segs=20, caps=False)
    p.cyl(base, 0.040, 0.044, 0.026, 0, segs=20, caps=False)
    for i in range(5):
        a = math.radians(i * 72 + 90)
        d = Vector((math.cos(a), math.sin(a), 0)) * 0.045
        p.cyl(base + d + Vector((0, 0, 0.024)), 0.01, 0.0, 0.024, 0, segs=6)
        p.sph(base + d + Vector((0, 0, 0.05)), 0.005, 0, segs=6, rings=4)
    p.sph(base + Vector((0, -0.046, 0.012)), 0.008, 1, segs=8, rings=5)


def d_sceptre(p):
    c = HAND_R + Vector((0, -0.008, 0))
    p.cyl(c + Vector((0, 0, -0.04)), 0.004, 0.004, 0.12, 2, segs=8)
    p.sph(c + Vector((0, 0, 0.088)), 0.013, 3, segs=12, rings=8)
    p.tor(c + Vector((0, 0, 0.075)), 0.008, 0.003, 2, segs=10, rsegs=4)


def d_robe(p):
    cape(p, 4, 3)


def d_halo(p):
    p.tor(top(0.05), 0.05, 0.008, 0, (8, 0, 0), 24, 6)
    p.sph(top(0.0), 1.0, 1, (0.02, 0.014, 0.012), segs=10, rings=6)


def d_sash(p):
    p.tor(Vector((0, 0, 0.075)), 0.06, 0.009, 0, (0, 35, 0), 22, 6)
    p.tor(Vector((0, 0, 0.05)), 0.06, 0.007, 1, (0, 0, 0), 22, 5)
    p.sph(Vector((0.04, -0.045, 0.055)), 0.01, 0, segs=8, rings=5)


def d_staff(p):
    c = HAND_R + Vector((0, -0.008, 0))
    p.cyl(c + Vector((0, 0, -0.045)), 0.005, 0.005, 0.22, 0, segs=8)
    p.tor(c + Vector((0, 0, 0.2)), 0.022, 0.005, 0, (90, 0, 0), 16, 5)
    p.sph(c + Vector((0, 0, 0.2)), 0.011, 1, segs=10, rings=6)


def d_beard(p):
    for (x, z, r) in [(0, -0.05, 0.03), (-0.026, -0.04, 0.022), (0.026, -0.04, 0.022), (0, -0.078, 0.02)]:
        p.sph(HEAD + Vector((x, -0.05, z)), 1.0, 2, (r, r * 0.7, r), segs=12, rings=8)
    for s in (-1, 1):
        p.sph(HEAD + Vector((0.016 * s, -0.073, -0.02)), 1.0, 3, (0.018, 0.008, 0.008), (0, 15 * s, 0), 10, 6)


def d_star(p):
    p.star(top(0.022), 0.032, 0.014, 0.014, 0, (0, 0, -10))
    p.cyl(top(0.02) + Vector((0, 0.02, 0)), 0.016, 0.002, 0.06, 2, (-70, 0, 0), 10)


def d_rainbowarch(p):
    for i in range(6):
        p.tor(top(0.004), 0.075 - i * 0.008, 0.0045, i, (90, 0, 0), 18, 5, arc=180, start=0)
    for s in (-1, 1):
        for dx in (-0.008, 0.008):
            p.sph(top(0.0) + Vector((0.058 * s + dx, 0, 0.0)), 0.014, 6, segs=10, rings=6)


def d_moon(p):
    p.tor(top(0.03), 0.03, 0.012, 0, (90, 0, 0), 16, 7, arc=220, start=-110 - 90)
    p.star(top(0.02) + Vector((0.026, -0.004, 0.03)), 0.012, 0.005, 0.005, 1)
    p.sph(top(0.0) + Vector((-0.035, 0.0, 0.0)), 0.006, 2, segs=6, rings=4)


def d_hairbun(p):
    p.sph(HEAD + Vector((0, 0.004, 0.004)), 0.081, 0, segs=20, rings=12,
          keep=lambda co: co.z > 0.21 or co.y > 0.0)
    p.sph(top(0.016) + Vector((0, 0.02, 0)), 0.03, 0, segs=12, rings=8)
    p.tor(top(0.0) + Vector((0, 0.02, 0)), 0.026, 0.006, 2, segs=14, rsegs=5)
    eye_ring(p, 3, 0.03, 0.003)
    p.box(HEAD + Vector((0, -0.072, 0.006)), (0.012, 0.004, 0.003), 3)


def d_towel(p):
    head_band(p, 0.038, 0, 0.072, 0.012)
    p.sph(HEAD + Vector((0.05, -0.04, 0.045)), 1.0, 1, (0.018, 0.012, 0.014), segs=10, rings=6)


DESIGNS = {k[2:]: v for k, v in globals().items() if k.startswith("d_")}


def build_part(look, part, design):
    reset()
    root = link(bpy.data.objects.new(part, None))
    p = Part(part)
    DESIGNS[design](p)
    body = p.build()
    body.parent = root
    path = os.path.join(MODELS, "Wumble", look, part + ".glb")
    export_glb(path)
    return tri_count([body]), os.path.getsize(path)


def main():
    only = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    for look, d in LOOKS.items():
        if only and look not in only:
            continue
        for part, design in d.get("parts", {}).items():
            n, size = build_part(look, part, design)
            print("PART %-10s %-5s %-12s %5d triangles %7d bytes" % (look, part, design, n, size))


if __name__ == "__main__":
    main()
