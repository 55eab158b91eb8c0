#!/usr/bin/env python3
"""Cold start of the game: from launching the program to the first frame of
the title that takes a tap, as the median of several launches, each with a
fresh save folder (a first start) or a kept one (a later start).

    bench/coldstart.py [--runs 9] [--binary build/release/wumbles] [--window 720x1280] [--steps]

With --steps, also the median time from launch at which each step of the
start-up ended (the game's --report-start lines).

    bench/coldstart.py --away-days 10 [--runs 5]

A start straight into the room after days away, beside one after a minute
away: each run writes a save of a player at level 30 whose stamps are that
old (tools/dev/make_save.py), starts the game in "Main", plays 60 frames and
dumps the state. Prints the time from launch to the room's first frame, the
room's build (where the food for the time away is made), the 59 frames after
it (where the arrivals walk in), the food and arrivals counted in the dump,
and what the catch-up costs: the difference between the two.

Runs under SDL's offscreen driver unless DISPLAY is set (then in that X
server, e.g. Xvfb). Prints each run and the medians.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def launch(binary, window, data_dir, extra_env):
    env = dict(os.environ, **extra_env)
    start = time.time()
    out = subprocess.run([binary, "--report-start", "--frames", "4", "--window", window, "--data-dir", data_dir],
                         env=env, capture_output=True, text=True, timeout=120)
    for line in out.stdout.splitlines():
        if line.startswith("first interactive frame at unix-us "):
            return (int(line.split()[-1]) / 1e6 - start) * 1000.0
    sys.exit(f"coldstart: no start report from {binary}:\n{out.stdout}\n{out.stderr}")


def launch_steps(cmd, env):
    """Runs the game with --report-start; returns the launch time (s) and the
    start report: [(step, unix seconds)], the first interactive frame last."""
    start = time.time()
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=300)
    steps = []
    for line in out.stdout.splitlines():
        if line.startswith("start step ") and " ended at unix-us " in line:
            name, us = line[len("start step "):].rsplit(" ended at unix-us ", 1)
            steps.append((name, int(us) / 1e6))
        elif line.startswith("first interactive frame at unix-us "):
            steps.append(("first interactive frame", int(line.split()[-1]) / 1e6))
    if not steps or steps[-1][0] != "first interactive frame":
        sys.exit(f"coldstart: no start report from {cmd[0]}:\n{out.stdout}\n{out.stderr}")
    return start, steps


def print_steps(all_steps):
    """Median time from launch at which each step ended, over the runs."""
    names = [name for name, _ in all_steps[0]]
    print("median time from launch at which each step of the start ended:")
    previous = 0.0
    for name in names:
        ends = [ms for steps in all_steps for n, ms in steps if n == name]
        if not ends:
            continue
        median = statistics.median(ends)
        print(f"  {median:7.1f} ms  (+{median - previous:6.1f})  {name}")
        previous = median


def cold_starts(args, extra):
    results = {}
    env = dict(os.environ, **extra)
    for kind in ("first start", "later start"):
        times, all_steps = [], []
        kept = tempfile.mkdtemp(prefix="wumbles-coldstart-")
        if kind == "later start":
            launch(args.binary, args.window, kept, extra)  # makes the save
        for i in range(args.runs):
            folder = kept if kind == "later start" else tempfile.mkdtemp(prefix="wumbles-coldstart-")
            start, steps = launch_steps([args.binary, "--report-start", "--frames", "4", "--window", args.window,
                                         "--data-dir", folder], env)
            if kind == "first start":
                shutil.rmtree(folder, ignore_errors=True)
            ms = (steps[-1][1] - start) * 1000.0
            times.append(ms)
            all_steps.append([(name, (t - start) * 1000.0) for name, t in steps])
            print(f"{kind} {i + 1}: {ms:.0f} ms")
        shutil.rmtree(kept, ignore_errors=True)
        results[kind] = statistics.median(times)
        if args.steps:
            print(f"-- {kind}")
            print_steps(all_steps)
    for kind, ms in results.items():
        print(f"median {kind}: {ms:.0f} ms to the first interactive title frame")


# A player at level 30 with every wumble up to 30 found and seven allowed in
# the room; `away` seconds since the last visit.
def away_save(folder, away):
    keys = ["KEY_LEVEL=30", "KEY_POINT=1000", "KEY_MAX_WUMBLE=7", "KEY_PLAY_COUNT=5", "KEY_LANGUAGE=1",
            "KEY_COUNTUP=0.0", "KEY_NEWEST_WUMBLE=31"]
    keys += [f"KEY_WUMBLE_{n}={1 if n <= 30 else -1}" for n in range(1, 41)]
    for stamp in ("lastTimeData", "lastLevelUpTimeData", "lastWandTimeData"):
        keys.append(f'{stamp}="now-{away}"')
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "dev", "make_save.py"), folder] + keys, check=True)


def away_starts(args, extra):
    env = dict(os.environ, **extra)
    kinds = [(f"{args.away_days:g} days away", int(args.away_days * 86400)), ("1 minute away", 60)]
    medians = {}
    for label, away in kinds:
        rows = []
        for i in range(args.runs):
            folder = tempfile.mkdtemp(prefix="wumbles-away-")
            try:
                away_save(folder, away)
                script = os.path.join(folder, "play.txt")
                dump = os.path.join(folder, "dump.json")
                with open(script, "w") as f:
                    f.write(f"frames 60\ndump {dump}\n")
                start, steps = launch_steps([args.binary, "--report-start", "--window", args.window, "--data-dir",
                                             folder, "--scene", "Main", "--script", script], env)
                ends = dict(steps)
                built = ends["first scene"] - ends.get("renderer", ends.get("tables", start))
                after = os.stat(dump).st_mtime_ns / 1e9 - ends["first interactive frame"]
                state = json.load(open(dump))
            finally:
                shutil.rmtree(folder, ignore_errors=True)
            row = {
                "first room frame": (ends["first interactive frame"] - start) * 1000.0,
                "room build": built * 1000.0,
                "59 frames after": after * 1000.0,
                "food": len(state["timers"]["food"]),
                "arrivals": len(state["wumbles"]["inRoom"]),
            }
            rows.append(row)
            print(f"{label} {i + 1}: first room frame {row['first room frame']:.0f} ms (room build "
                  f"{row['room build']:.0f} ms), 59 frames after {row['59 frames after']:.0f} ms, "
                  f"{row['food']} food, {row['arrivals']} arrivals")
        medians[label] = {k: statistics.median(r[k] for r in rows) for k in rows[0]}
    for label, m in medians.items():
        print(f"median {label}: {m['first room frame']:.0f} ms to the room's first interactive frame "
              f"(room build {m['room build']:.1f} ms, 59 frames after {m['59 frames after']:.0f} ms; "
              f"{m['food']:.0f} food, {m['arrivals']:.0f} arrivals)")
    far, near = (medians[label] for label, _ in kinds)
    print(f"catch-up of {kinds[0][0]} beyond {kinds[1][0]}: "
          f"{far['first room frame'] - near['first room frame']:+.0f} ms to the first frame, "
          f"{far['room build'] - near['room build']:+.1f} ms in the room build, "
          f"{far['59 frames after'] - near['59 frames after']:+.0f} ms over the 59 frames after; "
          f"{far['food'] - near['food']:+.0f} food, {far['arrivals'] - near['arrivals']:+.0f} arrivals")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "wumbles"))
    ap.add_argument("--window", default="720x1280")
    ap.add_argument("--steps", action="store_true", help="also when each step of the start-up ended")
    ap.add_argument("--away-days", type=float, help="start in the room after this many days away")
    args = ap.parse_args()
    extra = {} if os.environ.get("DISPLAY") else {"SDL_VIDEODRIVER": "offscreen"}
    if args.away_days is not None:
        away_starts(args, extra)
    else:
        cold_starts(args, extra)


if __name__ == "__main__":
    main()
