#!/usr/bin/env python3
"""Plays the shipped game from "START GAME" to the ending window, as a player would.

The game runs under its own X server with a small window manager (so message
boxes get the keyboard focus), with its sound on SDL's dummy driver and with
the accessibility bus up. The script clicks with xdotool at the middle of the
elements the element table places (read from the rv_element_places program),
closes every message box with Return or a click on its OK button, checks every
box's title in order, and reads the message area, the inventory and the scene
objects through the accessibility interface, both to check some answers word for
word and to know when the game has answered a click.

With --save-restart-load the player also saves the game in the street (Game,
Save Game..., a slot, the offered name), restarts, loads the save and plays on
from there to the ending. The saves go to a data folder of the run's own.

Usage: play_through.py <rocco-velvet> --places <rv_element_places> [--save-restart-load]
Exit status 0 when the whole game was played; on a failure a screenshot of the
screen is left in the working directory.
"""

import argparse
import ctypes
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The accessibility bindings live in Debian's own interpreter; a python3 found
# earlier on PATH may not have them.
if importlib.util.find_spec("pyatspi") is None and os.path.realpath(sys.executable) != os.path.realpath(
        "/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

POLL = 0.25            # between two looks at the screen or the accessibility tree
OVERALL_TIMEOUT = 240  # seconds for the whole run, start window included
SCREEN = "1280x1024x24"

MAIN_TITLE = "Rocco Velvet"
END_TITLE = "Good going!"
# Every message box of the shortest way through the game, in order.
EXPECTED_BOXES = [
    "What's this??", "Taken!", "Taken!", "Taken!", "Taken!", "I couldn't believe it happened to me!!",
    "MMMMM, minty!", "Taken!", "Hey, that's a nice suit!", "Excellent!", "Taken!", "Right this way, sir!",
    "Congratulations!",
]
# With --save-restart-load: the boxes of saving, restarting and loading, after the coupon's.
SAVE_RESTART_LOAD_BOXES = ["Saved!", "Restart?", "Load?"]
SAVE_NAME_TITLE = "Name Your Save"
HOVER_LEFT_IN_LOBBY = "***GO TO THE BAR***"
POOL_TABLE_TAKE = "You can't lift a pool table, I'm sorry."

# Items, by the names the inventory shows.
RING, COUPON, WINE = "Diamond Ring", "Free Drink Coupon", "Glass of Wine"
TICKET, WIN_TICKET, MINTS = "Lottery Ticket", "Winning Lottery Ticket", "Breath Mints"
CARD, ROSE, PASS = "Credit Card", "Rose", "Lounge Pass"

# Where the hero is, told by an element only that place shows.
ROOM_SIGNS = {
    "bar": ["BarBartender"], "lobby": ["LobbyCan"], "dance": ["DFLights1", "DFLights2", "DFLights3"],
    "dsfront": ["DSdoor"], "street": ["StrDoor"], "clothing": ["CSdoor"], "lounge": ["Ldoor"],
    "dsinside": ["DSClerk"], "loungeinside": ["Lgirl"], "girl1": ["CloseGirl1"], "girl2": ["CloseGirl2"],
    "girl3": ["CloseGirl3"], "bargirl": ["CloseBargirl"],
}
CLUB = ["bar", "lobby", "dance"]                          # west to east
STREET = ["dsfront", "street", "clothing", "lounge"]      # west to east


class Failure(Exception):
    pass


def _die_with_parent():
    # Runs in each child before exec: should this script be killed outright, the
    # kernel ends the X server, the buses and the game with it.
    PR_SET_PDEATHSIG = 1
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


class OutOfTime(Exception):
    pass


def log(msg):
    print(f"[{time.strftime('%H:%M:%S')}] {msg}", flush=True)


# ----------------------------------------------------------------- element table

class Places:
    """The element tables as the game's own rv_element_places prints them."""

    def __init__(self, program):
        out = subprocess.run([program], check=True, capture_output=True, text=True, timeout=30).stdout
        self.forms, self.elements, self.texts, self.menus = {}, {}, {}, {}
        for line in out.splitlines():
            f = line.split("\t")
            if f[0] == "form":
                self.forms[f[1]] = {"caption": f[2], "w": int(f[3]), "h": int(f[4])}
            elif f[0] == "el":
                self.elements[(f[1], f[2])] = {
                    "kind": f[3], "rect": tuple(int(v) for v in f[4:8]), "click": (int(f[8]), int(f[9])),
                    "caption": f[10], "description": f[11]}
            elif f[0] == "text":
                self.texts[f[1]] = f[2]
            elif f[0] == "menu":
                self.menus.setdefault((f[1], f[2]), []).append(f[3])
        for needed in ("MainForm", "FrmStart", "FrmEnd"):
            if needed not in self.forms:
                raise Failure(f"the element table has no window {needed}")

    def el(self, form, name):
        try:
            return self.elements[(form, name)]
        except KeyError:
            raise Failure(f"the element table has no element {name} in {form}") from None

    def click(self, form, name):
        return self.el(form, name)["click"]

    def menu_items(self, form, menu):
        return self.menus.get((form, menu), [])


# ----------------------------------------------------------------- the X session

class Session:
    """Xvfb, openbox, a session bus with the accessibility bus, and the game."""

    def __init__(self, game, workdir):
        self.game_path = game
        self.workdir = workdir
        self.procs = []          # helpers, each the leader of its own process group
        self.game = None
        self.display = None
        self.env = dict(os.environ)
        self.game_log = os.path.join(workdir, "blackbox_game.log")
        # A runtime directory of our own: the accessibility bus keeps its socket there.
        self.runtime_dir = tempfile.mkdtemp(prefix="rv-blackbox-")
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        # Saved games go to a data folder of the run's own, never the player's.
        self.data_home = os.path.join(self.runtime_dir, "data")
        self.env["XDG_DATA_HOME"] = self.data_home

    def _spawn(self, argv, env, **kw):
        p = subprocess.Popen(argv, env=env, start_new_session=True, preexec_fn=_die_with_parent, **kw)
        self.procs.append(p)
        return p

    def start_x(self):
        r, w = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"],
                    self.env, pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise Failure("Xvfb did not tell its display number")
            chunk = os.read(r, 16)
            if not chunk:
                raise Failure("Xvfb ended before it opened a display")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        # Nothing of the caller's desktop may leak in.
        for var in ("WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(var, None)
        log(f"X server on {self.display}")

    def start_wm(self):
        self._spawn(["openbox", "--sm-disable"], self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            out = self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
            if "window id" in out:
                return
            time.sleep(POLL)
        raise Failure("the window manager did not come up")

    def start_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], self.env,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise Failure("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The accessibility bus and its registry, started at once rather than on
        # the first request, so the game finds them when it opens its windows.
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if os.path.exists(launcher):
            self._spawn([launcher, "--launch-immediately"], self.env, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
        # This process reads the tree, so it joins the same buses.
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        os.environ["XDG_RUNTIME_DIR"] = self.runtime_dir

    def start_game(self):
        env = dict(self.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "SDL_AUDIODRIVER": "dummy", "QT_ACCESSIBILITY": "1"})
        env.pop("QT_SCALE_FACTOR", None)
        env.pop("QT_SCREEN_SCALE_FACTORS", None)
        self.game_log_file = open(self.game_log, "w")
        self.game = subprocess.Popen([self.game_path], env=env, cwd=self.workdir, stdout=self.game_log_file,
                                     stderr=subprocess.STDOUT, start_new_session=True,
                                     preexec_fn=_die_with_parent)
        self.started_at = time.monotonic()
        log(f"game started, pid {self.game.pid}")

    def x(self, argv, check=True):
        res = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=20)
        if check and res.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {res.stderr.strip()}")
        return res.stdout

    def screenshot(self, name):
        if not self.display:
            return
        path = os.path.join(self.workdir, name)
        try:
            subprocess.run(["import", "-window", "root", path], env=self.env, timeout=30,
                           capture_output=True)
            log(f"screenshot: {path}")
        except (OSError, subprocess.SubprocessError) as e:
            log(f"no screenshot: {e}")

    def stop(self):
        if self.game and self.game.poll() is None:
            self.game.terminate()
            try:
                self.game.wait(5)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait(5)
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in reversed(self.procs):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait(5)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


# ----------------------------------------------------------------- accessibility

class Tree:
    """The game's accessibility tree: its windows and the widgets of the elements."""

    def __init__(self, session):
        import pyatspi  # after the session bus is known
        self.at = pyatspi
        self.session = session
        self.app = None
        self.cache = {}

    def find_app(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            desktop = self.at.Registry.getDesktop(0)
            desktop.clearCache()
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is None:
                    continue
                try:
                    pid = app.get_process_id()
                except Exception:  # an application that went away meanwhile
                    continue
                if pid == self.session.game.pid:
                    self.app = app
                    return app
            time.sleep(POLL)
        raise Failure("the game never appeared on the accessibility bus")

    def window(self, title):
        """The top-level accessible with this name, or None."""
        self.app.clearCache()
        for i in range(self.app.childCount):
            w = self.app.getChildAtIndex(i)
            if w is not None and w.name == title:
                return w
        return None

    def walk(self, root):
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            yield node
            for i in range(node.childCount):
                stack.append(node.getChildAtIndex(i))

    def widget(self, win, form, name, places):
        """The accessible of an element: by its caption or description and its kind."""
        key = (form, name)
        if key in self.cache:
            return self.cache[key]
        el = places.el(form, name)
        want_role = {"button": self.at.ROLE_PUSH_BUTTON, "label": self.at.ROLE_LABEL,
                     "image": self.at.ROLE_IMAGE}.get(el["kind"])
        found = []
        for node in self.walk(win):
            if node.getRole() != want_role:
                continue
            if el["kind"] == "button" and node.name == el["caption"]:
                found.append(node)
            elif el["kind"] == "image" and node.name == el["description"]:
                found.append(node)
            elif el["kind"] == "label" and node.description == el["description"] and el["description"]:
                found.append(node)
        if len(found) != 1:
            raise Failure(f"{name}: {len(found)} widgets in the accessibility tree match "
                          f"('{el['caption'] or el['description']}', a {el['kind']})")
        self.cache[key] = found[0]
        return found[0]

    def name(self, node):
        node.clearCache()
        return node.name

    def showing(self, node):
        node.clearCache()
        return node.getState().contains(self.at.STATE_SHOWING)


# ----------------------------------------------------------------- the player

class Player:
    def __init__(self, session, places, save_restart_load=False):
        self.save_restart_load = save_restart_load
        self.s = session
        self.p = places
        self.tree = Tree(session)
        self.main = None           # X window id of the main window
        self.main_acc = None
        self.boxes = []            # titles of the boxes closed so far
        self.last_click = (None, 0.0)
        self.box_by_click = False  # alternates Return and a click on OK
        self.notes = []

    # ---- X helpers

    def game_windows(self):
        """Visible top-level windows of the game: {window id: title}."""
        out = self.s.x(["xdotool", "search", "--onlyvisible", "--pid", str(self.s.game.pid)], check=False)
        wins = {}
        for wid in out.split():
            name = self.s.x(["xdotool", "getwindowname", wid], check=False).rstrip("\n")
            wins[wid] = name
        return wins

    def geometry(self, wid):
        """Screen place and size of a window. xwininfo translates the place to the
        root window itself; xdotool's own report counts a reparenting window
        manager's frame twice."""
        out = self.s.x(["xwininfo", "-id", wid])
        g = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("w", "Width"),
                           ("h", "Height")):
            m = re.search(r"^\s*" + label + r":\s*(-?\d+)", out, re.M)
            if not m:
                raise Failure(f"xwininfo tells no {label} for window {wid}")
            g[key] = int(m.group(1))
        return g["x"], g["y"], g["w"], g["h"]

    def client_origin(self, wid, form):
        """Screen place of the client area's top-left pixel: the client area
        fills the window's width and lies at its bottom, under the menu bar."""
        x, y, w, h = self.geometry(wid)
        f = self.p.forms[form]
        if w != f["w"] or h < f["h"]:
            raise Failure(f"{form} window is {w} x {h}, its client area should be {f['w']} x {f['h']}")
        return x, y + h - f["h"]

    def active_window(self):
        return self.s.x(["xdotool", "getactivewindow"], check=False).strip()

    def check_alive(self):
        if self.s.game.poll() is not None:
            raise Failure(f"the game ended unexpectedly with status {self.s.game.returncode}")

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

    def click_at(self, wid, form, x, y):
        # Two presses on one pixel in quick succession would make a double click,
        # which a player paging through a conversation does not mean.
        spot, when = self.last_click
        gap = time.monotonic() - when
        if spot == (wid, x, y) and gap < 0.6:
            time.sleep(0.6 - gap)
        ox, oy = self.client_origin(wid, form)
        # One xdotool run: the server takes the move and the press in order.
        # (No --sync: it waits for a move that never comes when the pointer
        # already rests on the spot.)
        self.s.x(["xdotool", "mousemove", str(ox + x), str(oy + y), "click", "1"])
        self.last_click = ((wid, x, y), time.monotonic())

    def click(self, name):
        """A click at the middle of a main-window element."""
        self.no_box_open(f"clicking {name}")
        x, y = self.p.click("MainForm", name)
        self.click_at(self.main, "MainForm", x, y)

    def hover(self, name):
        x, y = self.p.click("MainForm", name)
        ox, oy = self.client_origin(self.main, "MainForm")
        self.s.x(["xdotool", "mousemove", str(ox + x), str(oy + y)])

    # ---- reading the main window

    def w(self, name):
        return self.tree.widget(self.main_acc, "MainForm", name, self.p)

    def comments(self):
        return self.tree.name(self.w("Comments"))

    def shown(self, name):
        return self.tree.showing(self.w(name))

    def inventory(self):
        items = []
        for i in range(1, 7):
            text = self.tree.name(self.w(f"Inv({i})")).strip()
            items.append(text)
        return items

    def slot_of(self, item):
        inv = self.inventory()
        if item not in inv:
            raise Failure(f"'{item}' is not in the inventory {inv}")
        return inv.index(item) + 1

    def holds(self, item):
        return item in self.inventory()

    def room(self):
        here = [room for room, signs in ROOM_SIGNS.items() if any(self.shown(s) for s in signs)]
        return here[0] if len(here) == 1 else None

    def expect_comments(self, text, what):
        try:
            self.wait(f"the message area to read {text!r}", lambda: self.comments() == text, timeout=5)
        except Failure:
            raise Failure(f"{what}: the message area reads {self.comments()!r}, expected {text!r}") from None
        log(f"{what}: the message area reads {text!r}")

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
            self.s.x(["xdotool", "key", "--clearmodifiers", "Return"])
            how = "Return"
        self.wait(f"the box '{title}' to close", lambda: wid not in self.game_windows())
        log(f"box {len(self.boxes)} '{title}' closed by {how}")

    def wait_focus(self, wid):
        try:
            self.wait("the box to take the keyboard focus", lambda: self.active_window() == wid, timeout=3)
            return True
        except Failure:
            note = f"a message box ({self.s.x(['xdotool', 'getwindowname', wid], check=False).strip()}) " \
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
        self.s.x(["xdotool", "mousemove", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2), "click", "1"])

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
        self.s.x(["xdotool", "windowactivate", "--sync", self.main], check=False)
        keys = ["alt+g"] + ["Down"] * items.index(caption) + ["Return"]
        for key in keys:
            self.s.x(["xdotool", "key", "--clearmodifiers", key])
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
        self.s.x(["xdotool", "key", "--clearmodifiers", "Return"])
        self.wait(f"'{SAVE_NAME_TITLE}' to close", lambda: name_box not in self.game_windows())
        self.close_box("Saved!")
        saved = os.path.join(self.s.data_home, "rocco-velvet", "saves", "slot1.sav")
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

    # ---- the verbs, the inventory and walking

    def verb(self, which):
        self.click({"look": "CmdLook", "take": "CmdTake", "use": "CmdUse", "talk": "CmdTalk"}[which])

    def use(self, name):
        self.verb("use")
        self.click(name)

    def take(self, name):
        self.verb("take")
        self.click(name)

    def talk(self, name):
        self.verb("talk")
        self.click(name)

    def give(self, item, target):
        """The item in hand (TAKE on its slot), then a click on the target."""
        self.verb("take")
        self.click(f"Inv({self.slot_of(item)})")
        self.click(target)

    def use_item(self, item):
        self.verb("use")
        self.click(f"Inv({self.slot_of(item)})")

    def expect_room(self, room):
        self.wait(f"the scene '{room}'", lambda: self.room() == room)

    def expect_item(self, item, present=True):
        self.wait(f"'{item}' {'in' if present else 'out of'} the inventory", lambda: self.holds(item) == present)

    def go_to(self, room):
        """Walks by arrows and doors, one step at a time, each step confirmed."""
        want_club = room in CLUB
        front = {"dsinside": "dsfront", "loungeinside": "lounge"}.get(room, room)
        for _ in range(12):
            here = self.wait("a known scene", self.room)
            if here == room:
                log(f"in {room}")
                return
            if here in ("dsinside", "loungeinside"):
                self.click("DownButton")
            elif here in CLUB and not want_club:
                self.click("DownButton" if here == "lobby" else ("RightButton" if here == "bar" else "LeftButton"))
            elif here in STREET and want_club:
                if here == "street":
                    self.use("StrDoor")
                else:
                    self.click("RightButton" if STREET.index(here) < 1 else "LeftButton")
            elif here == front:
                self.use("DSdoor" if room == "dsinside" else "Ldoor")
            else:
                line = CLUB if want_club else STREET
                if here not in line:
                    raise Failure(f"cannot walk from {here} to {room}")
                self.click("RightButton" if line.index(here) < line.index(front) else "LeftButton")
            self.wait(f"leaving {here}", lambda: self.room() not in (here, None))
        raise Failure(f"did not reach {room}")

    def page_to_end(self):
        """'Next >>' until 'OK!' shows, then 'OK!'; every page must change the panel."""
        self.wait("the conversation to start", lambda: self.shown("CmdNext") or self.shown("CmdOK"))
        pages = 0
        while self.shown("CmdNext"):
            before = (self.tree.name(self.w("Dialog1")), self.tree.name(self.w("Dialog2")))
            self.click("CmdNext")
            pages += 1
            self.wait("the next line", lambda: self.shown("CmdOK") or
                      (self.tree.name(self.w("Dialog1")), self.tree.name(self.w("Dialog2"))) != before)
            if pages > 40:
                raise Failure("a conversation does not end")
        if not self.shown("CmdOK"):
            raise Failure("neither 'Next >>' nor 'OK!' shows in a conversation")
        self.click("CmdOK")
        log(f"conversation: {pages + 1} pages")

    def talk_over(self, picture):
        """TALK on the girl while a gift's conversation pages: she must go on
        with it (a new talk would lose the gift's outcome for good)."""
        self.wait("the conversation to page", lambda: self.shown("CmdNext"))
        self.click("CmdNext")
        time.sleep(0.5)
        before = (self.tree.name(self.w("Dialog1")), self.tree.name(self.w("Dialog2")))
        self.talk(picture)
        self.click(picture)
        time.sleep(1.0)
        after = (self.tree.name(self.w("Dialog1")), self.tree.name(self.w("Dialog2")))
        if after != before or not self.shown("CmdNext"):
            raise Failure(f"TALK on {picture} broke into the gift's conversation: {before} became {after}")
        log(f"TALK on {picture} left the gift's conversation running")

    # ---- the game

    def start(self):
        self.tree.find_app()
        start = self.wait("the start window", lambda: self.start_window(), timeout=30)
        log("start window open")
        self.wait("'START GAME'", self.start_button_showing, timeout=40)
        shown_after = time.monotonic() - self.s.started_at
        # The title cards take four steps of four seconds; a timer never fires early
        # by more than a few percent.
        if shown_after < 14.0:
            raise Failure(f"'START GAME' showed {shown_after:.1f} s after start, before the title cards ran")
        log(f"'START GAME' showing {shown_after:.1f} s after start")
        x, y = self.p.click("FrmStart", "cmdStart")
        self.click_at(start, "FrmStart", x, y)
        self.main = self.wait("the main window", lambda: self.find_window(MAIN_TITLE), timeout=20)
        self.wait("the start window to close", lambda: start not in self.game_windows())
        self.main_acc = self.wait("the main window in the accessibility tree", lambda: self.tree.window(MAIN_TITLE))
        log("main window open")
        self.check_layout()

    def check_layout(self):
        """The buttons and labels lie where the table puts them, or a click aimed
        by the table lands on something else."""
        ox, oy = self.client_origin(self.main, "MainForm")
        names = ["CmdLook", "CmdTake", "CmdUse", "CmdTalk", "CmdInv", "CmdExamine", "CmdSelf", "Comments"]
        names += [f"Inv({i})" for i in range(1, 7)]
        wrong = []
        for name in names:
            x, y, w, h = self.p.el("MainForm", name)["rect"]
            ext = self.w(name).queryComponent().getExtents(self.tree.at.DESKTOP_COORDS)
            got = (ext.x - ox, ext.y - oy, ext.width, ext.height)
            if got != (x, y, w, h):
                wrong.append(f"{name} at {got}, the table says {(x, y, w, h)}")
        if wrong:
            raise Failure("elements out of place: " + "; ".join(wrong))
        log(f"{len(names)} buttons and labels lie where the table puts them")

    def start_window(self):
        f = self.p.forms["FrmStart"]
        for wid in self.game_windows():
            _, _, w, h = self.geometry(wid)
            if (w, h) == (f["w"], f["h"]):
                return wid
        return None

    def start_button_showing(self):
        """Whether the start window's button is on screen (it is hidden until the
        title cards have run)."""
        caption = self.p.el("FrmStart", "cmdStart")["caption"]
        self.tree.app.clearCache()
        for top in range(self.tree.app.childCount):
            for node in self.tree.walk(self.tree.app.getChildAtIndex(top)):
                if node.getRole() == self.tree.at.ROLE_PUSH_BUTTON and node.name == caption:
                    return self.tree.showing(node)
        return False

    def find_window(self, title):
        for wid, name in self.game_windows().items():
            if name == title:
                return wid
        return None

    def play(self):
        t = self.p.texts
        self.expect_room("lobby")
        # The arrow's hover text, then the lobby's description.
        self.hover("LeftButton")
        self.expect_comments(HOVER_LEFT_IN_LOBBY, "pointer over the left arrow in the lobby")
        self.click("CmdExamine")
        self.expect_comments(t["room.Lobby"], "Examine Room in the lobby")

        # The ring behind the trash can.
        self.use("LobbyCan")
        self.close_box("What's this??")
        self.take("Ring")
        self.close_box("Taken!")
        self.expect_item(RING)

        # The coupon from the street man, the wine from the bartender.
        self.go_to("street")
        self.use("StrMan")
        self.close_box("Taken!")
        self.expect_item(COUPON)
        if self.save_restart_load:
            self.save_restart_load_in_street()
        self.go_to("bar")
        self.click("CmdExamine")
        self.expect_comments(t["room.BarWithGirl"], "Examine Room in the bar")
        self.take("BarPool")
        self.expect_comments(POOL_TABLE_TAKE, "TAKE on the pool table")
        self.give(COUPON, "BarBartender")
        self.close_box("Taken!")
        self.expect_item(WINE)

        # The bar girl: talk first, then the wine; she leaves her ticket behind.
        self.use("BarGirl")
        self.expect_room("bargirl")
        self.talk("CloseBargirl")
        self.page_to_end()
        self.give(WINE, "CloseBargirl")
        self.page_to_end()
        self.expect_room("bar")
        self.wait("the ticket on the floor", lambda: self.shown("ticket"))
        self.take("ticket")
        self.close_box("Taken!")
        self.expect_item(TICKET)
        self.use_item(TICKET)
        self.expect_item(WIN_TICKET)

        # The clerk trades the winning ticket for mints; eat them.
        self.go_to("dsinside")
        self.give(WIN_TICKET, "DSClerk")
        self.close_box("I couldn't believe it happened to me!!")
        self.expect_item(MINTS)
        self.use_item(MINTS)
        self.close_box("MMMMM, minty!")
        self.expect_item(MINTS, present=False)

        # The credit card in front of the clothing store.
        self.go_to("clothing")
        self.take("creditcard")
        self.close_box("Taken!")
        self.expect_item(CARD)

        # Dawn: talk, then her card; the new suit.
        self.go_to("dance")
        self.use("DFgirl1")
        self.expect_room("girl1")
        self.talk("CloseGirl1")
        self.page_to_end()
        self.give(CARD, "CloseGirl1")
        self.page_to_end()
        self.close_box("Hey, that's a nice suit!")
        self.expect_room("clothing")

        # Julia: talk, then her ring; the lounge pass.
        self.go_to("dance")
        self.use("DFgirl2")
        self.expect_room("girl2")
        self.talk("CloseGirl2")
        self.page_to_end()
        self.give(RING, "CloseGirl2")
        self.talk_over("CloseGirl2")
        self.page_to_end()
        self.close_box("Excellent!")
        self.expect_item(PASS)

        # The rose man waits in front of the store now.
        self.go_to("dsfront")
        self.wait("the rose man", lambda: self.shown("RoseMan"))
        self.use("RoseMan")
        self.close_box("Taken!")
        self.expect_item(ROSE)

        # The pass for the doorman, then Jennifer.
        self.go_to("lounge")
        self.give(PASS, "Ldoorman")
        self.close_box("Right this way, sir!")
        self.go_to("loungeinside")
        self.use("Lgirl")
        self.expect_room("girl3")
        self.talk("CloseGirl3")
        self.page_to_end()
        self.give(ROSE, "CloseGirl3")
        self.talk_over("CloseGirl3")
        self.page_to_end()
        self.close_box("Congratulations!")

        expected = EXPECTED_BOXES
        if self.save_restart_load:
            expected = EXPECTED_BOXES[:3] + SAVE_RESTART_LOAD_BOXES + EXPECTED_BOXES[3:]
        if self.boxes != expected:
            raise Failure(f"message boxes {self.boxes}, expected {expected}")
        self.ending()

    def ending(self):
        end = self.wait(f"the window '{END_TITLE}'", lambda: self.find_window(END_TITLE))
        log(f"'{END_TITLE}' open")
        # The main window stays behind it and takes no input while it is open.
        if self.main not in self.game_windows():
            raise Failure("the main window disappeared behind the ending window")
        before = self.comments()
        x, y = self.p.click("MainForm", "CmdSelf")
        self.click_at(self.main, "MainForm", x, y)
        time.sleep(1.0)
        if self.comments() != before:
            raise Failure(f"the main window answered 'Examine Self' behind the ending window: {self.comments()!r}")
        if self.find_window(END_TITLE) != end:
            raise Failure("the ending window went away after a click on the main window")
        x, y = self.p.click("FrmEnd", "Command1")
        self.click_at(end, "FrmEnd", x, y)
        try:
            status = self.s.game.wait(15)
        except subprocess.TimeoutExpired:
            raise Failure("'GOOD BYE!' did not end the program") from None
        if status != 0:
            raise Failure(f"the program ended with status {status} after 'GOOD BYE!'")
        log("'GOOD BYE!' ended the program")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("game", help="the rocco-velvet program")
    ap.add_argument("--places", required=True, help="the rv_element_places program")
    ap.add_argument("--workdir", default=os.getcwd(), help="where logs and a failure screenshot go")
    ap.add_argument("--save-restart-load", action="store_true",
                    help="save in the street, restart, load, and play on from the save")
    args = ap.parse_args()

    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "dbus-daemon", "import"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool}", file=sys.stderr)
            return 1
    if importlib.util.find_spec("pyatspi") is None:
        print("missing the python3-pyatspi bindings", file=sys.stderr)
        return 1

    places = Places(args.places)
    session = Session(os.path.abspath(args.game), os.path.abspath(args.workdir))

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
    try:
        session.start_x()
        session.start_wm()
        session.start_bus()
        session.start_game()
        player = Player(session, places, args.save_restart_load)
        player.start()
        player.play()
        signal.alarm(0)
        log(f"played through in {time.monotonic() - began:.0f} s, {len(player.boxes)} message boxes")
        for note in player.notes:
            log("note: " + note)
        return 0
    except (Failure, OutOfTime) as e:
        signal.alarm(0)
        log(f"FAILED: {e}")
        if player is not None:
            log(f"boxes so far: {player.boxes}")
        session.screenshot("blackbox_failure.png")
        return 1
    finally:
        signal.alarm(0)
        session.stop()
        if session.game is not None and os.path.exists(session.game_log):
            with open(session.game_log) as f:
                text = f.read().strip()
            if text:
                log("game output:\n" + text)


if __name__ == "__main__":
    sys.exit(main())
