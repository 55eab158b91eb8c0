#!/usr/bin/env python3
"""Plays wumbles from a fresh install the way a player does, and checks what
a player would notice.

The player drives the real game binary through its automation input
(`wumbles --script -`): taps, drags, holds, the back key, pausing and clock
jumps. It reads the state dump the way a person reads the screen: where a
wumble, a heart or a button is, what a label says, which panel is open.

    play.py --game build/ci/wumbles [--to-level 12] [--ending] [--seed 7] [--keep DIR]

It plays the title, the whole tutorial and the first-run guidance, then
visits the room on one day after another with the clock moved on between
visits (and within a visit, the app sent to the background for a while),
popping wumbles, swiping hearts, levelling up, collecting food, using the
compass and both wands, reading the morning and night messages, until the
level asked for; with --ending, from level 36 it plays on until the god
comes and through the ending (tests/playthrough/ending.py) to the credits
and into the room after the clear (so far it waits for the god only while
no other wumble is still new). It checks:

- the points shown equal the points earned (10 a heart, less what the
  level-ups cost), on screen and in the save;
- every level-up releases the wumble numbers of the table, draws one of
  them, grows the room at the levels that grow it, and costs the threshold;
- no wumble number is ever lost: a status only moves forward, the drawn
  number arrives and is found;
- after a clean exit, the restarted game holds everything earned before.

At the end it prints the figures of the run (frames, taps, pops, hearts,
wall time, the game's peak memory). The exit status is 0 when every check
held; a failed check stops the run with a message naming it.
"""

import argparse
import csv
import datetime
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

TICKS_AT_EPOCH = 621355968000000000  # 1970-01-01 in 100 ns steps since year 1
TICKS_PER_SECOND = 10_000_000
JST = datetime.timezone(datetime.timedelta(hours=9))

# Which wumble numbers each level releases, and the levels that let one more
# wumble into the room: the game's progression, as its notes tell players.
RELEASES = {2: [2, 3], 3: [4, 5, 6], 4: [7], 7: [13], 8: [8, 14], 9: [9, 15],
            10: [10, 16, 25, 26, 27, 28, 29], 11: [11, 17], 12: [12, 18]}
RELEASES.update({level: [level] for level in list(range(19, 25)) + list(range(30, 41))})
ROOM_GROWS_AT = {3, 7, 12, 18, 25, 31}
LOCKED, RELEASED, NEW = -100, -1, 0
GOD = 36
SCREEN_W, SCREEN_H = 720, 1280
MIDDLE = (SCREEN_W / 2, SCREEN_H / 2)
AD_CARD = "AdOverlay/AdCanvas/FullScreenAd/"
# The room's corner viewpoints (x, z), in the order the viewpoint button walks them.
VIEWPOINTS = [(-6.0, -8.8), (6.0, -8.8), (6.0, 9.0), (-6.0, 9.0)]


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def iso(ticks):
    seconds = (ticks - TICKS_AT_EPOCH) / TICKS_PER_SECOND
    return datetime.datetime.fromtimestamp(seconds, JST).strftime("%Y-%m-%dT%H:%M:%S+09:00")


def local_time(ticks):
    return datetime.datetime.fromtimestamp((ticks - TICKS_AT_EPOCH) / TICKS_PER_SECOND, JST)


def ticks_of(year, month, day, hour, minute=0):
    t = datetime.datetime(year, month, day, hour, minute, tzinfo=JST)
    return TICKS_AT_EPOCH + int(t.timestamp()) * TICKS_PER_SECOND


class Figures:
    def __init__(self):
        self.starts = 0
        self.frames = 0
        self.commands = 0
        self.taps = 0
        self.pops = 0
        self.hearts = 0
        self.food = 0
        self.level_ups = 0
        self.compass = 0
        self.wands = 0
        self.gold_wands = 0
        self.videos = 0
        self.morning = 0
        self.night = 0
        self.peak_kib = 0


class Game:
    """One run of the game binary, played through its automation input."""

    def __init__(self, args, data_dir, clock_ticks, figures, run_no):
        self.figures = figures
        self.log_path = os.path.join(args.work, f"run{run_no:03d}.log")
        self.log = open(self.log_path, "w")
        command = [args.game, "--window", f"{SCREEN_W}x{SCREEN_H}", "--data-dir", data_dir,
                   "--clock", iso(clock_ticks), "--seed", str(args.seed + run_no), "--script", "-"]
        if not args.drawn:
            command.append("--headless")
        elif getattr(args, "shots_only", False):
            command.append("--shots-only")  # drawn for its screenshots alone
        if args.debug:
            command.append("--debug")
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                        text=True, bufsize=1)
        self.run_no = run_no
        self.trace = args.trace
        self.in_room = False  # the player expects to be in the room
        figures.starts += 1

    def send(self, line, may_fail=False):
        if self.trace and not line.startswith("dump"):
            print(f"  [{self.run_no}] {line}", file=sys.stderr)
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        while True:
            out = self.process.stdout.readline()
            if not out:
                raise CheckFailed(f"the game ended during '{line}' (see {self.log_path})")
            if out.startswith("@ "):
                break
        answer = out[2:].rstrip("\n")
        self.figures.commands += 1
        if answer.startswith("error "):
            if may_fail:
                return None
            raise CheckFailed(f"'{line}': {answer[6:]}")
        return answer

    def dump(self):
        d = json.loads(self.send("dump -"))
        if self.in_room and d["scene"] != "Main":
            raise CheckFailed(f"the room closed: the game is in {d['scene']} (see {self.log_path})")
        return d

    def frames(self, n):
        self.figures.frames += n
        self.send(f"frames {n}")

    def wait(self, seconds):
        self.frames(max(1, round(seconds * 60)))

    def tap(self, x, y, after=10):
        self.figures.taps += 1
        self.figures.frames += 2
        self.send(f"tap {x:.1f} {y:.1f}")
        if after:
            self.frames(after)

    def tap_object(self, name, after=20):
        """Taps a named object where it is on screen; False when it is not there."""
        ok = self.send(f"tap-object {name}", may_fail=True) is not None
        if ok:
            self.figures.taps += 1
            self.figures.frames += 2
            if after:
                self.frames(after)
        return ok

    def drag(self, x1, y1, x2, y2, seconds):
        self.figures.frames += round(seconds * 60) + 2
        self.send(f"drag {x1:.1f} {y1:.1f} {x2:.1f} {y2:.1f} {seconds}")

    def hold(self, x, y, seconds):
        self.figures.frames += round(seconds * 60) + 1
        self.send(f"hold {x:.1f} {y:.1f} {seconds}")

    def peak_kib(self):
        try:
            with open(f"/proc/{self.process.pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def quit(self, by_panel=False):
        """A clean exit: the back key and "yes" on the quit panel, as a player
        closes the app, or the runner's own end of the run."""
        self.figures.peak_kib = max(self.figures.peak_kib, self.peak_kib())
        if by_panel:
            self.send("key escape")
            self.frames(20)
            d = self.dump()
            check(d["main"]["panels"]["QuitAppPanel"], "the back key did not open the quit panel")
            self.send("tap-object QuitYesBtn")  # the game ends in that tap
        else:
            self.send("quit")
        self.process.stdin.close()
        code = self.process.wait(timeout=60)
        self.log.close()
        check(code == 0, f"the game exited with {code} (see {self.log_path})")


# ---------------------------------------------------------------- reading the screen

def on_screen(entry):
    return entry is not None and entry.get("screen") is not None


# Where a tap reaches the room and not a control: below the counters and the
# banner at the top, above the buttons along the bottom, between the side
# buttons. A player turns the view to bring a wumble there.
SAFE_LEFT, SAFE_RIGHT, SAFE_BOTTOM, SAFE_TOP = 180, SCREEN_W - 180, 280, SCREEN_H - 260
# The item and picture-book tabs on the left edge reach further in than the
# side buttons (x, y from and to): a tap there opens the item window or the book.
SIDE_TABS = (0, 280, 500, 800)
PANELS = ("ManualPanel", "SettingPanel", "AboutThisAppContents", "QuitAppPanel", "ItemPanel", "MovieWindow",
          "RequestReviewPanel", "CreditWindow")


def panel_open(d):
    main = d["main"]
    return (main["LevelUpPanel"] or d["textBox"]["shown"] or any(main["panels"].get(p) for p in PANELS)
            or (d.get("welcome") or {}).get("shown", False))


def tappable(entry):
    if not on_screen(entry):
        return False
    x, y = entry["screen"]
    if SIDE_TABS[0] <= x <= SIDE_TABS[1] and SIDE_TABS[2] <= y <= SIDE_TABS[3]:
        return False
    return SAFE_LEFT <= x <= SAFE_RIGHT and SAFE_BOTTOM <= y <= SAFE_TOP


def shown_texts(d, prefix):
    return {path: text for path, text in d["texts"].items() if path.startswith(prefix)}


def statuses(d):
    return {n: d["store"].get(f"KEY_WUMBLE_{n}") for n in range(1, 41)}


class Player:
    def __init__(self, args):
        self.args = args
        self.figures = Figures()
        self.data_dir = os.path.join(args.work, "save")
        self.thresholds = self.read_thresholds()
        self.explain_rows = self.read_english_rows("ExplainData.csv")
        self.clock = ticks_of(2026, 12, 23, 19, 30)  # the first start: an evening
        self.game = None
        self.runs = 0
        self.points = 0          # what the player has earned and not spent
        self.heart_ids = set()   # (run, id) of every heart seen in the room
        self.spent = 0
        self.points_before_room = 0  # the balance when this start entered the room
        self.last_status = None  # wumble statuses at the last look
        self.level = 1
        self.messages_seen = set()  # (day, "morning"/"night")
        self.spare_god = False  # the room is played on until the god comes

    def read_thresholds(self):
        path = os.path.join(self.args.assets, "tables", "PointData.csv")
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        # Row 1 is the header; the row of level L is at index L + 1.
        return {level: int(rows[level + 1][0]) for level in range(1, 40)}

    def read_english_rows(self, table):
        path = os.path.join(self.args.assets, "tables", table)
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        column = rows[0].index("textEn")
        return [row[column] for row in rows[1:]]

    # ------------------------------------------------------------ runs

    def start(self):
        self.runs += 1
        self.game = Game(self.args, self.data_dir, self.clock, self.figures, self.runs)
        return self.game

    def stop(self):
        d = self.game.dump()
        self.clock = d["utcTicks"]
        self.game.quit(by_panel=self.runs % 2 == 0)
        self.game = None
        return d

    def away(self, seconds):
        self.clock += int(seconds) * TICKS_PER_SECOND

    # ------------------------------------------------------------ generic reading

    def read_story(self, d=None, max_taps=120):
        """Taps the text box on until it closes or hands the screen back."""
        g = self.game
        for _ in range(max_taps):
            # An interstitial advert (the first pop after a compass) may come up over the story.
            if self.close_ads():
                continue
            d = g.dump()
            box = d.get("textBox")
            if not box or not box["shown"]:
                return d
            if box["takesTaps"]:
                g.tap(*MIDDLE, after=40)
            elif d.get("main", {}).get("panels", {}).get("NovelNextBtn"):
                check(g.tap_object("NovelNextBtn"), "the guidance's next button cannot be tapped")
            else:
                return d
        raise CheckFailed("the story never ended")

    def close_ads(self):
        """Waits out a full-screen advert and closes it; True if there was one."""
        g = self.game
        d = g.dump()
        card = shown_texts(d, AD_CARD)
        if not card:
            return False
        # A rewarded video counts down to its reward; the player watches it to the end.
        for _ in range(60):
            if not card.get(AD_CARD + "Card/Countdown", "").startswith("Reward in"):
                break
            g.wait(1)
            card = shown_texts(g.dump(), AD_CARD)
        check(g.tap_object(AD_CARD + "CloseBtn"), "the advert has no close button")
        g.frames(30)
        return True

    # ------------------------------------------------------------ title and tutorial

    def title(self, expect):
        g = self.game
        g.wait(1.5)
        d = g.dump()
        check(d["scene"] == "Title", f"the game opened in {d['scene']}, not the title")
        count = d["store"].get("KEY_PLAY_COUNT", 0)
        g.tap(*MIDDLE, after=0)
        g.wait(2.5)
        d = g.dump()
        check(d["scene"] == expect, f"the title led to {d['scene']}, not {expect}")
        if expect == "Main":
            check(d["store"]["KEY_PLAY_COUNT"] == count + 1, "the play count did not grow by one")
        return d

    def tutorial(self):
        g = self.game
        t = lambda: g.dump()["tutorial"]  # noqa: E731

        def text_waits():
            box = g.dump()["textBox"]
            return box["shown"] and box["takesTaps"]

        def read_on(most=60):
            for _ in range(most):
                d = g.dump()
                if d["scene"] != "Tutorial" or not (d["textBox"]["shown"] and d["textBox"]["takesTaps"]):
                    return
                g.tap(*MIDDLE, after=70)

        def tap_wumble():
            w = t().get("wumble")
            check(w and w["bodyScreen"], "the tutorial's wumble is not on the screen")
            g.tap(*w["bodyScreen"], after=30)

        g.wait(9)
        read_on()
        g.wait(10)
        check(not t()["isSearchingRoom"], "the survey of the room did not end")
        read_on()
        check(t()["holdShown"], "the hold lesson is not shown")
        g.hold(*MIDDLE, 12.0)
        read_on()
        for _ in range(5):
            while text_waits():
                g.tap(*MIDDLE, after=40)
            tap_wumble()
            g.frames(60)
        check(t()["god"], "the god did not come")
        for _ in range(80):
            if t()["isHandTutorial"]:
                break
            g.tap(*MIDDLE, after=70)
        check(t()["isHandTutorial"], "the search lesson did not start")
        for _ in range(40):
            w = t().get("wumble")
            if w and w["bodyScreen"]:
                break
            g.drag(MIDDLE[0] + 200, MIDDLE[1], MIDDLE[0] + 40, MIDDLE[1], 0.5)
        tap_wumble()
        read_on()
        for _ in range(20):
            if t()["cameraStopped"]:
                break
            g.hold(MIDDLE[0], MIDDLE[1] - 250, 1.0)
            read_on()
        check(t()["cameraStopped"], "the flight to the wumble never stopped")
        read_on()
        for _ in range(3):
            tap_wumble()
        read_on()
        while text_waits():
            g.tap(*MIDDLE, after=40)
        for _ in range(30):
            tut = t()
            if tut["GetHeartCount"] >= 9 or not tut["hearts"]:
                break
            g.tap(*tut["hearts"][0]["screen"], after=20)
        check(t()["GetHeartCount"] == 9, f"only {t()['GetHeartCount']} of the tutorial's 9 hearts were taken")
        read_on(80)
        g.wait(2)
        g.frames(5)
        d = g.dump()
        check(d["scene"] == "Main", f"the tutorial ended in {d['scene']}")
        check(d["store"]["KEY_PLAY_COUNT"] == 2, "the room's first visit did not raise the play count to 2")
        # The tutorial's nine hearts are the first points.
        self.points = d["store"].get("KEY_POINT", 0)
        check(self.points == 90, f"the tutorial left {self.points} points, not 90")
        return d

    def first_guidance(self):
        g = self.game
        d = g.dump()
        check(d["textBox"]["shown"], "no first-run guidance in the room")
        d = self.read_story()
        g.frames(30)
        d = g.dump()
        check(d["wumbles"]["enabled"], "the guidance ended but no wumble may come")
        return d

    # ------------------------------------------------------------ the room

    def note_hearts(self, d):
        for heart in d["room"]["hearts"]:
            key = (self.runs, heart["id"])
            if key not in self.heart_ids:
                self.figures.hearts += 1
            if self.args.trace and key not in self.heart_ids:
                print(f"  heart {heart['name']} {heart['id']} at {heart['screen']} taken {heart['taken']}", file=sys.stderr)
            self.heart_ids.add(key)

    def earned(self):
        return 10 * len(self.heart_ids) + self.points_before_room - self.spent

    def quiet_check(self, where):
        """With no heart left on screen, the points shown are the points earned."""
        g = self.game
        for _ in range(120):
            d = g.dump()
            self.note_hearts(d)
            if not d["room"]["hearts"] and d["data"]["instantPoint"] == d["data"]["nowPoint"]:
                break
            self.collect_hearts(d)
            g.frames(30)
        g.wait(1)  # the last hearts' points arrive 0.8 s after the swipe
        d = g.dump()
        want = self.earned()
        if self.args.trace:
            print(f"  quiet {where}: game {d['data']['nowPoint']}, hearts {len(self.heart_ids)}, before "
                  f"{self.points_before_room}, spent {self.spent}", file=sys.stderr)
        check(not d["room"]["hearts"], f"{where}: hearts stay on screen")
        check(d["data"]["nowPoint"] == want, f"{where}: {d['data']['nowPoint']} points in the game, {want} earned")
        check(d["store"].get("KEY_POINT", 0) == want, f"{where}: {d['store'].get('KEY_POINT')} points saved, {want} earned")
        for _ in range(200):
            if d["data"]["instantPoint"] == d["data"]["nowPoint"]:
                break
            g.frames(10)
            d = g.dump()
        check(d["main"]["pointText"] == f"{want}pt", f"{where}: the counter shows {d['main']['pointText']}, earned {want}")
        self.check_statuses(d, where)
        return d

    def check_statuses(self, d, where):
        now = statuses(d)
        for n, status in now.items():
            check(status is not None, f"{where}: wumble {n} has no saved status")
        if self.last_status:
            for n in range(1, 41):
                before, after = self.last_status[n], now[n]
                check(after >= before or (before == LOCKED and after in (RELEASED, NEW)),
                      f"{where}: wumble {n} went back from {before} to {after}")
        level = d["data"]["level"]
        released = {n for lv, ns in RELEASES.items() if lv <= level for n in ns} | {1}
        for n in range(1, 41):
            if n in released:
                check(now[n] != LOCKED, f"{where}: wumble {n} is still locked at level {level}")
            else:
                check(now[n] == LOCKED, f"{where}: wumble {n} is unlocked before its level")
        self.last_status = now

    def collect_hearts(self, d):
        """Swipes across the hearts on screen, then taps any left."""
        g = self.game
        self.note_hearts(d)
        hearts = [h for h in d["room"]["hearts"] if not h["taken"] and h["screen"]]
        if not hearts:
            return
        if len(hearts) >= 2:
            hearts.sort(key=lambda h: h["screen"][0])
            a, b = hearts[0]["screen"], hearts[-1]["screen"]
            g.drag(a[0], a[1], b[0], b[1], 0.3)
            g.frames(5)
            d = g.dump()
            self.note_hearts(d)
            hearts = [h for h in d["room"]["hearts"] if not h["taken"] and h["screen"]]
        for h in hearts:
            # Look before every tap: a panel may have opened over the hearts.
            now = g.dump()
            if panel_open(now):
                return
            if any(x["id"] == h["id"] and not x["taken"] for x in now["room"]["hearts"]):
                g.tap(*h["screen"], after=3)
        if self.args.trace:
            g.wait(1.2)
            d2 = g.dump()
            self.note_hearts(d2)
            print(f"  collected: points {d2['data']['nowPoint']} want {self.earned() - 10 * len(d2['room']['hearts'])} seen {len(self.heart_ids)} "
                  f"left {len(d2['room']['hearts'])} untaken {sum(1 for h in d2['room']['hearts'] if not h['taken'])}", file=sys.stderr)

    def close_panels(self, d):
        """Closes what a level-up, an offer or a request opened; True if something was."""
        g = self.game
        panels = d["main"]["panels"]
        if d["main"]["LevelUpPanel"]:
            return g.tap_object("LevelUpCloseBtn", after=30)
        if panels.get("RequestReviewPanel"):
            return g.tap_object("ReviewLaterBtn", after=30)
        if panels.get("MovieWindow"):
            return g.tap_object("MovieCloseBtn", after=30)
        if panels.get("ItemPanel"):
            return g.tap_object("ItemCloseBtn", after=30)
        if panels.get("ManualPanel"):
            return g.tap_object("ManualCloseBtn", after=30)
        if panels.get("SettingPanel"):
            return g.tap_object("SettingCloseBtn", after=30)
        if d["textBox"]["shown"]:
            self.read_story()
            return True
        if (d.get("welcome") or {}).get("shown"):
            # The welcome-back card tells what the time away brought: a tap closes it.
            away = d["timers"]["away"]
            check(away["seconds"] >= 600, f"a welcome-back card for {away['seconds']} s away")
            return g.tap_object("WelcomeBackCard", after=10)
        return self.close_ads()

    def level_up(self, d):
        g = self.game
        level = d["data"]["level"]
        cost = self.thresholds[level]
        check(d["data"]["instantPoint"] >= cost, f"the level-up button shows at {d['data']['instantPoint']} of {cost}")
        before = statuses(d)
        rooms = d["store"]["KEY_MAX_WUMBLE"]
        check(g.tap_object("levelUpBtn", after=30), "the level-up button cannot be tapped")
        d = g.dump()
        new_level = level + 1
        self.spent += cost
        self.figures.level_ups += 1
        check(d["data"]["level"] == new_level and d["store"]["KEY_LEVEL"] == new_level,
              f"level {level} did not become {new_level}")
        check(d["main"]["LevelUpPanel"], f"no level-up panel at level {new_level}")
        check(d["main"]["levelText"] == f"{new_level:02d}", f"the level label reads {d['main']['levelText']}")
        after = statuses(d)
        for n in RELEASES.get(new_level, []):
            check(before[n] == LOCKED and after[n] in (RELEASED, NEW),
                  f"level {new_level} did not release wumble {n} ({before[n]} -> {after[n]})")
        drawn = [n for n in range(1, 41) if before[n] != NEW and after[n] == NEW]
        check(len(drawn) == 1, f"level {new_level} drew {drawn}, not one new wumble")
        check(before[drawn[0]] in (RELEASED, LOCKED) and (before[drawn[0]] == RELEASED or drawn[0] in RELEASES.get(new_level, [])),
              f"level {new_level} drew wumble {drawn[0]}, which was not released")
        check(d["store"]["KEY_NEWEST_WUMBLE"] == drawn[0], "the newest wumble was not saved")
        changed = {n for n in range(1, 41) if before[n] != after[n]}
        check(changed <= set(RELEASES.get(new_level, [])) | set(drawn), f"level {new_level} changed wumbles {changed}")
        grow = 1 if new_level in ROOM_GROWS_AT else 0
        check(d["store"]["KEY_MAX_WUMBLE"] == rooms + grow, f"level {new_level}: room for {d['store']['KEY_MAX_WUMBLE']}")
        check(d["wumbles"]["maxWumble"] == rooms + grow, f"level {new_level}: the room holds {d['wumbles']['maxWumble']}")
        self.level = new_level
        self.last_status = after
        check(g.tap_object("LevelUpCloseBtn", after=30), "the level-up panel cannot be closed")
        return g.dump()

    # ------------------------------------------------------------ finding and popping wumbles

    def tapped(self, before, after, wumble_id):
        """Whether a tap reached the wumble: it noticed, sprayed, popped or gave a heart."""
        was = next((w for w in before["wumbles"]["inRoom"] if w["id"] == wumble_id), None)
        now = next((w for w in after["wumbles"]["inRoom"] if w["id"] == wumble_id), None)
        if now is None:
            return True
        if (was["noticed"], was["sprays"]) != (now["noticed"], now["sprays"]):
            return True
        return len(after["room"]["hearts"]) > len(before["room"]["hearts"])

    def pop(self, d, wumble):
        """Taps one wumble until it pops; False when it cannot be reached from here."""
        g = self.game
        misses = 0
        for _ in range(30):
            w = next((x for x in d["wumbles"]["inRoom"] if x["id"] == wumble["id"]), None)
            if w is None:
                return True
            if not tappable(w) or misses >= 3:
                return False
            hearts_before = {h["id"] for h in d["room"]["hearts"]}
            g.tap(*w["screen"], after=12)
            after = g.dump()
            self.note_hearts(after)
            if not any(x["id"] == w["id"] for x in after["wumbles"]["inRoom"]):
                self.figures.pops += 1
                new = [h for h in after["room"]["hearts"] if h["id"] not in hearts_before]
                check(len(new) == w["hearts"], f"wumble {w['no']} gave {len(new)} hearts, not {w['hearts']}")
                return True
            if panel_open(after):
                return False  # the tap opened something: close it first
            if self.tapped(d, after, w["id"]):
                misses = 0
            else:
                misses += 1
            d = after
            if len(d["room"]["hearts"]) > 20:
                self.collect_hearts(d)
                d = g.dump()
        return False

    def clear_hearts(self):
        """Takes the hearts on screen before a camera gesture: a press that
        lands on a heart takes it instead of moving the view."""
        for _ in range(5):
            d = self.game.dump()
            self.note_hearts(d)
            if not any(not h["taken"] and h["screen"] for h in d["room"]["hearts"]) or panel_open(d):
                return d
            self.collect_hearts(d)
        return self.game.dump()

    def face(self, target):
        """Turns the view towards a wumble; returns it as the last dump shows it."""
        g = self.game
        w = target
        for _ in range(5):
            d = self.clear_hearts()
            w = next((x for x in d["wumbles"]["inRoom"] if x["id"] == target["id"]), None)
            if w is None:
                return None
            off = self.bearing(d, w)
            if abs(off) < 6:
                break
            # A slide turns the view like a stick: to the side it goes, the
            # further and the longer, the more (about 0.3 degrees for every
            # pixel held for a second).
            dx = 150.0 if off > 0 else -150.0
            g.drag(MIDDLE[0] - dx / 2, MIDDLE[1], MIDDLE[0] + dx / 2, MIDDLE[1], max(0.2, min(2.0, abs(off) / 22.0)))
            g.frames(20)
        return w

    def go_to_viewpoint(self, index):
        g = self.game
        for _ in range(4):
            d = g.dump()
            if d["main"]["camPosNo"] == index + 1:
                return
            if panel_open(d):
                self.close_panels(d)
            check(g.tap_object("btn_campos", after=40), "the viewpoint button is not on the screen")

    def reach(self, target):
        """Looks for a wumble from the corners of the room, turning to it and
        flying closer, and pops it; False when it cannot be reached."""
        g = self.game
        tx, tz = target["position"][0], target["position"][2]
        order = sorted(range(4), key=lambda i: abs(((VIEWPOINTS[i][0] - tx) ** 2 + (VIEWPOINTS[i][1] - tz) ** 2) ** 0.5 - 9))
        for view in order:
            self.go_to_viewpoint(view)
            for flight in range(5):
                w = self.face(target)
                if w is None:
                    return True
                if tappable(w) and self.pop(g.dump(), w):
                    return True
                d = self.clear_hearts()
                cam = d["camera"]["position"]
                gap = ((w["position"][0] - cam[0]) ** 2 + (w["position"][2] - cam[2]) ** 2) ** 0.5
                rise = w["position"][1] + 0.3 - cam[1]
                if gap < 3 and rise < -1.5:
                    # Right above it: slide back to see it below.
                    g.drag(MIDDLE[0], MIDDLE[1], MIDDLE[0], MIDDLE[1] - 150, 1.0)
                elif abs(rise) > 1.5 and flight % 2 == 1:
                    # Under a table or up on a shelf: a hold that slides
                    # down or up flies lower or higher. (The finger stays
                    # within a few pixels for the first 0.2 s, so that the
                    # press becomes a hold before it slides.)
                    dy = -100.0 if rise < 0 else 100.0
                    g.drag(MIDDLE[0], MIDDLE[1], MIDDLE[0], MIDDLE[1] + dy, 3.3)
                else:
                    g.hold(MIDDLE[0], MIDDLE[1], min(2.0, gap / 3.0))
                g.frames(30)
        return False

    @staticmethod
    def bearing(d, w):
        """Degrees the wumble lies to the right of where the camera looks."""
        cam = d["camera"]
        fx, fz = cam["forward"][0], cam["forward"][2]
        px, pz = w["position"][0] - cam["position"][0], w["position"][2] - cam["position"][2]
        a = math.degrees(math.atan2(px, pz) - math.atan2(fx, fz))
        return (a + 180) % 360 - 180

    def use_compass(self, d):
        g = self.game
        if not d["items"]["compassReady"] or not d["wumbles"]["inRoom"]:
            return False
        if not g.tap_object("tab_item", after=40):
            return False
        ok = g.tap_object("compassBtn", after=30)
        d = g.dump()
        if ok:
            self.figures.compass += 1
            names = {w["name"] for w in d["wumbles"]["inRoom"]}
            check(d["items"]["compassShown"] and d["items"]["compassTarget"] in names,
                  f"the compass points at {d['items']['compassTarget']}, not a wumble in the room")
        if d["main"]["panels"].get("ItemPanel"):
            g.tap_object("ItemCloseBtn", after=30)
        return ok

    def use_wands(self, d):
        """The gold wand whenever no timed magic runs; the normal one when its wait is over."""
        g = self.game
        if d["timers"]["magicalTimeNo"] != 0:
            return
        if not g.tap_object("tab_item", after=40):
            return
        d = g.dump()
        if d["items"]["wandReady"]:
            if g.tap_object("wandBtn", after=30):
                self.figures.wands += 1
                if self.close_ads():
                    self.figures.videos += 1
        elif g.tap_object("goldWandBtn", after=30):
            self.figures.gold_wands += 1
        g.frames(60)
        d = g.dump()
        if d["main"]["panels"].get("ItemPanel"):
            g.tap_object("ItemCloseBtn", after=30)
        self.read_story()
        self.close_ads()

    def collect_food(self, d):
        g = self.game
        for food in d["timers"]["food"]:
            if tappable(food):
                before = len(g.dump()["timers"]["food"])
                g.tap(*food["screen"], after=20)
                after = g.dump()
                self.note_hearts(after)
                if len(after["timers"]["food"]) < before:
                    self.figures.food += 1
                if panel_open(after):
                    return

    def play_room(self, rounds):
        """Pops every wumble that comes, round after round; between rounds the
        app goes to the background for a while or the player waits."""
        g = self.game
        g.in_room = True
        for r in range(rounds):
            stuck = 0
            for _ in range(400):
                d = g.dump()
                self.note_hearts(d)
                if self.close_panels(d):
                    continue
                if d["main"]["levelUpBtn"]:
                    self.level_up(d)
                    if self.level >= self.args.to_level:
                        return
                    continue
                if d["room"]["hearts"]:
                    self.collect_hearts(d)
                    continue
                if any(tappable(f) for f in d["timers"]["food"]) and stuck < 4:
                    self.collect_food(d)
                    stuck += 1
                    continue
                room = d["wumbles"]["inRoom"]
                if not room:
                    break
                # Before the ending the player leaves the god alone until it is in.
                if self.spare_god and any(w.get("no") == GOD for w in room):
                    return
                # The new wumble first, then the nearest on screen.
                visible = [w for w in room if tappable(w) and not (self.spare_god and w.get("no") == GOD)]
                visible.sort(key=lambda w: (w["motion"], abs(w["screen"][0] - MIDDLE[0])))
                if visible and self.pop(d, visible[0]):
                    stuck = 0
                    continue
                stuck += 1
                if self.args.trace:
                    print(f"  stuck {stuck}: camera {d['camera']}, wumbles "
                          f"{[(w['no'], w['position'], w['screen']) for w in room]}", file=sys.stderr)
                if stuck == 2 and self.use_compass(d):
                    continue
                target = room[(stuck - 1) % len(room)]
                if self.reach(target):
                    stuck = 0
                    continue
                check(stuck < 6, f"no way to reach the wumbles {[(w['no'], w['position']) for w in room]}")
            self.quiet_check(f"run {self.runs}, round {r}")
            d = g.dump()
            if r % 3 == 1:
                self.use_wands(d)
            # Time passes: a wait in the room, or the app in the background.
            if r % 2 == 0:
                g.wait(d["wumbles"]["nextApperTime"] + 1)
            else:
                g.send("pause")
                g.send("clock +3600")
                g.send("resume")
                g.frames(30)

    # ------------------------------------------------------------ days

    def start_visit(self):
        """Opens the game from the title and reads the start-up message."""
        g = self.start()
        self.heart_ids = set()
        self.spent = 0
        stored = g.dump()["store"]
        before_flag = {k: v for k, v in stored.items() if k.endswith("_MESSAGE_COUNT")}
        if stored.get("KEY_DAY") != local_time(self.clock).day:
            before_flag = {}  # the first start of a day clears the day's flags
        d = self.title("Main")
        g.frames(30)
        d = g.dump()
        hour = local_time(d["utcTicks"]).hour
        day = local_time(d["utcTicks"]).date()
        box = d["textBox"]
        if 1 <= hour <= 3:
            kind = "night"
        elif hour in (5, 6):
            kind = "morning"
        else:
            kind = None
        if kind and stored.get("KEY_REVIEW_USER") == 1:
            kind = None  # the thanks for a visit to the store page comes first
        if kind:
            # Once a day: the first start of the day (by the day of the
            # month) clears the flags; the message sets its own.
            key = "KEY_NIGHT_MESSAGE_COUNT" if kind == "night" else "KEY_MORNING_MESSAGE_COUNT"
            first = before_flag.get(key, 0) == 0
            # The message's first row on screen. (Another message of the
            # start, such as a spell that wore off while the app was closed,
            # may take the box over after the first row.)
            first_row = self.explain_rows[55 if kind == "night" else 52]
            shows = box["shown"] and box["text"] == first_row.replace("/", "\n")
            check(shows == first, f"{day} {hour}h: the {kind} message {'did not show' if first else 'showed again'}"
                                  f" (flags before {before_flag}, day saved {stored.get('KEY_DAY')})")
            check(not shows or d["store"].get(key) == 1, f"{day}: the {kind} message did not set its flag")
            check(not shows or (day, kind) not in self.messages_seen, f"{day}: the {kind} message showed twice")
            if shows:
                self.messages_seen.add((day, kind))
                setattr(self.figures, kind, getattr(self.figures, kind) + 1)
        self.read_story()
        return d

    def end_visit(self, keep):
        self.game.in_room = False
        d = self.quiet_check(f"run {self.runs}, before closing")
        self.points_before_room = d["data"]["nowPoint"]  # where the next visit starts
        keep.update({k: d["store"].get(k) for k in d["store"] if k.startswith("KEY_WUMBLE_")})
        for key in ("KEY_POINT", "KEY_LEVEL", "KEY_MAX_WUMBLE", "KEY_NEWEST_WUMBLE", "KEY_LANGUAGE", "MY_CODE"):
            keep[key] = d["store"].get(key)
        self.stop()

    def check_restart(self, keep):
        d = self.game.dump()
        for key, value in keep.items():
            check(d["store"].get(key) == value, f"after a restart {key} is {d['store'].get(key)}, was {value}")
        check(d["data"]["nowPoint"] == keep["KEY_POINT"], "after a restart the points differ")
        check(d["main"]["pointText"] == f"{keep['KEY_POINT']}pt", f"after a restart the counter shows {d['main']['pointText']}")

    def play(self):
        t0 = time.monotonic()
        os.makedirs(self.data_dir, exist_ok=True)
        # The first start: the title leads to the tutorial.
        g = self.start()
        self.title("Tutorial")
        self.tutorial()
        self.first_guidance()
        # The tutorial's points are in the save already.
        self.points_before_room = self.points
        self.play_room(rounds=3)
        keep = {}
        self.end_visit(keep)
        # Later days: morning, afternoon and night visits.
        visits = [(5, 30), (13, 0), (2, 0), (6, 10), (19, 45), (5, 50), (1, 15), (11, 0)]
        day = 0
        while self.level < self.args.to_level:
            hour, minute = visits[day % len(visits)]
            now = local_time(self.clock)
            target = now.replace(hour=hour, minute=minute) + datetime.timedelta(days=1 if hour <= now.hour else 0)
            self.clock = ticks_of(target.year, target.month, target.day, hour, minute)
            d = self.start_visit()
            self.check_restart(keep)
            self.play_room(rounds=4 + self.level // 3)
            keep = {}
            self.end_visit(keep)
            day += 1
            check(day < 400, "level %d not reached after 400 visits" % self.args.to_level)
        # One last start: everything is still there.
        self.clock += 3 * 86400 * TICKS_PER_SECOND
        self.start_visit()
        self.check_restart(keep)
        self.stop()
        self.wall = time.monotonic() - t0

    def play_ending(self):
        """From level 36: the room is played on until the god is in it, then
        the ending (the answer "stay together") to the credits and into the
        room after the clear."""
        import ending as ending_player  # the ending's player, on this save
        self.spare_god = True
        self.clock += 86400 * TICKS_PER_SECOND
        self.start_visit()
        for _ in range(30):
            if any(w.get("no") == GOD for w in self.game.dump()["wumbles"]["inRoom"]):
                break
            self.play_room(rounds=1)
        self.args.answer, self.args.kill_in_parade, self.args.shots = 1, False, None
        ending = ending_player.Ending(self.args)
        ending.figures, ending.runs, ending.clock, ending.data_dir = self.figures, self.runs, self.clock, self.data_dir
        ending.game = self.game
        try:
            d = ending.meet_the_god()
            ending.choose(d, 1)
            ending.stay_together()
        except ending_player.CheckFailed as e:  # this file run as a program is another module
            self.game = ending.game
            raise CheckFailed(f"the ending: {e}")
        self.runs, self.game = ending.runs, None
        self.cleared = ending.last_store.get("KEY_CLEAR_GAME") == 1

    def report(self):
        f = self.figures
        print(f"reached level {self.level} in {self.runs} starts of the game, {self.wall:.1f} s of wall time"
              + (", then played the ending to the clear" if getattr(self, "cleared", False) else ""))
        print(f"frames {f.frames} ({f.frames / 3600:.1f} min of game time), commands {f.commands}, taps {f.taps}")
        print(f"pops {f.pops}, hearts {f.hearts}, food {f.food}, level-ups {f.level_ups}")
        print(f"compass {f.compass}, wand {f.wands} (videos {f.videos}), gold wand {f.gold_wands}, "
              f"morning messages {f.morning}, night messages {f.night}")
        print(f"game peak memory {f.peak_kib / 1024:.1f} MiB (largest of the starts)")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True, help="the wumbles binary")
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    parser.add_argument("--to-level", type=int, default=12, help="2 to 36")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--keep", help="play in this folder and keep it (logs, save)")
    parser.add_argument("--ending", action="store_true",
                        help="at level 36, play on through the ending to the credits and the room after the clear")
    parser.add_argument("--debug", action="store_true", help="the game's log on (in the run logs)")
    parser.add_argument("--trace", action="store_true", help="print every command sent to the game")
    parser.add_argument("--drawn", action="store_true",
                        help="draw every frame (in a window; SDL_VIDEODRIVER=offscreen draws without a display)")
    args = parser.parse_args()
    # From level 36 on, the god is the next new wumble: it clears the room
    # and its tap begins the ending, so a play-through of the room stops there.
    args.to_level = max(2, min(36, args.to_level))
    args.work = args.keep or tempfile.mkdtemp(prefix="wumbles-play-")
    if args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
    player = Player(args)
    try:
        player.play()
        if args.ending and player.level >= 36:
            t0 = time.monotonic()
            player.play_ending()
            player.wall += time.monotonic() - t0
    except CheckFailed as e:
        if player.game:
            try:
                with open(os.path.join(args.work, "last-dump.json"), "w") as out:
                    json.dump(player.game.dump(), out, indent=1)
            except CheckFailed:
                pass
        print(f"play-through FAILED at level {player.level}: {e}", file=sys.stderr)
        print(f"logs and save in {args.work}", file=sys.stderr)
        return 1
    player.report()
    if not args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
