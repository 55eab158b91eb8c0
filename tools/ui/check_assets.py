#!/usr/bin/env python3
"""Checks the committed interface pictures and textures against their generators.

Usage: tools/ui/check_assets.py [ASSETS_DIR]
Checks: every picture the scripts draw exists with its pixel size; every picture with
words has its four language files; no stray PNG lies in assets/ui; the README lists every
picture; every picture the README's scene map names exists; assets/ui + assets/textures
stay within their 14 MB budget. Exit status 1 on any failure.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # the generators are imported; keep tools/ free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_ui  # noqa: E402
import make_textures  # noqa: E402

BUDGET = 14 * 1024 * 1024
LANGS = ("ja", "en", "tw", "cn")


def png_size(p):
    with open(p, "rb") as f:
        d = f.read(24)
    if d[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return int.from_bytes(d[16:20], "big"), int.from_bytes(d[20:24], "big")


def main():
    assets = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets"))
    ui, tex = os.path.join(assets, "ui"), os.path.join(assets, "textures")
    for b in make_ui.BUILDERS:
        b()
    make_textures.build_skies()
    make_textures.build_particles()
    make_textures.build_misc()
    make_textures.build_tv()
    results = []

    def check(name, problems):
        results.append((name, problems))
        for p in problems[:20]:
            print(f"  {name}: {p}")

    probs = []
    for it in make_ui.REG:
        p = os.path.join(ui, it["rel"])
        size = png_size(p) if os.path.exists(p) else None
        if size is None:
            probs.append(f"missing or not a PNG: ui/{it['rel']}")
        elif size != (it["w"], it["h"]):
            probs.append(f"ui/{it['rel']} is {size}, expected {(it['w'], it['h'])}")
    for rel, w, h, _ in make_textures.REG:
        p = os.path.join(tex, rel)
        size = png_size(p) if os.path.exists(p) else None
        if size != (w, h):
            probs.append(f"textures/{rel}: {'missing' if size is None else size}")
    check("pictures exist with their sizes", probs)

    probs = []
    bases = {}
    for it in make_ui.REG:
        if it["lang"]:
            bases.setdefault(it["base"], set()).add(it["lang"])
    for base, langs in bases.items():
        if set(langs) != set(LANGS):
            probs.append(f"{base}: languages {sorted(langs)}")
    check("pictures with words have four languages", probs)

    known = {it["rel"] for it in make_ui.REG}
    probs = []
    for dp, _, files in os.walk(ui):
        for f in files:
            if f.endswith(".png"):
                rel = os.path.relpath(os.path.join(dp, f), ui)
                if rel not in known:
                    probs.append(f"stray picture ui/{rel}")
    check("no stray pictures", probs)

    probs = []
    readme_path = os.path.join(ui, "README.md")
    readme = open(readme_path, encoding="utf-8").read() if os.path.exists(readme_path) else ""
    for it in make_ui.REG:
        name = os.path.basename(it["base"])
        if it["lang"]:
            stem, ext = os.path.splitext(name)
            name = f"{stem}_{{ja,en,tw,cn}}{ext}"
        if f"| {name} " not in readme:
            probs.append(f"README does not list {it['base']}")
    check("README lists every picture", probs)

    probs = []
    section = readme[readme.find("## Which picture goes"):] if "## Which picture goes" in readme else ""
    if not section:
        probs.append("README has no scene map")
    for m in re.finditer(r"(?<![/\w])((?:textures/)?(?:common|main|items|shop|book|text|tutorial|title|settings|ending|icon|Sky/|Particles/)/?"
                         r"[A-Za-z0-9_]+(?:\.\.\d+)?)(\.png)?( x4)?", section):
        token, x4 = m.group(1), m.group(3)
        if "/" not in token:
            continue
        names = [token]
        r = re.match(r"(.*?)(\d+)\.\.(\d+)$", token)
        if r:
            names = [f"{r.group(1)}{k}" for k in range(int(r.group(2)), int(r.group(3)) + 1)]
        for n in names:
            if n.startswith("textures/"):
                paths = [os.path.join(assets, n + ".png")]
            elif x4:
                paths = [os.path.join(ui, f"{n}_{l}.png") for l in LANGS]
            else:
                paths = [os.path.join(ui, n + ".png")]
            for p in paths:
                if not os.path.exists(p):
                    probs.append(f"scene map names {os.path.relpath(p, assets)}, which does not exist")
    check("scene map names existing pictures", probs)

    total = 0
    for d in (ui, tex):
        for dp, _, files in os.walk(d):
            total += sum(os.path.getsize(os.path.join(dp, f)) for f in files)
    check("within the 14 MB budget", [] if total <= BUDGET else [f"{total / 1048576:.1f} MB"])
    print(f"check_assets: {len(make_ui.REG)} interface pictures, {len(make_textures.REG)} textures, {total / 1048576:.2f} MB")

    failed = sum(1 for _, p in results if p)
    for name, p in results:
        print(f"{'FAIL' if p else 'ok  '} {name}")
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
