#!/usr/bin/env python3
"""Cold start of the game: from launching the program to the first frame of
the title that takes a tap, as the median of several launches, each with a
fresh save folder (a first start) or a kept one (a later start).

    bench/coldstart.py [--runs 9] [--binary build/release/wumbles] [--window 720x1280]

Runs under SDL's offscreen driver unless DISPLAY is set (then in that X
server, e.g. Xvfb). Prints each run and the medians.
"""
import argparse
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "wumbles"))
    ap.add_argument("--window", default="720x1280")
    args = ap.parse_args()
    extra = {} if os.environ.get("DISPLAY") else {"SDL_VIDEODRIVER": "offscreen"}
    results = {}
    for kind in ("first start", "later start"):
        times = []
        kept = tempfile.mkdtemp(prefix="wumbles-coldstart-")
        if kind == "later start":
            launch(args.binary, args.window, kept, extra)  # makes the save
        for i in range(args.runs):
            folder = kept if kind == "later start" else tempfile.mkdtemp(prefix="wumbles-coldstart-")
            ms = launch(args.binary, args.window, folder, extra)
            if kind == "first start":
                shutil.rmtree(folder, ignore_errors=True)
            times.append(ms)
            print(f"{kind} {i + 1}: {ms:.0f} ms")
        shutil.rmtree(kept, ignore_errors=True)
        results[kind] = statistics.median(times)
    for kind, ms in results.items():
        print(f"median {kind}: {ms:.0f} ms to the first interactive title frame")


if __name__ == "__main__":
    main()
