#!/usr/bin/env python3
"""Installs the game with `cmake --install` into a temporary prefix, moves
that prefix elsewhere, and plays the installed game from there, on OpenGL 3.3
and on OpenGL ES 3.0: it must find its assets in the prefix and nowhere else
(the build folder and the source tree are not looked at), keep its save in
$XDG_DATA_HOME/wumbles/, bring over a save left in the earlier doubled folder,
and refuse to start when the system gives no folder for the save. The desktop
entry and the AppStream metadata go through desktop-file-validate and
appstreamcli where those are installed.

Usage: check_install.py --cmake CMAKE --build-dir BUILD --app-id ID
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

FAILURES = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)
    return condition


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def game_env(tmp, data_home, gles):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("WUMBLES_", "MESA_GL", "XDG_DATA", "SDL_"))}
    env.update({
        "HOME": str(tmp / "home"),
        "XDG_DATA_HOME": str(data_home),
        "SDL_VIDEODRIVER": "offscreen",
        "SDL_AUDIODRIVER": "dummy",
        "ALSOFT_DRIVERS": "null",
    })
    if gles:
        env["WUMBLES_GLES"] = "1"
        env["MESA_GLES_VERSION_OVERRIDE"] = "3.0"
    else:
        env["MESA_GL_VERSION_OVERRIDE"] = "3.3"
    return env


def run(game, args, env, cwd):
    return subprocess.run([str(game)] + args, env=env, cwd=cwd, capture_output=True, text=True, timeout=240)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--app-id", required=True)
    args = parser.parse_args()
    app = args.app_id

    tmp = Path(tempfile.mkdtemp(prefix="wumbles-install-"))
    try:
        first = tmp / "first-prefix"
        installed = subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", str(first)],
                                   capture_output=True, text=True)
        if not check(installed.returncode == 0, "cmake --install into a temporary prefix"):
            print(installed.stdout + installed.stderr)
            return 1
        # Moved after the install: nothing may depend on where it was put.
        prefix = tmp / "moved" / "prefix"
        prefix.parent.mkdir()
        first.rename(prefix)

        game = prefix / "bin" / "wumbles"
        assets = prefix / "share" / "wumbles" / "assets"
        desktop = prefix / "share" / "applications" / f"{app}.desktop"
        metainfo = prefix / "share" / "metainfo" / f"{app}.metainfo.xml"
        icons = [prefix / "share" / "icons" / "hicolor" / f"{s}x{s}" / "apps" / f"{app}.png" for s in (192, 512)]
        for path in [game, assets / "tables" / "PointData.csv", assets / "models" / "Room.glb",
                     assets / "fonts" / "NotoSansCJKJP-Regular-subset.otf", assets / "LICENSES.md",
                     desktop, metainfo] + icons:
            check(path.is_file(), f"installed {path.relative_to(prefix)}")
        for icon in icons:
            size = int(icon.parent.parent.name.split("x")[0])
            check(icon.is_file() and png_size(icon) == (size, size), f"{icon.parent.parent.name} icon is that size")

        if shutil.which("desktop-file-validate"):
            r = subprocess.run(["desktop-file-validate", str(desktop)], capture_output=True, text=True)
            check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate passes " + r.stdout.strip())
        else:
            print("skip desktop-file-validate: not installed (apt-get install desktop-file-utils)")
        if shutil.which("appstreamcli"):
            r = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo)],
                               capture_output=True, text=True)
            check(r.returncode == 0, "appstreamcli validate passes " + (r.stdout + r.stderr).strip())
        else:
            print("skip appstreamcli validate: not installed (apt-get install appstream)")

        # The installed game, started from an unrelated folder.
        cwd = tmp / "elsewhere"
        cwd.mkdir()
        (tmp / "home").mkdir()
        script = cwd / "title.txt"
        script.write_text("frames 90\ndump title.json\nscreenshot title.png\nquit\n")
        room = cwd / "room.txt"
        room.write_text("frames 90\ndump room.json\nscreenshot room.png\nquit\n")
        for gles, api in ((False, "GL core"), (True, "GLES")):
            name = "GLES 3.0" if gles else "GL 3.3"
            data_home = tmp / f"data-{'gles' if gles else 'gl'}"
            env = game_env(tmp, data_home, gles)
            for script_file, scene, extra in ((script, "Title", []), (room, "Main", ["--scene", "Main"])):
                stem = script_file.stem
                for leftover in (cwd / f"{stem}.json", cwd / f"{stem}.png"):
                    leftover.unlink(missing_ok=True)
                r = run(game, ["--debug", "--script", str(script_file)] + extra, env, cwd)
                label = f"{name}, {scene}"
                if not check(r.returncode == 0, f"{label}: the installed game plays its script"):
                    print(r.stderr[-4000:])
                    continue
                check(f"assets: {assets}" in r.stderr, f"{label}: its assets are the prefix's")
                check(f"({api} on offscreen)" in r.stderr, f"{label}: the window is {api}")
                dump = json.loads((cwd / f"{stem}.json").read_text())
                check(dump.get("scene") == scene, f"{label}: it shows {scene} (dump says {dump.get('scene')})")
                check(png_size(cwd / f"{stem}.png") == (405, 720), f"{label}: a 405x720 screenshot is drawn")
            check((data_home / "wumbles" / "settings.db").is_file(),
                  f"{name}: the save is in $XDG_DATA_HOME/wumbles/")
            check(not (data_home / "wumbles" / "wumbles").exists(), f"{name}: no doubled save folder is made")

        # A save left in the earlier, doubled folder is brought over whole.
        data_home = tmp / "data-earlier"
        earlier = data_home / "wumbles" / "wumbles"
        env = game_env(tmp, data_home, False)
        r = run(game, ["--headless", "--frames", "5", "--data-dir", str(earlier)], env, cwd)
        check(r.returncode == 0 and (earlier / "settings.db").is_file(), "a save is made in the earlier folder")
        saved = (earlier / "settings.db").read_bytes() if (earlier / "settings.db").is_file() else b""
        r = run(game, ["--headless", "--frames", "5"], env, cwd)
        moved = data_home / "wumbles" / "settings.db"
        check(r.returncode == 0 and moved.is_file() and not earlier.exists(),
              "the earlier save is moved to $XDG_DATA_HOME/wumbles/ at the first start " + r.stderr.strip())
        check("the save was moved from" in r.stderr, "the move is said on stderr")
        check(len(saved) > 0 and moved.is_file() and moved.stat().st_size >= len(saved) // 2,
              "the moved store is the earlier one")

        # No folder for the save: said, and the game does not start.
        env = game_env(tmp, tmp / "no-such-folder", False)
        blocker = tmp / "not-a-folder"
        blocker.write_text("")
        env["XDG_DATA_HOME"] = str(blocker)
        r = run(game, ["--headless", "--frames", "5"], env, cwd)
        check(r.returncode != 0 and "no folder for the save" in r.stderr,
              "with no folder for the save the game says so and stops: " + r.stderr.strip())
        check(not list(cwd.glob("settings.db*")), "nothing is saved in the current folder instead")

        # The prefix's assets are the only ones: without them the game does not
        # start, although the build folder and the source tree still exist.
        assets.rename(assets.with_name("assets-hidden"))
        env = game_env(tmp, tmp / "data-gl", False)
        r = run(game, ["--headless", "--frames", "5"], env, cwd)
        check(r.returncode != 0 and "assets are not found" in r.stderr,
              "without the prefix's assets the installed game finds none elsewhere: " + r.stderr.strip())
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    if FAILURES:
        print(f"{len(FAILURES)} check(s) failed")
        return 1
    print("the installed game plays on GL 3.3 and GLES 3.0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
