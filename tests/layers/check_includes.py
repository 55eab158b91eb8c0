#!/usr/bin/env python3
"""Checks the includes of the game's sources against the layers.

Every file under src/ (also those a target does not compile, such as another
system's platform file) may include only headers of its own folder and of the
folders below it, never through "..", and no two of the game's files may
include each other, directly or round a circle. A file and its header count
as one. Includes that are listed as debts (a folder's known upward includes,
still to be cut) are allowed and left out of the circle search, and so are
the circles listed as known (each exactly the files it joins today: a circle
that takes in one more file is a fault).

  check_includes.py --src SRC --layers platform,state,...,scenes,app
                    [--debt state=room,story ...] [--known-circle room/A,room/B ...]
                    [--self-test]
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_sources(src):
    files = {}
    for path in sorted(src.rglob("*")):
        if path.suffix in (".h", ".cpp") and path.is_file():
            files[path.relative_to(src).as_posix()] = path.read_text(encoding="utf-8", errors="replace")
    return files


def check(files, layers, debts, known=()):
    """Returns the faults found, one line each."""
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    edges = {}
    for name, text in files.items():
        folder = name.split("/")[0]
        if folder not in rank:
            continue
        unit = name.rsplit(".", 1)[0]
        for included in INCLUDE.findall(text):
            if ".." in included.split("/"):
                faults.append(f"{name}: includes {included} through ..")
                continue
            target = included.split("/")[0]
            if target not in rank or "/" not in included:
                continue
            if target in debts.get(folder, ()):
                continue
            if rank[target] > rank[folder]:
                faults.append(f"{name}: includes {included}, from {target}, a layer above {folder}")
            target_unit = included.rsplit(".", 1)[0]
            if target_unit != unit and target != "platform":
                edges.setdefault(unit, set()).add(target_unit)
    known = {frozenset(k) for k in known}
    faults += [f"a circle of includes: {' -> '.join(path + [path[0]])} (the files joined: {','.join(sorted(group))})"
               for group, path in circles(edges) if frozenset(group) not in known]
    return faults


def circles(edges):
    """Each strongly connected group of more than one file (Tarjan), with one circle through it."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append((group, path_round(sorted(group), edges)))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def path_round(group, edges):
    """A circle through the first file of a strongly connected group."""
    members = set(group)
    start = group[0]
    previous = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges.get(v, ())):
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path))
            if w in members and w not in previous:
                previous[w] = v
                queue.append(w)
    return group


def self_test():
    layers = ["platform", "state", "room", "scenes"]
    cases = [
        ("downward includes pass", {"room/A.cpp": '#include "room/A.h"\n#include "state/B.h"\n',
                                    "room/A.h": '#include "platform/X.h"\n', "state/B.h": ""}, {}, 0),
        ("an upward include", {"state/B.cpp": '#include "room/A.h"\n', "room/A.h": ""}, {}, 1),
        ("an upward include in a listed debt", {"state/B.cpp": '#include "room/A.h"\n', "room/A.h": ""},
         {"state": ["room"]}, 0),
        ("platform includes the game", {"platform/X.cpp": '#include "state/B.h"\n'}, {}, 1),
        ("a relative include", {"state/B.cpp": '#include "../room/A.h"\n'}, {}, 1),
        ("two files of one folder include each other",
         {"room/A.cpp": '#include "room/B.h"\n', "room/B.cpp": '#include "room/A.h"\n'}, {}, 1),
        ("a circle of three", {"room/A.h": '#include "room/B.h"\n', "room/B.h": '#include "room/C.h"\n',
                               "room/C.cpp": '#include "room/A.h"\n'}, {}, 1),
        ("a file and its own header", {"room/A.cpp": '#include "room/A.h"\n', "room/A.h": ""}, {}, 0),
    ]
    pair = {"room/A.cpp": '#include "room/B.h"\n', "room/B.cpp": '#include "room/A.h"\n'}
    known_cases = [
        ("a known circle", pair, [["room/A", "room/B"]], 0),
        ("a known circle that takes in one more file", dict(pair, **{"room/C.cpp": '#include "room/A.h"\n',
                                                                   "room/B.h": '#include "room/C.h"\n'}),
         [["room/A", "room/B"]], 1),
    ]
    bad = 0
    for label, files, debts, expected in cases:
        got = check(files, layers, debts)
        if len(got) != expected:
            print(f"self-test '{label}': expected {expected} fault(s), got {got}")
            bad += 1
    for label, files, known, expected in known_cases:
        got = check(files, layers, {}, known)
        if len(got) != expected:
            print(f"self-test '{label}': expected {expected} fault(s), got {got}")
            bad += 1
    print("self-test:", "failed" if bad else "passed")
    return 1 if bad else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", type=pathlib.Path)
    parser.add_argument("--layers", help="the folders, lowest first, separated by commas")
    parser.add_argument("--debt", action="append", default=[], help="folder=upper,folders")
    parser.add_argument("--known-circle", action="append", default=[], help="folder/File,folder/Other")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    debts = {}
    for entry in args.debt:
        folder, _, uppers = entry.partition("=")
        debts[folder] = [u for u in uppers.split(",") if u]
    known = [entry.split(",") for entry in args.known_circle]
    faults = check(read_sources(args.src), args.layers.split(","), debts, known)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} fault(s) in the includes" if faults else "the includes keep to the layers")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
