#!/usr/bin/env python3
"""Start-up and memory of the game, as a player's machine sees them.

    bench/startup.py [--runs 7] [--binary build/release/wumbles] [--window 720x1280] [--steps]

Times launch to the first frame of the title that takes a tap, cold and warm:
a cold start has an empty Mesa shader cache (MESA_SHADER_CACHE_DIR) and an
empty cache of the game's own (its compiled programs, under XDG_CACHE_HOME),
as on the first start after installing; a warm start keeps both from the run
before. Each start is a first start (a fresh save folder). Prints each run's
wall time and the process's CPU time (user + system, all threads), then the
medians; with --steps also when each step of the start-up ended (the game's
--report-start lines), median over the runs.

    bench/startup.py --memory [--runs 3]

Peak memory (the largest resident set, as `/usr/bin/time -v` gives it) of the
title (60 frames) and of the room (`--scene Main`, 120 frames) at 720 x 1280
and at 405 x 720, warm caches, median over the runs.

Runs under SDL's offscreen driver unless DISPLAY is set, with OpenAL's null
device (no sound card needed).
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


def run(cmd, env):
    """Runs cmd; returns (launch time s, stdout, CPU s, peak RSS KiB)."""
    start = time.time()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"startup: {cmd[0]} ended with {proc.returncode}:\n{out}")
    return start, out, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def steps_of(start, out):
    steps = []
    for line in out.splitlines():
        if line.startswith("start step ") and " ended at unix-us " in line:
            name, us = line[len("start step "):].rsplit(" ended at unix-us ", 1)
            steps.append((name, (int(us) / 1e6 - start) * 1000.0))
        elif line.startswith("first interactive frame at unix-us "):
            steps.append(("first interactive frame", (int(line.split()[-1]) / 1e6 - start) * 1000.0))
    if not steps or steps[-1][0] != "first interactive frame":
        sys.exit(f"startup: no start report:\n{out}")
    return steps


def environment(shader_cache, own_cache):
    env = dict(os.environ, ALSOFT_DRIVERS="null", MESA_SHADER_CACHE_DIR=shader_cache, XDG_CACHE_HOME=own_cache)
    if not os.environ.get("DISPLAY"):
        env["SDL_VIDEODRIVER"] = "offscreen"
    return env


def starts(args):
    medians = {}
    warm_dir = tempfile.mkdtemp(prefix="wumbles-startup-warm-")
    try:
        for kind in ("cold", "warm"):
            walls, cpus, all_steps = [], [], []
            if kind == "warm":  # fills both caches
                env = environment(os.path.join(warm_dir, "mesa"), os.path.join(warm_dir, "own"))
                save = tempfile.mkdtemp(prefix="wumbles-startup-save-")
                run([args.binary, "--frames", "4", "--window", args.window, "--data-dir", save], env)
                shutil.rmtree(save, ignore_errors=True)
            for i in range(args.runs):
                fresh = tempfile.mkdtemp(prefix="wumbles-startup-")
                base = fresh if kind == "cold" else warm_dir
                env = environment(os.path.join(base, "mesa"), os.path.join(base, "own"))
                save = os.path.join(fresh, "save")
                os.makedirs(save)
                start, out, cpu, _ = run([args.binary, "--report-start", "--frames", "4", "--window", args.window,
                                          "--data-dir", save], env)
                shutil.rmtree(fresh, ignore_errors=True)
                steps = steps_of(start, out)
                walls.append(steps[-1][1])
                cpus.append(cpu * 1000.0)
                all_steps.append(steps)
                print(f"{kind} {i + 1}: {steps[-1][1]:.0f} ms to the first interactive title frame, "
                      f"{cpu * 1000.0:.0f} ms of CPU for the whole run")
            medians[kind] = (statistics.median(walls), statistics.median(cpus))
            if args.steps:
                print(f"-- {kind}: median time from launch at which each step ended")
                previous = 0.0
                for name, _ in all_steps[0]:
                    ends = [ms for steps in all_steps for n, ms in steps if n == name]
                    median = statistics.median(ends)
                    print(f"  {median:7.1f} ms  (+{median - previous:6.1f})  {name}")
                    previous = median
    finally:
        shutil.rmtree(warm_dir, ignore_errors=True)
    for kind, (wall, cpu) in medians.items():
        print(f"median {kind} start: {wall:.0f} ms to the first interactive title frame ({cpu:.0f} ms of CPU)")


def memory(args):
    warm_dir = tempfile.mkdtemp(prefix="wumbles-memory-")
    env = environment(os.path.join(warm_dir, "mesa"), os.path.join(warm_dir, "own"))
    try:
        for window in ("720x1280", "405x720"):
            for what, extra in (("title", ["--frames", "60"]), ("room", ["--scene", "Main", "--frames", "120"])):
                peaks = []
                for i in range(args.runs + 1):
                    save = tempfile.mkdtemp(prefix="wumbles-memory-save-", dir=warm_dir)
                    _, _, _, kib = run([args.binary, "--window", window, "--data-dir", save] + extra, env)
                    if i:  # the first run fills the caches
                        peaks.append(kib / 1024.0)
                print(f"peak memory of the {what} at {window.replace('x', ' x ')}: "
                      f"{statistics.median(peaks):.1f} MiB (runs {', '.join(f'{p:.1f}' for p in peaks)})")
    finally:
        shutil.rmtree(warm_dir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "wumbles"))
    ap.add_argument("--window", default="720x1280")
    ap.add_argument("--steps", action="store_true", help="also when each step of the start-up ended")
    ap.add_argument("--memory", action="store_true", help="peak memory of the title and the room instead")
    args = ap.parse_args()
    if args.memory:
        memory(args)
    else:
        starts(args)


if __name__ == "__main__":
    main()
