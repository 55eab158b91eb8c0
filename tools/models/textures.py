#!/usr/bin/env python3
"""Paints the wumbles' textures, assets/models/Wumble/<name>/tex.png (512 x 512).

Run: python3 tools/models/textures.py            (needs python3-numpy)
The layout follows the wumble template's UVs (see wumble.py): head u 0..1 v 0.5..1
(face front at u 0.5), body u 0..0.5 v 0..0.5, limbs u 0.5..0.75 v 0.25..0.5,
eye u 0.75..1 v 0.25..0.5, part palette u 0.5..1 v 0..0.25 (4 x 2 cells of 64 px).
Patterns that scatter dots use a fixed seed per look, so every run gives the same files.
"""
import os
import struct
import sys
import zlib

import numpy as np

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from looks_data import LOOKS  # noqa: E402

SIZE = 512
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models", "Wumble")


def hexc(h):
    h = h.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def write_png(path, img):
    """img: float array H x W x 3 in 0..1."""
    a = (np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8)
    h, w, _ = a.shape
    raw = b"".join(b"\0" + a[r].tobytes() for r in range(h))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self):
        px = (np.arange(SIZE) + 0.5) / SIZE
        self.U, self.V = np.meshgrid(px, 1.0 - px)    # row 0 is the top of the image (v = 1)
        self.img = np.ones((SIZE, SIZE, 3))
        U, V = self.U, self.V
        self.head = V >= 0.5
        self.body = (U < 0.5) & (V < 0.5)
        self.limb = (U >= 0.5) & (U < 0.75) & (V >= 0.25) & (V < 0.5)
        self.eye = (U >= 0.75) & (V >= 0.25) & (V < 0.5)
        self.pal = (U >= 0.5) & (V < 0.25)
        # spherical coordinates (degrees) of the head and body maps: az 0 = front, + = viewer's right
        self.haz = (U - 0.5) * 360
        self.hlat = ((V - 0.5) / 0.5 - 0.5) * 180
        self.baz = (U / 0.5 - 0.5) * 360
        self.blat = (V / 0.5 - 0.5) * 180
        self.ex = ((U - 0.75) / 0.25 - 0.5) / 0.49
        self.ey = ((V - 0.25) / 0.25 - 0.5) / 0.49

    def fill(self, mask, colour, alpha=1.0):
        a = np.where(mask, alpha, 0.0)[..., None] if np.isscalar(alpha) else (np.where(mask, alpha, 0.0))[..., None]
        self.img = self.img * (1 - a) + np.asarray(colour) * a


def soft(d, r, edge=1.2):
    """1 inside radius r, fading over edge (same units as d)."""
    return np.clip((r - d) / edge + 0.5, 0, 1)


def paint(name, look, seed):
    rng = np.random.default_rng(seed)
    c = Canvas()
    skin = hexc(look["skin"])
    belly = hexc(look.get("belly", look["skin"]))
    limb = hexc(look.get("limb", look["skin"]))
    cheek = hexc(look.get("cheek", "#f7a8b0"))
    eye = hexc(look.get("eye", "#3a2a24"))
    pattern = look.get("pattern", "none")
    stripe = hexc(look.get("stripe", "#e0484a"))

    # base colours with a soft top-to-bottom shade
    c.fill(c.head, skin)
    c.fill(c.body, skin)
    c.fill(c.limb, limb)
    shade_h = 0.9 + 0.1 * (c.hlat + 90) / 180
    shade_b = 0.88 + 0.12 * (c.blat + 90) / 180
    c.img[c.head] *= shade_h[c.head][..., None]
    c.img[c.body] *= shade_b[c.body][..., None]

    hx = c.haz * np.cos(np.radians(c.hlat))   # angular offsets on the face
    hy = c.hlat
    bx = c.baz * np.cos(np.radians(c.blat))
    by = c.blat
    H, B = c.head, c.body

    # ---- patterns under the belly and face
    if pattern == "ribs":
        for lat_map, az, m in ((c.hlat, c.haz, H), (c.blat, c.baz, B)):
            rib = np.abs(np.sin(np.radians(az * 4))) < 0.12
            c.fill(m & rib, skin * 0.82, 0.8)
    if pattern == "stripes":
        region = look.get("stripe_region", "both")
        band = (np.floor((c.blat + 90) / 18) % 2) == 0
        c.fill(B & band, stripe)
        if region == "both":
            c.fill(H & (c.hlat > 45) & (c.hlat < 60), stripe)
            c.fill(H & (c.hlat > 72), stripe)
    if pattern == "tiles":
        for lat, az, m in ((c.hlat, c.haz, H), (c.blat, c.baz, B)):
            ti = np.floor(az / 15) * 31 + np.floor(lat / 15)
            shade = 0.75 + 0.35 * np.abs(np.sin(ti * 12.9898) * 43758.5453 % 1.0)
            c.img[m] *= shade[m][..., None]
            line = (np.abs(((az / 15) % 1) - 0.5) > 0.45) | (np.abs(((lat / 15) % 1) - 0.5) > 0.45)
            c.fill(m & line, (0.45, 0.47, 0.55))
    if pattern == "aurora":
        for lat, az, m in ((c.hlat, c.haz, H), (c.blat, c.baz, B)):
            w = np.sin(np.radians(az * 2)) * 12
            t = np.clip((lat + w + 90) / 180, 0, 1)
            cols = [hexc("#5a6ae0"), hexc("#a07ae8"), hexc("#7ae0c8"), hexc("#b8f4a0")]
            k = t * (len(cols) - 1)
            i0 = np.clip(np.floor(k).astype(int), 0, len(cols) - 2)
            f = (k - i0)[..., None]
            ca = np.array(cols)[i0]
            cb = np.array(cols)[i0 + 1]
            mix = ca * (1 - f) + cb * f
            c.img[m] = mix[m]
    if pattern == "rainbow":
        cols = ["#ff5a5a", "#ffa64a", "#ffe04a", "#6ad06a", "#4aa8ff", "#a07ae8"]
        for i, col in enumerate(cols):
            lo = -70 + i * 22
            c.fill(B & (c.blat >= lo) & (c.blat < lo + 22), hexc(col))
        c.fill(H & (c.hlat > 60), hexc("#ffe04a"), 0.6)
    if pattern == "glow":
        c.fill(H | B, hexc("#ffe9a8"), np.clip(np.abs(np.where(H, c.hlat, c.blat)) / 90, 0, 1) * 0.6)
    if pattern == "ninja":
        c.fill(H & (np.abs(hy - 6) < 13) & (np.abs(c.haz) < 75), hexc("#ffe0c0"))
    if pattern == "cupcake":
        wrap = (c.blat < -5)
        c.fill(B & wrap, hexc("#ff9ab8"))
        c.fill(B & wrap & ((np.floor(c.baz / 20) % 2) == 0), hexc("#ffd0de"))
    if pattern == "haramaki":
        band = B & (np.abs(c.blat + 5) < 24)
        c.fill(band, stripe)
        c.fill(band & (np.abs(c.blat + 5) < 10) & ((np.floor(c.baz / 24) % 2) == 0), hexc("#ffe0a0"))
        c.fill(band & (np.abs(np.abs(c.blat + 5) - 22) < 2), stripe * 0.7)
    if pattern == "apron":
        c.fill(B & (np.abs(bx) < 35) & (by < 35), hexc("#c83a5a"))
        c.fill(B & (np.abs(bx) < 28) & (by < 28) & (by > -60), hexc("#ffffff"))
    if pattern == "astro":
        c.fill(B & (np.hypot(bx - 10, by - 15) < 14), hexc("#ff7a3a"))
        c.fill(B & (np.hypot(bx - 10, by - 15) < 8), hexc("#3a5ad0"))
        c.fill(B & (np.abs(by + 30) < 3), hexc("#9ab0d0"))
    if pattern == "bolts":
        c.fill(B & (np.abs(by - 30) < 2), skin * 0.7)
        c.fill(B & (np.abs(by + 35) < 2), skin * 0.7)
        for az in (-60, 60, 120, -120):
            c.fill(B & (np.hypot(bx - az * np.cos(np.radians(by)), by) < 5), hexc("#6a7684"))
    if pattern == "square":
        d = np.maximum(np.abs(hx), np.abs(hy + 5))
        c.fill(H & (np.abs(d - 52) < 2.5), skin * 0.86)

    # ---- belly
    if pattern not in ("rainbow", "haramaki", "apron", "cupcake", "tiles", "aurora"):
        bd = np.hypot(bx / 55, (by + 5) / 48)
        c.fill(B, belly, soft(bd, 1.0, 0.04))

    # ---- scattered dots
    def scatter(n, col, r, regions=("head", "body"), star=False):
        for reg in regions:
            lat_m, az_m, m = (c.hlat, c.haz, H) if reg == "head" else (c.blat, c.baz, B)
            for _ in range(n):
                a0 = rng.uniform(-180, 180)
                l0 = rng.uniform(-55, 70)
                if reg == "head" and abs(a0) < 60 and -35 < l0 < 25:
                    continue   # keep the face clear
                daz = (az_m - a0 + 180) % 360 - 180
                d = np.hypot(daz * np.cos(np.radians(lat_m)), lat_m - l0)
                rr = r * rng.uniform(0.7, 1.3)
                if star:
                    ang = np.arctan2(lat_m - l0, daz)
                    rr = rr * (0.6 + 0.4 * np.cos(5 * ang))
                c.fill(m, col, soft(d, rr, 0.8))

    if pattern == "seeds":
        scatter(26, hexc("#ffe27a"), 2.2)
    if pattern == "paint":
        for col in ("#d8344a", "#3a7ae0", "#f4c030", "#4ab05a"):
            scatter(3, hexc(col), 6, ("body", "head"))
    if pattern == "bubbles":
        scatter(14, hexc("#ffffff"), 3.5)
    if pattern == "stars":
        scatter(18, hexc("#ffe04a"), 4.5, star=True)
    if pattern == "dreamy":
        scatter(12, hexc("#fff0a0"), 4.0, star=True)
        c.fill(H, hexc("#ffd0f0"), np.clip((c.hlat - 30) / 60, 0, 1) * 0.6)
    if pattern == "scales":
        for lat in range(-50, 60, 14):
            for az in range(-180, 180, 16):
                off = 8 if (lat // 14) % 2 else 0
                d = np.hypot(((c.baz - az - off + 180) % 360 - 180) * np.cos(np.radians(c.blat)), c.blat - lat)
                ring = B & (np.abs(d - 6) < 1.0) & (np.abs(((c.baz + 180) % 360) - 180) > 70)
                c.fill(ring, skin * 0.78)
    if pattern == "ghost":
        c.fill(B & (c.blat < -40 + 8 * np.sin(np.radians(c.baz * 6))), hexc("#dfe6ff"))
    if pattern == "shine":
        c.fill(H, hexc("#ffffff"), soft(np.hypot(hx + 35, hy - 45), 10, 5) * 0.8)
        c.fill(B, hexc("#ffffff"), soft(np.hypot(bx + 30, by - 30), 9, 5) * 0.7)

    # ---- face: cheeks and mouth (eyes are separate geometry)
    face = look.get("face", "smile")
    if face not in ("none",):
        for sx in (-1, 1):
            c.fill(H, cheek, soft(np.hypot((hx - 40 * sx) / 1.3, hy + 10), 7.5, 3.0) * 0.75)
    mouth = hexc("#4a2420")
    inner = hexc("#c8404a")
    if face in ("smile", "tongue", "brave"):
        d = np.hypot(hx, hy + 12)
        c.fill(H & (np.abs(d - 8.5) < 1.3) & (hy < -14) & (np.abs(hx) < 8), mouth)
        if face == "tongue":
            c.fill(H, hexc("#ff7a8a"), soft(np.hypot(hx - 2, hy + 22.5), 3.2, 0.8))
        if face == "brave":
            for sx in (-1, 1):
                c.fill(H & (np.abs(hy - 24 - 0.25 * (hx * sx - 25)) < 1.5) & (np.abs(hx - 25 * sx) < 8), mouth)
    elif face == "open":
        d = np.hypot(hx, (hy + 17) * 1.2)
        m = H & (d < 6.5) & (hy < -16)
        c.fill(m, inner)
        c.fill(H & (np.abs(d - 6.5) < 1.1) & (hy < -16), mouth)
        c.fill(m, hexc("#ff8a9a"), soft(np.hypot(hx, hy + 22), 3.0, 1.0))
    elif face == "grin":
        d = np.hypot(hx, hy + 8)
        c.fill(H & (np.abs(d - 12) < 1.3) & (hy < -14) & (np.abs(hx) < 11), mouth)
    elif face == "flat":
        c.fill(H & (np.abs(hy + 19) < 1.2) & (np.abs(hx) < 6), mouth)
    elif face == "worried":
        d = np.hypot(hx, hy + 26)
        c.fill(H & (np.abs(d - 6) < 1.2) & (hy > -25) & (np.abs(hx) < 6), mouth)
    elif face == "oo":
        c.fill(H & (np.hypot(hx, hy + 19) < 3.5), mouth)
    elif face == "sleepy":
        d = np.hypot(hx, hy + 15)
        c.fill(H & (np.abs(d - 5) < 1.1) & (hy < -17) & (np.abs(hx) < 5), mouth)

    # ---- ears: inner front in cheek colour (the ears' UV rect is the upper half of the limb area)
    ear = c.limb & (c.V >= 0.375)
    eu = (c.U - 0.5) / 0.25
    ev = (c.V - 0.375) / 0.125
    c.fill(ear & (np.abs(eu - 0.5) < 0.18) & (ev > 0.25) & (ev < 0.75), cheek, 0.8)
    # soles of the feet a little darker (the feet's rect is the right half of the lower limb area)
    feet = c.limb & (c.V < 0.375) & (c.U >= 0.625)
    fv = (c.V - 0.25) / 0.125
    c.img[feet & (fv < 0.3)] *= 0.8

    # ---- eye
    r = np.hypot(c.ex, c.ey)
    E = c.eye
    if face == "sleepy":
        c.fill(E, skin)
        lid = np.abs(np.hypot(c.ex, c.ey + 0.9) - 0.9) < 0.12
        c.fill(E & lid & (c.ey < 0.1), hexc("#3a3366"))
    else:
        c.fill(E, eye * 0.55)
        c.fill(E, eye, soft(r, 0.82, 0.05))
        c.fill(E, np.clip(eye * 1.6 + 0.12, 0, 1), soft(np.hypot(c.ex, c.ey + 0.45), 0.42, 0.25) * 0.6)
        c.fill(E, eye * 0.25, soft(r, 0.42, 0.05))
        c.fill(E, (1, 1, 1), soft(np.hypot(c.ex + 0.32, c.ey - 0.34), 0.27, 0.04))
        c.fill(E, (1, 1, 1), soft(np.hypot(c.ex - 0.3, c.ey + 0.3), 0.12, 0.04))

    # ---- palette cells for the part models
    pal = look.get("pal", [])
    for k in range(8):
        col = hexc(pal[k]) if k < len(pal) else hexc("#ffffff")
        cu, cv = k % 4, k // 4
        m = c.pal & (c.U >= 0.5 + 0.125 * cu) & (c.U < 0.625 + 0.125 * cu) & (c.V >= 0.125 * cv) & (c.V < 0.125 * (cv + 1))
        c.fill(m, col)
    return c.img


def main():
    names = sys.argv[1:] or list(LOOKS)
    total = 0
    for i, name in enumerate(LOOKS):
        if name not in names:
            continue
        img = paint(name, LOOKS[name], 1000 + i)
        path = os.path.join(OUT, name, "tex.png")
        write_png(path, img)
        total += os.path.getsize(path)
    print("textures: %d files, %d bytes" % (len(names), total))


if __name__ == "__main__":
    main()
