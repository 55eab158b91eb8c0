"""Builds the main room, assets/models/Room.glb.

Run: blender -b --python-exit-code 1 -P tools/models/room.py
All numbers below are game space (x right, y up, z forward; metres). The room
is the box x -7.2..7.2, z -10.2..10.2, floor at y 0, ceiling at y 9.
"""
import math
import os
import random
import sys

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(__file__))
import bpy  # noqa: E402
from common import (Piece, box_collider, empty, export_glb, g2b, link, material, reset,  # noqa: E402
                    tri_count, MODELS)
from places import PLACES  # noqa: E402

rng = random.Random(5)
reset()

# ---- palette: warm woods, cream walls, soft fabrics ----
M = {
    "floor": material("FloorWood", (0.55, 0.34, 0.19), 0.7),
    "wall": material("WallCream", (0.93, 0.84, 0.70), 0.9),
    "wall2": material("WallRose", (0.86, 0.62, 0.55), 0.9),
    "ceiling": material("Ceiling", (0.97, 0.93, 0.86), 0.9),
    "skirting": material("Skirting", (0.96, 0.94, 0.88), 0.6),
    "wood": material("WoodLight", (0.80, 0.58, 0.36), 0.6),
    "dark": material("WoodDark", (0.45, 0.27, 0.15), 0.6),
    "white": material("PaintWhite", (0.95, 0.93, 0.88), 0.5),
    "red": material("FabricRed", (0.78, 0.27, 0.22), 0.95),
    "teal": material("FabricTeal", (0.25, 0.56, 0.56), 0.95),
    "mustard": material("FabricMustard", (0.92, 0.70, 0.26), 0.95),
    "pink": material("FabricPink", (0.93, 0.62, 0.66), 0.95),
    "blue": material("FabricBlue", (0.36, 0.50, 0.80), 0.95),
    "cream": material("FabricCream", (0.97, 0.92, 0.80), 0.95),
    "green": material("Leaf", (0.26, 0.56, 0.26), 0.8),
    "green2": material("LeafDark", (0.16, 0.42, 0.22), 0.8),
    "pot": material("Terracotta", (0.76, 0.40, 0.24), 0.8),
    "metal": material("MetalDark", (0.22, 0.22, 0.25), 0.4, 0.6),
    "brass": material("Brass", (0.85, 0.66, 0.30), 0.35, 0.8),
    "tv": material("TvBody", (0.16, 0.15, 0.17), 0.4),
    "glow": material("LampGlow", (1.0, 0.90, 0.70), 0.5, emit=(1.0, 0.82, 0.55)),
    "sky": material("Sky", (0.50, 0.74, 0.96), 1.0, emit=(0.50, 0.74, 0.96)),
    "hill": material("Hill", (0.42, 0.66, 0.35), 1.0),
    "hill2": material("HillFar", (0.55, 0.74, 0.52), 1.0),
    "curtain": material("Curtain", (0.96, 0.78, 0.45), 0.95),
    "curtain2": material("CurtainBack", (0.62, 0.80, 0.74), 0.95),
    "rug": material("Rug", (0.86, 0.45, 0.35), 1.0),
    "rug2": material("RugBorder", (0.97, 0.86, 0.62), 1.0),
    "book": [material("Book%d" % i, c, 0.8) for i, c in enumerate([
        (0.80, 0.28, 0.25), (0.28, 0.48, 0.75), (0.95, 0.78, 0.30), (0.35, 0.62, 0.38),
        (0.62, 0.38, 0.70), (0.95, 0.55, 0.35), (0.92, 0.90, 0.84)])],
    "block": [material("Block%d" % i, c, 0.6) for i, c in enumerate([
        (0.90, 0.35, 0.30), (0.30, 0.60, 0.90), (0.98, 0.80, 0.30)])],
}
for m in (M["curtain"], M["curtain2"], M["sky"]):
    m.use_backface_culling = False

root = empty("Room")
vis = empty("Visuals", parent=root)
cols = empty("Colliders", parent=root)
marks = empty("Markers", parent=root)
ncol = [0]


def col(name, lo, hi, tag="Obstacle", trigger=False, extra=None):
    ncol[0] += 1
    return box_collider(name, lo, hi, tag, trigger, parent=cols, extra=extra)


def solid(p, lo, hi, mat, name=None, tag="Obstacle", yaw=0.0):
    """A visible box with a matching collider."""
    p.box(lo, hi, mat, yaw=yaw)
    if tag:
        col((name or p.name) + "_col%d" % ncol[0], lo, hi, tag)


# ---------------------------------------------------------------- shell
p = Piece("Floor")
p.box((-7.9, -0.2, -10.5), (7.5, 0.0, 10.5), M["floor"])
for i in range(14):   # board seams
    x = -7.2 + i * 1.03
    p.box((x, 0.0, -10.2), (x + 0.02, 0.003, 10.2), M["dark"])
p.build(parent=vis)
col("Floor_col", (-7.9, -0.6, -10.5), (7.5, 0.0, 10.5), "Floor")

p = Piece("Ceiling")
p.box((-7.9, 9.0, -10.5), (7.5, 9.3, 10.5), M["ceiling"])
for z in (-6.0, 0.0, 6.0):   # beams, above the camera's highest point (8.8)
    p.box((-7.2, 8.86, z - 0.25), (7.2, 9.0, z + 0.25), M["wood"])
p.build(bevel=0.03, parent=vis)
col("Ceiling_col", (-7.9, 9.0, -10.5), (7.5, 9.6, 10.5), "Wall")

walls = Piece("Walls")
# right wall (x+), whole
solid(walls, (7.2, 0, -10.5), (7.5, 9.0, 10.5), M["wall"], "WallRight", "Wall")
# front wall (z+), door drawn on it
solid(walls, (-7.9, 0, 10.2), (7.5, 9.0, 10.5), M["wall"], "WallFront", "Wall")
# back wall (z-) with a window x -3.5..3.5, y 4.0..7.4
solid(walls, (-7.9, 0, -10.5), (7.5, 4.0, -10.2), M["wall2"], "WallBack", "Wall")
solid(walls, (-7.9, 7.4, -10.5), (7.5, 9.0, -10.2), M["wall"], "WallBack", "Wall")
solid(walls, (-7.9, 4.0, -10.5), (-3.5, 7.4, -10.2), M["wall"], "WallBack", "Wall")
solid(walls, (3.5, 4.0, -10.5), (7.5, 7.4, -10.2), M["wall"], "WallBack", "Wall")
# left wall (x-), thick, with a long window z -5.6..1.8, y 3.72..7.4 and a deep sill
solid(walls, (-7.9, 0, -10.5), (-7.2, 3.6, 10.5), M["wall2"], "WallLeft", "Wall")
solid(walls, (-7.9, 7.4, -10.5), (-7.2, 9.0, 10.5), M["wall"], "WallLeft", "Wall")
solid(walls, (-7.9, 3.6, -10.5), (-7.2, 7.4, -5.6), M["wall"], "WallLeft", "Wall")
solid(walls, (-7.9, 3.6, 1.8), (-7.2, 7.4, 10.5), M["wall"], "WallLeft", "Wall")
# rose lower band on the right and front walls
walls.box((7.19, 0, -10.2), (7.2, 3.6, 10.2), M["wall2"])
walls.box((-7.2, 0, 10.19), (7.2, 3.6, 10.2), M["wall2"])
# skirting and a picture rail
for lo, hi in [((7.1, 0, -10.2), (7.2, 0.3, 10.2)), ((-7.2, 0, 10.1), (7.2, 0.3, 10.2)),
               ((-7.2, 0, -10.2), (7.2, 0.3, -10.1)), ((-7.2, 0, -10.2), (-7.1, 0.3, 10.2)),
               ((7.15, 3.55, -10.2), (7.2, 3.65, 10.2)), ((-7.2, 3.55, 10.15), (7.2, 3.65, 10.2))]:
    walls.box(lo, hi, M["skirting"])
walls.build(parent=vis)

win = Piece("Windows")
# left window: sill (wumbles sit on it at x -7.5), frame and mullions on the outer side
solid(win, (-7.9, 3.6, -5.6), (-7.0, 3.72, 1.8), M["white"], "WindowSillLeft")
for z in (-5.65, -1.9, 1.75):
    win.box((-7.9, 3.72, z - 0.06), (-7.8, 7.4, z + 0.06), M["white"])
win.box((-7.9, 5.5, -5.6), (-7.8, 5.6, 1.8), M["white"])
win.box((-7.9, 7.35, -5.6), (-7.2, 7.45, 1.8), M["white"])
# back window
solid(win, (-3.6, 3.85, -10.5), (3.6, 4.0, -10.05), M["white"], "WindowSillBack")
for x in (-3.5, 0.0, 3.5):
    win.box((x - 0.06, 4.0, -10.5), (x + 0.06, 7.4, -10.4), M["white"])
win.box((-3.5, 5.75, -10.5), (3.5, 5.85, -10.4), M["white"])
win.build(bevel=0.02, parent=vis)
# the panes: invisible, on the "Ignore Raycast" layer, just inside each opening, so that
# the camera's body and every look into the room stop at the glass while a tap
# passes through it to a wumble on the deep sill
col("WindowGlassLeft", (-7.26, 3.72, -5.6), (-7.2, 7.4, 1.8), "Wall", extra={"layer": "Ignore Raycast"})
col("WindowGlassBack", (-3.5, 4.0, -10.26), (3.5, 7.4, -10.2), "Wall", extra={"layer": "Ignore Raycast"})

# sky planes behind the windows, with soft hills in front of them


def sky_plane():
    """The two walls of sky behind the windows, facing the room, with the sky picture laid over
    them: the picture's horizon (half its height) at y 2, just over the hills, so that the
    downward looks through the windows from the high viewpoints meet its sky, not its fields;
    one repeat of the picture (2:1) is 56 m wide, running on round the corner without a seam."""
    import bmesh
    y0, y1 = -12.0, 16.0
    width = 2 * (y1 - y0)
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    # (start, end) along the viewer's right, at a fixed x or z; u counts metres from the back's left end
    walls = [((9.0, -13.9), (-14.0, -13.9), 0.0),          # back: from x 9 to x -14 at z -13.9
             ((-13.9, -14.0), (-13.9, 12.0), 23.0)]        # left: from z -14 to z 12 at x -13.9
    for (a, b, u0) in walls:
        run = math.hypot(b[0] - a[0], b[1] - a[1])
        corners = [(a, y0, u0), (b, y0, u0 + run), (b, y1, u0 + run), (a, y1, u0)]
        vs = [bm.verts.new(g2b((p[0], y, p[1]))) for (p, y, _) in corners]
        f = bm.faces.new(vs)
        f.normal_update()
        toward_room = g2b((1.0, 0.0, 0.0) if a[0] == b[0] else (0.0, 0.0, 1.0))
        if f.normal.dot(toward_room) < 0:
            f.normal_flip()
        for loop in f.loops:
            p, y, u = corners[vs.index(loop.vert)]
            loop[uv].uv = (u / width, (y - y0) / (y1 - y0))
    me = bpy.data.meshes.new("SkyPlane")
    bm.to_mesh(me)
    bm.free()
    me.materials.append(M["sky"])
    obj = link(bpy.data.objects.new("SkyPlane", me))
    obj.parent = vis
    return obj


sky_plane()
hills = Piece("Hills")
for (c, r, s, m) in [((-12.5, -1.2, -6.0), 3.0, (1.0, 0.9, 2.0), "hill2"), ((-11.5, -1.5, 1.0), 3.5, (1.0, 1.0, 1.6), "hill"),
                     ((-2.0, -1.0, -13.0), 3.5, (2.0, 0.9, 1.0), "hill2"), ((3.5, -1.5, -12.2), 3.0, (1.8, 1.1, 1.0), "hill")]:
    hills.sphere(c, r, M[m], 16, 8, s)
for (x, z) in [(-11.0, -3.0), (1.8, -12.0)]:   # two round trees
    hills.cyl((x, 0.0, z), 0.25, 3.0, M["dark"], 8)
    hills.sphere((x, 3.6, z), 1.2, M["green2"], 10, 6)
hills.build(smooth=True, parent=vis)

# door, switch, entrance
door = Piece("Door")
door.box((-5.8, 0, 10.05), (-3.6, 5.0, 10.2), M["white"])
door.box((-5.6, 0, 10.0), (-3.8, 4.8, 10.1), M["wood"])
for y0 in (0.4, 2.6):
    door.box((-5.35, y0, 9.98), (-4.05, y0 + 1.8, 10.0), M["dark"])
door.sphere((-5.35, 2.4, 9.93), 0.09, M["brass"], 8, 6)
door.build(bevel=0.02, parent=vis)
col("Door_col", (-5.8, 0, 10.0), (-3.6, 5.0, 10.2), "Wall")

# the light switch, on the side wall round the corner from the door, in front of the plant: the
# view from the television's corner sees it in the open middle of the screen, clear of the
# buttons down the screen's sides; its collider is a little larger than the plate, for a finger
sw = Piece("SwitchMesh")
sw.box((-0.04, -0.28, -0.2), (0.0, 0.28, 0.2), M["white"])
sw.box((0.0, -0.13, -0.08), (0.03, 0.13, 0.08), M["cream"])
switch = sw.build(bevel=0.01)
switch.name = "Switch"
switch.location = g2b((-7.16, 2.4, 8.4))
switch.parent = root
switch.update_tag()
switch["tag"] = "Untagged"
switch["collider"] = "box"
switch["trigger"] = False
switch["layer"] = "Default"
switch["size"] = [0.12, 0.7, 0.54]
switch["center"] = [0.02, 0.0, 0.0]


# ---------------------------------------------------------------- right wall: bookshelf and shelves
bs = Piece("Bookshelf")
X0, X1, Z0, Z1 = 5.6, 7.2, -5.3, -0.6
solid(bs, (X0, 0, Z0), (X1, 5.0, Z0 + 0.1), M["wood"], "Bookshelf")           # side
solid(bs, (X0, 0, Z1 - 0.1), (X1, 5.0, Z1), M["wood"], "Bookshelf")           # side
solid(bs, (X1 - 0.1, 0, Z0), (X1, 5.0, Z1), M["dark"], "Bookshelf")           # back
solid(bs, (X0, 0, Z0), (X1, 0.42, Z1), M["dark"], "Bookshelf")                # plinth
solid(bs, (X0 + 0.3, 2.2, -3.0), (X1, 4.17, -2.9), M["wood"], "Bookshelf")    # divider (upper shelves only)
board_tops = [0.5, 1.31, 2.2, 3.0, 4.25, 5.0]
for t in board_tops:
    solid(bs, (X0, t - 0.08, Z0), (X1, t, Z1), M["wood"], "Bookshelf")
# books, kept clear of the wumbles' spots on each board
spots = [(v[1], v[2]) for k, v in PLACES.items() if v[0] > 5.5 and Z0 < v[2] < Z1]
for i, t in enumerate(board_tops[:-1]):
    gap = board_tops[i + 1] - 0.08 - t
    z = Z0 + 0.15
    while z < Z1 - 0.3:
        w = rng.uniform(0.08, 0.16)
        blocked = any(abs(y - t) < 0.12 and abs(z + w / 2 - pz) < 0.45 for (y, pz) in spots)
        if blocked or -3.05 < z + w < -2.85 or rng.random() < 0.15:
            z += 0.2
            continue
        h = rng.uniform(0.45, min(0.65, gap - 0.1))
        d = rng.uniform(0.55, 0.75)
        bs.box((X1 - 0.1 - d, t, z), (X1 - 0.1, t + h, z + w), rng.choice(M["book"]))
        z += w + 0.01
bs.build(bevel=0.015, parent=vis)

sh = Piece("WallShelves")


def wall_shelf(x0, x1, z0, z1, top, axis="x"):
    """A shelf board on the right or left wall, with two brackets."""
    solid(sh, (x0, top - 0.08, z0), (x1, top, z1), M["wood"], "WallShelf")
    wall_x = x1 if axis == "x+" else x0
    for zz in (z0 + 0.2, z1 - 0.3):
        if axis == "x+":
            sh.box((x1 - 0.45, top - 0.45, zz), (x1, top - 0.08, zz + 0.1), M["dark"])
        elif axis == "x-":
            sh.box((x0, top - 0.45, zz), (x0 + 0.45, top - 0.08, zz + 0.1), M["dark"])


wall_shelf(6.3, 7.2, -8.0, -6.4, 2.15, "x+")     # 29
wall_shelf(6.4, 7.2, 3.6, 5.0, 3.1, "x+")        # 2
wall_shelf(6.55, 7.2, -0.45, 0.45, 5.73, "x+")   # 11, right under the third viewpoint
wall_shelf(6.3, 7.2, -2.85, -1.05, 5.73, "x+")   # the king's house stands here
wall_shelf(6.4, 7.2, -0.7, 0.7, 7.33, "x+")      # 34
wall_shelf(5.6, 7.2, 8.6, 10.2, 3.56, "x+")      # 13, corner
wall_shelf(-7.2, -6.4, 4.4, 6.0, 6.69, "x-")     # 20
# the front wall's shelf over the toy chest (33)
solid(sh, (1.5, 3.24, 9.6), (3.5, 3.32, 10.2), M["wood"], "WallShelf")
for xx in (1.7, 3.2):
    sh.box((xx, 2.9, 9.75), (xx + 0.1, 3.24, 10.2), M["dark"])
# a few things on the shelves, away from the spots
sh.cyl((6.8, 2.15, -7.9 + 0.25), 0.14, 0.35, M["pot"], 10)
sh.sphere((6.8, 2.65, -7.65), 0.22, M["green"], 8, 6)
sh.cyl((-6.8, 6.69, 5.8), 0.13, 0.3, M["pot"], 10)
sh.sphere((-6.8, 7.1, 5.8), 0.2, M["green2"], 8, 6)
sh.box((2.9, 3.32, 9.8), (3.35, 3.8, 10.15), M["book"][4])
sh.build(bevel=0.015, parent=vis)

# dresser by the right wall (16) with a little lamp
dr = Piece("DresserRight")
solid(dr, (5.7, 0.12, 0.8), (7.2, 1.3, 2.6), M["white"], "DresserRight")
for y0 in (0.2, 0.6, 0.95):
    dr.box((5.66, y0, 0.9), (5.7, y0 + 0.3, 2.5), M["mustard"])
    dr.sphere((5.64, y0 + 0.15, 1.7), 0.05, M["brass"], 6, 4)
for zz in (0.85, 2.45):
    dr.box((5.75, 0, zz), (5.85, 0.12, zz + 0.1), M["dark"])
dr.cyl((6.7, 1.3, 2.3), 0.12, 0.05, M["brass"], 10)
dr.cyl((6.7, 1.35, 2.3), 0.025, 0.45, M["brass"], 6)
dr.cyl((6.7, 1.7, 2.3), 0.22, 0.28, M["glow"], 12, r2=0.13)
dr.build(bevel=0.02, parent=vis)

# sofa along the right wall (1) and a pouf (17)
so = Piece("Sofa")
solid(so, (5.2, 0.1, 4.9), (6.7, 0.45, 8.2), M["teal"], "Sofa")
solid(so, (5.2, 0.45, 4.9), (6.7, 0.8, 8.2), M["teal"], "Sofa")
solid(so, (6.7, 0.1, 4.55), (7.15, 1.9, 8.42), M["teal"], "Sofa")
solid(so, (5.2, 0.1, 4.55), (7.15, 1.25, 4.9), M["teal"], "Sofa")
solid(so, (5.2, 0.1, 8.2), (7.15, 1.25, 8.42), M["teal"], "Sofa")
for zz in (5.1, 5.9):
    so.box((6.35, 0.8, zz), (6.7, 1.45, zz + 0.7), M["mustard"], yaw=8)
for (xx, zz) in [(5.3, 4.65), (5.3, 8.3), (7.0, 4.65), (7.0, 8.3)]:
    so.cyl((xx, 0.0, zz), 0.06, 0.1, M["dark"], 6)
so.build(bevel=0.08, segments=3, parent=vis)
po = Piece("Pouf")
po.cyl((6.1, 0.0, 9.3), 0.55, 0.68, M["pink"], 16)
po.torus((6.1, 0.34, 9.3), 0.55, 0.06, M["cream"], 16, 6)
po.build(bevel=0.05, parent=vis)
col("Pouf_col", (5.55, 0, 8.75), (6.65, 0.68, 9.85))
pic = Piece("PictureRight")
pic.box((7.12, 2.3, 5.7), (7.2, 3.4, 7.7), M["dark"])
pic.box((7.1, 2.4, 5.8), (7.12, 3.3, 7.6), M["sky"])
pic.sphere((7.1, 2.55, 6.6), 0.5, M["hill"], 12, 6, (0.05, 0.4, 1.4))
pic.build(parent=vis)

# ---------------------------------------------------------------- back wall: television, toys, bunk bed
tvc = Piece("TvCabinet")
solid(tvc, (0.4, 0.1, -10.2), (5.4, 0.68, -8.7), M["wood"], "TvCabinet")
for x0 in (0.6, 2.3, 4.0):
    tvc.box((x0, 0.18, -8.72), (x0 + 1.2, 0.6, -8.68), M["dark"])
for (xx, zz) in [(0.55, -8.85), (5.25, -8.85)]:
    tvc.cyl((xx, 0.0, zz), 0.07, 0.1, M["dark"], 6)
tvc.build(bevel=0.03, parent=vis)
tv = Piece("Tv")
solid(tv, (2.0, 0.68, -9.9), (2.6, 0.85, -9.5), M["tv"], "Tv")
solid(tv, (0.8, 0.85, -9.95), (3.8, 2.65, -9.66), M["tv"], "Tv")
tv.cyl((3.5, 2.65, -9.8), 0.02, 0.5, M["metal"], 4)
tv.build(bevel=0.03, parent=vis)


def tv_screen():
    """The screen: a quad facing +Z with UVs (u to the viewer's right, v up), white material and a dark
    'off' picture, so that a tint or a fetched advert picture replaces it cleanly."""
    import bmesh
    img = bpy.data.images.new("TvScreenOff", 64, 36)
    px = []
    for y in range(36):
        for x in range(64):
            g = 0.10 + 0.06 * (y / 35.0) + (0.10 if 6 < x - y * 0.6 < 14 else 0.0)   # a soft glare stripe
            px += [g * 0.55, g * 0.65, g, 1.0]
    img.pixels = px
    img.pack()
    m = bpy.data.materials.new("TvScreen")
    m.use_nodes = True
    b = m.node_tree.nodes["Principled BSDF"]
    b.inputs["Base Color"].default_value = (1, 1, 1, 1)
    b.inputs["Roughness"].default_value = 0.3
    t = m.node_tree.nodes.new("ShaderNodeTexImage")
    t.image = img
    m.node_tree.links.new(t.outputs["Color"], b.inputs["Base Color"])
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    corners = [(1.35, -0.75, 0.0, 1), (-1.35, -0.75, 1.0, 1), (-1.35, 0.75, 1.0, 0), (1.35, 0.75, 0.0, 0)]
    vs = [bm.verts.new(g2b((gx, gy, 0.0))) for gx, gy, _, _ in corners]
    f = bm.faces.new(vs)
    f.normal_update()
    if f.normal.y > 0:          # must face game +Z, which is Blender -Y
        f.normal_flip()
    for loop in f.loops:
        i = vs.index(loop.vert)
        loop[uv].uv = (corners[i][2], 1.0 - corners[i][3])
    me = bpy.data.meshes.new("TvScreen")
    bm.to_mesh(me)
    bm.free()
    me.materials.append(m)
    return link(bpy.data.objects.new("TvScreen", me))


screen = tv_screen()
screen.location = g2b((2.3, 1.75, -9.64))
screen.parent = root
screen["tag"] = "Untagged"
screen["collider"] = "box"
screen["trigger"] = False
screen["layer"] = "Default"
screen["size"] = [2.7, 1.5, 0.06]

# kids' table (30), chairs (37) and a tower of toy blocks (3)
kt = Piece("KidsTable")
kt.cyl((0, 1.55, -7.0), 0.8, 0.08, M["white"], 20)
kt.cyl((0, 0.05, -7.0), 0.1, 1.5, M["wood"], 8)
kt.cyl((0, 0.0, -7.0), 0.45, 0.06, M["wood"], 16)
kt.build(bevel=0.02, parent=vis)
col("KidsTable_top", (-0.8, 1.55, -7.8), (0.8, 1.63, -6.2))
col("KidsTable_leg", (-0.12, 0.0, -7.12), (0.12, 1.55, -6.88))


def chair(name, cx, cz, seat, back_side, mat):
    c = Piece(name)
    x0, x1, z0, z1 = cx - 0.45, cx + 0.45, cz - 0.45, cz + 0.45
    solid(c, (x0, seat - 0.08, z0), (x1, seat, z1), mat, name)
    for (xx, zz) in [(x0 + 0.05, z0 + 0.05), (x1 - 0.13, z0 + 0.05), (x0 + 0.05, z1 - 0.13), (x1 - 0.13, z1 - 0.13)]:
        c.box((xx, 0, zz), (xx + 0.08, seat - 0.08, zz + 0.08), M["wood"])
    if back_side == "x+":
        lo, hi = (x1 - 0.08, seat, z0), (x1, seat + 1.0, z1)
    elif back_side == "z+":
        lo, hi = (x0, seat, z1 - 0.08), (x1, seat + 1.0, z1)
    else:
        lo, hi = (x0, seat, z0), (x1, seat + 1.0, z0 + 0.08)
    solid(c, lo, hi, M["wood"], name)
    c.build(bevel=0.02, parent=vis)
    col(name + "_legs", (x0, 0, z0), (x1, seat - 0.08, z1))


chair("ChairA", 1.3, -7.3, 1.1, "x+", M["red"])
chair("ChairB", -1.3, -6.0, 1.1, "z+", M["blue"])
bl = Piece("ToyBlocks")
for i in range(3):
    y0 = 0.8 * i
    bl.box((0.92, y0, -6.26), (1.68, y0 + 0.8, -5.5), M["block"][i], yaw=(i - 1) * 9, pivot=(1.3, 0, -5.88))
bl.build(bevel=0.05, parent=vis)
col("ToyBlocks_col", (0.92, 0.0, -6.26), (1.68, 2.4, -5.5))

# bunk bed in the back left (6 sleeps on the top bunk)
bb = Piece("BunkBed")
BX0, BX1, BZ0, BZ1 = -5.3, -2.9, -10.15, -6.6
for (xx, zz) in [(BX0, BZ0), (BX1 - 0.16, BZ0), (BX0, BZ1 - 0.16), (BX1 - 0.16, BZ1 - 0.16)]:
    solid(bb, (xx, 0, zz), (xx + 0.16, 2.9, zz + 0.16), M["wood"], "BunkBed")
solid(bb, (BX0, 0.3, BZ0), (BX1, 0.5, BZ1), M["wood"], "BunkBed")
solid(bb, (BX0 + 0.05, 0.5, BZ0 + 0.1), (BX1 - 0.05, 0.75, BZ1 - 0.1), M["blue"], "BunkBed")
solid(bb, (BX0, 1.8, BZ0), (BX1, 1.95, BZ1), M["wood"], "BunkBed")
solid(bb, (BX0 + 0.05, 1.95, BZ0 + 0.1), (BX1 - 0.05, 2.09, BZ1 - 0.1), M["pink"], "BunkBed")
solid(bb, (BX0, 2.09, BZ0 + 0.6), (BX0 + 0.1, 2.5, BZ1 - 0.2), M["wood"], "BunkBed")
solid(bb, (BX1 - 0.1, 2.09, BZ0 + 0.2), (BX1, 2.5, -8.2), M["wood"], "BunkBed")
bb.box((BX0 + 0.3, 2.09, BZ0 + 0.15), (BX1 - 0.3, 2.31, BZ0 + 0.75), M["cream"])     # pillows
bb.box((BX0 + 0.3, 0.75, BZ0 + 0.15), (BX1 - 0.3, 0.97, BZ0 + 0.75), M["cream"])
bb.box((BX0 + 0.06, 0.75, -8.6), (BX1 - 0.06, 0.8, BZ1 - 0.12), M["mustard"])        # blanket below
for i in range(5):   # ladder at the foot
    y = 0.45 + i * 0.4
    bb.box((BX1 - 0.1, y, BZ1 - 0.16 - 0.9), (BX1 + 0.02, y + 0.06, BZ1 - 0.16), M["wood"])
bb.build(bevel=0.03, parent=vis)

# clock on the back wall
ck = Piece("Clock")
ck.cyl((-5.6, 6.0, -10.2), 0.55, 0.08, M["wood"], 20, axis="z")
ck.cyl((-5.6, 6.0, -10.12), 0.46, 0.03, M["cream"], 20, axis="z")
ck.box((-5.62, 6.0, -10.09), (-5.58, 6.35, -10.08), M["dark"])
ck.box((-5.6, 5.98, -10.09), (-5.35, 6.02, -10.08), M["dark"])
ck.build(parent=vis)

# plant in the back right corner
pl = Piece("PlantBack")
pl.cyl((6.4, 0, -9.4), 0.45, 0.9, M["pot"], 14, r2=0.55)
for i in range(7):
    a = i * 2 * math.pi / 7
    pl.sphere((6.4 + 0.35 * math.cos(a), 1.5 + 0.25 * (i % 3), -9.4 + 0.35 * math.sin(a)), 0.45, M["green"], 8, 6,
              (0.8, 1.3, 0.8))
pl.build(smooth=True, parent=vis)
col("PlantBack_col", (5.9, 0, -9.9), (6.9, 2.3, -8.9))

# ---------------------------------------------------------------- left wall: dresser, cabinet, desk, wardrobe
ld = Piece("DresserLeft")
solid(ld, (-7.2, 0.1, -7.0), (-6.2, 2.0, -5.4), M["white"], "DresserLeft")
for i in range(4):
    y0 = 0.2 + i * 0.44
    ld.box((-6.2, y0, -6.9), (-6.16, y0 + 0.38, -5.5), [M["pink"], M["blue"], M["mustard"], M["teal"]][i])
    ld.sphere((-6.14, y0 + 0.19, -6.2), 0.05, M["brass"], 6, 4)
ld.cyl((-6.75, 2.0, -6.75), 0.12, 0.3, M["book"][2], 10)    # a jar of pencils
ld.build(bevel=0.02, parent=vis)

lc = Piece("CabinetLeft")
solid(lc, (-7.2, 0.1, -1.9), (-6.4, 2.08, -0.1), M["wood"], "CabinetLeft")
for z0 in (-1.8, -0.95):
    lc.box((-6.4, 0.25, z0), (-6.37, 1.95, z0 + 0.75), M["dark"])
lc.build(bevel=0.02, parent=vis)

dk = Piece("Desk")
solid(dk, (-7.2, 1.32, 2.0), (-5.4, 1.4, 3.3), M["wood"], "Desk")
for zz in (2.05, 3.15):
    dk.box((-5.55, 0, zz), (-5.45, 1.32, zz + 0.1), M["wood"])
solid(dk, (-7.2, 0.1, 2.0), (-6.5, 1.32, 3.3), M["white"], "Desk")
dk.box((-7.1, 1.4, 2.1), (-6.8, 2.1, 2.3), M["book"][0])
dk.build(bevel=0.02, parent=vis)
col("Desk_legs", (-5.56, 0, 2.05), (-5.44, 1.32, 3.25))
chair("DeskChair", -4.9, 2.65, 0.9, "x+", M["mustard"])

wd = Piece("Wardrobe")
solid(wd, (-7.2, 0.1, 3.3), (-5.6, 3.28, 4.25), M["white"], "Wardrobe")
solid(wd, (-7.2, 0.1, 4.25), (-5.7, 3.0, 5.6), M["white"], "Wardrobe")
wd.box((-5.6, 0.3, 3.4), (-5.57, 3.1, 4.15), M["teal"])
wd.box((-5.7, 0.3, 4.35), (-5.67, 2.85, 5.5), M["teal"])
wd.sphere((-5.55, 1.7, 4.05), 0.05, M["brass"], 6, 4)
wd.sphere((-5.65, 1.6, 4.45), 0.05, M["brass"], 6, 4)
for zz in (3.35, 5.45):
    wd.box((-5.8, 0, zz), (-5.7, 0.1, zz + 0.1), M["dark"])
wd.build(bevel=0.02, parent=vis)

pf = Piece("PlantFront")
pf.cyl((-6.3, 0, 9.3), 0.5, 1.0, M["pot"], 14, r2=0.6)
for i in range(6):
    a = i * 2 * math.pi / 6
    pf.sphere((-6.3 + 0.3 * math.cos(a), 1.7 + 0.3 * (i % 2), 9.3 + 0.3 * math.sin(a)), 0.5, M["green2"], 8, 6,
              (0.7, 1.4, 0.7))
pf.build(smooth=True, parent=vis)
col("PlantFront_col", (-6.85, 0, 8.75), (-5.75, 2.6, 9.85))

# ---------------------------------------------------------------- front: armchair, lamp, toy chest
ac = Piece("Armchair")
solid(ac, (-2.0, 0.1, 8.0), (-0.4, 0.9, 9.4), M["red"], "Armchair")
solid(ac, (-2.0, 0.1, 9.4), (-0.4, 2.0, 9.85), M["red"], "Armchair")
solid(ac, (-2.3, 0.1, 8.0), (-2.0, 1.35, 9.85), M["red"], "Armchair")
solid(ac, (-0.4, 0.1, 8.0), (-0.1, 1.35, 9.85), M["red"], "Armchair")
ac.box((-1.8, 0.9, 9.0), (-0.6, 1.5, 9.4), M["cream"], yaw=-6)
ac.build(bevel=0.08, segments=3, parent=vis)

fl = Piece("FloorLamp")
fl.cyl((-2.9, 0, 9.5), 0.35, 0.06, M["brass"], 14)
fl.cyl((-2.9, 0.06, 9.5), 0.04, 3.0, M["brass"], 6)
fl.cyl((-2.9, 3.0, 9.5), 0.55, 0.75, M["glow"], 16, r2=0.32)
fl.build(parent=vis)
# the pole and the shade apart: what shows under the shade (a wumble by the door) takes a tap that
# a box round the whole lamp would stop
col("FloorLamp_base", (-3.25, 0, 9.15), (-2.55, 0.06, 9.85))
col("FloorLamp_pole", (-2.96, 0, 9.44), (-2.84, 3.0, 9.56))
col("FloorLamp_shade", (-3.45, 3.0, 8.95), (-2.35, 3.75, 10.05))

tc = Piece("ToyChest")
solid(tc, (0.4, 0.05, 9.0), (2.6, 0.9, 10.1), M["mustard"], "ToyChest")
solid(tc, (0.35, 0.9, 8.95), (2.65, 1.0, 10.15), M["red"], "ToyChest")
tc.box((1.3, 0.5, 8.96), (1.7, 0.8, 9.0), M["brass"])
tc.sphere((0.9, 1.25, 9.5), 0.25, M["block"][1], 10, 6)   # a ball on the lid
tc.build(bevel=0.04, parent=vis)

pic2 = Piece("PictureFront")
pic2.box((-1.6, 4.0, 10.12), (0.4, 5.4, 10.2), M["wood"])
pic2.box((-1.5, 4.1, 10.1), (0.3, 5.3, 10.12), M["mustard"])
pic2.sphere((-0.6, 4.7, 10.09), 0.35, M["pink"], 12, 6, (1, 1, 0.1))
pic2.build(parent=vis)

# ---------------------------------------------------------------- centre: table, books, rug
ct = Piece("CentreTable")
solid(ct, (-1.5, 1.37, -1.8), (1.5, 1.45, 1.2), M["wood"], "CentreTable")
for (xx, zz) in [(-1.35, -1.65), (1.2, -1.65), (-1.35, 0.9), (1.2, 0.9)]:
    ct.box((xx, 0, zz), (xx + 0.15, 1.37, zz + 0.15), M["wood"])
ct.box((-1.45, 1.2, -1.75), (1.45, 1.37, -1.7), M["dark"])
ct.box((-1.45, 1.2, 1.1), (1.45, 1.37, 1.15), M["dark"])
solid(ct, (-0.85, 1.45, -1.3), (-0.2, 1.58, -0.7), M["book"][1], "BookStack")
solid(ct, (-0.8, 1.58, -1.25), (-0.25, 1.7, -0.75), M["book"][2], "BookStack", yaw=10)
ct.cyl((1.1, 1.45, 0.75), 0.12, 0.3, M["blue"], 10, r2=0.08)   # vase
ct.sphere((1.1, 1.85, 0.75), 0.13, M["pink"], 8, 6)
ct.build(bevel=0.02, parent=vis)
for (xx, zz) in [(-1.35, -1.65), (1.2, -1.65), (-1.35, 0.9), (1.2, 0.9)]:
    col("CentreTable_leg", (xx, 0, zz), (xx + 0.15, 1.37, zz + 0.15))

rug = Piece("Rug")
rug.cyl((0, 0, -0.3), 1.0, 0.02, M["rug2"], 32)
rug.cyl((0, 0.001, -0.3), 0.88, 0.02, M["rug"], 32)
rug_obj = rug.build(parent=vis)
rug_obj.scale = (3.6, 2.9, 1.0)   # an oval in Blender x / y (game x / z)
rug_obj.location = (0, 0.3, 0)
rug_obj.data.transform(rug_obj.matrix_basis)
rug_obj.matrix_basis.identity()

# a few toys on the floor
ty = Piece("FloorToys")
ty.sphere((3.6, 0.35, 4.6), 0.35, M["block"][0], 14, 8)
ty.torus((3.6, 0.35, 4.6), 0.355, 0.04, M["white"], 20, 4, axis="z")
for i, (r, m) in enumerate([(0.34, "block"), (0.28, "teal"), (0.22, "mustard"), (0.16, "pink")]):
    mat = M["block"][1] if m == "block" else M[m]
    ty.torus((-3.9, 0.09 + i * 0.16, 5.6), r, 0.08, mat, 16, 6)
ty.cyl((-3.9, 0, 5.6), 0.06, 0.85, M["wood"], 8)
ty.cyl((-3.9, 0, 5.6), 0.42, 0.05, M["wood"], 16)
ty.box((2.5, 0.12, -3.9), (3.4, 0.42, -3.4), M["block"][2])                 # toy car
ty.box((2.65, 0.42, -3.85), (3.15, 0.62, -3.45), M["block"][1])
for (x, z) in [(2.65, -3.9), (3.25, -3.9), (2.65, -3.4), (3.25, -3.4)]:
    ty.cyl((x, 0.12, z), 0.12, 0.08, M["metal"], 10, axis="z")
ty.build(smooth=False, parent=vis)
empty("FloorToys_ball", (3.6, 0.35, 4.6), parent=cols,
      props={"tag": "Obstacle", "collider": "sphere", "trigger": False, "layer": "Default", "radius": 0.35})
col("FloorToys_rings", (-4.32, 0, 5.18), (-3.48, 0.85, 6.02))
col("FloorToys_car", (2.5, 0, -3.95), (3.4, 0.62, -3.35))

# ceiling light
cl = Piece("CeilingLamp")
cl.cyl((0, 8.75, 0), 0.06, 0.25, M["brass"], 6)
cl.cyl((0, 8.2, 0), 0.95, 0.55, M["glow"], 20, r2=0.35)
cl.sphere((0, 8.2, 0), 0.3, M["glow"], 10, 6)
cl.build(parent=vis)

# ---------------------------------------------------------------- curtains


def curtain_mesh(name, width, height, along, mat, folds=7):
    """A pleated curtain hanging from its origin; width along the node's local x ('x') or z ('z')."""
    import bmesh
    bm = bmesh.new()
    n = folds * 4
    rows = 3
    grid = []
    for j in range(rows + 1):
        y = -height * j / rows
        row = []
        for i in range(n + 1):
            s = -width / 2 + width * i / n
            d = 0.07 * math.sin(i * math.pi / 2)
            gx, gz = (s, d) if along == "x" else (d, s)
            row.append(bm.verts.new((-gx, -gz, y)))     # game local -> Blender local
        grid.append(row)
    for j in range(rows):
        for i in range(n):
            bm.faces.new((grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]))
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    me.materials.append(mat)
    for p in me.polygons:
        p.use_smooth = True
    obj = link(bpy.data.objects.new(name, me))
    mod = obj.modifiers.new("thick", "SOLIDIFY")
    mod.thickness = 0.03
    return obj


def set_local(obj, pos, scale=(1, 1, 1)):
    obj.location = g2b(pos)
    obj.scale = (scale[0], scale[2], scale[1])


rod_left = empty("CurtainRodLeft", (-6.85, 7.55, -3.75), 90, parent=root)
rod_back = empty("CurtainRodBack", (1.65, 4.1, -11.9), -90, parent=root)
c1 = curtain_mesh("Curtain1", 3.7, 3.85, "x", M["curtain"])
c2 = curtain_mesh("Curtain2", 3.7, 3.85, "x", M["curtain"])
c3 = curtain_mesh("Curtain3", 3.5, 6.55, "z", M["curtain2"])
c4 = curtain_mesh("Curtain4", 3.5, 6.55, "z", M["curtain2"])
for c in (c1, c2):
    c.parent = rod_left
for c in (c3, c4):
    c.parent = rod_back
# Drawn open by default; the evening layout of the first levels closes them.
set_local(c1, (1.55, 0, 0), (0.17, 1, 1))
set_local(c2, (-5.25, 0, 0.1), (0.17, 1, 1))
set_local(c3, (1.94, 3.5, 4.85), (0.8, 0.55, 0.18))
set_local(c4, (1.8, 3.5, -1.55), (0.8, 0.55, 0.18))
rods = Piece("CurtainRods")
rods.cyl((-6.85, 7.62, -6.0), 0.04, 8.2, M["brass"], 8, axis="z")
rods.cyl((-3.8, 7.62, -10.0), 0.04, 7.6, M["brass"], 8, axis="x")
rods.build(parent=vis)

# ---------------------------------------------------------------- lights, markers, reset area
empty("RoomLight", (0, 8.0, 0), parent=marks, props={"light": "point", "colour": [1.0, 0.85, 0.65], "range": 22.0})
empty("TvLight", (2.3, 1.75, -8.9), parent=marks, props={"light": "point", "colour": [0.45, 0.55, 1.0], "range": 9.0})
empty("EntranceLight", (-4.7, 6.2, 9.2), parent=marks, props={"light": "point", "colour": [1.0, 0.8, 0.55], "range": 8.0})
sun = empty("SunLight", (-12.0, 12.0, -4.0), parent=marks, props={"light": "directional", "colour": [1.0, 0.95, 0.85]})
empty("GodPlace", PLACES[36][:3], PLACES[36][3], parent=marks)
empty("KingHousePlace", (7.0, 5.73, -1.95), -90, parent=marks)
empty("CamLookPos", (0.55, 1.75, 1.15), 0, parent=marks,
      props={"tag": "Untagged", "collider": "sphere", "trigger": True, "layer": "Default", "radius": 0.4})
empty("CamMovePos", (1.2, 3.3, 0.0), 0, parent=marks)
empty("Start", (0.9, 1.8, 0.6), 0, parent=marks)
empty("Goal", (-0.6, 1.8, 0.6), 0, parent=marks)
col("ResetArea", (-14.0, -8.0, -14.0), (14.0, -3.0, 14.0), "ResetArea", trigger=True)
# the title screen's wumbles go back into the room when they enter the trigger named "FLOOR"
col("FLOOR", (-14.0, -2.8, -14.0), (14.0, -0.8, 14.0), "Untagged", trigger=True)

# ---------------------------------------------------------------- export
bpy.context.view_layer.update()
for c in (c1, c2, c3, c4):
    w = c.matrix_world.translation
    print("curtain %s at game (%.2f, %.2f, %.2f)" % (c.name, -w.x, w.z, -w.y))
n = tri_count()
print("ROOM triangles:", n)
out = os.path.join(MODELS, "Room.glb")
export_glb(out)
print("wrote", out, os.path.getsize(out), "bytes")
