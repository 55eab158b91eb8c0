#!/usr/bin/env python3
"""Writes a save of the game (settings.db) with the given keys, for looking
at a later stage of the game without playing up to it:

    tools/dev/make_save.py DIR KEY=VALUE ...

VALUE is an integer (KEY_LEVEL=10), a float with a point (KEY_COUNTUP=420.0)
or text in quotes ('lastTimeData="639335844000000000"'). `now-N` as a text
value writes the UTC tick count of N seconds ago. The game's own store
format: the same file a run with --data-dir DIR keeps.
"""
import os
import sqlite3
import sys
import time

KIND, VERSION = "wumbles-settings", 1
K_INT, K_FLOAT, K_TEXT = 0, 1, 2
TICKS_AT_EPOCH = 621355968000000000  # 1970-01-01 in 100 ns since year 1


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "settings.db")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript(
        "CREATE TABLE store_info(kind TEXT NOT NULL, version INTEGER NOT NULL);"
        f"INSERT INTO store_info VALUES('{KIND}', {VERSION});"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);")
    for arg in sys.argv[2:]:
        key, value = arg.split("=", 1)
        if value.startswith('"') and value.endswith('"'):
            text = value[1:-1]
            if text.startswith("now-"):
                text = str(TICKS_AT_EPOCH + int((time.time() - float(text[4:])) * 10_000_000))
            db.execute("INSERT INTO prefs VALUES(?, ?, ?)", (key, K_TEXT, text))
        elif "." in value:
            db.execute("INSERT INTO prefs VALUES(?, ?, ?)", (key, K_FLOAT, float(value)))
        else:
            db.execute("INSERT INTO prefs VALUES(?, ?, ?)", (key, K_INT, int(value)))
    db.commit()


if __name__ == "__main__":
    main()
