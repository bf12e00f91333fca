#!/usr/bin/env python3
"""Plays the shipped game from "START GAME" to the ending window, as a player would.

The game runs under its own X server with a small window manager (so message
boxes get the keyboard focus), with its sound on SDL's dummy driver and with
the accessibility bus up. The script clicks with xdotool at the middle of the
elements the element table places (read from the tables.json the build prints),
closes every message box with Return or a click on its OK button, checks every
box's title in order, and reads the message area, the inventory and the scene
objects through the accessibility interface, both to check some answers word for
word and to know when the game has answered a click.

The way through the game, its steps and the boxes it expects are the walk the
browser's play-through takes too (tests/support/walk.py); this script gives it
the real window's hands and eyes and adds the desktop's own checks.

With --save-restart-load the player also saves the game in the street (Game,
Save Game..., a slot, the offered name), restarts, loads the save and plays on
from there to the ending. The saves go to a data folder of the run's own.

With --window-size or --full-screen the game starts at that size, as the
player left it last time (its settings file), and every click and check is
aimed at the window scaled by its whole factor.

Usage: play_through.py <rocco-velvet> --tables <tables.json> [--save-restart-load]
                       [--screen WxHxD] [--window-size N | --full-screen]
Exit status 0 when the whole game was played; on a failure a screenshot of the
screen is left in the working directory.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xdriver  # noqa: E402
import walk  # noqa: E402
from walk import COUPON, END_TITLE, FIXED_ELEMENTS, MAIN_TITLE  # noqa: E402
from xdriver import DriverError, Places, XSession, log  # noqa: E402

# The accessibility bindings live in Debian's own interpreter; a python3 found
# earlier on PATH may not have them.
xdriver.use_debian_python()

POLL = 0.25            # between two looks at the screen or the accessibility tree
OVERALL_TIMEOUT = 240  # seconds for the whole run, start window included

# With --save-restart-load: the boxes of saving, restarting and loading, after the coupon's.
SAVE_RESTART_LOAD_BOXES = ["Saved!", "Restart?", "Load?"]
SAVE_NAME_TITLE = "Name Your Save"


class Failure(DriverError):
    pass


class OutOfTime(Exception):
    pass


# ----------------------------------------------------------------- the player

class Player(walk.Walk):
    """The walk through the game in the real window: clicks by xdotool at the
    table's places, reading by the accessibility tree."""
    Failure = Failure

    def __init__(self, xs, game, places, data_home, save_restart_load=False, window_size=1, full_screen=False):
        super().__init__(places)
        self.save_restart_load = save_restart_load
        self.full_screen = full_screen
        # The whole factor every window of the game is drawn at: in full screen
        # the largest at which the main window fits under its menu bar.
        sw, sh = xs.root_size()
        main = places.form("MainForm")
        self.scale = min(sw // main["w"], (sh - 30) // main["h"]) if full_screen else window_size
        self.full_origin = None    # the client area's place in full screen, once known
        self.xs = xs
        self.game = game
        self.started_at = time.monotonic()
        self.data_home = data_home
        self.tree = xs.tree(pid=game.pid)
        self.widgets = {}          # accessibles of the main window's elements, by name
        self.main = None           # X window id of the main window
        self.main_acc = None
        self.box_by_click = False  # alternates Return and a click on OK
        self.notes = []

    # ---- X helpers

    def game_windows(self):
        """Visible top-level windows of the game: {window id: title}."""
        return self.xs.windows(pid=self.game.pid)

    def geometry(self, wid):
        return self.xs.geometry(wid)

    def client_origin(self, wid, form):
        if form == "MainForm" and self.full_screen:
            # In full screen the client area sits in the middle of the screen
            # on black; LOOK tells where.
            if self.full_origin is None:
                x, y, _, _ = self.p.rect("MainForm", "CmdLook")
                ext = self.w("CmdLook").queryComponent().getExtents(self.tree.at.DESKTOP_COORDS)
                self.full_origin = (ext.x - x * self.scale, ext.y - y * self.scale)
            return self.full_origin
        return self.xs.client_origin(wid, self.p, form, self.scale)

    def active_window(self):
        return self.xs.active_window()

    def check_alive(self):
        if self.game.poll() is not None:
            raise Failure(f"the game ended unexpectedly with status {self.game.returncode}")

    def wait(self, what, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            self.check_alive()
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(POLL)

    def at_scale(self, x, y):
        """The middle of a 1x client pixel in the scaled window."""
        k = self.scale
        return x * k + k // 2, y * k + k // 2

    def click_at(self, wid, form, x, y):
        ox, oy = self.client_origin(wid, form)
        x, y = self.at_scale(x, y)
        self.xs.click_screen(ox + x, oy + y)

    def click(self, name):
        """A click at the middle of a main-window element."""
        self.no_box_open(f"clicking {name}")
        x, y = self.p.click("MainForm", name)
        self.click_at(self.main, "MainForm", x, y)

    def click_behind(self, name):
        """A click on a main-window element whatever window is open."""
        x, y = self.p.click("MainForm", name)
        self.click_at(self.main, "MainForm", x, y)

    def hover(self, name):
        ox, oy = self.client_origin(self.main, "MainForm")
        x, y = self.at_scale(*self.p.click("MainForm", name))
        self.xs.move_screen(ox + x, oy + y)

    # ---- reading the main window

    def w(self, name):
        if name not in self.widgets:
            self.widgets[name] = self.tree.element(self.main_acc, self.p, "MainForm", name)
        return self.widgets[name]

    def text(self, name):
        return self.tree.text(self.w(name))

    def shown(self, name):
        return self.tree.showing(self.w(name))

    def pause(self, seconds):
        time.sleep(seconds)

    # ---- message boxes

    def box_windows(self):
        return {wid: t for wid, t in self.game_windows().items() if wid != self.main}

    def no_box_open(self, doing):
        boxes = self.box_windows()
        if boxes:
            raise Failure(f"before {doing}: unexpected window(s) open: {sorted(boxes.values())}")

    def close_box(self, title):
        """Waits for the next message box, checks its title and closes it as a player would."""
        wins = self.wait(f"the message box '{title}'", self.box_windows)
        if len(wins) != 1:
            raise Failure(f"expected one message box '{title}', found {sorted(wins.values())}")
        wid, got = next(iter(wins.items()))
        self.boxes.append(got)
        if got != title:
            raise Failure(f"message box {len(self.boxes)} is titled '{got}', expected '{title}'")
        focused = self.wait_focus(wid)
        # Players close boxes both ways; every other box gets a click on OK.
        self.box_by_click = not self.box_by_click
        if self.box_by_click or not focused:
            self.press_ok(wid, title)
            how = "a click on OK"
        else:
            self.xs.key("Return")
            how = "Return"
        self.wait(f"the box '{title}' to close", lambda: wid not in self.game_windows())
        log(f"box {len(self.boxes)} '{title}' closed by {how}")

    def wait_focus(self, wid):
        try:
            self.wait("the box to take the keyboard focus", lambda: self.active_window() == wid, timeout=3)
            return True
        except Failure:
            note = f"a message box ({self.game_windows().get(wid, '?')}) " \
                   f"did not take the keyboard focus; the active window was {self.active_window() or 'none'}"
            self.notes.append(note)
            log("note: " + note)
            return False

    def press_ok(self, wid, title, button="OK"):
        """A click on the box's OK (or another) button, found through the accessibility tree."""
        box = self.wait(f"the box '{title}' in the accessibility tree", lambda: self.tree.window(title), 5)
        buttons = [n for n in self.tree.walk(box)
                   if n.getRole() == self.tree.at.ROLE_PUSH_BUTTON and n.name.replace("&", "") == button]
        if len(buttons) != 1:
            raise Failure(f"the box '{title}' has {len(buttons)} {button} buttons in the accessibility tree")
        ext = buttons[0].queryComponent().getExtents(self.tree.at.DESKTOP_COORDS)
        bx, by, bw, bh = self.geometry(wid)
        if not (bx <= ext.x and ext.x + ext.width <= bx + bw and by <= ext.y and ext.y + ext.height <= by + bh):
            raise Failure(f"the OK button of '{title}' lies at {ext.x},{ext.y} outside its box at {bx},{by}")
        self.xs.click_screen(ext.x + ext.width // 2, ext.y + ext.height // 2)

    def answer_yes(self, title):
        """Waits for a question, checks its title and answers Yes with a click."""
        wins = self.wait(f"the question '{title}'", lambda: {w: t for w, t in self.box_windows().items()
                                                            if t == title})
        wid = next(iter(wins))
        self.boxes.append(title)
        self.wait_focus(wid)
        self.press_ok(wid, title, "Yes")
        self.wait(f"the question '{title}' to close", lambda: wid not in self.game_windows())
        log(f"box {len(self.boxes)} '{title}' answered Yes")

    # ---- the Game menu and the slot window

    def game_menu(self, caption):
        """Opens the Game menu with Alt+G and picks an item with the arrow keys, as
        a player at the keyboard does; the items' order is the table's."""
        self.no_box_open(f"the menu item '{caption}'")
        items = [c for c in self.p.menu_items("MainForm", "&Game")]
        if caption not in items:
            raise Failure(f"the Game menu has no item '{caption}': {items}")
        self.xs.xdotool("windowactivate", "--sync", self.main, check=False)
        keys = ["alt+g"] + ["Down"] * items.index(caption) + ["Return"]
        for key in keys:
            self.xs.key(key)
            time.sleep(0.3)
        log(f"Game menu: '{caption}'")

    def pick_slot(self, title, slot):
        wid = self.wait(f"the window '{title}'", lambda: self.find_window(title))
        self.wait_focus(wid)
        x, y = self.p.click("FrmSlots", f"Slot({slot})")
        self.click_at(wid, "FrmSlots", x, y)
        log(f"'{title}': slot {slot}")
        return wid

    def save_restart_load_in_street(self):
        """Saves in the street, restarts, loads the save, and checks the game is back."""
        self.expect_room("street")
        inventory = self.inventory()
        self.game_menu("Save Game...")
        self.pick_slot("Save Game", 1)
        # The name asked for, offered as the place's name: taken with Return.
        name_box = self.wait(f"the window '{SAVE_NAME_TITLE}'", lambda: self.find_window(SAVE_NAME_TITLE))
        if not self.wait_focus(name_box):
            raise Failure(f"'{SAVE_NAME_TITLE}' did not take the keyboard focus")
        self.xs.key("Return")
        self.wait(f"'{SAVE_NAME_TITLE}' to close", lambda: name_box not in self.game_windows())
        self.close_box("Saved!")
        saved = os.path.join(self.data_home, "rocco-velvet", "saves", "slot1.sav")
        if not os.path.exists(saved):
            raise Failure(f"no save file at {saved}")
        with open(saved, encoding="utf-8") as f:
            if 'name: "Street Outside the Club"' not in f.read():
                raise Failure("the save does not carry the name offered")
        log(f"saved to {saved}")

        self.game_menu("Restart Game")
        self.answer_yes("Restart?")
        self.expect_room("lobby")
        self.expect_item(COUPON, present=False)

        self.game_menu("Load Game...")
        self.pick_slot("Load Game", 1)
        self.answer_yes("Load?")
        self.expect_room("street")
        self.wait("the inventory as saved", lambda: self.inventory() == inventory)
        self.wait("the slot window to close", lambda: self.find_window("Load Game") is None)
        log(f"loaded: back in the street with {[i for i in inventory if i]}")

    # ---- along the way

    def checkpoint(self, where):
        if where == "coupon" and self.save_restart_load:
            self.save_restart_load_in_street()

    def expected_boxes(self):
        if self.save_restart_load:
            return walk.EXPECTED_BOXES[:3] + SAVE_RESTART_LOAD_BOXES + walk.EXPECTED_BOXES[3:]
        return walk.EXPECTED_BOXES

    # ---- the game

    def start(self):
        self.tree.find_app()
        start = self.wait("the start window", lambda: self.start_window(), timeout=30)
        log("start window open")
        self.wait("'START GAME'", self.start_button_showing, timeout=40)
        self.expect_title_cards_ran(time.monotonic() - self.started_at)
        x, y = self.p.click("FrmStart", "cmdStart")
        self.click_at(start, "FrmStart", x, y)
        self.main = self.wait("the main window", lambda: self.find_window(MAIN_TITLE), timeout=20)
        self.wait("the start window to close", lambda: start not in self.game_windows())
        self.main_acc = self.wait("the main window in the accessibility tree", lambda: self.tree.window(MAIN_TITLE))
        log("main window open")
        self.check_layout()
        if self.scale > 1:
            self.compare_with_1x()

    def check_layout(self):
        """The buttons and labels lie where the table puts them, or a click aimed
        by the table lands on something else."""
        ox, oy = self.client_origin(self.main, "MainForm")
        k = self.scale
        names = FIXED_ELEMENTS
        wrong = []
        for name in names:
            x, y, w, h = self.p.el("MainForm", name)["rect"]
            ext = self.w(name).queryComponent().getExtents(self.tree.at.DESKTOP_COORDS)
            got = (ext.x - ox, ext.y - oy, ext.width, ext.height)
            if got != (x * k, y * k, w * k, h * k):
                wrong.append(f"{name} at {got}, the table says {(x, y, w, h)} times {k}")
        if wrong:
            raise Failure("elements out of place: " + "; ".join(wrong))
        log(f"{len(names)} buttons and labels lie where the table puts them, at {k}x")

    # ---- the scaled window against the 1x window

    def grab_client(self, k):
        """The main window's client area at factor k, as rows of RGB (numpy)."""
        import numpy
        f = self.p.form("MainForm")
        ox, oy = self.client_origin(self.main, "MainForm")
        shot = self.xs.screenshot(os.path.join(self.xs.tmp, f"lobby_{k}x.png"))
        raw = shot.crop(ox, oy, f["w"] * k, f["h"] * k)
        return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(f["h"] * k, f["w"] * k, 3).astype(int)

    def compare_with_1x(self):
        """The scaled lobby must be the 1x lobby made larger: each 1x pixel's
        k x k block, averaged, matches it (the @2x pictures and the button edges
        differ in detail), and the scene picture is made of exact blocks. The
        1x window is reached the way a player gets there: View, Window Size, 1x,
        or out of full screen with F11."""
        k = self.scale
        f = self.p.form("MainForm")
        sw, sh = self.xs.root_size()
        self.xs.move_screen(sw - 1, sh - 1)  # the pointer out of the way
        time.sleep(0.5)
        big = self.grab_client(k)
        self.xs.xdotool("windowactivate", "--sync", self.main, check=False)
        keys = ["F11"] if self.full_screen else ["alt+v", "w", "1"]
        for key in keys:
            self.xs.key(key)
            time.sleep(0.3)
        self.wait("the 1x window", lambda: self.geometry(self.main)[2] == f["w"])
        self.xs.settled_geometry(self.main)
        saved, self.scale, full = self.scale, 1, self.full_screen
        self.full_screen = False
        one = self.grab_client(1)
        self.scale, self.full_screen = saved, full
        blocks = big.reshape(f["h"], k, f["w"], k, 3).mean(axis=(1, 3))
        off = (abs(blocks - one) > 48).any(axis=2).mean()
        x, y, w, h = self.p.rect("MainForm", "Background")
        scene_exact = (big[y * k:(y + h) * k:k, x * k:(x + w) * k:k] == one[y:y + h, x:x + w]).all()
        log(f"the {k}x lobby against the 1x lobby: {off * 100:.2f} % of pixels differ, scene exact: {scene_exact}")
        # Back to the size the walk is played at.
        keys = ["F11"] if self.full_screen else ["alt+v", "w", str(k)]
        for key in keys:
            self.xs.key(key)
            time.sleep(0.3)
        want = sw if self.full_screen else f["w"] * k
        self.wait(f"the {k}x window again", lambda: self.geometry(self.main)[2] == want)
        self.xs.settled_geometry(self.main)
        self.full_origin = None
        if off > 0.02 or not scene_exact:
            raise Failure(f"the {k}x window does not look like the 1x window scaled "
                          f"({off * 100:.2f} % of pixels differ, scene exact: {scene_exact})")

    def start_window(self):
        f = self.p.forms["FrmStart"]
        for wid in self.game_windows():
            _, _, w, h = self.geometry(wid)
            if (w, h) == (f["w"] * self.scale, f["h"] * self.scale):
                return wid
        return None

    def start_button_showing(self):
        """Whether the start window's button is on screen (it is hidden until the
        title cards have run)."""
        caption = self.p.el("FrmStart", "cmdStart")["caption"]
        app = self.tree.application()
        app.clearCache()
        for top in range(app.childCount):
            for node in self.tree.walk(app.getChildAtIndex(top)):
                if node.getRole() == self.tree.at.ROLE_PUSH_BUTTON and node.name == caption:
                    return self.tree.showing(node)
        return False

    def find_window(self, title):
        for wid, name in self.game_windows().items():
            if name == title:
                return wid
        return None

    def ending(self):
        end = self.wait(f"the window '{END_TITLE}'", lambda: self.find_window(END_TITLE))
        log(f"'{END_TITLE}' open")
        # The main window stays behind it and takes no input while it is open.
        if self.main not in self.game_windows():
            raise Failure("the main window disappeared behind the ending window")
        self.expect_main_window_deaf("the ending window")
        if self.find_window(END_TITLE) != end:
            raise Failure("the ending window went away after a click on the main window")
        x, y = self.p.click("FrmEnd", "Command1")
        self.click_at(end, "FrmEnd", x, y)
        try:
            status = self.game.wait(15)
        except subprocess.TimeoutExpired:
            raise Failure("'GOOD BYE!' did not end the program") from None
        if status != 0:
            raise Failure(f"the program ended with status {status} after 'GOOD BYE!'")
        log("'GOOD BYE!' ended the program")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("game", help="the rocco-velvet program")
    ap.add_argument("--tables", required=True, help="the tables.json the build prints")
    ap.add_argument("--workdir", default=os.getcwd(), help="where logs and a failure screenshot go")
    ap.add_argument("--save-restart-load", action="store_true",
                    help="save in the street, restart, load, and play on from the save")
    ap.add_argument("--screen", default=xdriver.DEFAULT_SCREEN, help="the X server's screen, WxHxDEPTH")
    size = ap.add_mutually_exclusive_group()
    size.add_argument("--window-size", type=int, default=1, choices=(1, 2, 3), help="the game's window size")
    size.add_argument("--full-screen", action="store_true", help="the game in full screen")
    args = ap.parse_args()

    missing = xdriver.check_tools("dbus-daemon", atspi=True)
    if missing:
        print(f"missing: {', '.join(missing)}", file=sys.stderr)
        return 1

    places = Places(args.tables)
    for needed in ("MainForm", "FrmStart", "FrmEnd"):
        places.form(needed)
    workdir = os.path.abspath(args.workdir)
    game_log = os.path.join(workdir, "blackbox_game.log")

    def out_of_time(signum, frame):
        raise OutOfTime(f"the play-through took longer than {OVERALL_TIMEOUT} s")

    def stopped(signum, frame):
        raise OutOfTime(f"stopped by signal {signum}")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGINT, stopped)
    signal.alarm(OVERALL_TIMEOUT + (90 if args.save_restart_load else 0))
    player = None
    began = time.monotonic()
    xs = XSession(screen=args.screen, bus=True, atspi=True, workdir=workdir)
    game = None
    try:
        xs.start()
        log(f"X server on {xs.display}")
        # Saved games go to the session's data folder, never the player's.
        data_home = xs.env["XDG_DATA_HOME"]
        # The size the player chose last time, in the game's settings file.
        conf = os.path.join(xs.env["XDG_CONFIG_HOME"], "rocco-velvet")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "rocco-velvet.conf"), "w") as f:
            f.write(f"[View]\nWindowSize={args.window_size}\nFullScreen={str(args.full_screen).lower()}\n")
        game = xs.launch([os.path.abspath(args.game)], env={"SDL_AUDIODRIVER": "dummy"},
                         log_name=os.path.basename(game_log))
        log(f"game started, pid {game.pid}")
        player = Player(xs, game, places, data_home, args.save_restart_load, args.window_size, args.full_screen)
        player.start()
        player.play()
        signal.alarm(0)
        log(f"played through in {time.monotonic() - began:.0f} s, {len(player.boxes)} message boxes")
        for note in player.notes:
            log("note: " + note)
        return 0
    except (DriverError, OutOfTime) as e:
        signal.alarm(0)
        log(f"FAILED: {e}")
        if player is not None:
            log(f"boxes so far: {player.boxes}")
        if xs.display:
            try:
                path = os.path.join(workdir, "blackbox_failure.png")
                xs.screenshot(path)
                log(f"screenshot: {path}")
            except (DriverError, OSError, subprocess.SubprocessError) as shot_error:
                log(f"no screenshot: {shot_error}")
        return 1
    finally:
        signal.alarm(0)
        xs.stop()
        if game is not None and os.path.exists(game_log):
            with open(game_log) as f:
                text = f.read().strip()
            if text:
                log("game output:\n" + text)


if __name__ == "__main__":
    sys.exit(main())
