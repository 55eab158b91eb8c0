#!/usr/bin/env python3
"""Draws the flat textures: the four skies, particle sprites, heart, coin and rainbow.

Usage: tools/ui/make_textures.py [--out DIR]   (default assets/textures)
Skies are equirectangular (2:1): the top row looks straight up, the middle row is
the horizon, u = 0.5 faces +Z; they wrap seamlessly left to right.
"""
import argparse
import math
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import (P, svg, grad, rgrad, rect, circle, ellipse, path, group, heart, sparkle, coin_pic, crescent, wumble)  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
W, H = 1024, 512
REG = []


def add(rel, w, h, body, defs=""):
    REG.append((rel, w, h, svg(w, h, body, defs)))


def wrap(fn, x, *a, **k):
    """Draw something at x and at its two wrapped copies so the sky tiles."""
    return fn(x, *a, **k) + fn(x - W, *a, **k) + fn(x + W, *a, **k)


def cloud(x, y, s, fill="#FFFFFF", opacity=0.9):
    b = ""
    for dx, dy, r in ((-1.0, 0.15, 0.55), (-0.45, -0.2, 0.75), (0.25, -0.3, 0.85), (0.95, 0.05, 0.6), (0.1, 0.25, 0.7)):
        b += ellipse(x + dx * s, y + dy * s * 0.6, r * s, r * s * 0.55, fill)
    return group(b, extra=f'opacity="{opacity}"')


def hills(color, y0, rnd, amp=18):
    # a gentle skyline of rolling hills and little houses along the horizon, periodic in x
    pts = []
    for i in range(0, W + 1, 8):
        t = i / W * 2 * math.pi
        yy = y0 - amp * (0.6 * math.sin(t * 3 + 1) + 0.4 * math.sin(t * 7 + 2) + 0.25 * math.sin(t * 13))
        pts.append(f"{i},{yy:.1f}")
    d = "M0,512 L" + " L".join(pts) + " L1024,512 Z"
    return path(d, color)


def houses(color, y0, window=None, tree=None):
    """Little houses with pointed roofs and round trees along the horizon."""
    b = ""
    rnd = random.Random(7)
    x = 14
    while x < W - 50:
        if rnd.random() < 0.45:
            w = rnd.randint(22, 36)
            h = rnd.randint(14, 24)
            b += rect(x, y0 - h, w, h + 24, 0, color)
            b += path(f"M{x - 5},{y0 - h + 1} L{x + w / 2},{y0 - h - w * 0.55} L{x + w + 5},{y0 - h + 1} Z", color)
            if window:
                b += rect(x + w * 0.32, y0 - h * 0.7, w * 0.36, h * 0.38, 1.5, window)
            x += w + rnd.randint(30, 110)
        else:
            r = rnd.randint(9, 16)
            b += rect(x + r - 2, y0 - r, 4, r + 20, 0, color)
            b += circle(x + r, y0 - r * 1.4, r, tree or color)
            x += 2 * r + rnd.randint(20, 90)
    return b


def sky(name, stops, ground, hill, house, window=None, extra="", tree=None):
    defs = grad("g", stops) + grad("gr", [(0, house), (0.5, ground[1])])
    b = rect(0, 0, W, H / 2 + 4, 0, "url(#g)")
    b += rect(0, H / 2, W, H / 2, 0, "url(#gr)")
    b += extra
    b += hills(hill, H / 2 + 2, None, 12)
    b += houses(house, H / 2 + 12, window, tree)
    b += hills("url(#gr)", H / 2 + 18, None, 5)
    add(f"Sky/{name}.png", W, H, b, defs)


def build_skies():
    rnd = random.Random(3)
    # morning: pale blue over peach, soft clouds, low sun in the east
    ex = ""
    ex += circle(300, 200, 70, "url(#sunm)")
    ex += circle(300, 200, 24, "#FFF6D8")
    for k in range(9):
        x = rnd.uniform(0, W)
        y = rnd.uniform(120, 215)
        ex += wrap(cloud, x, y, rnd.uniform(22, 40), "#FFFFFF", 0.85)
    sky("Morning", [(0, "#8CC8F0"), (0.7, "#CDE8F5"), (1, "#FFE2C4")], ("#CBB89C", "#6E8A5E"), "#B5D3A4", "#8DB07F",
        extra=ex, tree="#7FA873")
    REG[-1] = (REG[-1][0], W, H, REG[-1][3].replace("</defs>", rgrad("sunm", [(0, "#FFF3C8", 0.9), (1, "#FFE2C4", 0)]) + "</defs>"))
    # noon: bright blue, big white clouds
    ex = ""
    for k in range(11):
        x = rnd.uniform(0, W)
        y = rnd.uniform(60, 215)
        ex += wrap(cloud, x, y, rnd.uniform(26, 52), "#FFFFFF", 0.95)
    sky("Noon", [(0, "#3E9BE0"), (0.65, "#7CC4F2"), (1, "#CFEFFF")], ("#B9C79B", "#4F7E4A"), "#98CF88", "#6FAE6A", extra=ex, tree="#5E9E5A")
    # sunset: lavender to orange, sun sinking in the west, pink clouds
    ex = circle(760, 226, 100, "url(#suns)") + circle(760, 228, 32, "#FFE9A8")
    for k in range(8):
        x = rnd.uniform(0, W)
        y = rnd.uniform(110, 220)
        ex += wrap(cloud, x, y, rnd.uniform(24, 44), "#FFB3A0", 0.8)
    sky("Sunset", [(0, "#5B4F9C"), (0.45, "#C0729E"), (0.8, "#FF9E6B"), (1, "#FFD08A")], ("#8D6A62", "#5E4543"),
        "#7E5A6E", "#6A4A5E", window="#FFD27A", extra=ex)
    REG[-1] = (REG[-1][0], W, H, REG[-1][3].replace("</defs>", rgrad("suns", [(0, "#FFE3A0", 0.95), (1, "#FF9E6B", 0)]) + "</defs>"))
    # night: deep blue, stars, moon, warm windows
    ex = ""
    for k in range(260):
        x = rnd.uniform(0, W)
        y = rnd.uniform(0, 236) ** 1.0
        r = rnd.choice((0.8, 1.0, 1.2, 1.6, 2.2))
        ex += circle(x, y, r, "#FFFFFF", opacity=rnd.uniform(0.4, 1.0))
    for k in range(10):
        x, y = rnd.uniform(0, W), rnd.uniform(40, 200)
        ex += wrap(lambda xx, yy: sparkle(xx, yy, 6, "#FFF6C8"), x, y)
    ex += circle(520, 120, 60, "url(#moong)") + crescent(520, 120, 26, "#FFF6D0")
    sky("Night", [(0, "#0E1236"), (0.6, "#23285A"), (1, "#3D3F7A")], ("#2A2746", "#17152A"), "#262647", "#1D1C38",
        window="#FFD27A", extra=ex)
    REG[-1] = (REG[-1][0], W, H, REG[-1][3].replace("</defs>", rgrad("moong", [(0, "#FFF6D0", 0.6), (1, "#FFF6D0", 0)]) + "</defs>"))


def build_particles():
    s = 128
    # shock: a burst of short yellow strokes around an empty centre
    b = ""
    for i in range(10):
        a = math.radians(i * 36 + 8)
        r1, r2 = 30, 58 if i % 2 == 0 else 48
        b += path(f"M{64 + r1 * math.cos(a):.1f},{64 + r1 * math.sin(a):.1f} L{64 + r2 * math.cos(a):.1f},{64 + r2 * math.sin(a):.1f}",
                  None, "#FFFFFF", 12)
        b += path(f"M{64 + r1 * math.cos(a):.1f},{64 + r1 * math.sin(a):.1f} L{64 + r2 * math.cos(a):.1f},{64 + r2 * math.sin(a):.1f}",
                  None, P["gold"], 7)
    add("Particles/Shock.png", s, s, b)
    # spray: soft mist with droplets
    b = circle(64, 64, 60, "url(#mist)")
    rnd = random.Random(5)
    for k in range(14):
        a, r = rnd.uniform(0, 2 * math.pi), rnd.uniform(10, 48)
        b += circle(64 + r * math.cos(a), 64 + r * math.sin(a), rnd.uniform(3, 7), "#FFFFFF", opacity=0.85)
    add("Particles/Spray.png", s, s, b, rgrad("mist", [(0, "#FFFFFF", 0.85), (0.6, "#E8F6FF", 0.45), (1, "#E8F6FF", 0)]))
    # smoke: round puffy cloud with soft edge
    b = ""
    for dx, dy, r in ((0, 6, 40), (-24, -6, 28), (22, -10, 30), (-6, -26, 26), (26, 18, 24), (-26, 20, 24)):
        b += circle(64 + dx, 64 + dy, r, "url(#sm)")
    add("Particles/Smoke.png", s, s, group(b, extra='filter="url(#soft)"') + group(b, extra='opacity="0.6"'),
        rgrad("sm", [(0, "#FFFFFF", 0.95), (0.75, "#F2EEEA", 0.8), (1, "#E6E0DA", 0)]))
    # sweat: one drop
    d = "M64,14 C78,40 96,60 96,80 C96,100 82,114 64,114 C46,114 32,100 32,80 C32,60 50,40 64,14 Z"
    b = path(d, "url(#sw)", "#FFFFFF", 5) + ellipse(52, 82, 7, 14, "#FFFFFF", opacity=0.8)
    add("Particles/Sweat.png", s, s, b, grad("sw", [(0, "#CFEFFF"), (1, "#5DB7F0")]))
    # sparkle and heart for twinkles and heart bursts
    add("Particles/Sparkle.png", s, s, group(sparkle(64, 64, 56, "#FFFFFF"), extra='filter="url(#glow)"'))
    add("Particles/Heart.png", s, s, heart(64, 66, 48, "#FFFFFF", None, 0, shine=False))


def build_misc():
    add("Heart.png", 128, 128, heart(64, 66, 54, P["heart"], "#FFFFFF", 7))
    # coin face for the 3D coin: the disc fills the square so a cylinder cap maps it directly
    add("Coin.png", 256, 256, rect(0, 0, 256, 256, 0, P["gold_dk"]) + coin_pic(128, 128, 126).replace(
        circle(128, 128 + 126 * 0.08, 126, P["gold_dk"]), ""))
    # rainbow overlay: arcs from the lower corners, sparkles, translucent so the room shows through
    w, h = 720, 1280
    cols = ["#FF6B6B", "#FFA94D", "#FFE066", "#8CE99A", "#74C0FC", "#9775FA", "#E599F7"]
    b = rect(0, 0, w, h, 0, "url(#veil)")
    for i, c in enumerate(cols):
        r = 320 - i * 30
        b += path(f"M{360 - r},{880} A{r},{r * 1.1} 0 0 1 {360 + r},{880}", None, c, 30, opacity=0.55)
    rnd = random.Random(11)
    for k in range(40):
        b += sparkle(rnd.uniform(20, w - 20), rnd.uniform(40, h - 40), rnd.uniform(6, 18), "#FFFFFF", opacity=rnd.uniform(0.5, 1))
    for k in range(12):
        b += heart(rnd.uniform(40, w - 40), rnd.uniform(80, h - 80), rnd.uniform(8, 16), "#FFFFFF", None, 0, shine=False)
    add("Rainbow.png", w, h, b, rgrad("veil", [(0, "#FFFFFF", 0.35), (1, "#FFF0FA", 0.15)]))


def build_tv():
    # idle picture of the room's television while no house advert is shown (16:9)
    w, h = 512, 288
    cols = [P["coral"], P["honey"], P["gold"], P["mint"], P["sky"], P["lavender"], P["pink"]]
    b = "".join(rect(k * w / 7, 0, w / 7 + 1, h, 0, c) for k, c in enumerate(cols))
    b += rect(0, 0, w, h, 0, "#FFFFFF", opacity=0.35)
    b += circle(256, 150, 84, "#FFFFFF", opacity=0.85)
    b += wumble(256, 158, 58, P["honey"], P["wood"])
    add("TvScreen.png", w, h, b)


def render(item, out_root, tmp):
    rel, w, h, text = item
    out = os.path.join(out_root, rel)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    src = os.path.join(tmp, rel.replace("/", "__") + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(text)
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", out, src], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "textures"))
    a = ap.parse_args()
    build_skies()
    build_particles()
    build_misc()
    build_tv()
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as ex:
        list(ex.map(lambda it: render(it, a.out, tmp), REG))
    print(f"make_textures: {len(REG)} textures")


if __name__ == "__main__":
    main()
