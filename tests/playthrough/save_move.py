#!/usr/bin/env python3
"""Moving a save through the game binary: --export-save writes every key of
the store, --import-save puts them all into another save, a bad file (cut
short, a bit flipped, another program's, a newer version, empty) is refused
with a reason and leaves the save byte for byte as it was, and importing the
backup an import left brings the replaced save back."""

import argparse
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile


def run(game, *args):
    return subprocess.run([game, *args], capture_output=True, text=True, timeout=120)


def play(game, data, seed):
    # A short start: the first scenes write the keys of a first start.
    r = run(game, "--headless", "--data-dir", data, "--seed", str(seed), "--frames", "240")
    assert r.returncode == 0, r.stderr


def export(game, data, file):
    r = run(game, "--data-dir", data, "--export-save", file)
    assert r.returncode == 0, r.stderr
    assert "exported" in r.stdout, r.stdout
    with open(file, "rb") as f:
        return f.read()


def rows(data):
    db = sqlite3.connect(os.path.join(data, "settings.db"))
    try:
        return sorted(db.execute("SELECT key, type, value FROM prefs"))
    finally:
        db.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    game = ap.parse_args().game
    work = tempfile.mkdtemp(prefix="wumbles-save-move-")
    try:
        a, b = os.path.join(work, "a"), os.path.join(work, "b")
        play(game, a, 1)
        play(game, b, 2)
        moved = export(game, a, os.path.join(work, "a.wsave"))
        b_before = export(game, b, os.path.join(work, "b0.wsave"))
        assert moved != b_before, "two saves with different codes export alike"
        a_rows = rows(a)
        assert len(a_rows) >= 40, a_rows

        # Bad files: each refused, nothing changed.
        with open(os.path.join(b, "settings.db"), "rb") as f:
            db_bytes = f.read()
        flipped = bytearray(moved)
        flipped[len(moved) // 2] ^= 0x10
        newer = bytearray(moved)
        newer[8] = 2
        bad = {
            "empty": b"",
            "truncated": moved[:-3],
            "bit flipped": bytes(flipped),
            "another program's file": db_bytes,
            "newer version": bytes(newer),
        }
        for what, data in bad.items():
            path = os.path.join(work, "bad.wsave")
            with open(path, "wb") as f:
                f.write(data)
            r = run(game, "--data-dir", b, "--import-save", path)
            assert r.returncode != 0, f"{what}: accepted"
            assert "nothing changed" in r.stderr, f"{what}: {r.stderr}"
            with open(os.path.join(b, "settings.db"), "rb") as f:
                assert f.read() == db_bytes, f"{what}: the save changed"
            assert not os.path.exists(os.path.join(b, "settings-before-import.wsave")), what
        r = run(game, "--data-dir", b, "--import-save", os.path.join(work, "none.wsave"))
        assert r.returncode != 0 and "cannot be read" in r.stderr, r.stderr

        # The move: every row of a's store, with its type and value, in b.
        r = run(game, "--data-dir", b, "--import-save", os.path.join(work, "a.wsave"))
        assert r.returncode == 0, r.stderr
        assert "imported" in r.stdout, r.stdout
        assert rows(b) == a_rows, "the imported save differs from the exported one"
        assert export(game, b, os.path.join(work, "b1.wsave")) == moved

        # The backup brings b's own save back.
        backup = os.path.join(b, "settings-before-import.wsave")
        r = run(game, "--data-dir", b, "--import-save", backup)
        assert r.returncode == 0, r.stderr
        assert export(game, b, os.path.join(work, "b2.wsave")) == b_before

        # The moved save plays on.
        play(game, b, 3)
        print(f"save move: {len(a_rows)} keys moved, {len(bad)} bad files refused, backup restored")
        return 0
    except AssertionError as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
