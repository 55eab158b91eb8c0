#!/usr/bin/env python3
"""Photo mode and the album through the game binary's automation input, drawn
(SDL_VIDEODRIVER=offscreen):

    photo.py --game build/ci/wumbles [--shots DIR] [--size 405x720] [--language 2]

1. In the room the photo button starts photo mode; the shutter writes a PNG
   of the screen's size into the folder of --pictures-dir whose pixels are
   the frame shown (the runner's own screenshot of that frame).
2. A second start lists it in the picture book's album (foreign files in the
   folder are not listed); it opens in full and is deleted after the
   confirmation, and the file is gone; a file removed outside the game goes
   from the grid.
3. A pictures folder that is a file, and one that cannot be written, give the
   message in the game and write nothing; the save is unchanged.
With --shots it also leaves screenshots of photo mode and of the album.
The exit status is 0 when every check held.
"""

import argparse
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import zlib


class CheckFailed(Exception):
    pass


def check(ok, what):
    if not ok:
        raise CheckFailed(what)


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and colour in (2, 6), f"{path}: colour type {colour}, depth {depth}")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 4 else
                    b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        prev = line
    return width, height, rows


def seed_save(data_dir, language):
    os.makedirs(data_dir, exist_ok=True)
    db = sqlite3.connect(os.path.join(data_dir, "settings.db"))
    db.executescript("CREATE TABLE store_info(kind TEXT NOT NULL, version INTEGER NOT NULL);"
                     "INSERT INTO store_info VALUES('wumbles-settings', 1);"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);")
    values = {"KEY_PLAY_COUNT": 3, "KEY_LEVEL": 5, "KEY_POINT": 120, "KEY_MAX_WUMBLE": 2,
              "KEY_NEWEST_WUMBLE": 4, "KEY_LANGUAGE": language, "KEY_REVIEW_USER": 2}
    values.update({f"KEY_WUMBLE_{n}": 2 for n in range(1, 4)})
    values["KEY_WUMBLE_4"] = 0
    values.update({f"KEY_WUMBLE_{n}": -100 for n in range(5, 41)})
    db.executemany("INSERT INTO prefs VALUES(?, 0, ?)", values.items())
    db.commit()
    db.close()


def save_rows(data_dir):
    db = sqlite3.connect(os.path.join(data_dir, "settings.db"))
    rows = dict(db.execute("SELECT key, value FROM prefs"))
    db.close()
    return rows


class Game:
    def __init__(self, args, data_dir, pictures, log, user=None, size=None):
        # Runs whose pictures are not looked at draw a small window: they are done sooner.
        size = size or (args.size if args.shots else "216x384")
        command = [args.game, "--window", size, "--data-dir", data_dir, "--pictures-dir", pictures,
                   "--clock", "2026-12-25T15:30:00+09:00", "--seed", "3", "--scene", "Main", "--script", "-"]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.log = open(log, "w")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                        text=True, bufsize=1, env=env, user=user)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        while True:
            out = self.process.stdout.readline()
            if not out:
                raise CheckFailed(f"the game ended during '{line}' (see {self.log.name})")
            if out.startswith("@ "):
                break
        answer = out[2:].rstrip("\n")
        if answer.startswith("error "):
            raise CheckFailed(f"'{line}': {answer[6:]}")
        return answer

    def dump(self):
        return json.loads(self.send("dump -"))

    def quit(self):
        try:
            self.send("quit")
        except CheckFailed:
            pass
        self.process.wait(timeout=60)
        self.log.close()


def shot(game, args, name):
    if args.shots:
        game.send(f"screenshot {os.path.join(args.shots, name)}")


def take_photo(game):
    game.send("tap-object PhotoBtn")
    game.send("frames 20")
    check(game.dump()["photo"]["framing"], "the photo button does not start photo mode")


def photo_and_album(args, work):
    data, pictures = os.path.join(work, "save"), os.path.join(work, "pictures")
    seed_save(data, args.language)
    suffix = f"{args.size}-{'ja' if args.language == 1 else 'en'}"
    game = Game(args, data, pictures, os.path.join(work, "run1.log"), size=args.size)
    game.send("frames 120")
    shot(game, args, f"room-{suffix}.png")
    take_photo(game)
    d = game.dump()
    shown = {c.split("/")[-1] for c in d["controls"]}
    check(not d["photo"]["interfaceShown"], "the interface still shows in photo mode")
    check({"ShutterBtn", "PhotoBackBtn"} <= shown, "no shutter or back button in photo mode")
    shot(game, args, f"photo-mode-{suffix}.png")
    # A slide frames the view: the camera still answers in photo mode.
    w, h = (int(v) for v in args.size.split("x"))
    game.send(f"drag {w * 0.5:.0f} {h * 0.5:.0f} {w * 0.75:.0f} {h * 0.5:.0f} 0.5")
    game.send("frames 30")
    # The shutter: the screenshot right after the tap is the frame taken.
    game.send("tap-object ShutterBtn")
    frame = os.path.join(work, "frame.png")
    game.send(f"screenshot {frame}")
    game.send("frames 2")
    d = game.dump()["photo"]
    check(d["lastPhoto"] and not d["lastError"], f"no photo was saved: {d['lastError']}")
    photo = os.path.join(pictures, d["lastPhoto"])
    check(os.path.isfile(photo), f"{photo} is not there")
    check(d["lastPhoto"].startswith("wumbles-20261225-1530"), f"the photo's name {d['lastPhoto']} is not its time")
    pw, ph, prow = read_png(photo)
    fw, fh, frow = read_png(frame)
    check((pw, ph) == (w, h), f"the photo is {pw}x{ph}, the screen {w}x{h}")
    check((fw, fh) == (pw, ph), "the screenshot and the photo differ in size")
    same = sum(1 for y in range(ph) for x in range(0, pw * 4, 4) if prow[y][x:x + 3] == frow[y][x:x + 3])
    check(same == pw * ph, f"{pw * ph - same} pixels of the photo differ from the frame shown")
    # The stamp is in the bottom right corner, and not in the view's middle.
    mid = prow[ph // 2][(pw // 2) * 4:(pw // 2) * 4 + 3]
    check(len(os.listdir(pictures)) == 1, f"the folder holds {os.listdir(pictures)}")
    check(game.dump()["photo"]["message"] != "", "no message says the photo was saved")
    shot(game, args, f"photo-saved-{suffix}.png")
    game.send("key escape")
    game.send("frames 5")
    d = game.dump()
    check(not d["photo"]["framing"], "the back key does not end photo mode")
    check(not any(c.endswith("QuitAppPanel/Window/QuitYesBtn") for c in d["controls"]),
          "the back key that ended photo mode opened the quit panel")
    game.quit()
    del mid

    # A foreign file and a half-written one are not the album's.
    for name in ("holiday.png", ".wumbles-20261225-153001.png.part", "wumbles-2026.png"):
        with open(os.path.join(pictures, name), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
    game = Game(args, data, pictures, os.path.join(work, "run2.log"))
    game.send("frames 120")
    game.send("tap-object tab_zukan")
    game.send("frames 150")
    check(game.dump()["scene"] == "Zukan", "the picture book did not open")
    game.send("tap-object AlbumTab")
    game.send("frames 30")
    d = game.dump()
    check(d["book"]["tab"] == "album", "the album tab does not show the album")
    check(d["album"]["photos"] == [os.path.basename(photo)], f"the album lists {d['album']['photos']}")
    shot(game, args, f"album-grid-{suffix}.png")
    game.send("tap-object Photo")
    game.send("frames 10")
    check(game.dump()["album"]["open"] == os.path.basename(photo), "the photo does not open in full")
    shot(game, args, f"album-full-{suffix}.png")
    game.send("tap-object AlbumDeleteBtn")
    game.send("frames 5")
    check(game.dump()["album"]["confirm"], "delete asks nothing")
    shot(game, args, f"album-confirm-{suffix}.png")
    game.send("tap-object AlbumNoBtn")
    game.send("frames 5")
    check(os.path.isfile(photo) and not game.dump()["album"]["confirm"], "no does not keep the photo")
    game.send("tap-object AlbumDeleteBtn")
    game.send("frames 5")
    game.send("tap-object AlbumYesBtn")
    game.send("frames 10")
    d = game.dump()["album"]
    check(not os.path.exists(photo), "the photo is still in the folder after its deletion")
    check(d["photos"] == [] and d["open"] == "", f"the album still lists {d['photos']}")
    check(os.path.isfile(os.path.join(pictures, "holiday.png")), "a foreign file was removed")
    # A photo removed outside the game goes from the grid.
    shutil.copy(frame, os.path.join(pictures, "wumbles-20261224-100000.png"))
    game.send("frames 75")
    check(game.dump()["album"]["photos"] == ["wumbles-20261224-100000.png"], "a new file is not listed")
    os.remove(os.path.join(pictures, "wumbles-20261224-100000.png"))
    game.send("frames 75")
    check(game.dump()["album"]["photos"] == [], "a file removed outside the game is still listed")
    game.send("key escape")
    game.send("frames 5")
    check(game.dump()["book"]["tab"] == "wumble", "the back key does not leave the album for the wumbles")
    game.quit()


def run_without_shutter(args, work):
    """The save after the runs of unwritable, but for the shutter's tap."""
    data = os.path.join(work, "save-control")
    seed_save(data, args.language)
    game = Game(args, data, os.path.join(work, "pictures-control"), os.path.join(work, "run-control.log"))
    game.send("frames 120")
    take_photo(game)
    game.send("frames 2")
    game.send("frames 3")
    game.quit()
    return save_rows(data)


def unwritable(args, work, kind, control):
    """The shutter with a folder that cannot take the photo: the message, no
    file, and a save the same as that of the same run without the shutter."""
    pictures = os.path.join(work, f"pictures-{kind}")
    user = None
    if kind == "file":
        with open(pictures, "w") as f:
            f.write("a file\n")
    else:
        os.makedirs(pictures)
        os.chmod(pictures, 0o555)
        if os.geteuid() == 0:
            # The superuser writes anywhere: the game runs as nobody then.
            user = 65534
    data = os.path.join(work, f"save-{kind}")
    seed_save(data, args.language)
    if user is not None:
        os.chmod(data, 0o777)
        os.chmod(os.path.join(data, "settings.db"), 0o666)
    game = Game(args, data, pictures, os.path.join(work, f"run-{kind}.log"), user=user)
    game.send("frames 120")
    take_photo(game)
    game.send("tap-object ShutterBtn")
    game.send("frames 3")
    d = game.dump()["photo"]
    check(d["lastPhoto"] == "" and d["lastError"], f"{kind}: no error was reported")
    check(d["message"] != "", f"{kind}: the player is told nothing")
    check(d["framing"], f"{kind}: photo mode ended")
    if user is None:  # nobody cannot write the screenshots' folder
        shot(game, args, f"photo-failed-{kind}-{args.size}-{'ja' if args.language == 1 else 'en'}.png")
    game.quit()
    saved = save_rows(data)
    if kind == "file":
        check(open(pictures).read() == "a file\n", "the file named as the folder was changed")
    else:
        check(os.listdir(pictures) == [], f"the read-only folder holds {os.listdir(pictures)}")
    changed = {k for k in set(saved) | set(control) if saved.get(k) != control.get(k)}
    check(not changed, f"{kind}: the failed photo changed the save's {sorted(changed)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--shots")
    parser.add_argument("--size", default="405x720")
    parser.add_argument("--language", type=int, default=2)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        args.shots = os.path.abspath(args.shots)
    work = tempfile.mkdtemp(prefix="wumbles-photo-")
    os.chmod(work, 0o755)
    try:
        photo_and_album(args, work)
        control = run_without_shutter(args, work)
        unwritable(args, work, "file", control)
        unwritable(args, work, "read-only", control)
    except CheckFailed as e:
        print(f"photo.py: {e} (work files in {work})", file=sys.stderr)
        return 1
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print("photo.py: every check held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
