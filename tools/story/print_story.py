#!/usr/bin/env python3
"""Print rows of the game's text tables as a player would read them.

Examples:
  print_story.py tutorial 0 3                 rows 0-3 of TutorialData, Japanese
  print_story.py ending 26 59 --lang en       the god's farewell in English
  print_story.py explain 155 165 --lang tw    a shop description, Traditional Chinese
  print_story.py --story --lang cn            every range in story order, Simplified Chinese
  print_story.py explain 0 220 --raw          every row, ignoring where ranges end
  print_story.py --story --lang en --widths   also flag lines too long for the text box
  print_story.py --foods --widths             the picture book's food names, all four languages,
                                              checked (every name there, fits its label)

A range stops where the text box would close: after the last row, at a row
whose text is empty in the chosen language (its method still runs), or at a
row whose method opens another range (shown as "-> jumps to"). With --follow
such jumps are followed, as the game would.
"""

import argparse
import csv
import os
import signal
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'tables'))
FILES = {'explain': 'ExplainData.csv', 'tutorial': 'TutorialData.csv', 'ending': 'EndingData.csv'}
# Language by the number stored in the settings: 1 ja, 3 tw, 4 cn, anything else en.
LANGS = {'ja': 'textJa', 'en': 'textEn', 'tw': 'textTw', 'cn': 'textCn',
         '1': 'textJa', '2': 'textEn', '3': 'textTw', '4': 'textCn'}
SPEAKERS = {
    'サトコ': {'textJa': 'サトコ', 'textEn': 'Satoko', 'textTw': '聰子', 'textCn': '聪子'},
    '神わんぶる': {'textJa': '神わんぶる', 'textEn': 'Wumble God', 'textTw': '溫布大神',
               'textCn': '温布大神'},
    '？？？？': {'textJa': '？？？？', 'textEn': '????', 'textTw': '？？？？', 'textCn': '？？？？'},
}
# Width of the text box in half-width cells per line, and its lines.
BOX_WIDTH = {'textJa': 36, 'textEn': 34, 'textTw': 36, 'textCn': 36}
BOX_LINES = 3

# The picture book's food table: one row per food kind (0 to 5), the level
# from which the book shows it and its name; the label under each food holds
# this many half-width cells.
FOOD_FILE = 'FoodData.csv'
FOOD_COLUMNS = ['foodLevel', 'nameJa', 'nameEn', 'nameTw', 'nameCn']
FOOD_KINDS = 6
FOOD_NAME_WIDTH = 12

# Methods that open another range of the same table: (table, method) -> ranges.
# A method with several outcomes lists them all; --follow takes the first.
JUMPS = {
    ('tutorial', 'GoHome'): [(5, 25)],
    ('explain', 'useWandForReview'): [(80, 83)],
    ('explain', 'RandamMaigic'): [(84, 86), (87, 89), (90, 93), (94, 97), (98, 101),
                                  (102, 106), (107, 111)],
    ('explain', 'CheckPrice'): [(143, 145), (146, 147), (148, 149)],
    ('ending', 'SatokoTransform'): [(98, 103)],
}
# Every range the game opens, in the order a player meets them.
STORY = [
    ('tutorial', 0, 3, 'prologue'), ('tutorial', 5, 25, 'coming home'),
    ('tutorial', 26, 28, 'after the room survey'), ('tutorial', 29, 31, 'the round thing'),
    ('tutorial', 32, 32, 'first tap'), ('tutorial', 33, 33, 'taps 2-4'),
    ('tutorial', 34, 39, 'fifth tap'), ('tutorial', 40, 85, 'the god'),
    ('tutorial', 83, 83, 'finger lifted'), ('tutorial', 84, 84, 'hold'),
    ('tutorial', 127, 127, 'hint'), ('tutorial', 129, 130, 'found, far'),
    ('tutorial', 132, 133, 'found, near'), ('tutorial', 135, 135, 'close enough'),
    ('tutorial', 85, 95, 'popped'), ('tutorial', 97, 125, 'the god leaves'),
    ('explain', 0, 7, 'first run'), ('explain', 8, 15, 'first run, next'),
    ('explain', 18, 24, 'level 2'), ('explain', 25, 31, 'level 3'), ('explain', 32, 46, 'level 4'),
    ('explain', 47, 50, 'review thanks'), ('explain', 52, 54, 'morning'),
    ('explain', 55, 57, 'night'), ('explain', 76, 76, 'magic running'),
    ('explain', 78, 78, 'no wumble'), ('explain', 80, 83, 'wand'),
    ('explain', 84, 86, 'Snacks'), ('explain', 87, 89, 'ManySnacks'), ('explain', 90, 93, 'Slow'),
    ('explain', 94, 97, 'Quick'), ('explain', 98, 101, 'Small'), ('explain', 102, 106, 'Big'),
    ('explain', 107, 111, 'Biggest'), ('explain', 114, 114, 'magic over'),
    ('explain', 117, 118, 'shop'), ('explain', 155, 165, 'compass 1'),
    ('explain', 166, 176, 'compass 2'), ('explain', 177, 187, 'compass 3'),
    ('explain', 188, 198, 'wand 1'), ('explain', 199, 209, 'wand 2'),
    ('explain', 210, 220, 'wand 3'), ('explain', 143, 145, 'price: too few points'),
    ('explain', 146, 147, 'price: can pay'), ('explain', 148, 149, 'price: owned'),
    ('ending', 0, 25, 'first tap on the god'), ('ending', 26, 59, 'second tap'),
    ('ending', 66, 78, 'choice 2: coins'), ('ending', 79, 82, 'a coin tapped'),
    ('ending', 84, 96, 'choice 3: a wumble'), ('ending', 98, 103, 'transformed'),
    ('ending', 104, 119, 'choice 1: together'), ('ending', 120, 122, 'parade'),
    ('ending', 123, 125, 'parade ends'), ('ending', 126, 131, 'after the credits'),
    ('explain', 151, 154, 'after the coin ending'), ('explain', 58, 63, 'after the clear'),
]


def load(table):
    path = os.path.join(TABLES, FILES[table])
    with open(path, encoding='utf-8-sig', newline='') as f:
        rows = list(csv.DictReader(f))
    return rows


def width(line):
    return sum(2 if unicodedata.east_asian_width(c) in 'WF' else 1 for c in line)


def speaker_label(key, column):
    if key in SPEAKERS:
        return SPEAKERS[key][column]
    if key == 'tutorial':
        return '(instructions)'
    return '(narration)'


def print_range(table, rows, first, last, column, raw, follow, widths, out, depth=0):
    problems = 0
    if depth > 8:
        print('  ... (stopped following jumps)', file=out)
        return problems
    for k in range(first, last + 1):
        if k >= len(rows):
            print(f'  [{k}] MISSING ROW', file=out)
            return problems + 1
        row = rows[k]
        method = row['actionName']
        text = row[column]
        label = speaker_label(row['character'], column)
        tag = f' <{method}>' if method else ''
        jumps = JUMPS.get((table, method))
        if jumps:
            targets = ' or '.join(first_last(j) for j in jumps)
            print(f'  [{k}]{tag} -> jumps to {targets}', file=out)
            if not raw:
                if follow:
                    problems += print_range(table, rows, jumps[0][0], jumps[0][1], column, raw,
                                            follow, widths, out, depth + 1)
                return problems
            continue
        if not text:
            print(f'  [{k}]{tag} (box closes)', file=out)
            if not raw:
                return problems
            continue
        lines = text.split('/')
        print(f'  [{k}] {label}{tag}', file=out)
        for line in lines:
            flag = ''
            if widths and width(line) > BOX_WIDTH[column]:
                flag = f'   <-- {width(line)} cells, box holds {BOX_WIDTH[column]}'
                problems += 1
            print(f'        {line}{flag}', file=out)
        if widths and len(lines) > BOX_LINES:
            print(f'        <-- {len(lines)} lines, box holds {BOX_LINES}', file=out)
            problems += 1
    return problems


def print_foods(widths, out):
    """Prints the food names; returns the number of problems found."""
    path = os.path.join(TABLES, FOOD_FILE)
    with open(path, encoding='utf-8-sig', newline='') as f:
        rows = list(csv.reader(f))
    problems = []
    if not rows or rows[0] != FOOD_COLUMNS:
        problems.append(f'{FOOD_FILE}: header {rows[0] if rows else []}, not {FOOD_COLUMNS}')
        rows = [FOOD_COLUMNS]
    if len(rows) - 1 != FOOD_KINDS:
        problems.append(f'{FOOD_FILE}: {len(rows) - 1} rows, not {FOOD_KINDS}')
    last_level = 0
    print(f'== {FOOD_FILE}', file=out)
    for kind, row in enumerate(rows[1:]):
        where = f'{FOOD_FILE} row {kind + 1}'
        if len(row) != len(FOOD_COLUMNS):
            problems.append(f'{where}: {len(row)} columns')
            continue
        level = int(row[0]) if row[0].isdigit() else -1
        if level <= last_level:
            problems.append(f'{where}: level {row[0]!r} does not come after {last_level}')
        last_level = max(last_level, level)
        print(f'  [{kind}] from level {row[0]}', file=out)
        for column, name in zip(FOOD_COLUMNS[1:], row[1:]):
            flag = ''
            if not name:
                problems.append(f'{where}: no {column}')
            elif widths and width(name) > FOOD_NAME_WIDTH:
                flag = f'   <-- {width(name)} cells, the label holds {FOOD_NAME_WIDTH}'
                problems.append(f'{where}: {column} too wide')
            print(f'        {column}: {name}{flag}', file=out)
    for p in problems:
        print(p, file=sys.stderr)
    return len(problems)


def first_last(r):
    return f'{r[0]}-{r[1]}'


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('table', nargs='?', choices=sorted(FILES), help='which table')
    parser.add_argument('first', nargs='?', type=int, help='first row')
    parser.add_argument('last', nargs='?', type=int, help='last row (default: first)')
    parser.add_argument('--lang', default='ja', choices=sorted(LANGS),
                        help='ja, en, tw, cn or the stored number 1-4 (default ja)')
    parser.add_argument('--story', action='store_true', help='print every range in story order')
    parser.add_argument('--raw', action='store_true', help='print every row of the range')
    parser.add_argument('--follow', action='store_true', help='follow methods that open ranges')
    parser.add_argument('--widths', action='store_true',
                        help='flag lines wider than the text box; exit 1 if any')
    parser.add_argument('--foods', action='store_true',
                        help="print the picture book's food names; exit 1 on a fault of the table")
    args = parser.parse_args()
    column = LANGS[args.lang]

    if args.foods:
        return 1 if print_foods(args.widths, sys.stdout) else 0

    if args.story:
        todo = [(t, a, b, note) for t, a, b, note in STORY]
    else:
        if args.table is None or args.first is None:
            parser.error('give a table and a first row, or --story')
        last = args.last if args.last is not None else args.first
        todo = [(args.table, args.first, last, '')]

    problems = 0
    cache = {}
    for table, first, last, note in todo:
        rows = cache.setdefault(table, load(table))
        title = f'== {FILES[table]} {first}-{last}' + (f': {note}' if note else '')
        print(title)
        problems += print_range(table, rows, first, last, column, args.raw, args.follow,
                                args.widths, sys.stdout)
        print()
    if args.widths and problems:
        print(f'{problems} line(s) do not fit the text box', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
