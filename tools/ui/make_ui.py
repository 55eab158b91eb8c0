#!/usr/bin/env python3
"""Draws every interface picture of the game as SVG and renders it to PNG.

Usage: tools/ui/make_ui.py [--out DIR] [--only SUBSTRING]
Writes assets/ui/<screen>/*.png, assets/ui/icon/*.png and assets/ui/README.md.
Pictures with words come as name_ja.png, name_en.png, name_tw.png, name_cn.png.
Scale: 2 pixels per UI layout unit (the canvas is 640 units high).
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import *  # noqa: E402,F401,F403
from svglib import P, LANGS, PALETTE  # noqa: E402
import strings as T  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LI = {l: i for i, l in enumerate(LANGS)}

REG = []  # dicts: rel, w, h, svg, use, slice


def add(rel, w, h, body, use, slice_=None, defs="", group_name=None):
    REG.append(dict(rel=rel, w=w, h=h, svg=svg(w, h, body, defs), use=use, slice=slice_, lang=None,
                    base=group_name or rel))


def add_lang(rel, w, h, fn, use, slice_=None, defs=""):
    """fn(lang, index) returns the SVG body; registers rel_{lang}.png for the four languages."""
    stem, ext = os.path.splitext(rel)
    for l in LANGS:
        d = defs(l) if callable(defs) else defs
        REG.append(dict(rel=f"{stem}_{l}{ext}", w=w, h=h, svg=svg(w, h, fn(l, LI[l]), d), use=use,
                        slice=slice_, lang=l, base=rel))


def s(key, l):
    return T.S[key][LI[l]]


def heading(x, y, txt, size, lang, max_w, fill=P["white"], stroke=P["ink"]):
    return text(x, y, txt, size, lang, fill, stroke=stroke, sw=size * 0.22, max_w=max_w)


def ribbon(x, y, w, h, fill=P["coral"], dark=P["coral_dk"]):
    """A banner with folded tails, for headers."""
    t = h * 0.35
    out = poly([(x - t * 1.4, y + t * 0.6), (x + t, y + t * 0.6), (x + t, y + h + t * 0.6), (x - t * 1.4, y + h + t * 0.6),
                (x - t * 0.6, y + h / 2 + t * 0.6)], dark, dark, 3)
    out += poly([(x + w + t * 1.4, y + t * 0.6), (x + w - t, y + t * 0.6), (x + w - t, y + h + t * 0.6),
                 (x + w + t * 1.4, y + h + t * 0.6), (x + w + t * 0.6, y + h / 2 + t * 0.6)], dark, dark, 3)
    out += rect(x, y, w, h, h * 0.3, fill, dark, 4)
    out += rect(x + h * 0.3, y + h * 0.12, w - h * 0.6, h * 0.22, h * 0.11, "#FFFFFF", opacity=0.35)
    return group(out, extra='filter="url(#sh)"')


def label_button(w, h, txt, lang, fill, dark, size=None, icon=""):
    size = size or h * 0.36
    body = pill(6, 4, w - 12, h - 12, fill, dark)
    tx = w / 2 + (h * 0.3 if icon else 0)
    body += heading(tx, (h - 12) / 2 + 1, txt, size, lang, w - 40 - (h * 0.6 if icon else 0))
    return body + icon


DIALOG_NOTE = (" 600 x 460 px: picture and question on top; its two buttons (240 x 100 px) go inside the bottom strip, "
               "centres at (165, 385) and (435, 385) px.")


def dialog_body(l, i, key, pic):
    b = panel(8, 6, 584, 446, 40)
    b += pic
    b += lines(300, 232, T.S[key][i], 36, l, max_w=520)
    b += rect(40, 322, 520, 3, 1.5, P["sand"])
    return b


# ================================================================ common

def build_common():
    # panel: nine-slice window body
    add("common/panel.png", 128, 128, panel(6, 4, 116, 114, 34, P["cream"], P["caramel"], 6),
        "Window body of every panel and dialog (item window, settings, manual, quit, review, movie, shop dialog, detail view).",
        (48, 48, 48, 48))
    add("common/panel_paper.png", 96, 96, rect(4, 4, 88, 88, 22, P["paper"], P["sand"], 3),
        "Light inner card on a panel (lists, captions, slots).", (30, 30, 30, 30))
    add("common/panel_dark.png", 96, 96, rect(2, 2, 92, 92, 26, "#3A2A1A", None, opacity=0.72),
        "Translucent dark plate for white captions over the room (parade names, notices).", (32, 32, 32, 32))
    add("common/white.png", 8, 8, rect(0, 0, 8, 8, 0, "#FFFFFF"),
        "Plain white: tinted by colour for dimming (FadeBlack sets it black), the ending overlay, the transition cover's base and the credits backdrop.",
        (2, 2, 2, 2))
    for name, f, d, use in (("honey", P["honey"], P["honey_dk"], "main action"),
                            ("mint", P["mint"], P["mint_dk"], "confirm / yes"),
                            ("sky", P["sky"], P["sky_dk"], "secondary"),
                            ("coral", P["coral"], P["coral_dk"], "attention / quit"),
                            ("lavender", P["lavender"], P["lav_dk"], "magic, ending choices"),
                            ("grey", P["grey"], P["grey_dk"], "disabled / cancel")):
        add(f"common/btn_{name}.png", 160, 96, pill(6, 4, 148, 84, f, d),
            f"Blank pill button ({use}); put a UI text on it. Pressed look: ButtonOffset scale.", (44, 36, 44, 40))
    add("common/btn_close_round.png", 96, 96, round_button(48, 44, 36, P["coral"], P["coral_dk"], icon_close(48, 44, 30)),
        "Round close button of panels (top-right corner of a window).")
    add("common/btn_back_round.png", 112, 112, round_button(56, 52, 44, P["honey"], P["honey_dk"],
                                                      icon_chevron(52, 52, 34, "left", P["white"], 11)),
        "Round back button (book, shop: return to the room).")
    for d in ("left", "right"):
        cx = 48
        body = round_button(cx, 56, 40, P["white"], P["caramel"], icon_chevron(cx + (-3 if d == "left" else 3), 56, 34, d, P["honey_dk"], 12))
        add(f"common/arrow_{d}.png", 96, 112, body, f"Page arrow ({d}): book pages and manual pages.")
    # slider parts
    add("common/slider_track.png", 96, 40, rect(4, 8, 88, 22, 11, P["sand"], P["caramel"], 3),
        "Slider background (volume sliders).", (18, 16, 18, 16))
    add("common/slider_fill.png", 96, 40, rect(4, 8, 88, 22, 11, P["honey"], P["honey_dk"], 3)
        + rect(12, 11, 72, 6, 3, "#FFFFFF", opacity=0.45), "Slider fill area.", (18, 16, 18, 16))
    add("common/slider_knob.png", 80, 80, group(circle(40, 38, 28, P["white"], P["honey_dk"], 5) + heart(40, 38, 13, shine=False, sw=2),
                                                extra='filter="url(#sh)"'), "Slider handle.")
    # spinner
    dots = ""
    for i in range(8):
        a = math.radians(i * 45 - 90)
        dots += circle(64 + 44 * math.cos(a), 64 + 44 * math.sin(a), 6 + i * 1.3, P["honey"], P["honey_dk"], 2,
                       opacity=0.3 + i * 0.09)
    add("common/spinner.png", 128, 128, dots, "Loading spinner (LoadingRotation turns it clockwise).")
    add("common/badge.png", 56, 56, group(circle(28, 26, 22, P["coral"], P["white"], 4) + text(28, 26, "!", 30, "en", P["white"]),
                                          extra='filter="url(#sh)"'),
        "Badge on the main screen's item tab: the normal compass (btnCompassBudge) or wand (wandBadge) is ready.")
    # transition cover: warm pattern of hearts and stars
    w, h = 720, 1280
    body = rect(0, 0, w, h, 0, "url(#cv)")
    k = 0
    for yy in range(-40, h + 80, 120):
        for xx in range(-40, w + 80, 120):
            ox = 60 if (yy // 120) % 2 else 0
            if k % 2:
                body += heart(xx + ox, yy, 18, "#FFFFFF", None, 0, shine=False).replace('fill="#FFFFFF"', 'fill="#FFFFFF" opacity="0.18"')
            else:
                body += star(xx + ox, yy, 16, "#FFFFFF", None, 0).replace('fill="#FFFFFF"', 'fill="#FFFFFF" opacity="0.18"')
            k += 1
    body += group(wumble(w / 2, h / 2 - 20, 90), extra='filter="url(#sh)"')
    add("common/cover.png", w, h, body,
        "Full-screen transition cover (TransitionManager fades its canvas group). Stretch to the screen, keep the centre.",
        defs=grad("cv", [(0, "#FFC46B"), (1, "#FF9A7A")]))
    # here marker
    def here(l, i):
        b = group(rect(10, 8, 140, 60, 30, P["coral"], P["white"], 5) +
                  poly([(62, 64), (98, 64), (80, 92)], P["coral"], P["white"], 5) +
                  rect(14, 12, 132, 52, 26, P["coral"]) + poly([(66, 60), (94, 60), (80, 84)], P["coral"]),
                  extra='filter="url(#sh)"')
        b += heading(80, 37, s("here", l), 30, l, 120)
        return b
    add_lang("common/here.png", 160, 104, here, "Bobbing \"here\" marker of the first-run guidance (Here); the tip points down at the spot.")
    for key, col in (("yes", "mint"), ("no", "grey"), ("close", "sky"), ("back", "honey")):
        f, d = {"mint": (P["mint"], P["mint_dk"]), "grey": (P["grey"], P["grey_dk"]), "sky": (P["sky"], P["sky_dk"]),
                "honey": (P["honey"], P["honey_dk"])}[col]
        add_lang(f"common/btn_{key}.png", 240, 100, lambda l, i, key=key, f=f, d=d: label_button(240, 100, s(key, l), l, f, d),
                 f"Button labelled \"{T.S[key][1]}\" (dialogs: quit, skip, review, movie window).")


# ================================================================ main screen

def build_main():
    # side menu backing strip at the right edge
    body = group(rect(8, 6, 160, 228, 40, P["cream"], P["caramel"], 6) + rect(20, 18, 140, 204, 30, None, "#FFFFFF", 3, opacity=0.7),
                 extra='filter="url(#sh)"')
    add("main/side_base.png", 132, 244, body,
        "Backing strip of the side menu (sideBase), anchored to the right edge; its right side runs off-screen.", (52, 52, 8, 52))
    icons = {
        "btn_setting": (P["sky"], P["sky_dk"], lambda c: icon_gear(c, c - 4, 30), "Settings button (btn_setting, OpenCloseSetting)."),
        "btn_manual": (P["mint"], P["mint_dk"], lambda c: icon_question(c, c - 4, 28), "How-to-play button (btn_manual, OpenCloseManual)."),
        "btn_campos": (P["honey"], P["honey_dk"], lambda c: icon_camera(c, c - 2, 28), "Viewpoint button (btn_campos, ChangeCamPos); also the tutorial's CamPosBtn."),
        "btn_menu": (P["white"], P["caramel"], lambda c: icon_menu(c, c - 4, 30, P["wood"]), "Menu button (PushMenu): slides the side menu out and in."),
        "btn_shop": (P["coral"], P["coral_dk"], lambda c: icon_bag(c, c - 2, 28, P["gold"]), "Exchange-shop button (ChangeScean \"Shop\")."),
        "btn_language": (P["sky"], P["sky_dk"], lambda c: icon_globe(c, c - 4, 30, P["white"]), "Language button of the title (OpenLanguagePanel)."),
    }
    for name, (f, d, ic, use) in icons.items():
        c = 72
        folder = "title" if name == "btn_language" else "main"
        add(f"{folder}/{name}.png", 144, 152, round_button(c, c - 4, 60, f, d, ic(c)), use + " 72 x 76 units.")

    # side tabs from the left edge: item and picture book
    def tab(l, i, key, ic, fill, dark):
        b = group(rect(-40, 8, 290, 108, 40, dark) + rect(-40, 4, 290, 100, 40, fill, dark, 5)
                  + rect(-10, 14, 240, 22, 11, "#FFFFFF", opacity=0.35), extra='filter="url(#sh)"')
        b += ic
        b += heading(170, 56, s(key, l), 34, l, 130)
        return b
    add_lang("main/tab_item.png", 260, 128, lambda l, i: tab(l, i, "items", compass_pic(58, 56, 34), P["honey"], P["honey_dk"]),
             "Side-menu tab of the items (tab_item): opens the item window. Anchored left; slides x 5 <-> -140.")
    add_lang("main/tab_zukan.png", 260, 128, lambda l, i: tab(l, i, "book", icon_book(58, 56, 36), P["mint"], P["mint_dk"]),
             "Side-menu tab of the picture book (tab_zukan).")

    # points and level
    body = group(rect(6, 6, 348, 80, 40, P["paper"], P["caramel"], 5), extra='filter="url(#sh)"')
    body += circle(48, 46, 32, P["pink"], P["heart_dk"], 4) + heart(48, 48, 20, P["white"], None, 0, shine=False)
    add("main/point_base.png", 360, 96, body,
        "Points counter plate (PointBase): pointText (the points and \"pt\") goes right-aligned between x 90 and 330 px.")
    body = group(circle(64, 64, 56, P["honey"], P["honey_dk"], 6), extra='filter="url(#sh)"')
    body += star(64, 64, 50, P["gold"], None, 0, inner=0.78, n=12) + circle(64, 64, 44, P["honey"], P["honey_dk"], 3)
    body += text(64, 34, "Lv", 22, "en", P["white"], stroke=P["ink"], sw=4)
    add("main/level_base.png", 128, 128, body, "Level badge (TopLeft): levelText (two digits) goes in the lower half, centre y 76 px.")
    body = group(rect(6, 6, 308, 60, 30, P["paper"], P["caramel"], 4), extra='filter="url(#sh)"')
    add("main/next_base.png", 320, 72, body, "Plate of nextPointText (\"Next ...pt\" / \"Level Max\").", (30, 30, 30, 30))

    # level-up button: title on top, price strip below
    def lvbtn(l, i):
        b = pill(8, 6, 324, 148, P["coral"], P["coral_dk"])
        b += rect(40, 92, 260, 40, 20, "#FFFFFF", opacity=0.9)
        b += heading(170, 54, s("levelup_btn", l), 40, l, 280)
        b += sparkle(30, 24, 14) + sparkle(312, 30, 10)
        return b
    add_lang("main/btn_levelup.png", 340, 168, lvbtn,
             "Level-up button (levelUpBtn, pulses with TweenLevelUpBtn); levelUpText (the price) goes in the white strip, centre y 112 px.")

    # level-up panel parts
    rays = ""
    for i in range(16):
        a1, a2 = math.radians(i * 22.5 - 5), math.radians(i * 22.5 + 5)
        rays += poly([(256, 256), (256 + 260 * math.cos(a1), 256 + 260 * math.sin(a1)), (256 + 260 * math.cos(a2), 256 + 260 * math.sin(a2))],
                     "url(#ray)")
    add("main/levelup_rays.png", 512, 512, group(rays, extra='opacity="0.8"') + circle(256, 256, 120, "url(#rg)"),
        "Sun rays behind the level-up panel (may turn slowly).",
        defs=rgrad("rg", [(0, "#FFFFFF", 0.9), (1, "#FFFFFF", 0)])
        + rgrad("ray", [(0, "#FFF3B0", 1), (0.6, "#FFD34D", 0.8), (1, "#FFD34D", 0)], cx=0.5, cy=0.5, r=0.5))

    def lv1(l, i):
        b = ribbon(60, 70, 480, 100, P["coral"], P["coral_dk"])
        b += heading(300, 118, s("levelup", l), 58, l, 430)
        for x, y, r in ((40, 40, 22), (560, 40, 22), (120, 30, 14), (480, 28, 14), (300, 26, 18)):
            b += star(x, y, r)
        return b
    add_lang("main/levelup_title.png", 600, 200, lv1, "Level-up panel, common part (LevelUp1): the headline ribbon.")

    def lv_part(l, i, key, pic):
        b = rect(8, 8, 544, 284, 30, P["paper"], P["sand"], 4)
        b += pic
        rows = T.S[key][i]
        b += lines(368, 150, rows, 32, l, fill=P["ink"], max_w=330)
        return b
    pic2 = wumble(80, 150, 38, P["pink"], P["heart_dk"]) + wumble(150, 170, 30, P["sky"], P["sky_dk"]) + \
        group(circle(130, 92, 26, P["mint"], P["mint_dk"], 4) + text(130, 92, "+1", 26, "en", P["white"]), extra='filter="url(#sh)"')
    add_lang("main/levelup_more.png", 560, 300, lambda l, i: lv_part(l, i, "more_wumble", pic2),
             "Level-up part LevelUp2: one more wumble may stay in the room.")
    pic3 = food_pic(80, 130, 34, 0) + food_pic(150, 170, 30, 2) + food_pic(92, 210, 26, 5)
    add_lang("main/levelup_food.png", 560, 300, lambda l, i: lv_part(l, i, "new_food", pic3),
             "Level-up part LevelUp3: a new kind of snack can now appear (levels 4, 10, 16, 22, 28, 34).")

    def lv4(l, i):
        b = rect(8, 8, 544, 284, 30, P["paper"], P["sand"], 4)
        b += rect(150, 24, 260, 56, 28, P["lavender"], P["lav_dk"], 4)
        b += heading(280, 52, s("new_action", l), 30, l, 205)
        b += sparkle(120, 52, 16, P["gold"]) + sparkle(440, 52, 16, P["gold"])
        b += rect(40, 100, 480, 170, 20, None, P["sand"], 3, extra='stroke-dasharray="10 8"')
        return b
    add_lang("main/levelup_action.png", 560, 300, lv4,
             "Level-up part LevelUp4: headline; LevelUp4Text (the learned action) goes in the dashed area, x 40-520, y 100-270 px.")

    # reward, movie, notice, review, quit
    add("main/btn_reward_ad.png", 144, 152, round_button(72, 68, 60, P["lavender"], P["lav_dk"],
                                                         icon_video(72, 66, 30, P["coral"]) + sparkle(112, 26, 12, P["gold"])),
        "Button that offers a rewarded video (RewardAdsBtn); opens the movie window.")
    body = pill(6, 6, 288, 116, P["lavender"], P["lav_dk"]) + icon_video(66, 58, 30, P["coral"])
    body += icon_clock(126, 58, 20) + heading(210, 58, "-50s", 40, "en", 130)
    add("main/btn_cut50.png", 300, 128, body, "Wait-shortening button (Cut50Sec): a video brings the next wumble 50 s sooner. No words, same for every language.")

    def dialog(l, i, key, pic):
        return dialog_body(l, i, key, pic)
    add_lang("main/movie_window.png", 600, 460, lambda l, i: dialog(l, i, "movie_q", icon_video(300, 100, 56, P["coral"]) + sparkle(390, 52, 18, P["gold"])),
             "Movie window (MovieWindow): the offer of a rewarded video; buttons main/btn_watch and common/btn_close." + DIALOG_NOTE)
    add_lang("main/btn_watch.png", 240, 100, lambda l, i: label_button(240, 100, s("watch", l), l, P["lavender"], P["lav_dk"]),
             "\"Watch\" button of the movie window.")
    add_lang("main/inters_notice.png", 560, 240, lambda l, i: group(rect(8, 8, 544, 216, 36, "#3A2A1A", None, opacity=0.85)) +
             icon_video(90, 116, 40, P["coral"]) + lines(330, 116, T.S["inters"][i], 36, l, fill=P["white"], max_w=380),
             "Notice shown around an interstitial advert (IntersAdPanel).")
    stars = "".join(star(180 + k * 60, 96, 24) for k in range(5))
    add_lang("main/review_panel.png", 600, 460, lambda l, i: dialog(l, i, "review_q", stars),
             "Review request panel (RequestReviewPanel); buttons main/btn_review and main/btn_later." + DIALOG_NOTE)
    add_lang("main/btn_review.png", 240, 100, lambda l, i: label_button(240, 100, s("review", l), l, P["mint"], P["mint_dk"]),
             "Review button (OpenReviewPage).")
    add_lang("main/btn_later.png", 240, 100, lambda l, i: label_button(240, 100, s("later", l), l, P["grey"], P["grey_dk"]),
             "Dismiss button of the review panel (OpenRequestReviewPanel false).")
    add_lang("main/quit_panel.png", 600, 460, lambda l, i: dialog(l, i, "quit_q", wumble(300, 100, 56, P["sky"], P["sky_dk"], eyes_closed=True)),
             "Quit confirmation (QuitAppPanel); buttons main/btn_quit (QuitApp) and common/btn_no." + DIALOG_NOTE)
    add_lang("main/btn_quit.png", 240, 100, lambda l, i: label_button(240, 100, s("quit", l), l, P["coral"], P["coral_dk"]),
             "Confirming button of the quit panel (SystemManager.QuitApp).")

    # manual pages
    def manual(l, i, k):
        head, body_rows = T.MANUAL[k]
        b = panel(8, 6, 584, 862, 44)
        b += ribbon(110, 40, 380, 80, P["sky"], P["sky_dk"])
        b += heading(300, 78, head[i], 40, l, 340)
        b += rect(60, 160, 480, 420, 30, "#EAF6FF", P["sky"], 4)
        b += MANUAL_PICS[k]
        b += lines(300, 690, body_rows[i], 32, l, max_w=500)
        b += text(300, 820, f"{k + 1} / {len(T.MANUAL)}", 26, "en", P["caramel"])
        return b
    for k in range(len(T.MANUAL)):
        add_lang(f"main/manual_{k + 1}.png", 600, 880, lambda l, i, k=k: manual(l, i, k),
                 f"How-to-play page {k + 1} of {len(T.MANUAL)} (ManualPanel); page with common/arrow_left / arrow_right, close with common/btn_close_round.")
    add_lang("main/manual_title.png", 480, 112, lambda l, i: ribbon(40, 16, 400, 76, P["sky"], P["sky_dk"]) + heading(240, 52, s("manual", l), 38, l, 360),
             "Headline ribbon of the manual panel.")

    # screen-overlay marks
    add("main/touch_mark.png", 128, 128, circle(64, 64, 44, None, "#FFFFFF", 8, opacity=0.85) + circle(64, 64, 30, "#FFFFFF", opacity=0.35),
        "Mark at the finger while a touch is tracked (touchMark).")
    hm = circle(64, 64, 52, "#FFFFFF", opacity=0.25) + icon_chevron(64, 58, 36, "up", "#FFFFFF", 12) + icon_chevron(64, 82, 36, "up", "#FFFFFF", 12)
    add("main/hold_mark.png", 128, 128, hm, "Mark of a hold (holdMark, fades out): the view flies forward.")
    am = circle(64, 64, 50, None, P["coral"], 7) + circle(64, 64, 50, None, "#FFFFFF", 2)
    for a in range(4):
        x1, y1 = 64 + 40 * math.cos(math.radians(a * 90)), 64 + 40 * math.sin(math.radians(a * 90))
        x2, y2 = 64 + 60 * math.cos(math.radians(a * 90)), 64 + 60 * math.sin(math.radians(a * 90))
        am += path(f"M{x1:.1f},{y1:.1f} L{x2:.1f},{y2:.1f}", None, P["coral"], 7)
    am += heart(64, 66, 14, shine=False)
    add("main/aiming_mark.png", 128, 128, am, "Mark over the aimed wumble's head (aimingMark); also the tutorial's aiming mark (AinimgMark).")
    add("main/aiming_off.png", 112, 120, round_button(56, 54, 46, P["white"], P["caramel"], circle(56, 54, 22, None, P["coral"], 5) + icon_close(56, 54, 34, P["wood"])),
        "Button that ends the aiming (aimingOffBtn).")
    add("main/appear_mark.png", 96, 96, group(circle(48, 46, 40, P["mint"], P["white"], 5) + wumble(48, 50, 24, P["honey"], P["wood"]),
                                               extra='filter="url(#sh)"'),
        "Mark shown while the room holds wumbles (apperMark).")
    nb = star(64, 64, 60, P["coral"], P["white"], 5, inner=0.72, n=12) + text(64, 64, "NEW", 30, "en", P["white"], stroke=P["coral_dk"], sw=5)
    add("main/aiming_new.png", 128, 128, nb, "Mark shown when the tapped wumble is the new wumble (AimingNew). Same in every language.")


def _manual_pics():
    pics = []
    # 1 look around: phone with slide arrows and a hand
    p = rect(200, 200, 200, 340, 30, P["night"], P["ink"], 5) + rect(215, 230, 170, 270, 12, "#FFE9C2")
    p += wumble(300, 400, 40, P["pink"], P["heart_dk"])
    p += path("M 130,300 L 470,300", None, P["sky_dk"], 8, extra='stroke-dasharray="14 10"')
    p += poly([(110, 300), (140, 280), (140, 320)], P["sky_dk"]) + poly([(490, 300), (460, 280), (460, 320)], P["sky_dk"])
    p += hand(330, 440, 70)
    pics.append(p)
    # 2 find & spray
    p = wumble(260, 380, 90, P["mint"], P["mint_dk"])
    p += hand(400, 420, 70) + circle(400, 340, 26, None, P["coral"], 5) + circle(400, 340, 40, None, P["coral"], 3, opacity=0.6)
    p += group(spray_can(150, 262, 55), "rotate(35 150 262)")
    for x, y, r in ((208, 222, 11), (232, 238, 15), (256, 262, 19)):
        p += circle(x, y, r, "#DDF3FF", P["sky"], 2, opacity=0.9)
    p += star(420, 230, 22) + sparkle(470, 270, 14, P["gold"])
    pics.append(p)
    # 3 hearts swipe
    p = ""
    for k, (x, y) in enumerate(((150, 380), (230, 320), (310, 360), (390, 300), (460, 350))):
        p += heart(x, y, 34)
    p += path("M 130,460 Q 300,230 480,420", None, "#FFFFFF", 14, opacity=0.9) + path("M 130,460 Q 300,230 480,420", None, P["sky_dk"], 5,
                                                                                         extra='stroke-dasharray="12 10"')
    p += hand(480, 470, 62) + text(300, 520, "+10pt", 40, "en", P["honey_dk"], stroke="#FFFFFF", sw=6)
    pics.append(p)
    # 4 level up
    p = pill(170, 300, 260, 110, P["coral"], P["coral_dk"]) + text(300, 346, "LEVEL UP!", 38, "en", P["white"], stroke=P["ink"], sw=7)
    p += wumble(160, 470, 44, P["sky"], P["sky_dk"]) + wumble(300, 480, 48, P["pink"], P["heart_dk"]) + wumble(440, 470, 44, P["honey"])
    p += star(150, 230, 26) + star(450, 230, 26) + star(300, 210, 18)
    pics.append(p)
    # 5 items
    p = compass_pic(200, 330, 80) + wand_pic(410, 350, 90)
    p += compass_pic(200, 490, 40, True) + wand_pic(410, 500, 44, True)
    pics.append(p)
    return pics


MANUAL_PICS = _manual_pics()


# ================================================================ item window

def build_items():
    def header(l, i):
        return ribbon(40, 16, 400, 76, P["honey"], P["honey_dk"]) + heading(240, 52, s("items", l), 38, l, 360)
    add_lang("items/item_title.png", 480, 112, header, "Headline ribbon of the item window (ItemWindow).")
    for name, fn, gold, use in (("compass", compass_pic, False, "compassImage: the normal compass (tinted grey 0.5 when not ready)."),
                                ("wand", wand_pic, False, "wandImage: the normal magic wand (tinted grey 0.5 when not ready)."),
                                ("compass_gold", compass_pic, True, "goldCompassImage: the gold compass (always white)."),
                                ("wand_gold", wand_pic, True, "goldWandImage: the gold wand (always white).")):
        add(f"items/{name}.png", 192, 192, group(fn(96, 98, 76, gold), extra='filter="url(#sh)"'), "Item picture " + use)
    add("items/item_slot.png", 128, 128, group(rect(6, 4, 116, 114, 30, P["paper"], P["caramel"], 5), extra='filter="url(#sh)"')
        + rect(16, 12, 96, 18, 9, "#FFFFFF", opacity=0.6),
        "Button body of one item in the window's list (compassBtn, wandBtn, goldCompassBtn, goldWandBtn).", (44, 44, 44, 44))
    add("items/item_slot_gold.png", 128, 128, group(rect(6, 4, 116, 114, 30, "#FFF6CF", P["gold_dk"], 5), extra='filter="url(#sh)"')
        + rect(16, 12, 96, 18, 9, "#FFFFFF", opacity=0.6), "Button body of the two gold items.", (44, 44, 44, 44))
    add("items/label_plate.png", 160, 64, rect(4, 6, 152, 50, 25, P["caramel"], P["wood"], 3),
        "Plate under compassTimerText / wandTimerText (countdown or word; white when not ready, brownColor #4A2D01 when ready).", (28, 28, 28, 28))
    for key in ("compass", "wand", "gold_compass", "gold_wand"):
        add_lang(f"items/name_{key}.png", 280, 64, lambda l, i, key=key: text(140, 32, s(key, l), 34, l, P["ink"], max_w=268),
                 f"Name of the item \"{T.S[key][1]}\" in the window.")
    add("items/video_icon.png", 80, 80, group(icon_video(40, 40, 30, P["coral"]), extra='filter="url(#sh)"'),
        "Video mark on the normal wand's button while it is ready (wandVideoIcon).")
    add("items/compass_pointer.png", 128, 128, group(poly([(64, 8), (96, 100), (64, 82), (32, 100)], P["coral"], P["white"], 6),
                                                      extra='filter="url(#sh)"'),
        "Flat arrow for a screen-space compass hint (optional; the room's pointer is a 3D object).")


# ================================================================ shop

def build_shop():
    def offer(kind, rank):
        b = group(rect(6, 6, 188, 224, 30, P["paper"], P["caramel"], 5), extra='filter="url(#sh)"')
        b += rect(20, 20, 160, 150, 22, "#FFF0CC" if kind == "compass" else "#F1E8FF")
        pic = compass_pic if kind == "compass" else wand_pic
        b += pic(100, 96, 46 + rank * 6, rank == 3)
        for k in range(rank):
            b += star(100 - (rank - 1) * 22 + k * 44, 198, 18)
        return b
    for kind in ("compass", "wand"):
        for rank in (1, 2, 3):
            add(f"shop/offer_{kind}_{rank}.png", 200, 240, offer(kind, rank),
                f"Offer picture, {kind} rank {rank} (the \"BackGround\" sprite of {kind}{rank}; grey tint 124/255 when owned or unselected; also shown in the dialog's Item/Image).")

    def soldout(l, i):
        b = group(rect(20, 30, 220, 80, 14, None, P["coral_dk"], 8) + rect(30, 40, 200, 60, 8, None, P["coral_dk"], 3),
                  "rotate(-12 130 70)")
        b += group(text(130, 70, s("sold_out", l), 38, l, P["coral_dk"], max_w=186), "rotate(-12 130 70)")
        return b
    add_lang("shop/soldout.png", 260, 140, soldout, "Sold-out stamp over an owned offer (child \"SoldOut\").")

    def vtab(l, i, key, ic, fill, dark):
        b = group(rect(8, 10, 170, 290, 36, dark) + rect(8, 6, 170, 284, 36, fill, dark, 5)
                  + rect(30, 16, 22, 250, 11, "#FFFFFF", opacity=0.3), extra='filter="url(#sh)"')
        b += ic
        b += heading(96, 240, s(key, l), 30, l, 140)
        return b
    add_lang("shop/tab_compass.png", 192, 312, lambda l, i: vtab(l, i, "compass", compass_pic(96, 110, 50), P["sky"], P["sky_dk"]),
             "Tab of the compass box (CompassTab); dimmed to alpha 200/255 when the other box shows.")
    add_lang("shop/tab_wand.png", 192, 312, lambda l, i: vtab(l, i, "wand_short", wand_pic(96, 110, 56), P["lavender"], P["lav_dk"]),
             "Tab of the wand box (WandTab).")
    add("shop/box.png", 128, 128, group(rect(6, 4, 116, 114, 30, "#FFF8EC", P["wood"], 6), extra='filter="url(#sh)"')
        + rect(18, 16, 92, 90, 20, None, P["sand"], 3, extra='stroke-dasharray="8 6"'),
        "Body of the two offer boxes (CompassBox, WandBox).", (46, 46, 46, 46))
    add_lang("shop/shop_title.png", 480, 112, lambda l, i: ribbon(40, 16, 400, 76, P["lavender"], P["lav_dk"]) + heading(240, 52, s("shop", l), 38, l, 360),
             "Headline of the shop.")
    add_lang("shop/btn_exchange.png", 240, 100, lambda l, i: label_button(240, 100, s("exchange", l), l, P["mint"], P["mint_dk"]),
             "Exchange button of the dialog (ExchangeItem).")
    add_lang("shop/btn_cancel.png", 240, 100, lambda l, i: label_button(240, 100, s("cancel", l), l, P["grey"], P["grey_dk"]),
             "Cancel button of the dialog (HideConfirmExchnage).")
    body = group(rect(8, 6, 584, 446, 40, P["cream"], P["gold_dk"], 6), extra='filter="url(#sh)"')
    body += rect(18, 16, 564, 426, 32, None, "#FFFFFF", 3, opacity=0.7)
    body += rect(214, 28, 172, 206, 24, P["paper"], P["sand"], 4)
    body += sparkle(170, 60, 16, P["gold"]) + sparkle(430, 190, 14, P["gold"])
    body += rect(40, 322, 520, 3, 1.5, P["sand"])
    add("shop/confirm_panel.png", 600, 460, body,
        "Confirmation dialog (ConfirmExchnage): Item/Image (an offer picture, 5:6) in the card at x 220-380, y 34-226 px, Item/Text below it (centre y 278 px); "
        "shop/btn_exchange and shop/btn_cancel inside the bottom strip, centres (165, 385) and (435, 385) px.")


# ================================================================ picture book

def build_book():
    body = group(rect(6, 6, 188, 228, 26, P["paper"], P["caramel"], 5), extra='filter="url(#sh)"')
    body += rect(18, 18, 164, 36, 18, P["sand"])
    body += rect(18, 64, 164, 120, 20, "#EAF6FF")
    body += ellipse(100, 168, 56, 12, "#CFE6F5")
    body += rect(18, 194, 164, 30, 15, P["cream"])
    add("book/box.png", 200, 240, body,
        "Box of one wumble in the list: \"Number\" in the top strip (y 18-54 px), the model in the blue window (y 64-184), \"Name\" in the bottom strip (y 194-224).")
    body2 = body.replace("#EAF6FF", "#FFF3C4").replace(P["caramel"], P["gold_dk"])
    add("book/box_gold.png", 200, 240, body2, "Box of the special wumbles 37 to 40 (WumbleClearGroup).")
    body = group(rect(6, 6, 188, 228, 26, P["paper"], P["caramel"], 5), extra='filter="url(#sh)"')
    body += rect(18, 18, 164, 150, 20, "#FFF0E0") + ellipse(100, 150, 56, 12, "#F6DDB0")
    body += rect(18, 182, 164, 42, 18, P["cream"])
    add("book/food_box.png", 200, 240, body, "Entry of one snack in the food list: model in the window (y 18-168 px), \"Name/Text\" below (y 182-224).")
    for k in range(6):
        add(f"book/food_{k}.png", 128, 128, group(food_pic(64, 64, 44, k), extra='filter="url(#sh)"'),
            f"Flat picture of snack kind {k} (stand-in label picture for a food entry below its level).")
    add("book/unknown.png", 160, 160, wumble(80, 84, 56, "#D9D2C8", "#A89E92", face=False) + text(80, 86, "?", 54, "en", "#FFFFFF"),
        "Silhouette for a box whose wumble has not been found.")
    nb = group(rect(4, 8, 104, 48, 24, P["coral"], P["white"], 4), extra='filter="url(#sh)"') + text(56, 32, "NEW", 28, "en", P["white"])
    add("book/new.png", 112, 64, nb, "\"New\" mark of a box (child \"New\"): a wumble found exactly once. Same in every language.")
    add_lang("book/tab_wumble.png", 192, 312, lambda l, i: _vtab(l, "wumbles_tab", wumble(96, 112, 50, P["honey"]), P["honey"], P["honey_dk"]),
             "Tab of the wumble list (WumbleTab); dimmed to alpha 200/255 when the food list shows.")
    add_lang("book/tab_food.png", 192, 312, lambda l, i: _vtab(l, "food_tab", food_pic(96, 110, 46, 0), P["coral"], P["coral_dk"]),
             "Tab of the food list (FoodTab).")
    add_lang("book/picture_logo.png", 520, 140, lambda l, i: ribbon(50, 24, 420, 84, P["mint"], P["mint_dk"]) + icon_book(104, 64, 26)
             + heading(285, 64, s("picture_book", l), 42, l, 300), "Book headline (PictureLogo).")

    def complete(l, i):
        b = group(rect(6, 6, 308, 108, 30, P["paper"], P["caramel"], 5), extra='filter="url(#sh)"')
        b += text(160, 34, s("complete", l), 24, l, P["caramel"], max_w=280)
        return b
    add_lang("book/complete.png", 320, 120, complete, "Plate of the completion percentage (CompleteLevel): the \"NN%\" text goes at y 60-104 px.")
    body = group(rect(6, 6, 116, 116, 34, "#FFF8EC", P["wood"], 6), extra='filter="url(#sh)"')
    add("book/detail_frame.png", 128, 128, body, "Detail view frame (DetailPanel/BackFrame).", (46, 46, 46, 46))
    add("book/name_plate.png", 200, 80, rect(4, 6, 192, 64, 32, P["honey"], P["honey_dk"], 4) + rect(24, 14, 152, 12, 6, "#FFFFFF", opacity=0.4),
        "Plate of the detail title (BackFrame/WumbleName): \"No.5 name\" in white.", (36, 30, 36, 30))
    add("book/caption_base.png", 96, 96, rect(4, 4, 88, 88, 22, P["paper"], P["sand"], 3) + path("M 20,30 H 76 M 20,50 H 76 M 20,70 H 76", None, "#F3E6CC", 2),
        "Plate of the caption (BackFrame/BaseCaption).", (30, 30, 30, 30))
    t = "".join(ellipse(240, 80 + k * 2, 220 - k * 2, 60 - k, c) for k, c in enumerate(["#C98B4F"] * 6))
    t += ellipse(240, 76, 220, 58, P["caramel"], P["wood"], 4) + ellipse(240, 72, 196, 48, "#F3C98E") + ellipse(190, 60, 80, 14, "#FFFFFF", opacity=0.35)
    add("book/turntable.png", 480, 160, t, "Turntable under the large model of the detail view (drawn behind the model).")
    for key, ic in (("points_label", heart(24, 32, 18, shine=False)), ("found_label", star(24, 32, 18))):
        add_lang(f"book/label_{key.split('_')[0]}.png", 240, 64, lambda l, i, key=key, ic=ic: ic + text(52, 32, s(key, l), 28, l, P["ink"], anchor="start", max_w=180),
                 f"Label beside {'heartPointText' if key == 'points_label' else 'findCountText'} in the detail view.")


def _vtab(l, key, ic, fill, dark):
    b = group(rect(8, 10, 170, 290, 36, dark) + rect(8, 6, 170, 284, 36, fill, dark, 5)
              + rect(30, 16, 22, 250, 11, "#FFFFFF", opacity=0.3), extra='filter="url(#sh)"')
    b += ic
    b += heading(96, 240, s(key, l), 30, l, 140)
    return b


# ================================================================ text box

def build_text():
    def box(fill1, fill2, border, deco):
        b = group(rect(8, 6, 664, 280, 40, "url(#bg)", border, 7), extra='filter="url(#sh)"')
        b += rect(22, 20, 636, 252, 30, None, "#FFFFFF", 3, opacity=0.75)
        b += deco
        return b, grad("bg", [(0, fill1), (1, fill2)])
    deco_god = sparkle(630, 40, 14, P["gold"]) + sparkle(600, 62, 8, P["gold"]) + star(46, 250, 12, P["gold"], None, 0)
    b, d = box("#FFFBEA", "#FFEDB8", P["gold_dk"], deco_god)
    add("text/bg_god.png", 680, 300, b, "Text box background of the god (God_BG; also \"？？？？\").", (60, 60, 60, 60), defs=d)
    deco_s = heart(636, 44, 12, shine=False) + heart(610, 60, 7, shine=False)
    b, d = box("#FFF9F6", "#FFE1E4", P["heart_dk"], deco_s)
    add("text/bg_satoko.png", 680, 300, b, "Text box background of Satoko (Satoko_BG).", (60, 60, 60, 60), defs=d)
    b, d = box("#FFFFFF", "#FFF4E0", P["caramel"], "")
    add("text/bg_other.png", 680, 300, b, "Text box background of every other speaker and the tutorial (Other_BG); tinted (0,0,0,0.3) in the parade.",
        (60, 60, 60, 60), defs=d)

    def plate(l, i, key, fill, dark, ic):
        b = group(rect(6, 8, 288, 72, 36, fill, "#FFFFFF", 5), extra='filter="url(#sh)"')
        b += ic + heading(165, 44, s(key, l), 32, l, 200)
        return b
    add_lang("text/name_satoko.png", 300, 96, lambda l, i: plate(l, i, "satoko", P["heart"], P["heart_dk"], heart(42, 44, 16, P["white"], None, 0, shine=False)),
             "Name plate of \"サトコ\" (NovelName_satoko), above the box's top-left corner.")
    add_lang("text/name_god.png", 300, 96, lambda l, i: plate(l, i, "god", P["gold_dk"], P["gold_dk"], star(42, 44, 18, P["white"], None, 0)),
             "Name plate of \"神わんぶる\" (NovelName_god).")
    add("text/arrow.png", 56, 56, group(poly([(10, 14), (46, 14), (28, 44)], P["honey"], P["honey_dk"], 4), extra='filter="url(#sh)"'),
        "Arrow that invites a tap (NovelArrow), bottom-right of the box; it bobs.")
    def nextbtn(l, i):
        b = pill(6, 4, 268, 100, P["honey"], P["honey_dk"])
        b += heading(122, 48, s("next", l), 38, l, 170)
        b += icon_chevron(232, 48, 24, "right", P["white"], 9)
        return b
    add_lang("text/btn_next.png", 280, 112, nextbtn, "\"Next\" button of the first-run guidance (NovelNextBtn, NextTextMain).")


# ================================================================ tutorial

def build_tutorial():
    add("tutorial/spray.png", 200, 200, group(group(spray_can(100, 104, 80), "rotate(-20 100 104)"), extra='filter="url(#sh)"'),
        "The spray can that the god shows (spray): ShowSpray rocks it to -45 degrees about z and grows it from 0.1; pivot at the centre.")
    add("tutorial/hand.png", 160, 192, group(hand(80, 96, 84), extra='filter="url(#sh)"'),
        "Pointing hand (handMark / HandMark); the fingertip is at the top centre (x 80, y 12 px): set the pivot there.")

    def gesture(l, i, key, hint_key, kind):
        b = group(rect(6, 6, 388, 288, 40, "#FFFFFF", P["sky"], 5), extra='filter="url(#sh)"', transform="") if False else ""
        b += group(rect(6, 6, 388, 288, 40, P["paper"], P["sky"], 5), extra='filter="url(#sh)" opacity="0.95"')
        if kind == "slide":
            b += path("M 70,120 L 330,120", None, P["sky_dk"], 8, extra='stroke-dasharray="14 10"')
            b += poly([(50, 120), (80, 98), (80, 142)], P["sky_dk"]) + poly([(350, 120), (320, 98), (320, 142)], P["sky_dk"])
            b += path("M 200,40 L 200,200", None, P["sky_dk"], 6, opacity=0.4, extra='stroke-dasharray="10 10"')
            b += hand(214, 150, 50)
        else:
            for r, o in ((70, 0.25), (50, 0.45), (30, 0.7)):
                b += circle(200, 112, r, None, P["coral"], 6, opacity=o)
            b += hand(214, 150, 50) + icon_clock(300, 70, 22)
        b += text(200, 226, s(key, l), 38, l, P["sky_dk"], stroke="#FFFFFF", sw=8, max_w=340)
        b += text(200, 268, s(hint_key, l), 22, l, P["ink"], max_w=350)
        return b
    add_lang("tutorial/slide.png", 400, 300, lambda l, i: gesture(l, i, "slide", "slide_hint", "slide"),
             "Picture of the slide gesture (Slide): turn the view.")
    add_lang("tutorial/hold.png", 400, 300, lambda l, i: gesture(l, i, "hold", "hold_hint", "hold"),
             "Picture of the hold gesture (Hold): fly forward.")

    def prologue(l, i):
        w, h = 720, 1280
        b = rect(0, 0, w, h, 0, "url(#pg)")
        for k in range(40):
            x = (k * 173) % w
            y = (k * 311) % 700
            b += circle(x, y, 2 + (k % 3), "#FFFFFF", opacity=0.5 + (k % 4) * 0.12)
        b += circle(560, 200, 110, "url(#pm)") + crescent(560, 200, 70)
        # the room's window at night with its curtains, a shelf of toys below
        b += rect(160, 440, 400, 360, 30, "#4A4E94", P["wood"], 14)
        for k in range(14):
            b += circle(185 + (k * 97) % 350, 465 + (k * 53) % 310, 2.5 + k % 3, "#FFFFFF", opacity=0.8)
        b += path("M 360,440 V 800 M 160,620 H 560", None, P["wood"], 12)
        for x0, sgn in ((130, 1), (590, -1)):
            b += path(f"M{x0},{420} Q{x0 + sgn * 90},{430} {x0 + sgn * 70},{560} Q{x0 + sgn * 50},{700} {x0 + sgn * 90},{830} L{x0},{830} Z",
                      P["coral"], P["coral_dk"], 5)
        b += rect(120, 400, 480, 28, 14, P["wood"])
        b += rect(150, 800, 420, 30, 10, P["wood"])
        b += rect(190, 760, 46, 40, 6, P["sky"], P["ink"], 3) + rect(244, 770, 36, 30, 6, P["gold"], P["ink"], 3)
        b += circle(500, 778, 22, P["mint"], P["ink"], 3) + star(450, 780, 18)
        b += wumble(360, 930, 70, P["honey"], P["wood"], eyes_closed=True)
        b += text(488, 850, "z", 40, "en", "#FFFFFF", opacity=0.8) + text(524, 810, "z", 30, "en", "#FFFFFF", opacity=0.6)
        b += heading(360, 1080, s("prologue", l), 64, l, 600, P["gold"], P["ink"])
        b += text(360, 1160, s("prologue_sub", l), 32, l, "#FFFFFF", max_w=640)
        return b
    add_lang("tutorial/prologue.png", 720, 1280, prologue, "Prologue screen of the tutorial (ProloguePanel), full screen; shown during the 8.8 s jingle.",
             defs=grad("pg", [(0, "#1C1C45"), (0.6, "#3B2F6B"), (1, "#6B3F6E")]) + rgrad("pm", [(0, "#FFF3C4", 0.45), (1, "#FFF3C4", 0)]))
    add_lang("tutorial/btn_skip.png", 200, 88, lambda l, i: label_button(200, 88, s("skip", l), l, P["grey"], P["grey_dk"], size=28,
                                                                         icon=""),
             "Skip button (ShowSkipPanel true).")
    add_lang("tutorial/skip_panel.png", 600, 460, lambda l, i: dialog_body(l, i, "skip_q", wumble(300, 100, 56, P["pink"], P["heart_dk"])),
             "Skip confirmation (SkipPanel); common/btn_yes (TutorialSkip) and common/btn_no (ShowSkipPanel false)." + DIALOG_NOTE)
    bulb = circle(52, 42, 20, P["gold"], P["gold_dk"], 4) + rect(44, 60, 16, 10, 3, P["grey_dk"])
    add_lang("tutorial/btn_hint.png", 240, 100, lambda l, i: label_button(240, 100, s("hint", l), l, P["sky"], P["sky_dk"],
                                                                          icon=circle(52, 40, 18, P["gold"], P["gold_dk"], 4) + rect(45, 56, 14, 9, 3, P["grey_dk"])),
             "Hint button of the search lesson (HintBtn, ShowHint).")
    _ = bulb


# ================================================================ title

def build_title():
    def logo(l, i):
        b = ""
        # bubbly letters: fat white outline, coloured fill, a small wumble sitting on it
        t = s("title", l)
        size = 150 if l != "en" else 130
        b += text(320, 178, t, size, l, P["wood"], stroke=P["wood"], sw=46, max_w=560)
        b += text(320, 170, t, size, l, "url(#lg)", stroke="#FFFFFF", sw=22, max_w=560)
        b += text(320, 170, t, size, l, "url(#lg)", max_w=560)
        b += group(wumble(560, 70, 46, P["pink"], P["heart_dk"]), extra='filter="url(#sh)"')
        b += star(70, 60, 26) + sparkle(110, 280, 16, P["gold"]) + heart(600, 250, 18)
        b += text(320, 290, s("title_sub", l), 28, l, P["white"], stroke=P["wood"], sw=7, max_w=520)
        return b
    add_lang("title/logo.png", 640, 320, logo, "Title logo (title screen), 320 x 160 units.",
             defs=grad("lg", [(0, "#FFD86B"), (0.55, P["honey"]), (1, "#FF8A5B")]))
    add_lang("title/tap_start.png", 520, 100, lambda l, i: text(260, 50, s("tap_start", l), 44, l, P["white"], stroke=P["wood"], sw=10, max_w=480),
             "\"Tap to start\" line of the title (blinks with FadeTween-like alpha; it is white).")
    add_lang("title/language_title.png", 480, 112, lambda l, i: ribbon(40, 16, 400, 76, P["sky"], P["sky_dk"]) + heading(240, 52, s("language", l), 38, l, 360),
             "Headline of the title's language panel (languagePanel); use settings/lang_btn for its buttons.")
    add("title/ad_frame.png", 128, 128, group(rect(6, 4, 116, 116, 24, None, P["white"], 8), extra='filter="url(#sh)"') + sparkle(110, 14, 10, P["gold"]),
        "Frame around the title's house-advert button picture.", (32, 32, 32, 32))


# ================================================================ settings

def build_settings():
    add_lang("settings/settings_title.png", 480, 112, lambda l, i: ribbon(40, 16, 400, 76, P["sky"], P["sky_dk"]) + heading(240, 52, s("settings", l), 38, l, 360),
             "Headline of the settings panel (SettingPanel).")
    for key, ic in (("music", icon_note(30, 36, 22)), ("sound", icon_speaker(30, 36, 22)), ("language", icon_globe(30, 36, 22))):
        add_lang(f"settings/label_{key}.png", 280, 72, lambda l, i, key=key, ic=ic: ic + text(66, 36, s(key, l), 32, l, P["ink"], anchor="start", max_w=200),
                 f"Row label \"{T.S[key][1]}\" of the settings page.")
    add("settings/lang_btn.png", 160, 96, pill(6, 4, 148, 84, P["paper"], P["caramel"]),
        "Language button (Btn_Language[1..4]) in its normal look; the language's own name is a UI text (dark cocoa).", (44, 36, 44, 40))
    add("settings/lang_btn_active.png", 160, 96, pill(6, 4, 148, 84, P["honey"], P["honey_dk"]),
        "Selected language button (the sprite active_lang); its text turns white.", (44, 36, 44, 40))
    for key, f, d in (("about", P["sky"], P["sky_dk"]), ("credits", P["lavender"], P["lav_dk"]), ("epilogue", P["coral"], P["coral_dk"])):
        add_lang(f"settings/btn_{key}.png", 400, 100, lambda l, i, key=key, f=f, d=d: label_button(400, 100, s(key, l), l, f, d),
                 {"about": "Button that opens the about page (OpenAboutThisApp).",
                  "credits": "Button that opens the credits (OpenCredit).",
                  "epilogue": "Epilogue button (BtnEpilogue, TransitionEnding), shown once the game is cleared."}[key])
    add("settings/btn_epilogue_dummy.png", 400, 100, pill(6, 4, 388, 84, P["grey"], P["grey_dk"]) + text(200, 44, "？？？", 36, "ja", P["white"]),
        "Stand-in for the epilogue button until the game is cleared (BtnEpilogue_Dummy); same in every language.")

    def about(l, i):
        b = panel(8, 6, 584, 686, 44)
        b += ribbon(90, 40, 420, 80, P["sky"], P["sky_dk"]) + heading(300, 78, s("about", l), 36, l, 380)
        b += group(wumble(300, 250, 80, P["honey"]), extra='filter="url(#sh)"')
        b += text(300, 380, s("title", l), 52, l, P["honey_dk"], stroke="#FFFFFF", sw=8)
        b += lines(300, 510, T.ABOUT[i], 28, l, max_w=520)
        b += rect(140, 610, 320, 50, 25, P["sand"])
        return b
    add_lang("settings/about.png", 600, 700, about, "About page (AboutThisAppContents); the version label goes in the sand strip (x 140-460, y 610-660 px).")


# ================================================================ ending

def build_ending():
    add("ending/choice_btn.png", 200, 100, pill(6, 4, 188, 88, P["lavender"], P["lav_dk"]) + sparkle(26, 20, 9, P["gold"]),
        "One answer button of the last choice (LastChoiceWindow, three of them); the answer is a UI text in white.", (48, 38, 48, 42))
    add("ending/name_plate.png", 200, 80, rect(4, 6, 192, 64, 32, "#3A2A1A", P["gold"], 4, opacity=0.9) + sparkle(22, 16, 8, P["gold"]),
        "Plate of the parade caption (EndingWumbleName), white name on it.", (36, 30, 36, 30))
    add("ending/coin.png", 256, 256, group(coin_pic(128, 124, 110), extra='filter="url(#sh)"'),
        "Screen-space coin of the ending (Money2D). Lay it out at 10 x 10 units; ShowMoney scales it by 33.")

    def credits(l, i):
        w, h = 720, 1280
        b = ""
        b += text(360, 150, s("credits", l), 56, l, P["gold"], max_w=600)
        b += group(wumble(360, 300, 70, P["honey"]), extra='filter="url(#glow)"')
        y = 470
        for head, name in T.CREDITS:
            b += text(360, y, head[i], 30, l, "#FFD9A0", max_w=620)
            nm = name if isinstance(name, str) else name[i]
            b += text(360, y + 50, nm, 36, l if not isinstance(name, str) else "en", "#FFFFFF", max_w=640)
            y += 130
        b += text(360, 1190, s("thanks", l), 36, l, P["gold"], max_w=640)
        return b
    add_lang("ending/credits.png", 720, 1280, credits,
             "Credits text (CreditWindow's content), light words on transparent: lay it over CreditWindow's image (common/white tinted black) full screen.")


# ================================================================ icon

def build_icon():
    def icon(size):
        k = size / 512
        b = rect(0, 0, 512, 512, 110, "url(#ig)")
        for x, y, r in ((90, 90, 18), (420, 110, 14), (440, 400, 20), (80, 420, 12)):
            b += star(x, y, r, "#FFFFFF", None, 0)
        b += group(wumble(256, 276, 170, P["honey"], P["wood"]), extra='filter="url(#sh)"')
        b += heart(400, 120, 40)
        return group(b, f"scale({k})")
    for sz in (512, 192):
        REG.append(dict(rel=f"icon/icon_{sz}.png", w=sz, h=sz, svg=svg(sz, sz, icon(sz),
                                                                        grad("ig", [(0, "#FFD98A"), (1, "#FF9E7A")])),
                        use=f"App icon, {sz} x {sz} px.", slice=None, lang=None, base=f"icon/icon_{sz}.png"))


# ================================================================ render + README

def render(item, out_root, tmp):
    out = os.path.join(out_root, item["rel"])
    os.makedirs(os.path.dirname(out), exist_ok=True)
    src = os.path.join(tmp, item["rel"].replace("/", "__") + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(item["svg"])
    subprocess.run(["rsvg-convert", "-w", str(item["w"]), "-h", str(item["h"]), "-o", out, src], check=True)
    return out


def write_readme(out_root, items):
    seen = {}
    for it in items:
        seen.setdefault(it["base"], it)
    by_dir = {}
    for base, it in seen.items():
        by_dir.setdefault(base.split("/")[0], []).append((base, it))
    L = []
    L.append("# Interface pictures\n")
    L.append("Generated by `tools/ui/build.sh` (drawn as SVG by `tools/ui/make_ui.py` and `tools/ui/make_textures.py`, rendered with rsvg-convert, "
             "reduced to 8-bit palettes with pngquant). Do not edit the PNGs by hand: change the scripts and run the build again. "
             "Contact sheets: `tools/ui/gallery.sh` writes /tmp/gallery-ui/*.png.\n")
    L.append("## Scale and conventions\n")
    L.append("- Pictures are drawn at **2 pixels per UI unit** (the canvas is 640 units high, about 360 wide). A 144 x 152 px button is 72 x 76 units on screen.")
    L.append("- Pictures with words exist in four languages: `name_ja.png` (authored, Japanese), `name_en.png`, `name_tw.png`, `name_cn.png`. "
             "Put the Japanese one on the image and the other three in its `LocalizeImage` (`englishImage`, `taiwaneseImage`, `chineseImage`). "
             "Rows marked *4 langs* below list the base name only.")
    L.append("- **Nine-slice** borders are given in pixels of the PNG as left, top, right, bottom; the centre stretches, the corners do not. "
             "A panel without borders is drawn at its own size (or scaled uniformly).")
    L.append("- Buttons have their soft shadow and a darker under-edge inside the picture; the pressed look is the `ButtonOffset` scale (0.9).")
    L.append("- Texts that the code writes (points, level, prices, timer labels, names, captions) are UI texts placed on these plates; "
             "the README gives where they go. UI text colours: dark cocoa `#4A2D01` on light plates, white on coloured buttons.\n")
    L.append("## Palette\n")
    L.append("| name | colour | use |")
    L.append("| --- | --- | --- |")
    uses = {"ink": "text, outlines", "paper": "lightest plates", "cream": "panels", "sand": "inner shade, strips", "caramel": "panel borders",
            "wood": "deep borders", "honey": "main buttons", "coral": "attention, level-up, close", "pink": "blush, soft accents",
            "heart": "hearts", "mint": "confirm", "sky": "info, secondary", "lavender": "magic, ending", "gold": "gold items, stars",
            "night": "night scenes", "grey": "disabled, cancel", "white": "highlights"}
    for k, v in PALETTE.items():
        if k in uses:
            L.append(f"| {k} | `{v}` | {uses[k]} |")
    L.append("")
    order = ["common", "main", "items", "shop", "book", "text", "tutorial", "title", "settings", "ending", "icon"]
    titles = {"common": "Shared widgets and dialogs", "main": "Main room screen", "items": "Item window", "shop": "Exchange shop",
              "book": "Picture book", "text": "Text box", "tutorial": "Tutorial", "title": "Title", "settings": "Settings",
              "ending": "Ending", "icon": "App icon"}
    for d in order:
        if d not in by_dir:
            continue
        L.append(f"## {titles[d]} (`assets/ui/{d}/`)\n")
        L.append("| file | px | units | nine-slice (l,t,r,b px) | use |")
        L.append("| --- | --- | --- | --- | --- |")
        for base, it in sorted(by_dir[d]):
            name = os.path.basename(base)
            if it["lang"]:
                stem, ext = os.path.splitext(name)
                name = f"{stem}_{{ja,en,tw,cn}}{ext} *4 langs*"
            sl = ",".join(str(v) for v in it["slice"]) if it["slice"] else "-"
            L.append(f"| {name} | {it['w']}x{it['h']} | {it['w'] // 2}x{it['h'] // 2} | {sl} | {it['use']} |")
        L.append("")
    for extra in ("TEXTURES.md", "SCENE_MAP.md"):
        p = os.path.join(os.path.dirname(os.path.abspath(__file__)), extra)
        if os.path.exists(p):
            with open(p, encoding="utf-8") as f:
                L.append(f.read())
    with open(os.path.join(out_root, "README.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(L) + "\n")


BUILDERS = [build_common, build_main, build_items, build_shop, build_book, build_text, build_tutorial, build_title,
            build_settings, build_ending, build_icon]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "ui"))
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    for b in BUILDERS:
        b()
    items = [it for it in REG if a.only in it["rel"]]
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as ex:
        list(ex.map(lambda it: render(it, a.out, tmp), items))
    if not a.only:
        write_readme(a.out, REG)
    print(f"make_ui: {len(items)} pictures")


if __name__ == "__main__":
    main()
