"""Renders the exported models to PNG files for a visual check (run by gallery.sh).

blender -b --python-exit-code 1 -P tools/models/gallery.py -- OUT_DIR [wumbles|room|props|clips|placed] [names...]
It imports the .glb files from assets/models (what the game loads), dresses the
template with each look's texture and parts, and renders with Cycles on the CPU.
"""
import math
import os
import sys

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(__file__))
import bpy  # noqa: E402
import numpy  # noqa: E402

if not hasattr(numpy, "bool"):   # Blender 3.4's glTF importer still uses the old alias
    numpy.bool = bool
from mathutils import Vector  # noqa: E402
from common import MODELS, g2b, reset  # noqa: E402
from looks_data import LOOKS, SPECIAL  # noqa: E402

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
OUT = args[0] if args else "/tmp/gallery"
MODE = args[1] if len(args) > 1 else "wumbles"
ONLY = args[2:]
os.makedirs(OUT, exist_ok=True)


def setup(res=(320, 320), samples=24, world=(0.92, 0.88, 0.84), strength=1.0):
    sc = bpy.context.scene
    sc.render.engine = "CYCLES"
    sc.cycles.device = "CPU"
    sc.cycles.samples = samples
    sc.cycles.use_denoising = False
    sc.render.resolution_x, sc.render.resolution_y = res
    sc.render.resolution_percentage = 100
    sc.render.film_transparent = False
    sc.view_settings.view_transform = "Standard"
    if sc.world is None:
        sc.world = bpy.data.worlds.new("World")
    sc.world.use_nodes = True
    bg = sc.world.node_tree.nodes["Background"]
    bg.inputs["Color"].default_value = list(world) + [1]
    bg.inputs["Strength"].default_value = strength


def camera(loc, target, lens=50, ortho=None):
    cam = bpy.data.cameras.new("cam")
    cam.lens = lens
    cam.clip_start = 0.005
    cam.clip_end = 200
    if ortho:
        cam.type = "ORTHO"
        cam.ortho_scale = ortho
    obj = bpy.data.objects.new("cam", cam)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = loc
    d = Vector(target) - Vector(loc)
    obj.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
    bpy.context.scene.camera = obj
    return obj


def sun(rot=(50, 10, 30), energy=3.0):
    l = bpy.data.lights.new("sun", "SUN")
    l.energy = energy
    o = bpy.data.objects.new("sun", l)
    bpy.context.scene.collection.objects.link(o)
    o.rotation_euler = [math.radians(a) for a in rot]


def point(loc, energy, colour=(1, 0.9, 0.75), size=0.5):
    l = bpy.data.lights.new("pt", "POINT")
    l.energy = energy
    l.color = colour
    l.shadow_soft_size = size
    o = bpy.data.objects.new("pt", l)
    bpy.context.scene.collection.objects.link(o)
    o.location = loc


def render(name):
    bpy.context.scene.render.filepath = os.path.join(OUT, name + ".png")
    bpy.ops.render.render(write_still=True)


def import_glb(path):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    return [o for o in bpy.data.objects if o not in before]


SPECIAL_LOOK = {
    "reflection": dict(colour=(0.85, 0.9, 1.0), metal=1.0, rough=0.12),
    "gold": dict(colour=(1.0, 0.78, 0.3), metal=1.0, rough=0.22),
    "clear": dict(colour=(0.8, 0.95, 1.0), metal=0.0, rough=0.05, alpha=0.45),
    "flat": dict(colour=(1, 1, 1), metal=0.0, rough=1.0, emit=True),
}


def dress(objs, tex_path, special=None):
    """Gives every mesh a material showing the look's texture, or one of the special looks."""
    img = bpy.data.images.load(tex_path, check_existing=True) if os.path.exists(tex_path) else None
    for o in objs:
        if o.type != "MESH":
            continue
        m = bpy.data.materials.new("look")
        m.use_nodes = True
        nt = m.node_tree
        bsdf = nt.nodes["Principled BSDF"]
        if img:
            t = nt.nodes.new("ShaderNodeTexImage")
            t.image = img
            t.interpolation = "Linear"
        if special:
            s = SPECIAL_LOOK[special]
            bsdf.inputs["Metallic"].default_value = s["metal"]
            bsdf.inputs["Roughness"].default_value = s["rough"]
            if img and special in ("reflection", "flat"):
                mix = nt.nodes.new("ShaderNodeMixRGB")
                mix.blend_type = "MULTIPLY"
                mix.inputs[0].default_value = 1.0
                nt.links.new(t.outputs["Color"], mix.inputs[1])
                mix.inputs[2].default_value = list(s["colour"]) + [1]
                nt.links.new(mix.outputs[0], bsdf.inputs["Base Color"])
                if s.get("emit"):
                    nt.links.new(mix.outputs[0], bsdf.inputs["Emission"])
                    bsdf.inputs["Emission Strength"].default_value = 0.6
            else:
                bsdf.inputs["Base Color"].default_value = list(s["colour"]) + [1]
            if "alpha" in s:
                bsdf.inputs["Alpha"].default_value = s["alpha"]
                m.blend_method = "BLEND"
        elif img:
            nt.links.new(t.outputs["Color"], bsdf.inputs["Base Color"])
            bsdf.inputs["Roughness"].default_value = 0.6
        o.data.materials.clear()
        o.data.materials.append(m)


def load_wumble(name, x=0.0):
    objs = import_glb(os.path.join(MODELS, "Wumble.glb"))
    root = [o for o in objs if o.name.startswith("Wumble")][0]
    rig = [o for o in objs if o.type == "ARMATURE"][0]
    if rig.animation_data:
        rig.animation_data.action = None
    for pb in rig.pose.bones:
        pb.matrix_basis.identity()
    folder = os.path.join(MODELS, "Wumble", name)
    tex = os.path.join(folder, "tex.png")
    spec = SPECIAL.get(name, {})
    dress([o for o in objs if o.type == "MESH"], tex, spec.get("template"))
    for part in ("head", "body", "hand", "face"):
        p = os.path.join(folder, part + ".glb")
        if os.path.exists(p):
            pobjs = import_glb(p)
            dress([o for o in pobjs if o.type == "MESH"], tex, spec.get(part))
            bone = {"head": "head", "face": "head", "body": "hips", "hand": "forearm_R"}[part]
            bpy.context.view_layer.update()
            for o in pobjs:
                if o.parent is None:   # hang the part on its bone, keeping where it is (as the game does)
                    w = o.matrix_world.copy()
                    o.parent = rig
                    o.parent_type = "BONE"
                    o.parent_bone = bone
                    bpy.context.view_layer.update()
                    o.matrix_world = w
    root.location.x += x
    return objs


def gallery_wumbles():
    names = [n for n in LOOKS if not ONLY or n in ONLY]
    for n in names:
        reset()
        setup((280, 320), 20, world=(0.93, 0.89, 0.85), strength=0.45)
        load_wumble(n)
        camera((0.16, -0.5, 0.22), (0, 0, 0.15), 50)
        sun((55, 0, 25), 2.0)
        point((-0.4, -0.6, 0.6), 2.5)
        render("wumble_" + n)


def gallery_room():
    reset()
    setup((480, 800), 32, world=(0.5, 0.7, 0.95), strength=0.25)
    import_glb(os.path.join(MODELS, "Room.glb"))
    import_glb(os.path.join(MODELS, "KingHouse.glb"))
    point(g2b((0, 7.6, 0)), 900, (1.0, 0.86, 0.68), 1.0)
    point(g2b((0, 5, -6)), 250, (1.0, 0.9, 0.8), 1.0)
    point(g2b((0, 5, 6)), 250, (1.0, 0.9, 0.8), 1.0)
    sun((60, 0, -60), 0.8)
    # the four fixed viewpoints: position, yaw (game degrees); pitch from the camera rule (none at rest)
    views = [((-6.8, 6.2, 0), 90), ((0, 6.2, -7), 0), ((6.8, 6.2, 0), 270), ((0, 6.2, 7), 180)]
    for i, (pos, yaw) in enumerate(views):
        pitch = math.radians(pos[1] * 4)   # the camera's pitch rule: 4 degrees per unit of height
        fwd = (math.sin(math.radians(yaw)) * math.cos(pitch), -math.sin(pitch), math.cos(math.radians(yaw)) * math.cos(pitch))
        tgt = [pos[k] + fwd[k] for k in range(3)]
        cam = camera(g2b(pos), g2b(tgt), 14)   # about 60 degrees vertical field of view on a phone
        cam.data.sensor_fit = "VERTICAL"
        cam.data.sensor_height = 24
        cam.data.lens = 20.8
        render("room_view%d" % i)
    # the evening layout of the first levels: curtains closed by the curtain table
    table = {"Curtain1": ((0, 0, 0), (1, 1, 1)), "Curtain2": ((-3.7, 0, 0.1), (1, 1, 1)),
             "Curtain3": ((1.94, 3.5, 3.4), (0.8, 0.55, 1)), "Curtain4": ((1.8, 3.5, -0.1), (0.8, 0.55, 1))}
    for o in bpy.data.objects:
        if o.name in table:
            pos, scl = table[o.name]
            o.location = g2b(pos)
            o.scale = (scl[0], scl[2], scl[1])
    for i in (0, 3):
        pos, yaw = views[i]
        yaw = {0: 270, 3: 180}[i]
        pos = {0: (5.5, 6.2, 0), 3: (0, 6.2, 7)}[i]
        pitch = math.radians(20)
        fwd = (math.sin(math.radians(yaw)) * math.cos(pitch), -math.sin(pitch), math.cos(math.radians(yaw)) * math.cos(pitch))
        cam = camera(g2b(pos), g2b([pos[k] + fwd[k] for k in range(3)]), 14)
        cam.data.sensor_fit = "VERTICAL"
        cam.data.sensor_height = 24
        cam.data.lens = 20.8
        render("room_curtains_closed%d" % i)
    # night: the ceiling light alone (warm), then the television glow alone (blue)
    lights = [o for o in bpy.data.objects if o.type == "LIGHT"]
    for o in lights:
        o.hide_render = True
    bpy.context.scene.world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.03
    night = [(g2b((0, 7.6, 0)), 700, (1.0, 0.8, 0.55)), (g2b((2.3, 1.75, -8.9)), 150, (0.45, 0.55, 1.0))]
    pos, yaw = views[3]
    pitch = math.radians(pos[1] * 4)
    fwd = (math.sin(math.radians(yaw)) * math.cos(pitch), -math.sin(pitch), math.cos(math.radians(yaw)) * math.cos(pitch))
    cam = camera(g2b(pos), g2b([pos[k] + fwd[k] for k in range(3)]), 14)
    cam.data.sensor_fit = "VERTICAL"
    cam.data.sensor_height = 24
    cam.data.lens = 20.8
    for i, (loc, energy, colour) in enumerate(night):
        point(loc, energy, colour, 0.8)
        render("room_night%d" % i)
        for o in bpy.data.objects:
            if o.type == "LIGHT":
                o.hide_render = True
    for o in lights:
        o.hide_render = False
    bpy.context.scene.world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.25
    # the tutorial's opening view, then an overview from above with the ceiling hidden
    camera(g2b((5.5, 4.8, 8.4)), g2b((-2, 2.5, -4)), 18)
    render("room_tutorial_start")

    for o in bpy.data.objects:
        if o.name.startswith("Ceiling") or o.name.startswith("CeilingLamp"):
            o.hide_render = True
    bpy.context.scene.render.resolution_x, bpy.context.scene.render.resolution_y = 640, 860
    camera(g2b((0, 40, -0.01)), g2b((0, 0, 0)), 50, ortho=22)
    render("room_top")


def gallery_props():
    items = ["Food0", "Food1", "Food2", "Food3", "Food4", "Food5", "Coin", "Compass", "SleepBubble"]
    for n in items:
        reset()
        setup((240, 240), 20, world=(0.93, 0.89, 0.85), strength=0.35)
        objs = import_glb(os.path.join(MODELS, n + ".glb"))
        for o in objs:
            if o.name.startswith("PointerGold"):
                o.location.x -= 0.2   # show both looks of the pointer side by side
        camera((0.3, -0.45, 0.3), (-0.1 if n == "Compass" else 0, 0, 0.0), 50)
        sun((50, 0, 30), 1.6)
        point((-0.3, -0.4, 0.5), 1.5)
        render("prop_" + n)
    reset()
    setup((320, 320), 20)
    import_glb(os.path.join(MODELS, "KingHouse.glb"))
    camera(g2b((4.6, 6.6, -3.5)), g2b((6.9, 6.2, -1.95)), 35)
    sun((50, 0, 30), 1.6)
    render("prop_KingHouse")


def gallery_clips():
    """Three frames (at 15 %, 50 % and 85 % of each clip) of every animation clip, for a pose check."""
    reset()
    setup((240, 240), 12, world=(0.93, 0.89, 0.85), strength=0.45)
    objs = load_wumble("Peachy")
    rig = [o for o in objs if o.type == "ARMATURE"][0]
    for t in rig.animation_data.nla_tracks:
        t.mute = True
    bpy.ops.mesh.primitive_plane_add(size=2.0)
    floor = bpy.context.active_object
    fm = bpy.data.materials.new("floor")
    fm.diffuse_color = (0.55, 0.34, 0.19, 1)
    fm.use_nodes = True
    fm.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.55, 0.34, 0.19, 1)
    floor.data.materials.append(fm)
    camera((0.42, -0.62, 0.26), (0, -0.1, 0.09), 40)
    sun((55, 0, 25), 2.0)
    point((-0.4, -0.6, 0.6), 2.5)
    sc = bpy.context.scene
    for act in sorted(bpy.data.actions, key=lambda a: a.name):
        if ONLY and act.name not in ONLY:
            continue
        rig.animation_data.action = act
        f0, f1 = act.frame_range
        for k, frac in enumerate((0.15, 0.5, 0.85)):
            sc.frame_set(int(round(f0 + (f1 - f0) * frac)))
            render("clip_%s_%d" % (act.name.split("_")[0].split("|")[-1], k))


def gallery_placed():
    """All forty wumbles at their fixed places in the room, seen from the four viewpoints."""
    import csv
    from places import PLACES
    reset()
    setup((480, 800), 24, world=(0.5, 0.7, 0.95), strength=0.25)
    import_glb(os.path.join(MODELS, "Room.glb"))
    import_glb(os.path.join(MODELS, "KingHouse.glb"))
    table = os.path.join(MODELS, "..", "tables", "WumbleData.csv")
    with open(table, encoding="utf-8", newline="") as f:
        names = [r["nameEn"] for r in list(csv.DictReader(f))[1:41]]
    for no, name in enumerate(names, 1):
        objs = load_wumble(name)
        root = [o for o in objs if o.parent is None and o.type == "EMPTY" and o.name.startswith("Wumble")][0]
        x, y, z, yaw = PLACES[no]
        root.location = g2b((x, y, z))
        root.rotation_mode = "XYZ"
        root.rotation_euler = (0, 0, math.radians(-yaw))
        if no == 30:
            root.scale = (3, 3, 3)
        # parts hang on bones of this wumble, so they follow the root
    point(g2b((0, 7.6, 0)), 900, (1.0, 0.86, 0.68), 1.0)
    point(g2b((0, 5, -6)), 250, (1.0, 0.9, 0.8), 1.0)
    point(g2b((0, 5, 6)), 250, (1.0, 0.9, 0.8), 1.0)
    sun((60, 0, -60), 0.8)
    views = [((-6.8, 6.2, 0), 90), ((0, 6.2, -7), 0), ((6.8, 6.2, 0), 270), ((0, 6.2, 7), 180)]
    for i, (pos, yaw) in enumerate(views):
        pitch = math.radians(pos[1] * 4)
        fwd = (math.sin(math.radians(yaw)) * math.cos(pitch), -math.sin(pitch), math.cos(math.radians(yaw)) * math.cos(pitch))
        cam = camera(g2b(pos), g2b([pos[k] + fwd[k] for k in range(3)]), 14)
        cam.data.sensor_fit = "VERTICAL"
        cam.data.sensor_height = 24
        cam.data.lens = 20.8
        render("placed_view%d" % i)
    # close-ups of the busiest corners: the bookshelf with the king's house, and the left wall
    for label, pos, tgt in [("shelf", (3.2, 4.0, -2.6), (6.6, 3.0, -2.8)), ("left", (-3.0, 4.0, 0.5), (-7.0, 3.0, -0.5)),
                            ("back", (0.5, 3.2, -3.0), (0.5, 1.4, -7.5))]:
        cam = camera(g2b(pos), g2b(tgt), 24)
        render("placed_%s" % label)


if MODE == "wumbles":
    gallery_wumbles()
elif MODE == "room":
    gallery_room()
elif MODE == "placed":
    gallery_placed()
elif MODE == "clips":
    gallery_clips()
elif MODE == "props":
    gallery_props()
