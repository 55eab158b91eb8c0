#!/usr/bin/env python3
"""Two short visits a player makes from the room, each from a save of its
own (tools/dev/make_save.py), through the real game binary and its
automation input, as the play-through does:

    visits.py --game build/ci/wumbles --visit book|shop [--seed 7] [--keep DIR]

book: a player at level 20 with wumbles 1 to 5 found (and 6 arrived but not
  yet popped) opens the picture book from the room's tab. The completion and
  the found count agree with the save; a box not yet found opens nothing, a
  found one opens its detail with its name and how often it was found; the
  food tab and the back key; the back button leads to the room. The visit
  changes nothing in the save, and a restart shows the same book.
shop: a player with 2,000 points opens the shop from the room's button. The
  third compass (2,600 points) is too dear and opens no exchange; the first
  (800) is bought: its price is taken once, the rank saved, the offer sold
  out; tapped again it is not sold twice. Back in the room the counter shows
  what is left, and after a clean exit and a restart the points, the rank
  and the sold-out offer are all still there.

The exit status is 0 when every check held.
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play  # noqa: E402
from play import CheckFailed, Figures, Game, check, ticks_of  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_SAVE = os.path.join(HERE, "..", "..", "tools", "dev", "make_save.py")
ENGLISH = 2
COUNTED = 36  # the book's completion counts wumbles 1 to 36
LOCKED, RELEASED, NEW = -100, -1, 0


def make_save(data_dir, keys):
    subprocess.run([sys.executable, MAKE_SAVE, data_dir] + [f"{k}={v}" for k, v in keys.items()], check=True)


def text_at(d, suffix):
    """The text of the one shown label whose path ends with `suffix`."""
    found = [text for path, text in d["texts"].items() if path == suffix or path.endswith("/" + suffix)]
    check(len(found) == 1, f"{len(found)} shown labels end with {suffix}")
    return found[0]


class Visit:
    def __init__(self, args):
        self.args = args
        self.figures = Figures()
        self.data_dir = os.path.join(args.work, "save")
        self.clock = ticks_of(2027, 1, 12, 14, 0)  # an afternoon: no morning or night message
        self.runs = 0
        self.game = None

    def start(self):
        self.runs += 1
        self.game = Game(self.args, self.data_dir, self.clock, self.figures, self.runs)
        return self.game

    def stop(self):
        d = self.game.dump()
        self.clock = d["utcTicks"] + 60 * play.TICKS_PER_SECOND
        self.game.quit(by_panel=True)
        self.game = None
        return d

    def to_room(self):
        g = self.game
        g.wait(1.5)
        d = g.dump()
        check(d["scene"] == "Title", f"the game opened in {d['scene']}, not the title")
        g.tap(*play.MIDDLE, after=0)
        g.wait(2.5)
        d = g.dump()
        check(d["scene"] == "Main", f"the title led to {d['scene']}, not the room")
        # Whatever the room says on arrival is read to its end.
        for _ in range(60):
            box = d["textBox"]
            if not box["shown"]:
                break
            if box["takesTaps"]:
                g.tap(*play.MIDDLE, after=30)
            elif d["main"]["panels"].get("NovelNextBtn"):
                check(g.tap_object("NovelNextBtn"), "the guidance's next button cannot be tapped")
            else:
                break
            d = g.dump()
        check(not play.panel_open(d), "a panel stays open over the room on arrival")
        g.in_room = True
        return d

    def leave_room(self, button, scene):
        g = self.game
        g.in_room = False
        check(g.tap_object(f"Canvas/MainPanel/{button}", after=0), f"the room's {button} cannot be tapped")
        g.wait(1.5)
        d = g.dump()
        check(d["scene"] == scene, f"{button} led to {d['scene']}, not {scene}")
        return d

    def back_to_room(self, button="BackBtn"):
        g = self.game
        check(g.tap_object(button, after=0), f"{button} cannot be tapped")
        g.wait(1.5)
        d = g.dump()
        check(d["scene"] == "Main", f"{button} led to {d['scene']}, not the room")
        g.in_room = True
        return d

    # ------------------------------------------------------------ the picture book

    FOUND = {1: 1, 2: 3, 3: 2, 4: 1, 5: 4}

    def book_save(self):
        keys = {"KEY_PLAY_COUNT": 6, "KEY_LEVEL": 20, "KEY_POINT": 1234, "KEY_MAX_WUMBLE": 10,
                "KEY_LANGUAGE": ENGLISH, "KEY_REVIEW_USER": 2, "KEY_NEWEST_WUMBLE": 6}
        for n in range(1, 41):
            keys[f"KEY_WUMBLE_{n}"] = self.FOUND.get(n, NEW if n == 6 else RELEASED if n <= 24 else LOCKED)
        make_save(self.data_dir, keys)

    def open_book(self):
        d = self.leave_room("tab_zukan", "Zukan")
        g = self.game
        # The cover opens and the models of the boxes are dressed, one a frame.
        for _ in range(20):
            if d["book"]["dressesWaiting"] == 0:
                break
            g.wait(0.5)
            d = g.dump()
        check(d["book"]["dressesWaiting"] == 0, f"{d['book']['dressesWaiting']} box models still undressed")
        return d

    def check_book(self, d):
        book = d["book"]
        found = len(self.FOUND)
        check(book["FoundValue"] == found, f"the book counts {book['FoundValue']} found, the save {found}")
        shown = f"{math.floor(found * 100 / COUNTED)}%"
        check(book["completion"] == shown, f"the book shows {book['completion']} complete, not {shown}")
        check(book["tab"] == "wumble" and book["page"] == 0, f"the book opened on {book['tab']} page {book['page']}")
        for n in range(1, 10):
            name = text_at(d, f"ZukanBox{n}/Name")
            check((name != "？？？") == (n in self.FOUND), f"box {n} is named {name!r}")
            check(text_at(d, f"ZukanBox{n}/Number") == f"No.{n:03d}", f"box {n} has the wrong number")

    def book(self):
        self.book_save()
        self.start()
        d = self.to_room()
        before = {k: v for k, v in d["store"].items() if k.startswith("KEY_WUMBLE_")}
        d = self.open_book()
        self.check_book(d)
        g = self.game
        # Wumble 6 has come but not been popped: its box opens nothing.
        check(g.tap_object("ZukanBox6", after=10), "box 6 cannot be tapped")
        check(g.dump()["book"]["detail"] is None, "a box not yet found opened a detail")
        box_name = text_at(g.dump(), "ZukanBox2/Name")
        check(g.tap_object("ZukanBox2", after=10), "box 2 cannot be tapped")
        d = g.dump()
        check(d["book"]["detail"] == 2, f"box 2 opened the detail of {d['book']['detail']}")
        check(text_at(d, "findCountText") == str(self.FOUND[2]),
              f"the detail says found {text_at(d, 'findCountText')} times, the save {self.FOUND[2]}")
        shown = text_at(d, "WumbleName/NameText")
        check(shown == f"No.2 {box_name}" == d["book"]["wumbleName"], f"the detail is named {shown!r}, the box {box_name!r}")
        check(g.tap_object("DetailCloseBtn", after=10), "the detail has no close button")
        check(g.dump()["book"]["detail"] is None, "the detail stays open after its close button")
        # The foods, and the back key back to the wumbles (not out of the book).
        check(g.tap_object("FoodTab", after=30), "the food tab cannot be tapped")
        check(g.dump()["book"]["tab"] == "food", "the food tab did not show the foods")
        g.send("key escape")
        g.frames(10)
        d = g.dump()
        check(d["scene"] == "Zukan" and d["book"]["tab"] == "wumble", "the back key did not go back to the wumbles")
        d = self.back_to_room()
        after = {k: v for k, v in d["store"].items() if k.startswith("KEY_WUMBLE_")}
        check(after == before, f"the book's visit changed the save: {set(after.items()) ^ set(before.items())}")
        self.stop()
        # The next start shows the same book.
        self.start()
        self.to_room()
        self.check_book(self.open_book())
        self.back_to_room()
        self.stop()

    # ------------------------------------------------------------ the shop

    POINTS = 2000

    def shop_save(self):
        keys = {"KEY_PLAY_COUNT": 6, "KEY_LEVEL": 10, "KEY_POINT": self.POINTS, "KEY_MAX_WUMBLE": 5,
                "KEY_LANGUAGE": ENGLISH, "KEY_REVIEW_USER": 2, "KEY_NEWEST_WUMBLE": 3,
                "KEY_COMPASS_RANK": 0, "KEY_WAND_RANK": 0}
        for n in range(1, 41):
            keys[f"KEY_WUMBLE_{n}"] = 1 if n <= 3 else RELEASED if n <= 10 else LOCKED
        make_save(self.data_dir, keys)

    def read_offer(self, offer):
        """Taps an offer and reads what the shopkeeper says until the exchange
        dialog opens or the text ends; the shop's dump then."""
        g = self.game
        check(g.tap_object(offer, after=2), f"the offer {offer} cannot be tapped")
        for _ in range(40):
            d = g.dump()
            if d["shop"]["dialog"] or not d["textBox"]["shown"]:
                return d
            check(g.tap_object("NovelBox", after=2), "the shop's text box cannot be tapped")
        raise CheckFailed(f"what the shopkeeper says about {offer} never ended")

    def shop(self):
        self.shop_save()
        self.start()
        self.to_room()
        d = self.leave_room("btn_shop", "Shop")
        g = self.game
        offers = d["shop"]["offers"]
        check(d["shop"]["points"] == f"{self.POINTS}pt", f"the shop shows {d['shop']['points']}")
        first, third = offers["compass1"]["price"], offers["compass3"]["price"]
        check(first <= self.POINTS < third, f"the compass prices {first}, {third} do not fit the test")
        # Too dear: no exchange opens, nothing is taken.
        d = self.read_offer("compass3")
        check(not d["shop"]["dialog"], "an exchange opened for an offer the points do not pay for")
        check(d["store"]["KEY_POINT"] == self.POINTS, "looking at a dear offer took points")
        # Bought.
        d = self.read_offer("compass1")
        check(d["shop"]["dialog"], f"no exchange opened for {first} points out of {self.POINTS}")
        check(d["shop"]["dialogText"] == f"Exchange{first}pt?", f"the dialog says {d['shop']['dialogText']!r}")
        check(g.tap_object("ExchangeBtn", after=10), "the exchange button cannot be tapped")
        d = g.dump()
        left = self.POINTS - first
        check(d["store"]["KEY_POINT"] == left, f"after the exchange the save holds {d['store']['KEY_POINT']} points")
        check(d["store"]["KEY_COMPASS_RANK"] == 1, "the bought rank is not saved")
        check(d["shop"]["points"] == f"{left}pt", f"the shop shows {d['shop']['points']} after the exchange")
        check(not d["shop"]["dialog"] and d["shop"]["offers"]["compass1"]["soldOut"], "the offer is not sold out")
        # Owned now: tapped again it opens no exchange.
        d = self.read_offer("compass1")
        check(not d["shop"]["dialog"], "an exchange opened for a rank already owned")
        check(d["store"]["KEY_POINT"] == left, "the owned offer took points again")
        d = self.back_to_room()
        check(d["main"]["pointText"] == f"{left}pt", f"the room shows {d['main']['pointText']}")
        self.stop()
        # After a clean exit, a restart keeps what was bought and what was left.
        self.start()
        d = self.to_room()
        check(d["store"]["KEY_POINT"] == left and d["store"]["KEY_COMPASS_RANK"] == 1,
              f"after a restart: {d['store']['KEY_POINT']} points, compass rank {d['store']['KEY_COMPASS_RANK']}")
        check(d["main"]["pointText"] == f"{left}pt", f"after a restart the room shows {d['main']['pointText']}")
        d = self.leave_room("btn_shop", "Shop")
        check(d["shop"]["offers"]["compass1"]["soldOut"], "after a restart the bought rank is on sale again")
        check(d["shop"]["compassRank"] == 1, "after a restart the shop has no compass rank")
        self.back_to_room()
        self.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True, help="the wumbles binary")
    parser.add_argument("--visit", choices=("book", "shop"), required=True)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--keep", help="play in this folder and keep it (logs, save)")
    parser.add_argument("--debug", action="store_true")
    parser.add_argument("--trace", action="store_true")
    args = parser.parse_args()
    args.drawn = False
    args.work = args.keep or tempfile.mkdtemp(prefix=f"wumbles-{args.visit}-")
    if args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
        os.makedirs(args.work)
    visit = Visit(args)
    try:
        getattr(visit, args.visit)()
    except CheckFailed as e:
        if visit.game:
            try:
                with open(os.path.join(args.work, "last-dump.json"), "w") as out:
                    json.dump(visit.game.dump(), out, indent=1)
            except CheckFailed:
                pass
        print(f"the {args.visit} visit FAILED: {e}", file=sys.stderr)
        print(f"logs and save in {args.work}", file=sys.stderr)
        return 1
    print(f"the {args.visit} visit played: {visit.figures.frames} frames, {visit.figures.taps} taps, "
          f"{visit.runs} starts")
    if not args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
