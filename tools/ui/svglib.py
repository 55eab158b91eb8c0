"""Small SVG drawing kit for the interface art: palette, shapes, icons, text.

Every picture is drawn in pixel coordinates of its output PNG (the UI scale is
2 pixels per layout unit). Only the Python standard library is used; the SVG is
rendered by rsvg-convert, which finds the fonts through fontconfig.
"""
import math
from xml.sax.saxutils import escape

# One palette for the whole interface (also written to assets/ui/README.md).
PALETTE = {
    "ink": "#4A2D01",       # text and outlines (dark cocoa)
    "paper": "#FFFBF2",     # lightest panel fill
    "cream": "#FFF1D6",     # panel fill
    "sand": "#F6DDB0",      # inner shade of panels
    "caramel": "#E0A25C",   # panel borders
    "wood": "#A8642E",      # deep borders, wooden parts
    "honey": "#FFB53B",     # main buttons
    "honey_dk": "#E08A12",
    "coral": "#FF7E6B",     # alerts, badges, level-up
    "coral_dk": "#D9533F",
    "pink": "#FF9EB5",
    "heart": "#FF5F86",
    "heart_dk": "#D63A63",
    "mint": "#6ED3A8",      # confirm, positive
    "mint_dk": "#3AA57A",
    "sky": "#6BC3F2",       # info, secondary buttons
    "sky_dk": "#3E93C8",
    "lavender": "#A98BE8",  # magic
    "lav_dk": "#7A5CC4",
    "gold": "#FFD34D",
    "gold_dk": "#D99A12",
    "night": "#2E2F63",
    "grey": "#BDB5AA",      # disabled
    "grey_dk": "#8E867C",
    "white": "#FFFFFF",
}
P = PALETTE

FONTS = {
    "ja": "Noto Sans CJK JP",
    "en": "Noto Sans CJK JP",
    "tw": "Noto Sans CJK TC",
    "cn": "Noto Sans CJK SC",
}
LANGS = ("ja", "en", "tw", "cn")


def svg(w, h, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        f'viewBox="0 0 {w} {h}"><defs>{STD_DEFS}{defs}</defs>{body}</svg>'
    )


STD_DEFS = (
    '<filter id="sh" x="-20%" y="-20%" width="140%" height="150%">'
    '<feGaussianBlur in="SourceAlpha" stdDeviation="3"/>'
    '<feOffset dx="0" dy="4" result="b"/>'
    '<feComponentTransfer><feFuncA type="linear" slope="0.28"/></feComponentTransfer>'
    '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
    '<filter id="soft" x="-50%" y="-50%" width="200%" height="200%">'
    '<feGaussianBlur stdDeviation="6"/></filter>'
    '<filter id="glow" x="-50%" y="-50%" width="200%" height="200%">'
    '<feGaussianBlur in="SourceGraphic" stdDeviation="5" result="g"/>'
    '<feMerge><feMergeNode in="g"/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
)


def grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(
        f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
        for o, c, *rest in stops
        for a in [rest[0] if rest else None]
    )
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rgrad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(
        f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
        for o, c, *rest in stops
        for a in [rest[0] if rest else None]
    )
    f = ""
    if fx is not None:
        f = f' fx="{fx}" fy="{fy}"'
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>'


def attrs(fill=None, stroke=None, sw=None, opacity=None, extra=""):
    a = f' fill="{fill}"' if fill else ' fill="none"'
    if stroke:
        a += f' stroke="{stroke}" stroke-width="{sw or 2}" stroke-linejoin="round" stroke-linecap="round"'
    if opacity is not None:
        a += f' opacity="{opacity}"'
    return a + (" " + extra if extra else "")


def rect(x, y, w, h, r=0, fill=None, stroke=None, sw=None, opacity=None, extra=""):
    return f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r:.1f}"{attrs(fill, stroke, sw, opacity, extra)}/>'


def circle(cx, cy, r, fill=None, stroke=None, sw=None, opacity=None, extra=""):
    return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}"{attrs(fill, stroke, sw, opacity, extra)}/>'


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, sw=None, opacity=None, extra=""):
    return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}"{attrs(fill, stroke, sw, opacity, extra)}/>'


def path(d, fill=None, stroke=None, sw=None, opacity=None, extra=""):
    return f'<path d="{d}"{attrs(fill, stroke, sw, opacity, extra)}/>'


def poly(points, fill=None, stroke=None, sw=None, opacity=None, extra=""):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{pts}"{attrs(fill, stroke, sw, opacity, extra)}/>'


def group(body, transform="", extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{(' ' + extra) if extra else ''}>{body}</g>"


# ---------------------------------------------------------------- text

def _char_em(ch):
    o = ord(ch)
    if o >= 0x2E80 or 0xFF00 <= o <= 0xFFEF or 0x3000 <= o <= 0x30FF:
        return 1.0
    if ch == " ":
        return 0.24
    if ch in "il.,:;!|'":
        return 0.3
    if ch in "mwMW":
        return 0.86
    if ch.isupper() or ch.isdigit():
        return 0.64
    return 0.56


def text_width(s, size):
    return sum(_char_em(c) for c in s) * size


def fit(s, size, max_w):
    """Largest font size not above `size` at which `s` fits in `max_w` pixels."""
    w = text_width(s, size)
    return size if w <= max_w else size * max_w / w


def text(x, y, s, size, lang="ja", fill=P["ink"], anchor="middle", weight="bold",
         stroke=None, sw=0, max_w=None, opacity=None, spacing=0):
    """One line of text with its baseline centred on y (dominant centre)."""
    if max_w:
        size = fit(s, size, max_w)
    st = ""
    if stroke:
        st = (f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" '
              f'paint-order="stroke"')
    op = f' opacity="{opacity}"' if opacity is not None else ""
    ls = f' letter-spacing="{spacing}"' if spacing else ""
    # baseline placed so that the glyphs' visual centre sits at y
    by = y + size * 0.36
    return (f'<text x="{x:.1f}" y="{by:.1f}" font-family="{FONTS[lang]}" font-size="{size:.1f}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}"{st}{op}{ls}>{escape(s)}</text>')


def lines(x, y, rows, size, lang="ja", gap=1.35, **kw):
    """Several lines centred as a block on (x, y)."""
    n = len(rows)
    out = []
    for i, r in enumerate(rows):
        yy = y + (i - (n - 1) / 2) * size * gap
        out.append(text(x, yy, r, size, lang, **kw))
    return "".join(out)


# ---------------------------------------------------------------- shapes

def heart_path(cx, cy, s):
    """Heart of width about 2s centred on (cx, cy)."""
    return (f"M{cx:.1f},{cy + s * 0.95:.1f} "
            f"C{cx - s * 0.15:.1f},{cy + s * 0.8:.1f} {cx - s * 1.05:.1f},{cy + s * 0.2:.1f} {cx - s * 1.0:.1f},{cy - s * 0.3:.1f} "
            f"C{cx - s * 0.95:.1f},{cy - s * 0.95:.1f} {cx - s * 0.2:.1f},{cy - s * 1.05:.1f} {cx:.1f},{cy - s * 0.5:.1f} "
            f"C{cx + s * 0.2:.1f},{cy - s * 1.05:.1f} {cx + s * 0.95:.1f},{cy - s * 0.95:.1f} {cx + s * 1.0:.1f},{cy - s * 0.3:.1f} "
            f"C{cx + s * 1.05:.1f},{cy + s * 0.2:.1f} {cx + s * 0.15:.1f},{cy + s * 0.8:.1f} {cx:.1f},{cy + s * 0.95:.1f} Z")


def heart(cx, cy, s, fill=P["heart"], stroke=P["heart_dk"], sw=None, shine=True):
    sw = sw if sw is not None else max(1.5, s * 0.12)
    out = path(heart_path(cx, cy, s), fill, stroke, sw)
    if shine:
        out += ellipse(cx - s * 0.5, cy - s * 0.35, s * 0.22, s * 0.14, "#FFFFFF", opacity=0.75,
                       extra=f'transform="rotate(-35 {cx - s * 0.5:.1f} {cy - s * 0.35:.1f})"')
    return out


def star_points(cx, cy, r, inner=0.5, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(cx, cy, r, fill=P["gold"], stroke=P["gold_dk"], sw=None, inner=0.5, n=5):
    sw = sw if sw is not None else max(1.5, r * 0.12)
    return poly(star_points(cx, cy, r, inner, n), fill, stroke, sw)


def sparkle(cx, cy, r, fill="#FFFFFF", opacity=None):
    d = (f"M{cx},{cy - r} Q{cx + r * 0.15},{cy - r * 0.15} {cx + r},{cy} "
         f"Q{cx + r * 0.15},{cy + r * 0.15} {cx},{cy + r} Q{cx - r * 0.15},{cy + r * 0.15} {cx - r},{cy} "
         f"Q{cx - r * 0.15},{cy - r * 0.15} {cx},{cy - r} Z")
    return path(d, fill, opacity=opacity)


def pill(x, y, w, h, fill, dark, shine=True, sw=None, shadow=True):
    """A soft, chunky button body: dark under-edge, fill, top shine."""
    r = h / 2 if h < w else w / 2
    r = min(r, h / 2)
    sw = sw if sw is not None else max(2.5, h * 0.06)
    depth = max(3, h * 0.09)
    out = rect(x, y + depth, w, h - depth, r, dark)
    out += rect(x, y, w, h - depth, r, fill, dark, sw)
    if shine:
        out += rect(x + r * 0.6, y + (h - depth) * 0.12, w - r * 1.2, (h - depth) * 0.28, (h - depth) * 0.14,
                    "#FFFFFF", opacity=0.45)
    if shadow:
        return group(out, extra='filter="url(#sh)"')
    return out


def panel(x, y, w, h, r=28, fill=P["cream"], border=P["caramel"], sw=6, inner=True, shadow=True):
    out = rect(x, y, w, h, r, fill, border, sw)
    if inner:
        out += rect(x + sw * 1.6, y + sw * 1.6, w - sw * 3.2, h - sw * 3.2, max(2, r - sw * 1.6), None,
                    "#FFFFFF", sw * 0.5, opacity=0.7)
    if shadow:
        return group(out, extra='filter="url(#sh)"')
    return out


def round_button(cx, cy, r, fill, dark, icon_svg="", shadow=True):
    depth = r * 0.12
    out = circle(cx, cy + depth, r, dark)
    out += circle(cx, cy, r, fill, dark, max(2.5, r * 0.08))
    out += ellipse(cx, cy - r * 0.55, r * 0.55, r * 0.22, "#FFFFFF", opacity=0.4)
    out += icon_svg
    if shadow:
        return group(out, extra='filter="url(#sh)"')
    return out


# ---------------------------------------------------------------- icons (size s = half extent)

def icon_gear(cx, cy, s, fill=P["white"], stroke=P["ink"]):
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4))
        rr = s if (i % 4) in (0, 1) else s * 0.76
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, fill, stroke, s * 0.1) + circle(cx, cy, s * 0.32, stroke)


def icon_camera(cx, cy, s, fill=P["white"], stroke=P["ink"]):
    out = rect(cx - s, cy - s * 0.55, s * 2, s * 1.35, s * 0.3, fill, stroke, s * 0.1)
    out += rect(cx - s * 0.35, cy - s * 0.8, s * 0.7, s * 0.35, s * 0.1, fill, stroke, s * 0.1)
    out += circle(cx, cy + s * 0.12, s * 0.45, P["sky"], stroke, s * 0.1)
    out += circle(cx - s * 0.12, cy, s * 0.12, "#FFFFFF")
    out += circle(cx + s * 0.68, cy - s * 0.3, s * 0.1, P["coral"])
    return out


def icon_question(cx, cy, s, fill=P["white"], stroke=P["ink"]):
    out = rect(cx - s * 0.8, cy - s, s * 1.6, s * 2, s * 0.2, fill, stroke, s * 0.1)
    out += text(cx, cy - s * 0.05, "?", s * 1.5, "en", P["sky_dk"])
    return out


def icon_book(cx, cy, s, fill=P["white"], stroke=P["ink"], cover=P["coral"]):
    out = rect(cx - s, cy - s * 0.8, s * 2, s * 1.6, s * 0.2, cover, stroke, s * 0.1)
    out += rect(cx - s * 0.85, cy - s * 0.68, s * 0.8, s * 1.3, s * 0.1, fill, stroke, s * 0.06)
    out += rect(cx + s * 0.05, cy - s * 0.68, s * 0.8, s * 1.3, s * 0.1, fill, stroke, s * 0.06)
    out += heart(cx - s * 0.45, cy - s * 0.05, s * 0.25, shine=False, sw=s * 0.04)
    out += path(f"M{cx + s * 0.25},{cy - s * 0.3} h{s * 0.45} M{cx + s * 0.25},{cy} h{s * 0.45} M{cx + s * 0.25},{cy + s * 0.3} h{s * 0.3}",
                None, P["grey_dk"], s * 0.08)
    return out


def icon_bag(cx, cy, s, fill=P["mint"], stroke=P["ink"]):
    out = path(f"M{cx - s * 0.45},{cy - s * 0.35} Q{cx - s * 0.45},{cy - s} {cx},{cy - s} Q{cx + s * 0.45},{cy - s} {cx + s * 0.45},{cy - s * 0.35}",
               None, stroke, s * 0.12)
    out += path(f"M{cx - s * 0.85},{cy - s * 0.45} L{cx + s * 0.85},{cy - s * 0.45} L{cx + s * 0.72},{cy + s} L{cx - s * 0.72},{cy + s} Z",
                fill, stroke, s * 0.1)
    out += star(cx, cy + s * 0.25, s * 0.38, P["gold"], P["gold_dk"], s * 0.05)
    return out


def icon_menu(cx, cy, s, stroke=P["ink"]):
    return path(f"M{cx - s * 0.7},{cy - s * 0.5} h{s * 1.4} M{cx - s * 0.7},{cy} h{s * 1.4} M{cx - s * 0.7},{cy + s * 0.5} h{s * 1.4}",
                None, stroke, s * 0.22)


def icon_chevron(cx, cy, s, direction="left", stroke=P["ink"], sw=None):
    sw = sw or s * 0.28
    if direction == "left":
        d = f"M{cx + s * 0.3},{cy - s * 0.6} L{cx - s * 0.35},{cy} L{cx + s * 0.3},{cy + s * 0.6}"
    elif direction == "right":
        d = f"M{cx - s * 0.3},{cy - s * 0.6} L{cx + s * 0.35},{cy} L{cx - s * 0.3},{cy + s * 0.6}"
    elif direction == "down":
        d = f"M{cx - s * 0.6},{cy - s * 0.3} L{cx},{cy + s * 0.35} L{cx + s * 0.6},{cy - s * 0.3}"
    else:
        d = f"M{cx - s * 0.6},{cy + s * 0.3} L{cx},{cy - s * 0.35} L{cx + s * 0.6},{cy + s * 0.3}"
    return path(d, None, stroke, sw)


def icon_close(cx, cy, s, stroke=P["white"]):
    return path(f"M{cx - s * 0.5},{cy - s * 0.5} L{cx + s * 0.5},{cy + s * 0.5} M{cx + s * 0.5},{cy - s * 0.5} L{cx - s * 0.5},{cy + s * 0.5}",
                None, stroke, s * 0.3)


def icon_video(cx, cy, s, fill=P["coral"], stroke=P["ink"]):
    out = rect(cx - s, cy - s * 0.7, s * 2, s * 1.4, s * 0.35, fill, stroke, s * 0.1)
    out += poly([(cx - s * 0.3, cy - s * 0.4), (cx + s * 0.5, cy), (cx - s * 0.3, cy + s * 0.4)], "#FFFFFF", "#FFFFFF", s * 0.1)
    return out


def icon_speaker(cx, cy, s, fill=P["white"], stroke=P["ink"]):
    out = poly([(cx - s, cy - s * 0.35), (cx - s * 0.45, cy - s * 0.35), (cx + s * 0.1, cy - s * 0.85),
                (cx + s * 0.1, cy + s * 0.85), (cx - s * 0.45, cy + s * 0.35), (cx - s, cy + s * 0.35)], fill, stroke, s * 0.1)
    out += path(f"M{cx + s * 0.4},{cy - s * 0.35} Q{cx + s * 0.65},{cy} {cx + s * 0.4},{cy + s * 0.35}", None, stroke, s * 0.12)
    out += path(f"M{cx + s * 0.62},{cy - s * 0.65} Q{cx + s * 1.05},{cy} {cx + s * 0.62},{cy + s * 0.65}", None, stroke, s * 0.12)
    return out


def icon_note(cx, cy, s, fill=P["lavender"], stroke=P["ink"]):
    out = path(f"M{cx - s * 0.25},{cy + s * 0.55} V{cy - s * 0.8} L{cx + s * 0.75},{cy - s} V{cy + s * 0.35}", None, stroke, s * 0.14)
    out += ellipse(cx - s * 0.5, cy + s * 0.6, s * 0.32, s * 0.24, fill, stroke, s * 0.1)
    out += ellipse(cx + s * 0.5, cy + s * 0.4, s * 0.32, s * 0.24, fill, stroke, s * 0.1)
    return out


def icon_globe(cx, cy, s, fill=P["sky"], stroke=P["ink"]):
    out = circle(cx, cy, s, fill, stroke, s * 0.1)
    out += ellipse(cx, cy, s * 0.45, s, None, stroke, s * 0.08)
    out += path(f"M{cx - s},{cy} H{cx + s} M{cx - s * 0.85},{cy - s * 0.5} H{cx + s * 0.85} M{cx - s * 0.85},{cy + s * 0.5} H{cx + s * 0.85}",
                None, stroke, s * 0.08)
    return out


def icon_clock(cx, cy, s, fill=P["white"], stroke=P["ink"]):
    out = circle(cx, cy, s, fill, stroke, s * 0.12)
    out += path(f"M{cx},{cy - s * 0.6} V{cy} L{cx + s * 0.45},{cy + s * 0.3}", None, stroke, s * 0.14)
    return out


def compass_pic(cx, cy, s, gold=False):
    """The compass item: round case with a needle."""
    rim, rim_dk = (P["gold"], P["gold_dk"]) if gold else ("#9EC9E8", "#4F7FA8")
    face = "#FFF8E0" if gold else "#FFFFFF"
    out = circle(cx, cy + s * 0.06, s, rim_dk)
    out += circle(cx, cy, s, rim, rim_dk, s * 0.06)
    out += circle(cx, cy - s * 1.02, s * 0.16, rim, rim_dk, s * 0.05)
    out += circle(cx, cy, s * 0.78, face, rim_dk, s * 0.05)
    for i in range(8):
        a = math.radians(i * 45)
        r1, r2 = s * 0.62, s * (0.72 if i % 2 else 0.76)
        out += path(f"M{cx + r1 * math.cos(a):.1f},{cy + r1 * math.sin(a):.1f} L{cx + r2 * math.cos(a):.1f},{cy + r2 * math.sin(a):.1f}",
                    None, P["grey_dk"], s * 0.04)
    needle_n = P["coral"] if not gold else P["heart"]
    out += poly([(cx, cy - s * 0.6), (cx + s * 0.16, cy), (cx - s * 0.16, cy)], needle_n, P["ink"], s * 0.03)
    out += poly([(cx, cy + s * 0.6), (cx + s * 0.16, cy), (cx - s * 0.16, cy)], "#6C7A99", P["ink"], s * 0.03)
    out += circle(cx, cy, s * 0.08, P["gold"] if gold else P["white"], P["ink"], s * 0.03)
    out += ellipse(cx - s * 0.35, cy - s * 0.45, s * 0.22, s * 0.1, "#FFFFFF", opacity=0.7,
                   extra=f'transform="rotate(-40 {cx - s * 0.35:.1f} {cy - s * 0.45:.1f})"')
    if gold:
        out += sparkle(cx + s * 0.8, cy - s * 0.8, s * 0.25)
        out += sparkle(cx - s * 0.9, cy + s * 0.6, s * 0.16)
    return out


def wand_pic(cx, cy, s, gold=False):
    """The magic wand item: a stick with a star tip."""
    stick, stick_dk = (P["gold"], P["gold_dk"]) if gold else ("#C79BF2", P["lav_dk"])
    tipc, tipd = (P["gold"], P["gold_dk"]) if not gold else ("#FFF3A8", P["gold_dk"])
    ang = -40
    out = group(rect(cx - s * 0.11, cy - s * 0.15, s * 0.22, s * 1.2, s * 0.1, stick, stick_dk, s * 0.05)
                + rect(cx - s * 0.11, cy + s * 0.65, s * 0.22, s * 0.4, s * 0.1, P["white"], stick_dk, s * 0.05),
                f"rotate({ang} {cx} {cy})")
    tx, ty = cx + s * 0.25, cy - s * 0.35
    out += star(tx, ty, s * 0.62, tipc, tipd, s * 0.06, inner=0.48)
    out += circle(tx - s * 0.1, ty + s * 0.02, s * 0.06, P["ink"])
    out += circle(tx + s * 0.12, ty + s * 0.02, s * 0.06, P["ink"])
    out += path(f"M{tx - s * 0.06},{ty + s * 0.14} Q{tx + s * 0.01},{ty + s * 0.2} {tx + s * 0.08},{ty + s * 0.14}", None, P["ink"], s * 0.04)
    out += sparkle(tx + s * 0.75, ty - s * 0.35, s * 0.2, "#FFFFFF" if not gold else "#FFF7C2")
    out += sparkle(tx - s * 0.7, ty - s * 0.5, s * 0.14, P["pink"])
    if gold:
        out += sparkle(cx - s * 0.7, cy + s * 0.5, s * 0.18, "#FFF7C2")
    return out


def spray_can(cx, cy, s, fill=P["sky"], dark=P["sky_dk"]):
    """A spray can, nozzle up and to the left (s = half height)."""
    out = rect(cx - s * 0.42, cy - s * 0.55, s * 0.84, s * 1.5, s * 0.18, fill, dark, s * 0.08)
    out += rect(cx - s * 0.42, cy - s * 0.1, s * 0.84, s * 0.5, 0, "#FFFFFF", opacity=0.85)
    out += heart(cx, cy + s * 0.15, s * 0.16, shine=False, sw=s * 0.03)
    out += path(f"M{cx - s * 0.42:.1f},{cy - s * 0.45:.1f} Q{cx:.1f},{cy - s * 0.85:.1f} {cx + s * 0.42:.1f},{cy - s * 0.45:.1f} Z",
                fill, dark, s * 0.08)
    out += rect(cx - s * 0.14, cy - s * 0.95, s * 0.28, s * 0.25, s * 0.05, P["white"], dark, s * 0.07)
    out += rect(cx - s * 0.34, cy - s * 0.9, s * 0.22, s * 0.12, s * 0.04, P["white"], dark, s * 0.05)
    out += rect(cx - s * 0.28, cy - s * 0.4, s * 0.12, s * 1.2, s * 0.06, "#FFFFFF", opacity=0.35)
    return out


def crescent(cx, cy, r, fill="#FFF3C4"):
    """A crescent moon opening to the right."""
    return path(f"M{cx + r * 0.3:.1f},{cy - r * 0.95:.1f} A{r:.1f},{r:.1f} 0 1 0 {cx + r * 0.3:.1f},{cy + r * 0.95:.1f} "
                f"A{r * 0.78:.1f},{r * 0.78:.1f} 0 1 1 {cx + r * 0.3:.1f},{cy - r * 0.95:.1f} Z", fill)


def wumble(cx, cy, s, body=P["honey"], dark=None, face=True, ears=True, blush=True, eyes_closed=False):
    """A wumble: a round soft creature with big eyes and small ears (s = half width)."""
    dark = dark or P["wood"]
    out = ""
    if ears:
        out += ellipse(cx - s * 0.62, cy - s * 0.7, s * 0.22, s * 0.34, body, dark, s * 0.07,
                       extra=f'transform="rotate(-25 {cx - s * 0.62:.1f} {cy - s * 0.7:.1f})"')
        out += ellipse(cx + s * 0.62, cy - s * 0.7, s * 0.22, s * 0.34, body, dark, s * 0.07,
                       extra=f'transform="rotate(25 {cx + s * 0.62:.1f} {cy - s * 0.7:.1f})"')
    out += ellipse(cx - s * 0.45, cy + s * 0.78, s * 0.26, s * 0.15, body, dark, s * 0.07)
    out += ellipse(cx + s * 0.45, cy + s * 0.78, s * 0.26, s * 0.15, body, dark, s * 0.07)
    out += path(f"M{cx - s},{cy + s * 0.15} C{cx - s},{cy - s * 0.95} {cx + s},{cy - s * 0.95} {cx + s},{cy + s * 0.15} "
                f"C{cx + s},{cy + s * 0.85} {cx - s},{cy + s * 0.85} {cx - s},{cy + s * 0.15} Z", body, dark, s * 0.08)
    out += ellipse(cx, cy + s * 0.38, s * 0.5, s * 0.3, "#FFFFFF", opacity=0.35)
    if face:
        ey = cy - s * 0.05
        if eyes_closed:
            for ex in (cx - s * 0.32, cx + s * 0.32):
                out += path(f"M{ex - s * 0.14},{ey} Q{ex},{ey + s * 0.12} {ex + s * 0.14},{ey}", None, P["ink"], s * 0.07)
        else:
            for ex in (cx - s * 0.32, cx + s * 0.32):
                out += ellipse(ex, ey, s * 0.19, s * 0.24, P["ink"])
                out += circle(ex - s * 0.06, ey - s * 0.09, s * 0.08, "#FFFFFF")
                out += circle(ex + s * 0.07, ey + s * 0.08, s * 0.035, "#FFFFFF")
        out += path(f"M{cx - s * 0.1},{cy + s * 0.2} Q{cx},{cy + s * 0.3} {cx + s * 0.1},{cy + s * 0.2}", None, P["ink"], s * 0.06)
        if blush:
            out += ellipse(cx - s * 0.6, cy + s * 0.17, s * 0.14, s * 0.08, P["pink"], opacity=0.8)
            out += ellipse(cx + s * 0.6, cy + s * 0.17, s * 0.14, s * 0.08, P["pink"], opacity=0.8)
    return out


def hand(cx, cy, s, fill="#FFE3C4", stroke=P["ink"]):
    """A pointing hand, fingertip at the top (cx, cy - s)."""
    sw = s * 0.07
    fw = s * 0.34
    out = rect(cx - s * 0.52, cy - s * 0.28, s * 1.08, s * 1.06, s * 0.32, fill, stroke, sw)  # fist
    for k, y in enumerate((-0.02, 0.24, 0.5)):
        out += path(f"M{cx + s * 0.2:.1f},{cy + s * y:.1f} Q{cx + s * 0.42:.1f},{cy + s * (y - 0.05):.1f} {cx + s * 0.56:.1f},{cy + s * (y + 0.04):.1f}",
                    None, stroke, sw * 0.8)
    out += rect(cx - fw / 2, cy - s, fw, s * 0.98, fw / 2, fill, stroke, sw)  # index finger
    out += rect(cx - fw / 2 + sw * 0.6, cy - s * 0.3, fw - sw * 1.2, s * 0.26, 0, fill)
    out += path(f"M{cx - fw * 0.2:.1f},{cy - s * 0.86:.1f} h{fw * 0.4:.1f}", None, "#FFFFFF", sw * 0.8)
    out += group(rect(cx - s * 0.62, cy + s * 0.02, s * 0.62, s * 0.27, s * 0.135, fill, stroke, sw),
                 f"rotate(22 {cx - s * 0.3:.1f} {cy + s * 0.15:.1f})")  # thumb across the front
    out += rect(cx - s * 0.46, cy + s * 0.74, s * 0.98, s * 0.2, s * 0.06, P["sky"], stroke, sw)
    return out


def coin_pic(cx, cy, s):
    out = circle(cx, cy + s * 0.08, s, P["gold_dk"])
    out += circle(cx, cy, s, P["gold"], P["gold_dk"], s * 0.07)
    out += circle(cx, cy, s * 0.76, "#FFE27A", P["gold_dk"], s * 0.05)
    out += heart(cx, cy + s * 0.02, s * 0.38, "#FFC93C", P["gold_dk"], s * 0.05, shine=False)
    out += ellipse(cx - s * 0.42, cy - s * 0.45, s * 0.22, s * 0.1, "#FFFFFF", opacity=0.75,
                   extra=f'transform="rotate(-40 {cx - s * 0.42:.1f} {cy - s * 0.45:.1f})"')
    return out


def food_pic(cx, cy, s, kind):
    """Small food drawings for the book and the level-up part."""
    if kind == 0:  # cookie
        out = circle(cx, cy, s, "#E9B26A", P["wood"], s * 0.08)
        for dx, dy in ((-0.4, -0.3), (0.35, -0.35), (0.05, 0.2), (-0.35, 0.45), (0.5, 0.35)):
            out += circle(cx + dx * s, cy + dy * s, s * 0.12, "#6B3E1E")
        return out
    if kind == 1:  # rice ball
        out = path(f"M{cx},{cy - s} C{cx + s * 0.5},{cy - s} {cx + s * 1.05},{cy + s * 0.55} {cx + s * 0.85},{cy + s * 0.8} "
                   f"C{cx + s * 0.6},{cy + s} {cx - s * 0.6},{cy + s} {cx - s * 0.85},{cy + s * 0.8} "
                   f"C{cx - s * 1.05},{cy + s * 0.55} {cx - s * 0.5},{cy - s} {cx},{cy - s} Z", "#FFFFFF", P["grey_dk"], s * 0.07)
        out += rect(cx - s * 0.4, cy + s * 0.2, s * 0.8, s * 0.75, s * 0.08, "#2F4A3A")
        return out
    if kind == 2:  # candy
        out = poly([(cx - s * 0.55, cy), (cx - s, cy - s * 0.45), (cx - s, cy + s * 0.45)], P["pink"], P["heart_dk"], s * 0.07)
        out += poly([(cx + s * 0.55, cy), (cx + s, cy - s * 0.45), (cx + s, cy + s * 0.45)], P["pink"], P["heart_dk"], s * 0.07)
        out += circle(cx, cy, s * 0.55, P["heart"], P["heart_dk"], s * 0.07)
        out += path(f"M{cx - s * 0.35},{cy - s * 0.3} Q{cx},{cy} {cx + s * 0.3},{cy + s * 0.35}", None, "#FFFFFF", s * 0.1)
        return out
    if kind == 3:  # pudding
        out = path(f"M{cx - s * 0.6},{cy - s * 0.5} L{cx + s * 0.6},{cy - s * 0.5} L{cx + s * 0.9},{cy + s * 0.7} L{cx - s * 0.9},{cy + s * 0.7} Z",
                   "#FFE08A", P["wood"], s * 0.07)
        out += path(f"M{cx - s * 0.6},{cy - s * 0.5} Q{cx},{cy - s * 1.05} {cx + s * 0.6},{cy - s * 0.5} Q{cx + s * 0.3},{cy - s * 0.2} {cx},{cy - s * 0.35} Q{cx - s * 0.3},{cy - s * 0.2} {cx - s * 0.6},{cy - s * 0.5} Z",
                    "#8A4B1E", P["wood"], s * 0.06)
        out += ellipse(cx, cy + s * 0.75, s * 1.05, s * 0.2, "#FFFFFF", P["grey_dk"], s * 0.06)
        out += circle(cx, cy - s * 0.9, s * 0.16, P["heart"])
        return out
    if kind == 4:  # strawberry cake slice
        out = poly([(cx - s, cy + s * 0.7), (cx + s, cy + s * 0.7), (cx + s, cy - s * 0.1), (cx - s * 0.6, cy - s * 0.5)],
                   "#FFF3E0", P["wood"], s * 0.07)
        out += poly([(cx - s, cy + s * 0.25), (cx + s, cy + s * 0.25), (cx + s, cy + s * 0.4), (cx - s, cy + s * 0.4)], P["pink"])
        out += circle(cx + s * 0.15, cy - s * 0.5, s * 0.3, P["heart"], P["heart_dk"], s * 0.06)
        return out
    # 5: donut
    out = circle(cx, cy, s, "#E9B26A", P["wood"], s * 0.07)
    out += path(f"M{cx - s * 0.92},{cy - s * 0.1} C{cx - s * 0.9},{cy - s * 1.0} {cx + s * 0.9},{cy - s * 1.0} {cx + s * 0.92},{cy - s * 0.1} "
                f"C{cx + s * 0.7},{cy + s * 0.2} {cx + s * 0.5},{cy + s * 0.1} {cx + s * 0.3},{cy + s * 0.3} C{cx},{cy + s * 0.5} {cx - s * 0.5},{cy + s * 0.1} {cx - s * 0.92},{cy - s * 0.1} Z",
                P["pink"])
    out += circle(cx, cy, s * 0.32, P["paper"], P["wood"], s * 0.07)
    for dx, dy, c in ((-0.5, -0.45, P["sky"]), (0.45, -0.5, P["gold"]), (0.6, -0.1, P["mint"]), (-0.7, 0.0, P["white"])):
        out += rect(cx + dx * s, cy + dy * s, s * 0.18, s * 0.07, s * 0.03, c)
    return out
