"""Builds the props: the king's house, six foods, the coin, the compass pointer and the sleep bubble.

Run: blender -b --python-exit-code 1 -P tools/models/props.py
Writes assets/models/KingHouse.glb, Food0..Food5.glb, Food0Low..Food5Low.glb, Coin.glb, Compass.glb,
SleepBubble.glb.
"""
import math
import os
import sys

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(__file__))
from mathutils import Matrix  # noqa: E402
from common import (Piece, box_collider, clear_material_cache, empty, export_glb, g2b, material, reset,  # noqa: E402
                    tri_count, MODELS)

report = []


def finish(name, objs):
    n = tri_count(objs)
    path = os.path.join(MODELS, name + ".glb")
    export_glb(path)
    report.append("%-14s %6d triangles %8d bytes" % (name, n, os.path.getsize(path)))


def start():
    reset()
    clear_material_cache()


def recentre(obj, game_pos):
    """Moves the mesh so that the object's origin sits at game_pos without moving the shape."""
    b = g2b(game_pos)
    obj.data.transform(Matrix.Translation(-b))
    obj.location = b


# ---------------------------------------------------------------- the king's house
def king_house():
    """Stands on the high shelf of the right wall; the king (35) stands on its floor at y 5.86."""
    start()
    gold = material("HouseGold", (1.0, 0.78, 0.25), 0.3, 1.0)
    wall = material("HouseWall", (0.98, 0.90, 0.78), 0.8)
    roof = material("HouseRoof", (0.80, 0.20, 0.25), 0.6)
    floor = material("HouseFloor", (0.55, 0.20, 0.35), 0.9)
    place = (7.0, 5.73, -1.95)
    root = empty("KingHouse", place)
    x0, x1, z0, z1, base, top = 6.35, 7.2, -2.65, -1.25, 5.73, 5.86
    p = Piece("KingHouseBody")
    cols = []

    def solid(lo, hi, mat):
        p.box(lo, hi, mat)
        cols.append((lo, hi))

    solid((x0, base, z0), (x1, top, z1), floor)              # floor the king stands on
    solid((x1 - 0.08, top, z0), (x1, 6.55, z1), wall)        # back wall
    solid((x0 + 0.15, top, z0), (x1, 6.55, z0 + 0.08), wall)  # side walls
    solid((x0 + 0.15, top, z1 - 0.08), (x1, 6.55, z1), wall)
    for zz in (z0 + 0.02, z1 - 0.12):                         # front columns
        p.cyl((x0 + 0.1, top, zz + 0.05), 0.05, 0.69, gold, 10)
    p.box((x0 - 0.02, 6.55, z0 - 0.05), (x1 + 0.02, 6.62, z1 + 0.05), gold)
    for i in range(6):   # a stepped gable roof, rounded by the bevel
        h = 0.07
        inset = i * 0.075
        p.box((x0 - 0.05 + inset, 6.62 + i * h, z0 - 0.08), (x1 + 0.05 - inset, 6.62 + (i + 1) * h, z1 + 0.08), roof)
    cols.append(((x0 - 0.05, 6.55, z0 - 0.08), (x1 + 0.05, 7.04, z1 + 0.08)))
    p.sphere((6.78, 7.1, -1.95), 0.07, gold, 10, 6)
    p.cyl((6.78, 7.1, -1.95), 0.012, 0.35, gold, 6)
    p.box((6.78, 7.33, -1.95), (6.8, 7.43, -1.8), roof)       # little flag
    p.box((x0 + 0.01, top, -2.25), (x0 + 0.5, top + 0.005, -1.65), roof)  # carpet
    body = p.build(bevel=0.015)
    recentre(body, place)
    body.location = (0, 0, 0)
    body.parent = root
    for i, (lo, hi) in enumerate(cols):
        c = box_collider("KingHouse_col%d" % i, [lo[k] - place[k] for k in range(3)],
                         [hi[k] - place[k] for k in range(3)], "Obstacle")
        c.parent = root
    finish("KingHouse", [body])


# ---------------------------------------------------------------- foods
# The foods are modelled about 0.2 across and shown 2.2 times as large, so that a
# treat on the far side of the room is still plain to see (and to tap).
FOOD_SCALE = 2.2
# Each food also comes with fewer segments (FoodNLow), for the room: there a
# treat covers about 20 x 20 pixels of a 720 x 1280 screen, where the round
# outline of a dozen sides looks the same as that of twenty and the specks
# on it are a pixel or two; the picture book shows the full model large.
LOW_DETAIL = 0.7
detail = 1.0


def seg(n, least):
    """n segments at the food's detail, never fewer than least."""
    return max(least, int(round(n * detail)))


def food(index, name, points, build, low=False):
    global detail
    detail = LOW_DETAIL if low else 1.0
    start()
    root = empty("Food%d" % index, props={"tag": "Food", "collider": "sphere", "trigger": True, "layer": "Default",
                                          "radius": 0.16 * FOOD_SCALE, "thisFoodPoint": points, "foodName": name})
    p = Piece("BODY")
    build(p)
    obj = p.build(bevel=0.0, smooth=True)
    obj.parent = root
    obj.scale = (FOOD_SCALE, FOOD_SCALE, FOOD_SCALE)
    finish("Food%d%s" % (index, "Low" if low else ""), [obj])
    detail = 1.0


def cookie(p):
    p.cyl((0, -0.02, 0), 0.11, 0.04, material("Cookie", (0.85, 0.60, 0.32), 0.9), seg(20, 8))
    choc = material("Choc", (0.30, 0.16, 0.08), 0.6)
    for (x, z) in [(0.04, 0.03), (-0.05, 0.02), (0.0, -0.06), (-0.02, 0.06), (0.06, -0.04)]:
        p.sphere((x, 0.02, z), 0.016, choc, seg(6, 4), seg(4, 2))


def candy(p):
    p.sphere((0, 0, 0), 0.07, material("Candy", (0.95, 0.35, 0.45), 0.3), seg(14, 6), seg(8, 4))
    wrap = material("CandyWrap", (1.0, 0.85, 0.40), 0.4)
    p.cyl((0.065, 0, 0), 0.02, 0.05, wrap, seg(8, 5), r2=0.05, axis="x")
    p.cyl((-0.115, 0, 0), 0.05, 0.05, wrap, seg(8, 5), r2=0.02, axis="x")


def donut(p):
    p.torus((0, 0, 0), 0.075, 0.04, material("Dough", (0.88, 0.62, 0.35), 0.8), seg(20, 8), 10)
    p.torus((0, 0.012, 0), 0.075, 0.034, material("Icing", (0.98, 0.55, 0.70), 0.4), seg(20, 8), 8)


def strawberry(p):
    p.sphere((0, 0, 0), 0.08, material("Strawberry", (0.90, 0.15, 0.20), 0.4), seg(14, 6), seg(8, 4),
             (1, 1.2, 1))
    p.cyl((0, 0.08, 0), 0.06, 0.03, material("StrawLeaf", (0.25, 0.65, 0.25), 0.8), seg(8, 5), r2=0.01)
    seed = material("Seed", (1.0, 0.90, 0.40), 0.5)
    for i in range(8):
        a = i * math.pi / 4
        p.sphere((0.078 * math.cos(a), -0.01 + 0.03 * (i % 2), 0.078 * math.sin(a)), 0.008, seed, 4, seg(3, 2))


def cake(p):
    sponge = material("Sponge", (0.98, 0.86, 0.60), 0.8)
    cream = material("Cream", (1.0, 0.97, 0.92), 0.6)
    p.cyl((0, -0.07, 0), 0.1, 0.06, sponge, seg(20, 8))
    p.cyl((0, -0.01, 0), 0.1, 0.02, cream, seg(20, 8))
    p.cyl((0, 0.01, 0), 0.1, 0.05, sponge, seg(20, 8))
    p.cyl((0, 0.06, 0), 0.103, 0.02, cream, seg(20, 8))
    p.sphere((0, 0.1, 0), 0.03, material("Cherry", (0.85, 0.10, 0.15), 0.3), seg(10, 5), seg(6, 3))


def parfait(p):
    glass = material("Glass", (0.85, 0.95, 1.0), 0.1, alpha=0.6)
    p.cyl((0, -0.1, 0), 0.05, 0.015, glass, seg(14, 6))
    p.cyl((0, -0.085, 0), 0.012, 0.05, glass, seg(8, 4))
    p.cyl((0, -0.035, 0), 0.04, 0.1, material("Parfait", (0.98, 0.75, 0.55), 0.6), seg(14, 6), r2=0.08)
    p.sphere((0, 0.07, 0), 0.07, material("IceCream", (1.0, 0.92, 0.80), 0.6), seg(14, 6), seg(8, 4))
    p.sphere((0, 0.14, 0), 0.025, material("Cherry", (0.85, 0.10, 0.15), 0.3), seg(10, 5), seg(6, 3))


# ---------------------------------------------------------------- coin, compass, bubble
def coin():
    start()
    gold = material("CoinGold", (1.0, 0.80, 0.25), 0.25, 1.0)
    root = empty("Coin", props={"tag": "Money", "collider": "box", "trigger": False, "layer": "Default",
                                "size": [0.12, 0.12, 0.025], "rigidbody": True, "mass": 0.05})
    p = Piece("BODY")
    p.cyl((0, 0, -0.01), 0.06, 0.02, gold, 20, axis="z")
    p.torus((0, 0, 0), 0.055, 0.007, gold, 20, 4, axis="z")
    p.box((-0.01, -0.03, -0.012), (0.01, 0.03, 0.012), gold)   # raised bar
    obj = p.build(smooth=False)
    obj.parent = root
    finish("Coin", [obj])


def compass():
    start()
    normal = material("normal", (0.90, 0.25, 0.25), 0.5)
    gold = material("gold", (1.0, 0.80, 0.25), 0.25, 1.0)
    root = empty("Compass")
    objs = []
    for name, mat in (("Pointer", normal), ("PointerGold", gold)):
        p = Piece(name)
        # a chunky flat arrow pointing along +Z (yaw 0): a head made of two turned bars and a tail
        tri = [(0.0, 0.13), (-0.075, 0.0), (0.075, 0.0)]   # the head, a flat triangle prism (x, z)
        bot = [p.bm.verts.new(g2b((x, -0.015, z))) for x, z in tri]
        topv = [p.bm.verts.new(g2b((x, 0.015, z))) for x, z in tri]
        faces = [p.bm.faces.new(bot), p.bm.faces.new(topv)]
        for i in range(3):
            j = (i + 1) % 3
            faces.append(p.bm.faces.new((bot[i], bot[j], topv[j], topv[i])))
        idx = p._mat_index(mat)
        for f in faces:
            f.material_index = idx
            f.normal_update()
            if f.normal.dot(f.calc_center_median() - g2b((0, 0, 0.045))) < 0:
                f.normal_flip()
        p.box((-0.022, -0.015, -0.11), (0.022, 0.015, 0.01), mat)
        p.cyl((0, -0.013, -0.11), 0.035, 0.026, mat, 14)
        o = p.build(bevel=0.006)
        o.location = g2b((0, 0, 0))
        o.parent = root
        objs.append(o)
    objs[1].hide_render = True
    finish("Compass", objs)


def bubble():
    start()
    m = material("Bubble", (0.75, 0.90, 1.0), 0.05, alpha=0.45)
    root = empty("SleepBubble")
    p = Piece("BODY")
    p.sphere((0, 0.03, 0.03), 0.03, m, 14, 8)
    p.sphere((0.014, 0.042, 0.042), 0.007, material("BubbleShine", (1, 1, 1), 0.1, emit=(0.8, 0.8, 0.8)), 6, 4)
    obj = p.build(smooth=True)
    obj.parent = root
    finish("SleepBubble", [obj])


if __name__ == "__main__":
    only = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not only or "house" in only:
        king_house()
    if not only or "food" in only:
        for i, (name, pts, fn) in enumerate([("Cookie", 1, cookie), ("Candy", 2, candy), ("Donut", 3, donut),
                                             ("Strawberry", 4, strawberry), ("Cake", 6, cake),
                                             ("Parfait", 8, parfait)]):
            food(i, name, pts, fn)
            food(i, name, pts, fn, low=True)
    if not only or "coin" in only:
        coin()
    if not only or "compass" in only:
        compass()
    if not only or "bubble" in only:
        bubble()
    print("\n".join("PROP " + r for r in report))
