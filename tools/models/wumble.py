"""Builds the wumble template, assets/models/Wumble.glb, with its skeleton and animation clips.

Run: blender -b --python-exit-code 1 -P tools/models/wumble.py
Also writes assets/models/Wumble.clips.json (clip list, loop flags, tags, speed curves).

Shape (Blender space, the creature faces -Y, which is game +Z): a round body,
a big round head with big eyes, stubby arms and feet, about 0.25 high.
Texture layout (UV, v up): head u 0..1 v 0.5..1 (front of the face at u 0.5),
body u 0..0.5 v 0..0.5, limbs u 0.5..0.75 v 0.25..0.5, eye u 0.75..1 v 0.25..0.5,
palette for the part models u 0.5..1 v 0..0.25 (4 x 2 cells).
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(__file__))
import bpy  # noqa: E402
import bmesh  # noqa: E402
from mathutils import Euler, Matrix, Quaternion, Vector  # noqa: E402
from common import MODELS, export_glb, fix_glb, link, read_glb, reset, tri_count, write_glb  # noqa: E402

FPS = 30
# The template is modelled 0.25 high and exported 2.5 times as large: its
# skeleton node carries the scale, so the mesh, the bones (and every part
# and bubble hung on them) and the walking clips' travel all grow together,
# and a wumble reads clearly across the room.
MODEL_SCALE = 2.5
UV_HEAD = (0.0, 0.5, 1.0, 0.5)
UV_BODY = (0.0, 0.0, 0.5, 0.5)
UV_LIMB = (0.5, 0.25, 0.25, 0.25)
UV_EYE = (0.75, 0.25, 0.25, 0.25)

BONES = [  # name, parent, head, tail (Blender space)
    ("hips", None, (0, 0, 0.05), (0, 0, 0.09)),
    ("spine", "hips", (0, 0, 0.09), (0, 0, 0.12)),
    ("neck", "spine", (0, 0, 0.12), (0, 0, 0.135)),
    ("head", "neck", (0, 0, 0.135), (0, 0, 0.24)),
    ("nose", "head", (0, -0.078, 0.16), (0, -0.095, 0.16)),
    ("camTarget", "head", (0, 0, 0.17), (0, 0, 0.19)),
    ("aimingTarget", "head", (0, 0, 0.29), (0, 0, 0.31)),
]
for side, sx in (("R", -1), ("L", 1)):
    BONES += [
        ("shoulder_" + side, "spine", (0.02 * sx, 0, 0.115), (0.05 * sx, 0, 0.115)),
        ("upper_arm_" + side, "shoulder_" + side, (0.05 * sx, 0, 0.115), (0.068 * sx, -0.003, 0.087)),
        ("forearm_" + side, "upper_arm_" + side, (0.068 * sx, -0.003, 0.087), (0.082 * sx, -0.006, 0.058)),
        ("hand_" + side, "forearm_" + side, (0.082 * sx, -0.006, 0.058), (0.086 * sx, -0.008, 0.042)),
        ("thigh_" + side, "hips", (0.03 * sx, 0, 0.05), (0.03 * sx, 0, 0.028)),
        ("shin_" + side, "thigh_" + side, (0.03 * sx, 0, 0.028), (0.03 * sx, -0.002, 0.012)),
        ("foot_" + side, "shin_" + side, (0.03 * sx, -0.002, 0.012), (0.03 * sx, -0.03, 0.006)),
    ]


# ---------------------------------------------------------------- mesh
class Builder:
    def __init__(self):
        self.bm = bmesh.new()
        self.uv = self.bm.loops.layers.uv.new("UVMap")
        self.dl = self.bm.verts.layers.deform.new()
        self.groups = [b[0] for b in BONES]

    def _weights(self, v, w):
        for name, val in w.items():
            if val > 0.001:
                v[self.dl][self.groups.index(name)] = val

    def ellipsoid(self, matrix, segs, rings, uvrect, weight_fn, uv_mode="sphere"):
        """A UV sphere of radius 1 transformed by matrix; UVs laid into uvrect (u0, v0, w, h).

        uv_mode 'sphere': u runs round the azimuth (the -Y front at the rect's middle), v from bottom to top.
        uv_mode 'front': a planar projection along Y (for the eyes)."""
        u0, v0, w, h = uvrect
        grid = []
        for j in range(1, rings):
            lat = -math.pi / 2 + math.pi * j / rings
            row = []
            for i in range(segs):
                th = -2 * math.pi * i / segs
                local = Vector((math.sin(th) * math.cos(lat), math.cos(th) * math.cos(lat), math.sin(lat)))
                v = self.bm.verts.new(matrix @ local)
                self._weights(v, weight_fn(v.co, local))
                row.append((v, local))
            grid.append(row)
        bottom = self.bm.verts.new(matrix @ Vector((0, 0, -1)))
        top = self.bm.verts.new(matrix @ Vector((0, 0, 1)))
        self._weights(bottom, weight_fn(bottom.co, Vector((0, 0, -1))))
        self._weights(top, weight_fn(top.co, Vector((0, 0, 1))))

        def uv_of(j, i, local):
            if uv_mode == "front":
                return (u0 + (0.5 - 0.49 * local.x) * w, v0 + (0.5 + 0.49 * local.z) * h)
            return (u0 + w * i / segs, v0 + h * j / rings)

        for j in range(rings - 2):
            for i in range(segs):
                i2 = i + 1
                a, b = grid[j][i], grid[j][i2 % segs]
                c, d = grid[j + 1][i2 % segs], grid[j + 1][i]
                f = self.bm.faces.new((a[0], b[0], c[0], d[0]))
                for loop, (jj, ii, loc) in zip(f.loops, ((j + 1, i, a[1]), (j + 1, i2, b[1]), (j + 2, i2, c[1]),
                                                         (j + 2, i, d[1]))):
                    loop[self.uv].uv = uv_of(jj, ii, loc)
        for i in range(segs):
            i2 = i + 1
            a, b = grid[0][i], grid[0][i2 % segs]
            f = self.bm.faces.new((bottom, b[0], a[0]))
            uvs = [uv_of(0, i + 0.5, Vector((0, 0, -1))), uv_of(1, i2, b[1]), uv_of(1, i, a[1])]
            for loop, uv in zip(f.loops, uvs):
                loop[self.uv].uv = uv
            a, b = grid[-1][i], grid[-1][i2 % segs]
            f = self.bm.faces.new((top, a[0], b[0]))
            uvs = [uv_of(rings, i + 0.5, Vector((0, 0, 1))), uv_of(rings - 1, i, a[1]), uv_of(rings - 1, i2, b[1])]
            for loop, uv in zip(f.loops, uvs):
                loop[self.uv].uv = uv


def smooth(a, b, x):
    t = max(0.0, min(1.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def along(co, p0, p1):
    p0, p1 = Vector(p0), Vector(p1)
    d = p1 - p0
    return max(0.0, min(1.0, (co - p0).dot(d) / d.length_squared))


def mat(centre, radii, rot=(0, 0, 0)):
    return (Matrix.Translation(centre) @ Euler([math.radians(r) for r in rot]).to_matrix().to_4x4()
            @ Matrix.Diagonal((radii[0], radii[1], radii[2], 1.0)))


def build_mesh(b):
    head_c = (0, 0, 0.172)
    b.ellipsoid(mat(head_c, (0.078, 0.072, 0.07)), 24, 14, UV_HEAD, lambda co, l: {"head": 1.0})

    def body_w(co, l):
        t = smooth(0.06, 0.11, co.z)
        n = smooth(0.118, 0.135, co.z)
        return {"hips": 1 - t, "spine": t * (1 - n), "neck": t * n}
    b.ellipsoid(mat((0, 0, 0.072), (0.06, 0.054, 0.062)), 20, 10, UV_BODY, body_w)
    for sx in (-1, 1):
        side = "R" if sx < 0 else "L"
        # eyes: flattened discs on the face, turned to sit on the head's curve
        ang = math.degrees(math.atan2(0.031, 0.066)) * sx
        b.ellipsoid(mat((0.031 * sx, -0.064, 0.176), (0.024, 0.011, 0.027), (0, 0, ang)), 12, 8, UV_EYE,
                    lambda co, l: {"head": 1.0}, uv_mode="front")
        # ears
        b.ellipsoid(mat((0.048 * sx, 0.004, 0.232), (0.021, 0.012, 0.021), (0, -25 * sx, 0)), 8, 6,
                    (UV_LIMB[0], UV_LIMB[1] + 0.125, 0.25, 0.125), lambda co, l: {"head": 1.0})
        # arms: a soft sausage from the shoulder to the hand
        s0, s1 = (0.05 * sx, 0, 0.115), (0.084 * sx, -0.007, 0.05)
        mid = [(s0[k] + s1[k]) / 2 for k in range(3)]
        length = (Vector(s1) - Vector(s0)).length

        def arm_w(co, l, s0=s0, s1=s1, side=side):
            s = along(co, s0, s1)
            f = smooth(0.35, 0.6, s)
            hnd = smooth(0.8, 0.95, s)
            return {"upper_arm_" + side: 1 - f, "forearm_" + side: f * (1 - hnd), "hand_" + side: f * hnd}
        tilt = math.degrees(math.atan2(abs(s1[0] - s0[0]), s0[2] - s1[2]))
        b.ellipsoid(mat(mid, (0.017, 0.017, length / 2 + 0.012), (0, -tilt * sx, 0)), 10, 6,
                    (UV_LIMB[0], UV_LIMB[1], 0.125, 0.125), arm_w)
        # feet
        def leg_w(co, l, side=side):
            t = smooth(0.012, 0.035, co.z)
            return {"thigh_" + side: t, "shin_" + side: (1 - t) * 0.5, "foot_" + side: (1 - t) * 0.5}
        b.ellipsoid(mat((0.03 * sx, -0.008, 0.02), (0.022, 0.028, 0.02)), 10, 6,
                    (UV_LIMB[0] + 0.125, UV_LIMB[1], 0.125, 0.125), leg_w)
    # tail
    b.ellipsoid(mat((0, 0.056, 0.05), (0.014, 0.012, 0.014)), 8, 5, (UV_LIMB[0], UV_LIMB[1], 0.125, 0.125),
                lambda co, l: {"hips": 1.0})


# ---------------------------------------------------------------- animation
def sn(t, period, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))


def ss(a, b, x):
    return smooth(a, b, x)


def lerp(a, b, t):
    return a + (b - a) * t


def arms(pose, l=(0, 0, 0), r=(0, 0, 0), fl=(0, 0, 0), fr=(0, 0, 0)):
    pose["upper_arm_L"] = l
    pose["upper_arm_R"] = r
    pose["forearm_L"] = fl
    pose["forearm_R"] = fr


def legs(pose, l=(0, 0, 0), r=(0, 0, 0), sl=(0, 0, 0), sr=(0, 0, 0)):
    pose["thigh_L"] = l
    pose["thigh_R"] = r
    pose["shin_L"] = sl
    pose["shin_R"] = sr


# Each clip: (seconds, loop, tag, function t -> (rotations {bone: (x, y, z) degrees about the armature's axes},
# hips offset (x, y, z) in Blender metres)). +X rotation leans forward, +Z turns left, +Y leans to the left.
def idle(t):
    p = {"spine": (2 * sn(t, 2.0), 0, 0), "head": (0, 3 * sn(t, 4.0), 6 * sn(t, 4.0, 0.25))}
    arms(p, (0, -6 - 3 * sn(t, 2.0), 0), (0, 6 + 3 * sn(t, 2.0), 0))
    return p, (0, 0, 0.002 * sn(t, 2.0))


def walk_like(stride, period, swing, lean, bob):
    def f(t):
        ph = t / period
        s = math.sin(2 * math.pi * ph)
        p = {"hips": (0, 4 * s, 5 * s), "spine": (lean, -3 * s, -4 * s), "head": (-lean * 0.6, 0, 0)}
        legs(p, (-swing * s, 0, 0), (swing * s, 0, 0),
             (max(0, swing * 0.6 * math.sin(2 * math.pi * ph + 1.2)), 0, 0),
             (max(0, -swing * 0.6 * math.sin(2 * math.pi * ph + 1.2)), 0, 0))
        arms(p, (swing * 0.8 * s, -8, 0), (-swing * 0.8 * s, 8, 0))
        return p, (0, -stride * ph, bob * abs(math.cos(2 * math.pi * ph)))
    return f


def turn_on_spot(t):
    p = {"hips": (0, 0, -90 * t)}
    legs(p, (-15 * max(0, sn(t, 0.5)), 0, 0), (-15 * max(0, -sn(t, 0.5)), 0, 0))
    arms(p, (0, -10, 0), (0, 10, 0))
    return p, (0, 0, 0.003 * abs(sn(t, 0.5)))


def plant_turn(direction):
    def f(t):
        u = ss(0.1, 0.7, t / 0.8)
        p = {"hips": (8 * math.sin(math.pi * u), -10 * direction * math.sin(math.pi * u), 180 * direction * u),
             "head": (0, 0, 25 * direction * math.sin(math.pi * u))}
        legs(p, (-20 * math.sin(math.pi * u), 0, 0), (10 * math.sin(math.pi * u), 0, 0))
        arms(p, (0, -25 * math.sin(math.pi * u), 0), (0, 25 * math.sin(math.pi * u), 0))
        return p, (0, 0, -0.006 * math.sin(math.pi * u))
    return f


def jump(t):
    crouch = ss(0.0, 0.2, t) * (1 - ss(0.2, 0.3, t)) + ss(0.7, 0.78, t) * (1 - ss(0.78, 0.9, t))
    air = ss(0.2, 0.45, t) * (1 - ss(0.45, 0.72, t))
    p = {"spine": (15 * crouch, 0, 0), "head": (-10 * air, 0, 0)}
    legs(p, (-35 * crouch - 10 * air, 0, 0), (-35 * crouch - 10 * air, 0, 0), (50 * crouch, 0, 0), (50 * crouch, 0, 0))
    arms(p, (25 * crouch, -70 * air, 0), (25 * crouch, 70 * air, 0))
    return p, (0, 0, -0.018 * crouch + 0.12 * air)


def dive(t):
    go = ss(0.15, 0.45, t)
    up = ss(0.85, 1.15, t)
    lie = go * (1 - up)
    crouch = ss(0.0, 0.15, t) * (1 - ss(0.15, 0.25, t))
    arc = math.sin(math.pi * ss(0.15, 0.45, t)) * (1 - up)
    p = {"hips": (80 * lie, 0, 0), "head": (-45 * lie, 0, 0)}
    legs(p, (-30 * crouch + 20 * lie, 0, 0), (-30 * crouch + 20 * lie, 0, 0), (45 * crouch, 0, 0), (45 * crouch, 0, 0))
    arms(p, (-150 * lie, -10, 0), (-150 * lie, 10, 0))
    return p, (0, -0.15 * ss(0.15, 0.7, t), 0.028 * lie + 0.05 * arc - 0.015 * crouch)


def breakdance(t):
    down = ss(0.0, 0.35, t) * (1 - ss(2.0, 2.4, t))
    spin = 720 * ss(0.35, 2.0, t)
    p = {"hips": (-85 * down, 0, spin), "head": (30 * down, 0, 0)}
    k = 35 * sn(t, 0.4)
    legs(p, (-70 * down, -40 * down + k * down, 0), (-70 * down, 40 * down + k * down, 0))
    arms(p, (0, -80 * down, 0), (0, 80 * down, 0))
    return p, (0, 0, 0.03 * down)


def climb_jump(t):
    crouch = ss(0.0, 0.15, t) * (1 - ss(0.15, 0.22, t))
    up = ss(0.15, 0.35, t)
    reach = math.sin(math.pi * ss(0.15, 0.5, t))
    p = {"spine": (20 * crouch + 15 * reach, 0, 0)}
    legs(p, (-40 * crouch - 40 * reach, 0, 0), (-40 * crouch - 40 * reach, 0, 0), (60 * crouch + 50 * reach, 0, 0),
         (60 * crouch + 50 * reach, 0, 0))
    arms(p, (-140 * reach, -10, 0), (-140 * reach, 10, 0))
    return p, (0, -0.06 * up, 0.1 * up - 0.015 * crouch)


def dying(t):
    wob = (1 - ss(0.6, 0.9, t))
    fall = ss(0.7, 1.2, t)
    p = {"hips": (-88 * fall, 0, 15 * sn(t, 0.3) * wob), "head": (25 * fall, 0, 20 * sn(t, 0.45) * wob),
         "spine": (0, 8 * sn(t, 0.3) * wob, 0)}
    legs(p, (-45 * fall, -15 * fall, 0), (-45 * fall, 15 * fall, 0), (30 * (1 - fall) * ss(0.0, 0.4, t), 0, 0),
         (30 * (1 - fall) * ss(0.0, 0.4, t), 0, 0))
    arms(p, (0, -60 * fall - 20 * wob, 0), (0, 60 * fall + 20 * wob, 0))
    return p, (0, 0, 0.025 * fall - 0.01 * (1 - fall) * ss(0.0, 0.4, t))


def death(t):
    p = {"hips": (-88, 0, 0), "head": (25, 0, 4 * sn(t, 2.0))}
    legs(p, (-45 + 5 * sn(t, 1.0), -15, 0), (-45 - 5 * sn(t, 1.0), 15, 0))
    arms(p, (0, -60, 0), (0, 60, 0))
    return p, (0, 0, 0.025 + 0.001 * sn(t, 2.0))


def sleep(t):
    p = {"spine": (18 + 2 * sn(t, 3.0), 0, 0), "head": (22 + 6 * sn(t, 3.0, 0.1), 0, 0)}
    legs(p, (-85, -12, 0), (-85, 12, 0))
    arms(p, (-20, -10, 0), (-20, 10, 0), (-30, 0, 0), (-30, 0, 0))
    return p, (0, 0, -0.022)


def spray(n):
    def f(t):
        if n == 1:     # shiver
            p = {"hips": (0, 0, 8 * sn(t, 0.08)), "head": (-12, 0, 0)}
            arms(p, (0, -35, 0), (0, 35, 0))
            return p, (0, 0, 0.004 * abs(sn(t, 0.16)))
        if n == 2:     # hop back
            u = math.sin(math.pi * ss(0.1, 0.55, t))
            p = {"spine": (-20 * u, 0, 0), "head": (-15 * u, 0, 0)}
            arms(p, (0, -110 * u + 20 * sn(t, 0.2) * u, 0), (0, 110 * u - 20 * sn(t, 0.2) * u, 0))
            legs(p, (20 * u, 0, 0), (20 * u, 0, 0))
            return p, (0, 0.04 * u, 0.05 * u)
        if n == 3:     # hide the face
            u = ss(0.0, 0.25, t) * (1 - ss(0.8, 1.0, t))
            p = {"spine": (15 * u, 0, 5 * sn(t, 0.25) * u), "head": (18 * u, 0, 0)}
            arms(p, (-110 * u, 25 * u, 0), (-110 * u, -25 * u, 0), (-40 * u, 0, 0), (-40 * u, 0, 0))
            return p, (0, 0, -0.006 * u)
        # dizzy spin
        p = {"hips": (0, 0, 360 * ss(0.0, 0.9, t / 1.2)), "head": (0, 15 * sn(t, 0.6), 0), "spine": (0, 8 * sn(t, 0.6), 0)}
        arms(p, (0, -70, 0), (0, 70, 0))
        return p, (0, 0, 0.0)
    return f


def climb(t):
    s = sn(t, 1.0)
    p = {"spine": (-5, 0, 0), "head": (-15, 0, 0)}
    arms(p, (-150 + 30 * s, -10, 0), (-150 - 30 * s, 10, 0), (-30 - 20 * s, 0, 0), (-30 + 20 * s, 0, 0))
    legs(p, (-35 - 25 * s, 0, 0), (-35 + 25 * s, 0, 0), (40 + 25 * s, 0, 0), (40 - 25 * s, 0, 0))
    return p, (0, -0.01, 0.0)


def climb_idle(t):
    p = {"spine": (-5, 0, 0), "head": (-15, 0, 8 * sn(t, 2.0))}
    arms(p, (-160, -15, 0), (-160, 15, 0), (-20, 0, 0), (-20, 0, 0))
    legs(p, (8 * sn(t, 2.0), 0, 0), (-8 * sn(t, 2.0), 0, 0))
    return p, (0, -0.01, 0.0)


def sit(t):
    p = {"spine": (3 * sn(t, 2.0), 0, 0), "head": (0, 6 * sn(t, 4.0), 8 * sn(t, 4.0, 0.2))}
    legs(p, (-88, -10, 0), (-88, 10, 0))
    arms(p, (-15, -20, 0), (-15, 20, 0))
    return p, (0, 0, -0.022)


def prone(t):
    s = sn(t, 1.0)
    p = {"hips": (85, 0, 4 * s), "head": (-60, 0, 0)}
    arms(p, (-150 + 40 * s, -20, 0), (-150 - 40 * s, 20, 0))
    legs(p, (20 * s, -10, 0), (-20 * s, 10, 0))
    return p, (0, 0, 0.028)


def prone_idle(t):
    s = sn(t, 2.0)
    p = {"hips": (85, 0, 0), "head": (-55 + 4 * s, 0, 0)}
    arms(p, (-120, -30, 0), (-120, 30, 0))
    legs(p, (-40 + 30 * s, 0, 0), (-40 - 30 * s, 0, 0), (-60, 0, 0), (-60, 0, 0))
    return p, (0, 0, 0.028)


CLIPS = [
    ("Idle", 2.0, True, None, idle),
    ("Walk", 0.8, True, None, walk_like(0.24, 0.8, 28, 4, 0.004)),
    ("Run", 0.5, True, None, walk_like(0.40, 0.5, 45, 14, 0.01)),
    ("TurnOnSpot", 1.0, True, None, turn_on_spot),
    ("PlantNTurnLeft", 0.8, False, None, plant_turn(1)),
    ("PlantNTurnRight", 0.8, False, None, plant_turn(-1)),
    ("Jump", 0.9, False, None, jump),
    ("Dive", 1.2, False, None, dive),
    ("BreakDance", 2.4, False, None, breakdance),
    ("ClimbJump", 1.0, False, None, climb_jump),
    ("Dying", 1.5, False, None, dying),
    ("Death", 2.0, True, None, death),
    ("Sleep", 3.0, True, None, sleep),
    ("Spray1", 1.0, False, "spray", spray(1)),
    ("Spray2", 1.0, False, "spray", spray(2)),
    ("Spray3", 1.0, False, "spray", spray(3)),
    ("Spray4", 1.2, False, "spray", spray(4)),
    ("Climb", 1.0, True, None, climb),
    ("ClimbIdle", 2.0, True, None, climb_idle),
    ("Sit", 2.0, True, None, sit),
    ("Prone", 1.0, True, None, prone),
    ("ProneIdle", 2.0, True, None, prone_idle),
]


def climb_speed(t):
    return round(0.05 + 0.05 * max(0.0, math.sin(2 * math.pi * t)), 4)


def prone_speed(t):
    return round(0.03 + 0.03 * max(0.0, math.sin(2 * math.pi * t)), 4)


CURVES = {"Climb": {"ClimbSpeed": climb_speed}, "Prone": {"ProneSpeed": prone_speed}}
ROOT_MOTION = {"Walk": 0.24 / 0.8, "Run": 0.40 / 0.5}


def bake(arm, name, seconds, fn):
    act = bpy.data.actions.new(name)
    arm.animation_data.action = act
    frames = int(round(seconds * FPS))
    rest = {b.name: b.matrix_local.to_3x3() for b in arm.data.bones}
    for f in range(frames + 1):
        t = f / FPS
        rots, off = fn(t)
        for pb in arm.pose.bones:
            r = rots.get(pb.name, (0, 0, 0))
            B = rest[pb.name]
            q_arm = Euler([math.radians(a) for a in r], "XYZ").to_quaternion()
            q = (B.inverted() @ q_arm.to_matrix() @ B).to_quaternion()
            pb.rotation_mode = "QUATERNION"
            pb.rotation_quaternion = q
            pb.keyframe_insert("rotation_quaternion", frame=f + 1)
            if pb.name == "hips":
                pb.location = B.inverted() @ Vector(off)
                pb.keyframe_insert("location", frame=f + 1)
    # reset so the next clip starts clean
    for pb in arm.pose.bones:
        pb.rotation_quaternion = Quaternion()
        pb.location = (0, 0, 0)
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    strip = track.strips.new(name, 1, act)
    strip.name = name
    arm.animation_data.action = None
    return act


def build(out_dir=MODELS):
    reset()
    scene = bpy.context.scene
    scene.render.fps = FPS
    root = link(bpy.data.objects.new("Wumble", None))
    root["tag"] = "Untagged"
    root["layer"] = "Wumble"
    # The controller keeps its slim radius: the short forward ray that finds
    # an obstacle to climb starts at the body's centre and must reach past it.
    root["characterController"] = json.dumps({"radius": 0.07, "height": round(0.25 * MODEL_SCALE, 4),
                                              "center": [0, round(0.125 * MODEL_SCALE, 4), 0]})

    arm_data = bpy.data.armatures.new("metarig")
    arm = link(bpy.data.objects.new("metarig", arm_data))
    arm.parent = root
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    for name, parent, head, tail in BONES:
        eb = arm_data.edit_bones.new(name)
        eb.head, eb.tail = head, tail
        eb.roll = 0.0
        if parent:
            eb.parent = arm_data.edit_bones[parent]
            eb.use_connect = False
        eb.use_deform = name not in ("nose", "camTarget", "aimingTarget")
    bpy.ops.object.mode_set(mode="OBJECT")

    b = Builder()
    build_mesh(b)
    me = bpy.data.meshes.new("BODY")
    b.bm.to_mesh(me)
    b.bm.free()
    for p in me.polygons:
        p.use_smooth = True
    body = link(bpy.data.objects.new("BODY", me))
    for name in b.groups:
        body.vertex_groups.new(name=name)
    body.parent = arm
    mod = body.modifiers.new("skin", "ARMATURE")
    mod.object = arm
    body["collider"] = "capsule"
    body["radius"] = round(0.075 * MODEL_SCALE, 4)
    body["height"] = round(0.26 * MODEL_SCALE, 4)
    body["center"] = [0.0, round(0.125 * MODEL_SCALE, 4), 0.0]
    body["layer"] = "Wumble"
    body["trigger"] = False

    m = bpy.data.materials.new("WumbleSkin")
    m.use_nodes = True
    nodes = m.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.7
    tex_path = os.path.join(out_dir, "Wumble", "Mochi", "tex.png")
    if os.path.exists(tex_path):
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = bpy.data.images.load(tex_path)
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    else:
        bsdf.inputs["Base Color"].default_value = (0.98, 0.93, 0.88, 1)
    me.materials.append(m)

    arm.animation_data_create()
    for name, secs, loop, tag, fn in CLIPS:
        bake(arm, name, secs, fn)
    n = tri_count([body])
    print("WUMBLE triangles:", n)
    out = os.path.join(out_dir, "Wumble.glb")
    export_glb(out, animations=True, selection=None)

    # clip facts: the same data goes into the clips' extras and a JSON file beside the model
    info = {"rootMotionBone": "metarig/hips", "fps": FPS, "clips": {}}
    extras = {}
    for name, secs, loop, tag, fn in CLIPS:
        c = {"seconds": secs, "loop": loop}
        if tag:
            c["tag"] = tag
        if name in ROOT_MOTION:
            c["rootMotionSpeed"] = round(ROOT_MOTION[name] * MODEL_SCALE, 4)
        for cname, cf in CURVES.get(name, {}).items():
            c.setdefault("curves", {})[cname] = [[round(f / FPS, 4), cf(f / FPS / secs)]
                                                 for f in range(int(round(secs * FPS)) + 1)]
        info["clips"][name] = c
        extras[name] = c
    fix_glb(out, anim_extras=extras)
    restructure(out)
    with open(os.path.join(out_dir, "Wumble.clips.json"), "w") as fh:
        json.dump(info, fh, indent=1)
    print("wrote", out, os.path.getsize(out))


def restructure(path):
    """Makes "BODY" a direct child of the template root (the exporter hangs it under the armature)
    and scales the skeleton to the model's size."""
    doc, binchunk = read_glb(path)
    nodes = doc["nodes"]
    idx = {n.get("name"): i for i, n in enumerate(nodes)}
    body, rig, root = idx.get("BODY"), idx.get("metarig"), idx.get("Wumble")
    for n in nodes:
        if body in n.get("children", []) and n is not nodes[root]:
            n["children"].remove(body)
            if not n["children"]:
                del n["children"]
    if body not in nodes[root].setdefault("children", []):
        nodes[root]["children"].append(body)
    nodes[rig]["scale"] = [MODEL_SCALE] * 3
    ex = nodes[root].get("extras", {})
    if isinstance(ex.get("characterController"), str):
        ex["characterController"] = json.loads(ex["characterController"])
    write_glb(path, doc, binchunk)


if __name__ == "__main__":
    build()
