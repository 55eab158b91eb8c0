#!/usr/bin/env python3
"""Plays the ending of wumbles the way a player does, one answer of the last
choice per run, and checks what the save keeps and what the next start shows.

    ending.py --game build/ci/wumbles --answer 1|2|3 [--seed 7] [--keep DIR]
              [--language 1..4] [--shots DIR]

It starts from a save at level 36 with wumbles 1 to 35 found and the god as
the new wumble, goes through the title into the room, taps the god, reads its
speech, taps it again, reads on to the last choice and taps the answer:

1. "stay together": the last rainbow, the parade of wumbles 1 to 35 with
   their names (30 three times the size, 35 with the king's house) and the
   god; the credits and the last words; the room again, cleared. The save
   holds "KEY_CLEAR_GAME" 1 and the god found once; the reloaded room shows
   the after-clear rows and the settings show the epilogue button.
2. "make me rich": a rain of coins, the god leaves; a coin tapped (and
   tapped again) tells its secret; the title. The next start of the room
   shows rows 151 to 154 once.
3. "let me be a wumble": Satoko becomes a wumble and walks under the
   finger; the room is reloaded with the god back and the controls hidden.

Along the way it tries what a restless player does: taps on the god after
the second, taps on the text box while it takes none, the back key during
the parade. With --shots it takes screenshots of the steps (the run must be
drawn: SDL_VIDEODRIVER=offscreen). The exit status is 0 when every check held.
"""

import argparse
import json
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play  # noqa: E402
from play import CheckFailed, Figures, Game, check, ticks_of  # noqa: E402

GOD = 36
LOCKED, NEW, FOUND = -100, 0, 1


def middle():
    return (play.SCREEN_W / 2, play.SCREEN_H / 2)


def at(fx, fy):
    """A screen point as fractions of the width and height (from the bottom left)."""
    return (play.SCREEN_W * fx, play.SCREEN_H * fy)


def seed_save(data_dir, language):
    """A save at level 36: wumbles 1 to 35 found, the god new, the rest locked."""
    os.makedirs(data_dir, exist_ok=True)
    db = sqlite3.connect(os.path.join(data_dir, "settings.db"))
    db.executescript("CREATE TABLE store_info(kind TEXT NOT NULL, version INTEGER NOT NULL);"
                     "INSERT INTO store_info VALUES('wumbles-settings', 1);"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);")
    values = {"KEY_PLAY_COUNT": 5, "KEY_LEVEL": 36, "KEY_POINT": 1000, "KEY_MAX_WUMBLE": 12,
              "KEY_NEWEST_WUMBLE": GOD, "KEY_LANGUAGE": language, "KEY_REVIEW_USER": 2,
              "KEY_COMPASS_RANK": 1, "KEY_WAND_RANK": 1}
    values.update({f"KEY_WUMBLE_{n}": FOUND for n in range(1, GOD)})
    values[f"KEY_WUMBLE_{GOD}"] = NEW
    values.update({f"KEY_WUMBLE_{n}": LOCKED for n in range(GOD + 1, 41)})
    db.executemany("INSERT INTO prefs VALUES(?, 0, ?)", values.items())
    # The wumble clock two seconds before the next arrival: the god comes at once.
    db.execute("INSERT INTO prefs VALUES('KEY_COUNTUP', 1, 58.0)")
    db.commit()
    db.close()


class Ending:
    def __init__(self, args):
        self.args = args
        self.figures = Figures()
        self.data_dir = os.path.join(args.work, "save")
        self.clock = ticks_of(2027, 1, 12, 10, 0)  # a morning after the morning message
        self.runs = 0
        self.game = None
        self.shots = 0

    # ------------------------------------------------------------ runs

    def start(self):
        self.runs += 1
        self.game = Game(self.args, self.data_dir, self.clock, self.figures, self.runs)
        return self.game

    def stop(self):
        d = self.game.dump()
        self.last_store = d["store"]
        self.clock = d["utcTicks"] + 60 * 10_000_000
        self.game.quit()
        self.game = None
        return d

    def shot(self, what):
        if not self.args.shots:
            return
        self.shots += 1
        path = os.path.join(self.args.shots, f"{self.args.tag}-{self.shots:02d}-{what}.png")
        self.game.send(f"screenshot {path}")

    def to_room(self):
        """From the title into the room (a tap on the title)."""
        g = self.game
        g.wait(1.5)
        d = g.dump()
        check(d["scene"] == "Title", f"the game opened in {d['scene']}, not the title")
        g.tap(*middle(), after=0)
        g.wait(2.5)
        d = g.dump()
        check(d["scene"] == "Main", f"the title led to {d['scene']}, not the room")
        g.in_room = True
        return d

    # ------------------------------------------------------------ reading the screen

    @staticmethod
    def god(d):
        for w in (d.get("wumbles") or {}).get("inRoom", []):
            if w.get("no") == GOD:
                return w
        return None

    def read_on(self, until=None, max_taps=200):
        """Taps the text box while it takes taps, until it closes or `until(d)` holds."""
        g = self.game
        for _ in range(max_taps):
            d = g.dump()
            if until and until(d):
                return d
            box = d["textBox"]
            if not box["shown"]:
                return d
            if d["scene"] != "Main":
                return d
            if box["takesTaps"]:
                # A drawn run reads faster: a tap mid-row shows the whole row.
                g.tap(*middle(), after=12 if self.args.shots else 30)
            else:
                g.wait(0.5)
        raise CheckFailed(f"the text never ended (row {d['textBox']['textNo']})")

    def wait_until(self, what, condition, seconds, step=0.5):
        g = self.game
        for _ in range(int(seconds / step) + 1):
            d = g.dump()
            if condition(d):
                return d
            g.wait(step)
        raise CheckFailed(f"{what} did not happen within {seconds} s")

    # ------------------------------------------------------------ the ending

    def meet_the_god(self):
        g = self.game
        d = self.wait_until("the god's arrival", lambda d: self.god(d) is not None, 90, step=1.0)
        god = self.god(d)
        check(god.get("screen"), f"the god is not on the screen: {god}")
        g.tap(*god["screen"], after=20)
        d = g.dump()
        check(d["ending"]["running"], "a tap on the god did not start the ending")
        check(d["textBox"]["shown"] and d["textBox"]["startNo"] == 0 and d["textBox"]["endNo"] == 25,
              f"the god's speech is not rows 0-25: {d['textBox']}")
        check(not d["main"]["panels"]["MainPanel"], "the main controls stay up in the ending")
        d = self.read_on()
        # The second tap on the god (the view has moved to it).
        g.wait(1.5)
        god = d["ending"]["cameraTarget"]
        check(god and god.get("screen"), "the god is not in view after its speech")
        target = self.god(g.dump())
        check(target and target.get("screen"), "the god is not on the screen for its second tap")
        g.tap(*target["screen"], after=20)
        d = g.dump()
        check(d["textBox"]["startNo"] == 26 and d["textBox"]["endNo"] == 59,
              f"the second tap on the god did not open rows 26-59: {d['textBox']}")
        # A third tap on the god is taken by the text box and opens nothing.
        g.tap(*target["screen"], after=10)
        d = self.read_on()
        check(d["ending"]["lastChoiceWindow"], "the last choice did not open after rows 26-59")
        return d

    def choose(self, d, answer):
        g = self.game
        answers = d["ending"]["answers"]
        check([a["name"] for a in answers] == ["LastChoice1", "LastChoice2", "LastChoice3"],
              f"the answer buttons are {[a['name'] for a in answers]}")
        check(all(a["text"] for a in answers), "an answer button has no text")
        self.shot("last-choice")
        before = d["store"].get("KEY_LAST_CHOICE", 0)
        check(g.tap_object(f"LastChoice{answer}", after=0), "the answer button cannot be tapped")
        # A second tap where the button was reaches nothing.
        g.tap(*answers[answer - 1]["screen"], after=10)
        d = g.dump()
        check(not d["ending"]["lastChoiceWindow"], "the last choice stays open after the answer")
        check(d["store"].get("KEY_LAST_CHOICE") == before + 1,
              f"KEY_LAST_CHOICE is {d['store'].get('KEY_LAST_CHOICE')} after one answer")
        first = {1: 104, 2: 66, 3: 84}[answer]
        check(d["textBox"]["startNo"] == first, f"answer {answer} opened rows from {d['textBox']['startNo']}")
        return d

    def stay_together(self):
        g = self.game
        d = self.read_on()
        check(d["ending"]["paradeStarted"], "rows 104-119 did not start the parade")
        self.shot("rainbow")
        seen = set()
        shot_at = {1, 10, 30, 35}
        backs = 0
        for _ in range(400):
            d = g.dump()
            e = d["ending"]
            no = e["apperNo"]
            if no and no not in seen:
                seen.add(no)
                if no < GOD:
                    names = [w["name"] for w in d["wumbles"]["inRoom"] if "no" not in w]
                    check(f"wumble{no}" in names, f"parade step {no} brought no figure")
                    check(e["caption"], f"parade step {no} has no caption")
                    if no in shot_at:
                        self.shot(f"parade-{no:02d}")
            if no == 20 and backs == 0:
                # The back key and taps on the text box change nothing in the parade.
                backs += 1
                g.send("key escape")
                g.tap(*middle(), after=5)
                d2 = g.dump()
                check(not d2["main"]["panels"]["QuitAppPanel"], "the back key opened the quit panel in the parade")
            if self.args.kill_in_parade and no == 20:
                return self.killed_in_parade()
            if e["creditsShown"]:
                break
            g.wait(0.5)
        check(seen >= set(range(1, GOD + 1)), f"the parade skipped steps: {sorted(set(range(1, 37)) - seen)}")
        check(d["ending"]["isClear"], "the credits showed before the parade was over")
        check(d["store"].get("KEY_CLEAR_GAME") == 1, "KEY_CLEAR_GAME is not 1 after the parade")
        check(d["store"].get(f"KEY_WUMBLE_{GOD}") == 1, f"the god's found count is {d['store'].get(f'KEY_WUMBLE_{GOD}')}")
        self.shot("credits")
        if self.args.shots:
            return  # a run for pictures ends with the credits
        # The player taps the credits: the last words, then the room again.
        check(g.tap_object("CreditWindow", after=20), "the credits cannot be tapped")
        d = g.dump()
        check(d["textBox"]["startNo"] == 126, f"the credits opened rows from {d['textBox']['startNo']}")
        g.in_room = False
        d = self.read_on(until=lambda d: d["scene"] == "Main" and not d["ending"]["running"]
                         and d["ending"]["creditsShown"] is False)
        g.wait(2.5)
        d = g.dump()
        check(d["scene"] == "Main" and not d["ending"]["running"], "the room was not loaded again after the ending")
        check(d["textBox"]["shown"] and d["textBox"]["startNo"] == 58,
              f"the cleared room does not show the after-clear rows: {d['textBox']}")
        g.in_room = True
        self.read_on()
        self.stop()
        # The next start: the epilogue button in the settings, no ending by the god.
        self.start()
        self.to_room()
        d = self.game.dump()
        check(not d["textBox"]["shown"], "the after-clear rows show a second time")
        g = self.game
        check(g.tap_object("btn_setting"), "the settings button cannot be tapped")
        d = g.dump()
        check(d["main"]["panels"]["SettingPanel"], "the settings did not open")
        # The epilogue: the room again with the god back, and its tap starts the ending.
        g.in_room = False
        check(g.tap_object("BtnEpilogue", after=0), "the settings show no epilogue button after the clear")
        g.wait(3.0)
        d = g.dump()
        check(d["scene"] == "Main" and d["store"].get("KEY_RETURN_ENDHING") == 0,
              "the epilogue did not reload the room")
        check(not d["main"]["panels"]["MainPanel"], "the epilogue's room shows its controls")
        g.in_room = True
        d = self.wait_until("the god's return", lambda d: self.god(d) is not None, 10, step=0.5)
        g.tap(*self.god(d)["screen"], after=20)
        d = g.dump()
        check(d["ending"]["running"] and d["textBox"]["startNo"] == 0, "the god of the epilogue starts no ending")
        self.stop()

    def killed_in_parade(self):
        """The game is killed in the middle of the parade: the next start is a
        normal start of the room, the god comes back as the new wumble, and
        the ending can be played again to its end."""
        self.game.process.kill()
        self.game.process.wait(timeout=30)
        self.game.log.close()
        self.game = None
        self.start()
        d = self.to_room()
        check(not d["ending"]["running"], "the ending runs after a kill")
        check(d["store"].get("KEY_CLEAR_GAME", 0) == 0, "a kill in the parade cleared the game")
        check(d["store"].get("KEY_LAST_CHOICE") == 1, "the answer before the kill was not kept")
        check(d["store"].get(f"KEY_WUMBLE_{GOD}") == NEW, "the god is no longer new after a kill")
        check(d["main"]["panels"]["MainPanel"], "the room after a kill hides its controls")
        self.args.kill_in_parade = False
        d = self.meet_the_god()
        self.choose(d, 1)
        self.stay_together()
        check(self.last_store.get("KEY_LAST_CHOICE") == 2, "two answers over two plays are not counted")

    def make_me_rich(self):
        g = self.game
        d = self.read_on(until=lambda d: d["ending"]["coins"] > 0)
        g.wait(0.6)
        self.shot("coins-falling")
        d = self.read_on()
        e = d["ending"]
        check(e["coins"] == 100, f"{e['coins']} coins fell, not 100")
        check(d["store"].get("KEY_RETURN_ENDHING") == 1, "the god's rainbow did not save KEY_RETURN_ENDHING 1")
        check(e["cameraTarget"] is None, "the god is still the camera's target after it left")
        g.wait(2.0)
        self.shot("coin-rain")
        d = g.dump()
        coins = d["ending"]["coinsOnScreen"]
        check(coins, "no coin is on the screen")
        coin = coins[0]
        g.tap(*coin["screen"], after=20)
        d = g.dump()
        check(d["textBox"]["startNo"] == 79, f"a tap on a coin opened rows from {d['textBox']['startNo']}")
        g.in_room = False
        d = self.read_on(until=lambda d: d["textBox"]["textNo"] >= 81)
        self.shot("screen-coin")
        d = self.read_on(until=lambda d: d["scene"] != "Main")
        g.wait(3.0)
        d = g.dump()
        check(d["scene"] == "Title", f"the coins led to {d['scene']}, not the title")
        check(d["store"].get("KEY_RETURN_ENDHING") == 1, "KEY_RETURN_ENDHING is not kept to the next start")
        # From the title into the room: rows 151-154, once.
        g.tap(*middle(), after=0)
        g.wait(2.5)
        d = g.dump()
        check(d["scene"] == "Main", "the title did not lead to the room")
        check(d["textBox"]["shown"] and d["textBox"]["startNo"] == 151,
              f"the room after the coins does not show rows 151-154: {d['textBox']}")
        check(d["store"].get("KEY_RETURN_ENDHING") == 0, "KEY_RETURN_ENDHING was not reset")
        check(d["store"].get("KEY_CLEAR_GAME", 0) == 0, "the coins cleared the game")
        g.in_room = True
        self.read_on()
        self.stop()
        self.start()
        self.to_room()
        d = self.game.dump()
        check(not (d["textBox"]["shown"] and d["textBox"]["startNo"] == 151), "rows 151-154 showed twice")
        # Not cleared: the god comes back as the new wumble.
        self.wait_until("the god's return", lambda d: self.god(d) is not None, 90, step=1.0)
        self.stop()

    def be_a_wumble(self):
        g = self.game
        d = self.read_on(until=lambda d: d["ending"]["obawumble"] is not None)
        d = g.dump()
        e = d["ending"]
        check(e["obawumble"] is not None and e["walkCamera"], "Satoko did not become a wumble")
        check(e["roomCamera"] == "removed", f"the room camera is {e['roomCamera']} while Satoko walks")
        check(d["textBox"]["startNo"] == 98, f"the transformation opened rows from {d['textBox']['startNo']}")
        g.wait(1.0)
        self.shot("transformed")
        start = g.dump()["ending"]["obawumble"]["position"]
        # A few steps under the finger: slides up (forward) and a turn.
        for _ in range(3):
            g.drag(*at(0.5, 0.25), *at(0.5, 0.5), 1.5)
        g.drag(*at(0.5, 0.25), *at(0.8, 0.4), 1.0)
        g.wait(0.5)
        d = g.dump()
        end = d["ending"]["obawumble"]["position"]
        moved = sum((a - b) ** 2 for a, b in zip(start, end)) ** 0.5
        check(moved > 0.05, f"the finger did not walk Satoko: {start} -> {end}")
        self.shot("walked")
        g.in_room = False
        d = self.read_on(until=lambda d: d["ending"]["leavingRoom"])
        check(d["store"].get("KEY_RETURN_ENDHING") == 2, "the replay did not save KEY_RETURN_ENDHING 2")
        g.wait(3.0)
        d = g.dump()
        check(d["scene"] == "Main" and not d["ending"]["running"], "the room was not loaded again")
        check(d["store"].get("KEY_RETURN_ENDHING") == 0, "KEY_RETURN_ENDHING was not reset by the reloaded room")
        check(not d["main"]["panels"]["MainPanel"], "the reloaded room shows its controls")
        g.in_room = True
        d = self.wait_until("the god's return", lambda d: self.god(d) is not None, 10, step=0.5)
        g.tap(*self.god(d)["screen"], after=20)
        d = g.dump()
        check(d["ending"]["running"] and d["textBox"]["startNo"] == 0, "the god that came back starts no ending")
        self.stop()

    def play(self):
        seed_save(self.data_dir, self.args.language)
        self.start()
        self.to_room()
        d = self.meet_the_god()
        d = self.choose(d, self.args.answer)
        {1: self.stay_together, 2: self.make_me_rich, 3: self.be_a_wumble}[self.args.answer]()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True, help="the wumbles binary")
    parser.add_argument("--answer", type=int, choices=(1, 2, 3), required=True)
    parser.add_argument("--language", type=int, default=1, help="KEY_LANGUAGE of the save (1 to 4)")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--keep", help="play in this folder and keep it (logs, save)")
    parser.add_argument("--kill-in-parade", action="store_true",
                        help="answer 1, kill the game in the parade, start again and play it to the end")
    parser.add_argument("--shots", help="write screenshots of the steps here (a drawn run)")
    parser.add_argument("--debug", action="store_true")
    parser.add_argument("--trace", action="store_true")
    args = parser.parse_args()
    args.assets = os.path.join(here, "..", "..", "assets")
    args.drawn = args.shots_only = bool(args.shots)
    args.tag = f"answer{args.answer}-lang{args.language}"
    args.work = args.keep or tempfile.mkdtemp(prefix="wumbles-ending-")
    if args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        # Pictures at a phone's shape, small enough to look at.
        play.SCREEN_W, play.SCREEN_H = 405, 720
    ending = Ending(args)
    try:
        ending.play()
    except CheckFailed as e:
        if ending.game:
            try:
                with open(os.path.join(args.work, "last-dump.json"), "w") as out:
                    json.dump(ending.game.dump(), out, indent=1)
            except CheckFailed:
                pass
        print(f"ending {args.answer} FAILED: {e}", file=sys.stderr)
        print(f"logs and save in {args.work}", file=sys.stderr)
        return 1
    print(f"ending {args.answer} played: {ending.figures.frames} frames, {ending.figures.taps} taps, "
          f"{ending.runs} starts")
    if not args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
