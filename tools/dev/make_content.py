#!/usr/bin/env python3
"""Writes the sample online content (tools/dev/content/): the television's switch, count, pictures
and links in both language folders, and the title button's count, pictures and links, laid out as
the game asks for them below its server path. The pictures are drawn here and written with Debian's
libstb (JPEG for the television, PNG for the title button), so nothing comes from elsewhere.
    tools/dev/make_content.py [OUT]
"""
import ctypes
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "content")
TV_ADVERTS = 3
TITLE_ADVERTS = 3

stb = ctypes.CDLL("libstb.so.0")

# A 5 x 7 font for the few letters the pictures use.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "D": "11110 10001 10001 10001 10001 10001 11110", "E": "11111 10000 10000 11110 10000 10000 11111",
    "G": "01111 10000 10000 10111 10001 10001 01111", "J": "00111 00010 00010 00010 00010 10010 01100",
    "L": "10000 10000 10000 10000 10000 10000 11111", "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 11001 10101 10011 10001 10001 10001", "O": "01110 10001 10001 10001 10001 10001 01110",
    "P": "11110 10001 10001 11110 10000 10000 10000", "S": "01111 10000 10000 01110 00001 00001 11110",
    "T": "11111 00100 00100 00100 00100 00100 00100", "U": "10001 10001 10001 10001 10001 10001 01110",
    "V": "10001 10001 10001 10001 10001 01010 00100", "W": "10001 10001 10001 10101 10101 11011 10001",
    "1": "00100 01100 00100 00100 00100 00100 01110", "2": "01110 10001 00001 00010 00100 01000 11111",
    "3": "11110 00001 00001 01110 00001 00001 11110", " ": "00000 00000 00000 00000 00000 00000 00000",
}


class Picture:
    def __init__(self, w, h, channels):
        self.w, self.h, self.n = w, h, channels
        self.px = bytearray(w * h * channels)

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * self.n
            self.px[i:i + self.n] = bytes(c[:self.n])

    def fill(self, f):
        for y in range(self.h):
            for x in range(self.w):
                self.put(x, y, f(x, y))

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def text(self, s, x0, y0, scale, c):
        for k, ch in enumerate(s):
            rows = FONT[ch].split()
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                self.put(x0 + (k * 6 + rx) * scale + dx, y0 + ry * scale + dy, c)

    def write(self, path):
        buf = (ctypes.c_ubyte * len(self.px)).from_buffer(self.px)
        if path.endswith(".jpg"):
            ok = stb.stbi_write_jpg(path.encode(), self.w, self.h, self.n, buf, 90)
        else:
            ok = stb.stbi_write_png(path.encode(), self.w, self.h, self.n, buf, self.w * self.n)
        if not ok:
            sys.exit(f"cannot write {path}")


def wumble(p, cx, cy, r, body):
    ear = tuple(max(0, v - 30) for v in body)
    p.disc(cx - r * 0.55, cy - r * 0.8, r * 0.35, ear)
    p.disc(cx + r * 0.55, cy - r * 0.8, r * 0.35, ear)
    p.disc(cx, cy, r, body)
    for side in (-1, 1):
        p.disc(cx + side * r * 0.35, cy - r * 0.1, r * 0.14, (60, 40, 20, 255))
        p.disc(cx + side * r * 0.31, cy - r * 0.15, r * 0.05, (255, 255, 255, 255))
        p.disc(cx + side * r * 0.6, cy + r * 0.2, r * 0.12, (255, 170, 170, 255))


HUES = [((255, 214, 140), (240, 150, 60)), ((170, 220, 255), (70, 140, 230)), ((200, 240, 180), (90, 180, 90))]


def tv_picture(n, lang, path):
    top, bottom = HUES[(n - 1) % len(HUES)]
    p = Picture(640, 360, 3)
    p.fill(lambda x, y: tuple(int(top[i] + (bottom[i] - top[i]) * y / 359) for i in range(3)))
    for k in range(7):  # a ring of stars
        a = k * 2 * math.pi / 7
        p.disc(480 + 120 * math.cos(a), 180 + 120 * math.sin(a), 10, (255, 250, 220))
    wumble(p, 480, 190, 70, (250, 190, 90))
    p.text("WUMBLES", 40, 90, 8, (255, 255, 255))
    p.text(f"TV {n} {lang}", 40, 180, 7, (60, 40, 20))
    p.write(path)


def title_picture(n, path):
    top, bottom = HUES[(n - 1) % len(HUES)]
    w, h, r = 240, 88, 22
    p = Picture(w, h, 4)

    def inside(x, y):
        cx = min(max(x, r), w - 1 - r)
        cy = min(max(y, r), h - 1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    p.fill(lambda x, y: (*[int(top[i] + (bottom[i] - top[i]) * y / (h - 1)) for i in range(3)], 255)
           if inside(x, y) else (0, 0, 0, 0))
    wumble(p, 48, 48, 25, (250, 190, 90, 255))
    p.text(f"NEWS {n}", 92, 30, 4, (255, 255, 255, 255))
    p.write(path)


def text(path, s):
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write(s)


def main():
    tv = os.path.join(OUT, "TVscreen")
    for folder, lang in (("tv_screen_android", "JA"), ("tv_screen_android_english", "EN")):
        os.makedirs(os.path.join(tv, folder), exist_ok=True)
        for n in range(1, TV_ADVERTS + 1):
            tv_picture(n, lang, os.path.join(tv, folder, f"img{n}.jpg"))
            text(os.path.join(tv, folder, f"url{n}.html"), f"https://wumbles.example.com/tv/{lang.lower()}/{n}")
    text(os.path.join(tv, "switch.html"), "on")
    text(os.path.join(tv, "number.html"), str(TV_ADVERTS))
    title = os.path.join(OUT, "TitleBtn")
    os.makedirs(title, exist_ok=True)
    for n in range(1, TITLE_ADVERTS + 1):
        title_picture(n, os.path.join(title, f"img{n}.png"))
        text(os.path.join(title, f"url{n}.html"), f"https://wumbles.example.com/news/{n}")
    text(os.path.join(title, "value.html"), str(TITLE_ADVERTS))
    print(f"make_content: wrote {OUT}")


main()
