#!/usr/bin/env python3
"""Composes phone-sized mock-ups of the screens from the rendered pictures, using the
nine-slice borders of the README, so proportions and stretching can be judged.

Usage: tools/ui/mock.py ASSETS_DIR OUT_DIR [LANG]
Each mock is 720 x 1280 px (the 360 x 640 unit canvas at 2 px per unit).
"""
import base64
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the generators are imported; keep tools/ free of caches
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ui  # noqa: E402
from svglib import svg, grad, rect, text  # noqa: E402

W, H = 720, 1280


def png_size(p):
    with open(p, "rb") as f:
        d = f.read(24)
    return int.from_bytes(d[16:20], "big"), int.from_bytes(d[20:24], "big")


class Mock:
    def __init__(self, ui, lang):
        self.ui, self.lang, self.body = ui, lang, ""
        make_ui.REG.clear()
        for b in make_ui.BUILDERS:
            b()
        self.slices = {it["rel"]: it["slice"] for it in make_ui.REG}

    def _file(self, rel):
        p = os.path.join(self.ui, rel)
        if not os.path.exists(p):
            stem, ext = os.path.splitext(rel)
            p = os.path.join(self.ui, f"{stem}_{self.lang}{ext}")
            rel = f"{stem}_{self.lang}{ext}"
        return p, rel

    def img(self, rel, x, y, w=None, h=None, opacity=1.0, centre=False):
        p, rel = self._file(rel)
        iw, ih = png_size(p)
        w = w or iw
        h = h or ih
        if centre:
            x, y = x - w / 2, y - h / 2
        data = base64.b64encode(open(p, "rb").read()).decode()
        href = f"data:image/png;base64,{data}"
        sl = self.slices.get(rel)
        op = f' opacity="{opacity}"' if opacity != 1 else ""
        if not sl or (w == iw and h == ih):
            self.body += f'<image x="{x}" y="{y}" width="{w}" height="{h}" href="{href}" preserveAspectRatio="none"{op}/>'
            return
        l, t, r, b = sl
        xs = [(0, l, x, l), (l, iw - l - r, x + l, w - l - r), (iw - r, r, x + w - r, r)]
        ys = [(0, t, y, t), (t, ih - t - b, y + t, h - t - b), (ih - b, b, y + h - b, b)]
        g = ""
        for sx, sw, dx, dw in xs:
            for sy, sh, dy, dh in ys:
                if dw <= 0 or dh <= 0:
                    continue
                g += (f'<svg x="{dx}" y="{dy}" width="{dw}" height="{dh}" viewBox="{sx} {sy} {sw} {sh}" preserveAspectRatio="none">'
                      f'<image width="{iw}" height="{ih}" href="{href}"/></svg>')
        self.body += f"<g{op}>{g}</g>"

    def txt(self, x, y, s, size, **kw):
        self.body += text(x, y, s, size, self.lang, **kw)

    def save(self, out, background):
        full = svg(W, H, background + self.body, grad("room", [(0, "#F6D7A7"), (0.55, "#E5B27A"), (1, "#B97E4B")]))
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
            f.write(full)
        subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-o", out, f.name], check=True)
        os.unlink(f.name)


ROOM = rect(0, 0, W, H, 0, "url(#room)") + rect(0, 820, W, 460, 0, "#A8642E", opacity=0.35)
DIM = rect(0, 0, W, H, 0, "#000000", opacity=0.5)


def main():
    ui, out = sys.argv[1], sys.argv[2]
    lang = sys.argv[3] if len(sys.argv) > 3 else "en"
    os.makedirs(out, exist_ok=True)

    m = Mock(ui, lang)  # main screen
    m.img("main/level_base.png", 16, 90)
    m.txt(80, 166, "07", 40, fill="#FFFFFF", stroke="#4A2D01", sw=7)
    m.img("main/point_base.png", 150, 106)
    m.txt(450, 152, "12,340", 36, anchor="end")
    m.img("main/next_base.png", 170, 206, 300, 64)
    m.txt(320, 238, "Next 15,000pt", 24)
    m.img("main/side_base.png", 588, 300, 132, 540)
    for k, n in enumerate(("btn_manual", "btn_setting", "btn_campos")):
        m.img(f"main/{n}.png", 570, 320 + k * 170)
    m.img("main/btn_menu.png", 570, 870)
    m.img("main/tab_item.png", 10, 420)
    m.img("common/badge.png", 214, 408)
    m.img("main/tab_zukan.png", 10, 560)
    m.img("main/btn_shop.png", 20, 700)
    m.img("main/btn_levelup.png", 190, 1000)
    m.txt(360, 1112, "15,000pt", 30, fill="#D9533F")
    m.img("main/appear_mark.png", 30, 880)
    m.img("main/aiming_mark.png", 300, 620)
    m.save(os.path.join(out, f"mock-main-{lang}.png"), ROOM)

    m = Mock(ui, lang)  # level-up
    m.img("main/levelup_rays.png", 360, 520, 720, 720, centre=True)
    m.img("common/panel.png", 40, 300, 640, 720)
    m.img("main/levelup_title.png", 360, 300, centre=True)
    m.img("main/levelup_more.png", 80, 420)
    m.img("main/levelup_action.png", 80, 700, 560, 300)
    m.txt(360, 885, "They learned [Sitting]", 30)
    m.img("common/btn_close_round.png", 630, 290)
    m.save(os.path.join(out, f"mock-levelup-{lang}.png"), ROOM + DIM)

    m = Mock(ui, lang)  # item window
    m.img("common/panel.png", 40, 220, 640, 820)
    m.img("items/item_title.png", 360, 220, centre=True)
    names = (("compass", "item_slot"), ("wand", "item_slot"), ("compass_gold", "item_slot_gold"), ("wand_gold", "item_slot_gold"))
    labels = ("name_compass", "name_wand", "name_gold_compass", "name_gold_wand")
    for k, (pic, slot) in enumerate(names):
        x, y = 80 + (k % 2) * 290, 300 + (k // 2) * 360
        m.img(f"items/{slot}.png", x, y, 270, 330)
        m.img(f"items/{pic}.png", x + 39, y + 20)
        m.img(f"items/{labels[k]}.png", x + 135, y + 230, 250, 58, centre=True)
        if k < 2:
            m.img("items/label_plate.png", x + 55, y + 262, 160, 56)
            m.txt(x + 135, y + 290, "00:12" if k == 0 else "", 28, fill="#FFFFFF")
    m.img("items/video_icon.png", 600, 310)
    m.img("common/btn_close_round.png", 630, 200)
    m.save(os.path.join(out, f"mock-items-{lang}.png"), ROOM + DIM)

    m = Mock(ui, lang)  # text box, god and first-run guidance
    m.img("common/here.png", 600, 640, centre=True)
    m.img("tutorial/hand.png", 300, 600)
    m.img("tutorial/slide.png", 160, 200)
    m.img("text/bg_god.png", 20, 860, 680, 320)
    m.img("text/name_god.png", 40, 820)
    m.txt(60, 960, "Welcome to the room of the", 32, anchor="start")
    m.txt(60, 1010, "little wumbles!", 32, anchor="start")
    m.img("text/arrow.png", 620, 1110)
    m.img("text/btn_next.png", 420, 730)
    m.save(os.path.join(out, f"mock-text-{lang}.png"), ROOM)

    m = Mock(ui, lang)  # shop with the dialog
    m.img("shop/shop_title.png", 360, 120, centre=True)
    m.img("common/btn_back_round.png", 20, 20)
    m.img("shop/tab_wand.png", 14, 560)
    m.img("shop/box.png", 90, 240, 610, 420)
    m.img("shop/tab_compass.png", 4, 240)
    for k in range(3):
        m.img(f"shop/offer_compass_{k + 1}.png", 110 + k * 195, 330)
    m.img("shop/soldout.png", 210, 450, centre=True)
    m.img("shop/confirm_panel.png", 60, 720)
    m.img("shop/offer_compass_2.png", 280, 754, 160, 192)
    m.txt(360, 998, "Exchange3000pt?", 32)
    m.img("shop/btn_cancel.png", 105, 1045)
    m.img("shop/btn_exchange.png", 375, 1045)
    m.save(os.path.join(out, f"mock-shop-{lang}.png"), rect(0, 0, W, H, 0, "#3B2F6B"))

    m = Mock(ui, lang)  # picture book list
    m.img("book/picture_logo.png", 360, 110, centre=True)
    m.img("common/btn_back_round.png", 20, 20)
    m.img("book/complete.png", 400, 1120)
    m.txt(560, 1192, "42%", 44, fill="#E08A12")
    m.img("book/tab_food.png", 14, 560, 140, 228)
    m.img("common/panel.png", 100, 190, 600, 900)
    m.img("book/tab_wumble.png", 4, 240, 140, 228)
    for k in range(9):
        x, y = 130 + (k % 3) * 185, 220 + (k // 3) * 280
        m.img("book/box.png", x, y, 170, 240)
        m.txt(x + 85, y + 30, f"No.{k + 1:03d}", 24)
        if k in (0, 2, 4):
            m.img("book/new.png", x + 100, y - 8, 84, 48)
        if k in (6, 8):
            m.img("book/unknown.png", x + 35, y + 62, 100, 100)
        m.txt(x + 85, y + 206, "???" if k in (6, 8) else "Mochi", 22)
    m.img("common/arrow_left.png", 100, 1100)
    m.img("common/arrow_right.png", 230, 1100)
    m.save(os.path.join(out, f"mock-book-{lang}.png"), rect(0, 0, W, H, 0, "#F3E3C6"))

    m = Mock(ui, lang)  # settings
    m.img("common/panel.png", 30, 160, 660, 1000)
    m.img("settings/settings_title.png", 360, 160, centre=True)
    m.img("common/btn_close_round.png", 640, 140)
    for k, key in enumerate(("music", "sound")):
        y = 260 + k * 130
        m.img(f"settings/label_{key}.png", 70, y)
        m.img("common/slider_track.png", 80, y + 76, 460, 40)
        m.img("common/slider_fill.png", 80, y + 76, 300, 40)
        m.img("common/slider_knob.png", 340, y + 56)
        m.txt(600, y + 96, "70%", 28)
    m.img("settings/label_language.png", 70, 540)
    names = ("日本語", "English", "繁體中文", "简体中文")
    for k in range(4):
        x, y = 70 + (k % 2) * 300, 620 + (k // 2) * 110
        m.img("settings/lang_btn_active.png" if k == 1 else "settings/lang_btn.png", x, y, 280, 96)
        m.txt(x + 140, y + 44, names[k], 30, fill="#FFFFFF" if k == 1 else "#4A2D01")
    m.img("settings/btn_about.png", 160, 860)
    m.img("settings/btn_credits.png", 160, 960)
    m.img("settings/btn_epilogue_dummy.png", 160, 1050)
    m.save(os.path.join(out, f"mock-settings-{lang}.png"), ROOM + DIM)


if __name__ == "__main__":
    main()
