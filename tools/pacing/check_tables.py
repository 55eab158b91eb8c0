#!/usr/bin/env python3
"""Checks the point table and the wumble table.

    python3 tools/pacing/check_tables.py              # the committed tables
    python3 tools/pacing/check_tables.py DIR          # PointData.csv and WumbleData.csv in DIR
    python3 tools/pacing/check_tables.py --self-test  # the checker's own cases

Prints one line per problem (file, row, column, what is wrong) and exits with
status 1 if there is any, 0 otherwise.  Row numbers are table indexes: the
first line after the header is row 0.

What is checked:
  * UTF-8 text, valid CSV, the exact header, 41 rows (row 0 and rows 1 to 40),
    every row as wide as the header, row 0 entirely empty;
  * PointData: every threshold a whole decimal number above 0, never falling
    from one level to the next, and level 1's above the 90 points that the
    tutorial leaves (or the first level-up would be free);
  * WumbleData: hearts a whole decimal number from 1 to 99; English names of
    letters and digits starting with a capital (they name texture folders),
    unique even when case is ignored; every name and caption present in all
    four languages, on one line (captions break with "/"), without stray
    spaces at either end; captions of at most two lines, each at most 18
    full-width characters (Japanese, Chinese) or 34 letters (English).
"""

from __future__ import annotations

import csv
import io
import re
import sys
import tempfile
import unicodedata
from pathlib import Path

TABLES = Path(__file__).resolve().parents[2] / "assets" / "tables"

POINT_HEADER = ["point"]
WUMBLE_HEADER = ["heart", "nameJa", "nameEn", "nameTw", "nameCn",
                 "captionJa", "captionEn", "captionTw", "captionCn"]
ROWS = 41  # row 0 unused, rows 1 to 40
TUTORIAL_POINTS = 90
MAX_HEART = 99
CAPTION_LINES = 2
WIDE_LINE = 18.0  # full-width characters per caption line
LATIN_LINE = 34  # characters per English caption line
NAME_WIDE = 10.0
NAME_LATIN = 16

DECIMAL = re.compile(r"[0-9]+")
FOLDER_NAME = re.compile(r"[A-Z][A-Za-z0-9]*")


def width(text: str) -> float:
    """Display width in full-width characters: wide letters 1, others 1/2."""
    return sum(1.0 if unicodedata.east_asian_width(ch) in "FWA" else 0.5 for ch in text)


def read_table(path: Path, header: list[str], problems: list[str]) -> list[list[str]] | None:
    name = path.name
    try:
        text = path.read_bytes().decode("utf-8-sig")
    except FileNotFoundError:
        problems.append(f"{name}: file missing ({path})")
        return None
    except UnicodeDecodeError as e:
        problems.append(f"{name}: not UTF-8 text ({e})")
        return None
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    except csv.Error as e:
        problems.append(f"{name}: not valid CSV ({e})")
        return None
    if not rows:
        problems.append(f"{name}: empty file")
        return None
    if rows[0] != header:
        problems.append(f"{name}: header is {rows[0]!r}, expected {header!r}")
        return None
    body = rows[1:]
    # csv gives an empty list for an empty line; a one-column table writes its
    # empty row 0 that way, so read it as one empty cell
    body = [r if r else [""] for r in body]
    if len(body) != ROWS:
        problems.append(f"{name}: {len(body)} rows after the header, expected {ROWS} (row 0 and rows 1 to 40)")
    for k, row in enumerate(body):
        if len(row) != len(header):
            problems.append(f"{name} row {k}: {len(row)} cells, the header has {len(header)}")
    if body and any(cell for cell in body[0]):
        problems.append(f"{name} row 0: must be empty (index 0 is not used)")
    return body


def check_points(path: Path, problems: list[str]) -> None:
    body = read_table(path, POINT_HEADER, problems)
    if body is None:
        return
    previous = None
    for k, row in enumerate(body[1:ROWS], start=1):
        if not row:
            continue
        cell = row[0]
        if not DECIMAL.fullmatch(cell) or int(cell) <= 0:
            problems.append(f"{path.name} row {k}, column \"point\": {cell!r} is not a whole number above 0")
            previous = None
            continue
        value = int(cell)
        if k == 1 and value <= TUTORIAL_POINTS:
            problems.append(f"{path.name} row 1, column \"point\": {value} is paid by the tutorial's "
                            f"{TUTORIAL_POINTS} points alone")
        if previous is not None and value < previous:
            problems.append(f"{path.name} row {k}, column \"point\": {value} is below level {k - 1}'s {previous}")
        previous = value


def check_text(name: str, k: int, column: str, cell: str, problems: list[str]) -> bool:
    where = f"{name} row {k}, column \"{column}\""
    if not cell.strip():
        problems.append(f"{where}: empty")
        return False
    if cell != cell.strip():
        problems.append(f"{where}: spaces at the start or end")
    if any(unicodedata.category(ch) == "Cc" for ch in cell):
        problems.append(f"{where}: contains a line break or control character (use \"/\" for a break)")
        return False
    return True


def check_wumbles(path: Path, problems: list[str]) -> None:
    body = read_table(path, WUMBLE_HEADER, problems)
    if body is None:
        return
    name = path.name
    seen: dict[str, int] = {}
    for k, row in enumerate(body[1:ROWS], start=1):
        if len(row) != len(WUMBLE_HEADER):
            continue
        cells = dict(zip(WUMBLE_HEADER, row))
        heart = cells["heart"]
        if not DECIMAL.fullmatch(heart) or not 1 <= int(heart) <= MAX_HEART:
            problems.append(f"{name} row {k}, column \"heart\": {heart!r} is not a whole number from 1 to {MAX_HEART}")
        for column in WUMBLE_HEADER[1:]:
            cell = cells[column]
            if not check_text(name, k, column, cell, problems):
                continue
            latin = column.endswith("En")
            if column.startswith("name"):
                if "/" in cell:
                    problems.append(f"{name} row {k}, column \"{column}\": a name has no line break")
                too_long = len(cell) > NAME_LATIN if latin else width(cell) > NAME_WIDE
                if too_long:
                    problems.append(f"{name} row {k}, column \"{column}\": {cell!r} is too long for the name plate")
            else:
                lines = cell.split("/")
                if len(lines) > CAPTION_LINES:
                    problems.append(f"{name} row {k}, column \"{column}\": {len(lines)} lines, at most {CAPTION_LINES}")
                for line in lines:
                    if not line.strip():
                        problems.append(f"{name} row {k}, column \"{column}\": an empty line")
                    elif latin and len(line) > LATIN_LINE:
                        problems.append(f"{name} row {k}, column \"{column}\": line {line!r} has {len(line)} "
                                        f"characters, at most {LATIN_LINE}")
                    elif not latin and width(line) > WIDE_LINE:
                        problems.append(f"{name} row {k}, column \"{column}\": line {line!r} is {width(line):g} "
                                        f"characters wide, at most {WIDE_LINE:g}")
        folder = cells["nameEn"]
        if folder and not FOLDER_NAME.fullmatch(folder):
            problems.append(f"{name} row {k}, column \"nameEn\": {folder!r} cannot name a folder "
                            "(letters and digits only, starting with a capital)")
        key = folder.lower()
        if key in seen:
            problems.append(f"{name} row {k}, column \"nameEn\": {folder!r} repeats row {seen[key]} "
                            "(folders must differ even when case is ignored)")
        else:
            seen[key] = k


def check(directory: Path) -> list[str]:
    problems: list[str] = []
    check_points(directory / "PointData.csv", problems)
    check_wumbles(directory / "WumbleData.csv", problems)
    return problems


# --- self-test -----------------------------------------------------------------

def _good_tables() -> tuple[list[list[str]], list[list[str]]]:
    points = [POINT_HEADER, [""]] + [[str(100 * k)] for k in range(1, 41)]
    wumbles = [WUMBLE_HEADER, [""] * 9]
    for k in range(1, 41):
        wumbles.append([str(k % 9 + 1), f"なまえ{k}", f"Name{k}", f"名字{k}", f"名字{k}",
                        "いちぎょう/にぎょう", "Line one/line two", "第一行/第二行", "第一行/第二行"])
    return points, wumbles


def _write(directory: Path, points, wumbles) -> None:
    for file, rows in (("PointData.csv", points), ("WumbleData.csv", wumbles)):
        with (directory / file).open("w", encoding="utf-8", newline="") as f:
            csv.writer(f, lineterminator="\n").writerows(rows)


def self_test() -> int:
    def edit_point(k, value):
        def f(p, w):
            p[k + 1] = [value]
        return f

    def edit_wumble(k, column, value):
        def f(p, w):
            w[k + 1][WUMBLE_HEADER.index(column)] = value
        return f

    def drop_last(table):
        def f(p, w):
            (p if table == "p" else w).pop()
        return f

    def short_row(p, w):
        w[5] = w[5][:8]

    # (what is broken, how, a piece of the expected message; None: no problem)
    cases = [
        ("good tables", lambda p, w: None, None),
        ("40 point rows", drop_last("p"), "40 rows after the header"),
        ("40 wumble rows", drop_last("w"), "40 rows after the header"),
        ("row 0 not empty", edit_point(0, "5"), "row 0: must be empty"),
        ("threshold not a number", edit_point(7, "12a"), "row 7, column \"point\""),
        ("threshold zero", edit_point(3, "0"), "row 3, column \"point\""),
        ("threshold falls", edit_point(10, "150"), "row 10, column \"point\": 150 is below"),
        ("tutorial pays level 1", edit_point(1, "90"), "paid by the tutorial"),
        ("heart not a number", edit_wumble(4, "heart", "two"), "row 4, column \"heart\""),
        ("heart negative", edit_wumble(4, "heart", "-1"), "row 4, column \"heart\""),
        ("name with a space", edit_wumble(9, "nameEn", "Big One"), "cannot name a folder"),
        ("name with a dot", edit_wumble(9, "nameEn", "Big.One"), "cannot name a folder"),
        ("name starting small", edit_wumble(9, "nameEn", "bigOne"), "cannot name a folder"),
        ("names equal but case", edit_wumble(12, "nameEn", "NAME3"), "repeats row 3"),
        ("missing Chinese name", edit_wumble(40, "nameCn", ""), "row 40, column \"nameCn\": empty"),
        ("blank caption", edit_wumble(2, "captionTw", "  "), "column \"captionTw\": empty"),
        ("caption with a line feed", edit_wumble(2, "captionEn", "a\nb"), "line break or control"),
        ("three caption lines", edit_wumble(2, "captionJa", "あ/い/う"), "3 lines"),
        ("long English line", edit_wumble(2, "captionEn", "x" * 35), "at most 34"),
        ("wide Japanese line", edit_wumble(2, "captionJa", "あ" * 19), "at most 18"),
        ("short row", short_row, "8 cells"),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        directory = Path(tmp)
        for label, mutate, expected in cases:
            points, wumbles = _good_tables()
            mutate(points, wumbles)
            _write(directory, points, wumbles)
            problems = check(directory)
            ok = (not problems) if expected is None else any(expected in p for p in problems)
            if not ok:
                failures += 1
                print(f"self-test FAILED: {label}: got {problems!r}")
        # a file that is not CSV, and one that is not UTF-8
        _write(directory, *_good_tables())
        (directory / "PointData.csv").write_text('point\n""x\n', encoding="utf-8")
        (directory / "WumbleData.csv").write_bytes(b"\xff\xfe")
        problems = check(directory)
        if not (any("not valid CSV" in p for p in problems) and any("not UTF-8" in p for p in problems)):
            failures += 1
            print(f"self-test FAILED: malformed files: got {problems!r}")
    print(f"self-test: {len(cases) + 1 - failures} of {len(cases) + 1} cases passed")
    return 1 if failures else 0


def main(argv: list[str]) -> int:
    if argv[1:2] == ["--self-test"]:
        return self_test()
    directory = Path(argv[1]) if len(argv) > 1 else TABLES
    problems = check(directory)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s) in {directory}")
        return 1
    print(f"tables OK: {directory / 'PointData.csv'}, {directory / 'WumbleData.csv'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
