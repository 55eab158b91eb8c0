#!/usr/bin/env python3
"""Pacing simulation for the wumble room.

Plays the game's progression rules against a simple model of a player who
visits the room a few times a day, and prints when each level is reached,
both in minutes of play and as a calendar day.

    python3 tools/pacing/simulate.py                 # pacing of the committed tables
    python3 tools/pacing/simulate.py --visits 4 --minutes 5
    python3 tools/pacing/simulate.py --design        # propose a new point table
    python3 tools/pacing/simulate.py --design --write   # ... and write PointData.csv

Rules followed (the same as the game's):
  * a wumble arrives whenever the arrival clock reaches 60 s times (wumbles in
    the room + 1), the clock is held at 60 s times the allowed number, popping a
    wumble takes 60 s off the clock, and popping the last one sets it to 0;
  * an arrival is the newest drawn wumble (once per room visit, at its fixed
    place) or else a uniformly drawn found wumble;
  * a popped wumble gives its heart value in hearts, 10 points each;
  * a level-up spends the level's threshold, allows one more wumble at levels
    3, 7, 12, 18, 25 and 31, releases that level's wumble numbers and draws
    the next new wumble among the released ones;
  * time away runs the arrival clock on (so the room is full on return) and
    leaves food on the floor: 1 a minute up to 5 minutes, then 1 per 10
    minutes, 1 per hour, 1 per 12 hours; the food kinds grow with the level;
  * at level 36 the god comes as the new wumble: the room empties and the
    ending plays; afterwards the room carries on as before.

Only the Python standard library is used.
"""

from __future__ import annotations

import argparse
import csv
import random
import statistics
import sys
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
POINT_CSV = ROOT / "assets" / "tables" / "PointData.csv"
WUMBLE_CSV = ROOT / "assets" / "tables" / "WumbleData.csv"

MAX_LEVEL = 40
WUMBLE_COUNT = 40
GOD = 36
NEXT_APPER_TIME = 60.0
POINTS_PER_HEART = 10
TUTORIAL_HEARTS = 9  # the tutorial's wumble leaves 9 hearts, kept as points
MORE_WUMBLES_AT = {3, 7, 12, 18, 25, 31}

RELEASES: dict[int, list[int]] = {
    2: [2, 3],
    3: [4, 5, 6],
    4: [7],
    7: [13],
    8: [8, 14],
    9: [9, 15],
    10: [10, 16, 25, 26, 27, 28, 29],
    11: [11, 17],
    12: [12, 18],
}
for _lv in list(range(19, 25)) + list(range(30, 41)):
    RELEASES[_lv] = [_lv]

# Hearts of one food object by kind (index 0 to 5).  These are the values the
# food templates are meant to carry; change them here if the templates change.
FOOD_HEARTS = [1, 2, 3, 4, 5, 6]

LOCKED, RELEASED, NEWEST = -100, -1, 0

DAY = 86400.0


def food_value(away: int) -> int:
    """Food objects left in the room after `away` whole seconds."""
    if away <= 300:
        return int(away / 60)
    if away <= 3600:
        return away // 600 + 5
    if away <= 86400:
        return away // 3600 + 10
    if away <= 864000:
        return away // 43200 + 32
    return 50


def food_kinds(level: int) -> int:
    return min((level + 2) // 6, 6)


@dataclass
class Player:
    """How long the player needs for each thing, in seconds (drawn uniformly)."""

    pop_found: tuple[float, float] = (12.0, 30.0)  # find, tap six times, swipe
    pop_near: tuple[float, float] = (6.0, 15.0)  # levels 1 to 3: they come near the middle
    pop_newest: tuple[float, float] = (20.0, 60.0)  # the new one hides at its place
    food: tuple[float, float] = (2.0, 4.0)  # tap it, swipe its hearts
    level_up: float = 6.0  # button, panel, back to the room
    tutorial: float = 180.0  # the tutorial before the first visit (its 9 hearts are kept)
    opening: float = 30.0  # first visit: guidance text while the clock waits
    ending: float = 420.0  # the ending's text, choice and parade


@dataclass
class Schedule:
    """Daily visits: the first visit of day 1 is longer."""

    visits_per_day: int = 2
    minutes: float = 10.0
    first_minutes: float = 20.0
    first_hour: float = 8.0  # hour of the first visit each day
    spacing_hours: float = 12.0  # hours between the day's visits
    days: int = 120

    def visits(self):
        """Yields (start in seconds from the first visit, length in seconds)."""
        for day in range(self.days):
            for k in range(self.visits_per_day):
                start = day * DAY + k * self.spacing_hours * 3600.0
                length = self.minutes * 60.0
                if day == 0 and k == 0:
                    length = self.first_minutes * 60.0
                yield start, length


@dataclass
class Game:
    thresholds: list[int]  # index L = points needed to leave level L
    hearts: list[int]  # index n = hearts of wumble n
    rng: random.Random
    player: Player
    level: int = 1
    points: int = TUTORIAL_HEARTS * POINTS_PER_HEART
    max_wumble: int = 1
    count_up: float = NEXT_APPER_TIME  # first play starts the clock at 60
    status: list[int] = field(default_factory=list)
    room: list[int] = field(default_factory=list)
    food: list[int] = field(default_factory=list)  # hearts of each food object
    newest_in_room: bool = False
    clock_on: bool = True
    cleared: bool = False
    play_time: float = 0.0  # seconds spent in the room
    now: float = 0.0  # calendar seconds since the first visit
    busy: float = 0.0  # seconds left of the player's current task
    task: tuple | None = None
    started: bool = False
    in_visit: bool = False
    reached: dict[int, tuple[float, float]] = field(default_factory=dict)
    from_wumbles: int = 0  # points earned, by source
    from_food: int = 0

    def __post_init__(self):
        if not self.status:
            self.status = [LOCKED] * (WUMBLE_COUNT + 1)
            self.status[1] = 1
        self.reached.setdefault(1, (0.0, 0.0))

    def clone(self) -> "Game":
        g = Game(self.thresholds, self.hearts, random.Random(), self.player)
        g.rng.setstate(self.rng.getstate())
        for name in ("level", "points", "max_wumble", "count_up", "newest_in_room",
                     "clock_on", "cleared", "play_time", "now", "busy", "started", "in_visit",
                     "from_wumbles", "from_food"):
            setattr(g, name, getattr(self, name))
        g.status = list(self.status)
        g.room = list(self.room)
        g.food = list(self.food)
        g.task = self.task
        g.reached = dict(self.reached)
        return g

    # --- rules of the room -------------------------------------------------

    def random_found(self) -> int:
        while True:
            n = self.rng.randrange(1, WUMBLE_COUNT + 1)
            if self.status[n] >= 1:
                return n

    def arrive(self) -> None:
        n = self.random_found()
        if not self.newest_in_room:
            newest = next((k for k in range(1, WUMBLE_COUNT + 1) if self.status[k] == NEWEST), None)
            if newest is not None:
                n = newest
                self.newest_in_room = True
        if n == GOD and self.status[n] == NEWEST:
            # the god empties the room; the ending follows the player's tap
            self.room = [GOD]
            self.clock_on = False
            return
        self.room.append(n)

    def clock_frame(self, dt: float) -> bool:
        cap = self.max_wumble * NEXT_APPER_TIME
        if self.count_up >= cap:
            self.count_up = cap
        elif self.count_up < 0:
            self.count_up = 0.0
        else:
            self.count_up += dt
        if self.count_up <= cap and self.count_up >= NEXT_APPER_TIME * (len(self.room) + 1):
            self.arrive()
            return True
        return False

    def pop(self, n: int) -> None:
        self.room.remove(n)
        if self.status[n] == NEWEST:
            self.newest_in_room = False
        self.status[n] += 1
        self.points += self.hearts[n] * POINTS_PER_HEART
        self.from_wumbles += self.hearts[n] * POINTS_PER_HEART
        if self.room:
            self.count_up -= NEXT_APPER_TIME
        else:
            self.count_up = 0.0

    def level_up(self) -> None:
        self.points -= self.thresholds[self.level]
        self.level += 1
        if self.level in MORE_WUMBLES_AT:
            self.max_wumble += 1
        for n in RELEASES.get(self.level, []):
            self.status[n] = RELEASED
        for _ in range(1001):
            n = self.rng.randrange(1, WUMBLE_COUNT + 1)
            if self.status[n] == RELEASED:
                self.status[n] = NEWEST
                break
        self.reached[self.level] = (self.play_time, self.now)

    def can_level_up(self) -> bool:
        return self.level < MAX_LEVEL and self.points >= self.thresholds[self.level]

    # --- the player ----------------------------------------------------------

    def pick_task(self) -> tuple | None:
        p = self.player
        if self.can_level_up():
            return ("level", p.level_up)
        if self.room:
            n = self.room[0]
            if n == GOD and not self.clock_on:
                return ("ending", p.ending)
            if self.status[n] == NEWEST:
                span = p.pop_newest
            else:
                span = p.pop_near if self.level <= 3 else p.pop_found
            return ("pop", self.rng.uniform(*span), n)
        if self.food:
            return ("food", self.rng.uniform(*p.food))
        return None

    def finish_task(self) -> None:
        kind = self.task[0]
        if kind == "level":
            if self.can_level_up():
                self.level_up()
        elif kind == "pop":
            if self.task[2] in self.room:
                self.pop(self.task[2])
        elif kind == "food":
            if self.food:
                hearts = self.food.pop()
                self.points += hearts * POINTS_PER_HEART
                self.from_food += hearts * POINTS_PER_HEART
        elif kind == "ending":
            self.status[GOD] += 1
            self.cleared = True
            self.room = []
            self.newest_in_room = False
            self.clock_on = True
            self.count_up = NEXT_APPER_TIME
        self.task = None

    # --- visits --------------------------------------------------------------

    def visit(self, length: float, dt: float = 1.0, stop_level: int | None = None,
              stop_play: float | None = None) -> bool:
        """Plays one visit; returns True if a stop condition was met inside it."""
        t = 0.0
        # once the ending has begun the player sees it through, even past the
        # visit's planned length
        while t < length or (self.task is not None and self.task[0] == "ending"):
            if stop_level is not None and self.level >= stop_level:
                return True
            if stop_play is not None and self.play_time >= stop_play:
                return True
            if self.clock_on and self.clock_frame(dt):
                # after a long absence the room fills over consecutive frames
                while self.clock_on and self.clock_frame(0.0):
                    pass
            if self.task is None:
                self.task = self.pick_task()
                if self.task is not None:
                    self.busy = self.task[1]
            if self.task is not None:
                self.busy -= dt
                if self.busy <= 0:
                    self.finish_task()
            t += dt
            self.play_time += dt
            self.now += dt
        return False

    def leave(self) -> None:
        """The app is closed: the clock is saved, the room and its food are not."""
        self.room = []
        self.food = []
        self.task = None
        self.newest_in_room = False
        if not self.clock_on and self.status[GOD] == NEWEST:
            self.clock_on = True  # the god comes back as the new wumble

    def come_back(self, away: float) -> None:
        self.now += away
        seconds = int(away)
        self.count_up += seconds
        kinds = food_kinds(self.level)
        if kinds:
            self.food = [FOOD_HEARTS[self.rng.randrange(kinds)] for _ in range(food_value(seconds))]


def play(game: Game, schedule: Schedule, stop_level: int | None = None,
         stop_play: float | None = None) -> Game:
    """Runs the schedule's visits on from where the game stopped last."""
    for start, length in schedule.visits():
        end = start + length
        if start == 0.0:
            end += game.player.tutorial  # the first visit's minutes are in the room
        if end <= game.now:
            continue
        if not game.started:
            # first visit: the tutorial, then the room's opening guidance
            # while the clock waits, then the visit's minutes in the room
            game.started = True
            game.in_visit = True
            lead_in = game.player.tutorial + game.player.opening
            game.now = start + lead_in
            game.play_time += lead_in
        elif not game.in_visit:
            game.leave()
            game.come_back(start - game.now)
            game.in_visit = True
        if game.visit(end - game.now, stop_level=stop_level, stop_play=stop_play):
            return game
        game.in_visit = False
        if game.level >= MAX_LEVEL:
            return game
    return game


# --- tables ------------------------------------------------------------------

def read_thresholds(path: Path = POINT_CSV) -> list[int]:
    with path.open(encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    return [0] + [int(r["point"]) for r in rows[1:MAX_LEVEL + 1]]


def read_hearts(path: Path = WUMBLE_CSV) -> list[int]:
    with path.open(encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    return [0] + [int(r["heart"]) for r in rows[1:WUMBLE_COUNT + 1]]


def write_thresholds(values: list[int], path: Path = POINT_CSV) -> None:
    with path.open("w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["point"])
        w.writerow([""])
        for v in values[1:]:
            w.writerow([v])


# --- design ------------------------------------------------------------------

LAST_LEVEL_MINUTES = 848.0  # about six weeks of two ten-minute visits a day
CURVE = 1.45
DESIGN_SEEDS = 30  # simulated players behind each proposed threshold
FLOOR = 100  # no threshold below the first one
# The first four levels are set by hand: the tutorial's 90 points and the first
# wumble in the room pay for level 2, and three more short steps of 100 points
# fill the rest of the first visit.
EARLY_THRESHOLDS = {1: 100, 2: 100, 3: 100, 4: 100}


def target_minutes(level: int) -> float:
    """Minutes of play at which the reference player should reach `level`.

    Day 1's first visit of 20 minutes carries levels 2 to 5; from there the
    curve bends so that the later levels, which each bring one rare wumble,
    come every one to two days, and level 40 after about six weeks of two
    ten-minute visits a day."""
    early = {1: 0.0, 2: 4.0, 3: 9.0, 4: 14.0, 5: 20.0}
    if level in early:
        return early[level]
    x = (level - 5) / (MAX_LEVEL - 5)
    return 20.0 + (LAST_LEVEL_MINUTES - 20.0) * x ** CURVE


def nice(value: float) -> int:
    """Round a threshold to a number a designer would write."""
    if value < 1000:
        step = 10
    elif value < 5000:
        step = 50
    else:
        step = 100
    return max(step, int(round(value / step)) * step)


def monotone(values: list[float]) -> list[float]:
    """Closest non-decreasing sequence (pool adjacent violators)."""
    blocks: list[list[float]] = []  # [mean, count]
    for v in values:
        blocks.append([v, 1])
        while len(blocks) > 1 and blocks[-2][0] > blocks[-1][0]:
            m2, c2 = blocks.pop()
            m1, c1 = blocks.pop()
            blocks.append([(m1 * c1 + m2 * c2) / (c1 + c2), c1 + c2])
    out: list[float] = []
    for m, c in blocks:
        out.extend([m] * c)
    return out


def design(hearts: list[int], schedule: Schedule, player: Player, seeds: int) -> list[int]:
    """Proposes the point table.

    For each level, every simulated player who has just reached it plays on
    (without levelling up) for as long as the target curve gives that level;
    the median of the points earned meanwhile is that level's threshold.  The
    raw figures are then made non-decreasing and rounded."""
    thresholds = [0] + [10**9] * MAX_LEVEL
    games = [Game(thresholds, hearts, random.Random(1000 + s), player) for s in range(seeds)]
    raw = [0.0] * (MAX_LEVEL + 1)
    for level in range(1, MAX_LEVEL):
        gap = (target_minutes(level + 1) - target_minutes(level)) * 60.0
        earned = []
        for g in games:
            trial = g.clone()
            start_points, start_play = trial.points, trial.play_time
            play(trial, schedule, stop_play=start_play + gap)
            earned.append(trial.points - start_points)
        raw[level] = statistics.median(earned)
        smooth = monotone(raw[1:level + 1])
        thresholds[level] = EARLY_THRESHOLDS.get(level, max(FLOOR, nice(smooth[-1])))
        for g in games:
            play(g, schedule, stop_level=level + 1)
        print(f"level {level:2d}: earned {raw[level]:7.0f} in {gap / 60:5.1f} min -> {thresholds[level]:6d} pt",
              file=sys.stderr)
    final = monotone(raw[1:MAX_LEVEL])
    for level in range(1, MAX_LEVEL):
        thresholds[level] = EARLY_THRESHOLDS.get(level, max(FLOOR, nice(final[level - 1])))
    thresholds[MAX_LEVEL] = thresholds[MAX_LEVEL - 1]  # shown nowhere: level 40 is the last
    return thresholds


# --- report ------------------------------------------------------------------

def clock_text(seconds: float, first_hour: float) -> str:
    t = seconds + first_hour * 3600.0
    day = int(t // DAY) + 1
    h = int(t % DAY // 3600)
    m = int(t % 3600 // 60)
    return f"day {day:2d} {h:02d}:{m:02d}"


def report(thresholds: list[int], hearts: list[int], schedule: Schedule, player: Player,
           seeds: int, out=sys.stdout) -> dict[int, tuple[float, float]]:
    runs = []
    wumble_points = food_points = 0
    for s in range(seeds):
        g = Game(thresholds, hearts, random.Random(s), player)
        play(g, schedule)
        runs.append(g.reached)
        wumble_points += g.from_wumbles
        food_points += g.from_food
    result = {}
    print(f"Schedule: {schedule.visits_per_day} visits a day of {schedule.minutes:g} min "
          f"(first visit {schedule.first_minutes:g} min), {seeds} runs, medians", file=out)
    print(f"{'level':>5} {'threshold':>9} {'play':>10} {'calendar':>14} {'range (days)':>14}", file=out)
    for level in range(1, MAX_LEVEL + 1):
        times = [r[level] for r in runs if level in r]
        if len(times) < seeds:
            print(f"{level:5d} not reached in {seeds - len(times)} of {seeds} runs", file=out)
            continue
        play_t = statistics.median_low(t[0] for t in times)
        cal = statistics.median_low(t[1] for t in times)
        lo = min(t[1] for t in times) / DAY + 1
        hi = max(t[1] for t in times) / DAY + 1
        result[level] = (play_t, cal)
        thr = thresholds[level] if level < MAX_LEVEL else 0
        print(f"{level:5d} {thr:9d} {play_t / 60:8.1f} m {clock_text(cal, schedule.first_hour):>14} "
              f"{lo:6.1f}-{hi:<6.1f}", file=out)
    total = max(1, wumble_points + food_points)
    print(f"points earned up to level 40: {100 * wumble_points / total:.0f}% from wumbles, "
          f"{100 * food_points / total:.0f}% from food", file=out)
    return result


# --- the shop ----------------------------------------------------------------

# The shop's offers and prices, as the game sets them (ShopOffers in
# src/scenes/ShopScene.cpp; change both together).
SHOP_OFFERS = [("compass rank 1", 800), ("compass rank 2", 1500), ("compass rank 3", 2600),
               ("wand rank 1", 1200), ("wand rank 2", 2000), ("wand rank 3", 3300)]


def shop_report(thresholds: list[int], hearts: list[int], schedule: Schedule, player: Player,
                seeds: int, offers: list[tuple[str, int]], out=sys.stdout) -> dict[str, int | None]:
    """At which level a player can afford each offer by saving one day's play.

    Every simulated player plays the committed table; each time one reaches a
    level, a copy of them stops levelling and plays one more day (the
    schedule's visits of a day) keeping every point. The median balance after
    that day is what a player at that level can spend; an offer is in reach
    from the first level whose median pays for it."""
    day_play = schedule.minutes * 60.0 * schedule.visits_per_day
    games = [Game(thresholds, hearts, random.Random(s), player) for s in range(seeds)]
    saved = {}
    days = {}
    for level in range(1, MAX_LEVEL):
        balances = []
        for g in games:
            trial = g.clone()
            trial.thresholds = [10**9] * (MAX_LEVEL + 1)
            play(trial, schedule, stop_play=trial.play_time + day_play)
            balances.append(trial.points)
        saved[level] = statistics.median(balances)
        days[level] = statistics.median_low(g.reached[level][1] for g in games) / DAY + 1
        for g in games:
            play(g, schedule, stop_level=level + 1)
    print(f"Shop: points held after saving one day ({schedule.visits_per_day} visits of "
          f"{schedule.minutes:g} min) from reaching a level, {seeds} runs, medians", file=out)
    print(" ".join(f"L{lv}:{saved[lv]:.0f}" for lv in range(1, MAX_LEVEL)), file=out)
    reach: dict[str, int | None] = {}
    for name, price in offers:
        level = next((lv for lv in range(1, MAX_LEVEL) if saved[lv] >= price), None)
        reach[name] = level
        when = f"level {level:2d} (day {days[level]:.0f})" if level else "not within one day at any level"
        print(f"  {name:15s} {price:6d} pt: {when}", file=out)
    return reach


def main(argv: list[str] | None = None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--visits", type=int, default=2, help="visits a day (default 2)")
    ap.add_argument("--minutes", type=float, default=10.0, help="minutes a visit (default 10)")
    ap.add_argument("--first-minutes", type=float, default=20.0, help="minutes of the very first visit")
    ap.add_argument("--spacing", type=float, default=None, help="hours between a day's visits")
    ap.add_argument("--seeds", type=int, default=40, help="number of simulated players")
    ap.add_argument("--food", default=",".join(map(str, FOOD_HEARTS)),
                    help="hearts of the six food kinds, comma-separated (default %(default)s)")
    ap.add_argument("--design", action="store_true", help="propose thresholds from the target curve")
    ap.add_argument("--write", action="store_true", help="with --design: write PointData.csv")
    ap.add_argument("--shop", action="store_true",
                    help="the level from which one day's saved points pay for each shop offer")
    args = ap.parse_args(argv)
    food = [int(v) for v in args.food.split(",")]
    if len(food) != 6:
        ap.error("--food needs six numbers")
    FOOD_HEARTS[:] = food

    spacing = args.spacing if args.spacing is not None else (
        12.0 if args.visits <= 2 else 14.0 / max(1, args.visits - 1))
    schedule = Schedule(visits_per_day=args.visits, minutes=args.minutes,
                        first_minutes=args.first_minutes, spacing_hours=spacing)
    player = Player()
    hearts = read_hearts()
    if args.design:
        thresholds = design(hearts, schedule, player, seeds=DESIGN_SEEDS)
        if args.write:
            write_thresholds(thresholds)
    else:
        thresholds = read_thresholds()
    if args.shop:
        shop_report(thresholds, hearts, schedule, player, args.seeds, SHOP_OFFERS)
        return 0
    report(thresholds, hearts, schedule, player, args.seeds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
