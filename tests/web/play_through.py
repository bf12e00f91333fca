#!/usr/bin/env python3
"""Plays the web build in Debian's headless chromium from the "click to start"
veil to the closing screen, as a player would.

The page is served locally and driven over the DevTools protocol with real
mouse events: a press at the middle of an element found by its name
(data-name) in the page, every message box read and answered by its title and
its button, the message area, the inventory and the scene read from the page.
On the way it checks that the buttons and labels lie where the game's element
table puts them (the build's tables.json), that the game's sounds are the ones the
desktop plays, and at the end that the console showed no error or warning.

The way through the game is the one the desktop's black-box play-through
walks (tests/support/walk.py), step for step.

Usage: play_through.py SITE --tables tables.json [--workdir DIR] [--shots DIR]
Exit status 0 when the whole game was played, 77 when emscripten's site or
chromium is missing; on a failure a screenshot is left in the working directory.
"""

import argparse
import json
import os
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import walk  # noqa: E402
from browser import SKIP, Browser, Failure, missing_prerequisite, Server  # noqa: E402
from walk import END_TITLE, FIXED_ELEMENTS, MAIN_TITLE, log  # noqa: E402
from xdriver import Places  # noqa: E402

OVERALL_TIMEOUT = 300
POLL = 0.05

# Read access to the page, evaluated in it.
PAGE_HELPERS = r"""
window.rvTest = {
  win(form) { return document.querySelector(`.win[data-form="${form}"]`); },
  el(form, name) {
    const w = this.win(form);
    return w ? w.querySelector(`[data-name="${CSS.escape(name)}"]`) : null;
  },
  shown(form, name) {
    const e = this.el(form, name);
    if (!e) return false;
    const style = getComputedStyle(e);
    return style.display !== 'none' && style.visibility !== 'hidden' && style.opacity !== '0' &&
           e.getClientRects().length > 0;
  },
  text(form, name) { const e = this.el(form, name); return e ? e.textContent : null; },
  centre(form, name) {
    const e = this.el(form, name);
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  },
  place(form, name) {
    const e = this.el(form, name);
    return e ? [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight] : null;
  },
  box() {
    const b = document.querySelector('.win.box');
    if (!b) return null;
    const title = document.getElementById(b.getAttribute('aria-labelledby'));
    const buttons = [...b.querySelectorAll('.box-buttons button')].map((x) => {
      const r = x.getBoundingClientRect();
      return [x.textContent, r.left + r.width / 2, r.top + r.height / 2];
    });
    return { title: title ? title.textContent : null, role: b.getAttribute('role'),
             text: b.querySelector('.box-text').textContent, buttons };
  },
  windows() { return [...document.querySelectorAll('.win:not(.box)')].map((w) => w.dataset.form); },
  menuTitle(caption) {
    const t = [...document.querySelectorAll('.menubar .menutitle')].find((x) => x.getAttribute('aria-label') === caption);
    if (!t) return null;
    const r = t.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  },
  menuItem(caption) {
    const i = [...document.querySelectorAll('.menu:not([hidden]) .menuitem')]
      .find((x) => x.getAttribute('aria-label') === caption);
    if (!i) return null;
    const r = i.getBoundingClientRect();
    return { at: [r.left + r.width / 2, r.top + r.height / 2], checked: i.getAttribute('aria-checked'),
             role: i.getAttribute('role') };
  },
  boxIcon() { return !!document.querySelector('.win.box .box-icon'); },
  title(form) {
    const w = this.win(form);
    const t = w && document.getElementById(w.getAttribute('aria-labelledby'));
    return t ? t.textContent : null;
  },
};
true
"""


class Player(walk.Walk):
    """The walk through the game in the page: real mouse events at the
    elements the page names, reading by the page's own elements."""
    Failure = Failure
    SETTLE = 0.25

    def __init__(self, browser, url, places):
        super().__init__(places)
        self.b = browser
        self.url = url
        self.last_click = (None, 0.0)
        self.shots = None  # a folder for screenshots along the way (--shots)

    def shot(self, name):
        if self.shots:
            self.b.screenshot(os.path.join(self.shots, name + ".png"))

    # ---- the page

    def q(self, expr):
        return self.b.js(expr)

    def call(self, fn, *args):
        return self.q(f"rvTest.{fn}({', '.join(json.dumps(a) for a in args)})")

    def wait(self, what, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}")
            self.b.pump(POLL)

    def click_at(self, x, y):
        # Two presses on one spot in quick succession would make a double click,
        # which a player paging through a conversation does not mean.
        spot, when = self.last_click
        gap = time.monotonic() - when
        if spot == (round(x), round(y)) and gap < 0.6:
            self.b.pump(0.6 - gap)
        self.b.click(x, y)
        self.last_click = ((round(x), round(y)), time.monotonic())

    def click_el(self, form, name):
        if form == "MainForm":
            self.no_box_open(f"clicking {name}")
        at = self.wait(f"{name} on screen", lambda: self.call("shown", form, name) and self.call("centre", form, name))
        self.click_at(*at)

    def click(self, name):
        self.click_el("MainForm", name)

    def click_behind(self, name):
        """A click on a main-window element whatever window is open."""
        self.click_at(*self.call("centre", "MainForm", name))

    def hover(self, name):
        x, y = self.call("centre", "MainForm", name)
        self.b.move(x, y)

    def text(self, name):
        return self.call("text", "MainForm", name)

    def shown(self, name):
        return self.call("shown", "MainForm", name)

    def pause(self, seconds):
        self.b.pump(seconds)

    def no_box_open(self, doing):
        box = self.call("box")
        if box:
            raise Failure(f"a message box '{box['title']}' is open while {doing}")

    def close_box(self, title):
        """Waits for the box, checks its title, presses its OK button with the mouse."""
        box = self.wait(f"the message box '{title}'", lambda: self.call("box"))
        if not self.boxes:
            self.shot("box")
        self.boxes.append(box["title"])
        if box["title"] != title:
            raise Failure(f"message box titled {box['title']!r}, expected {title!r}")
        if box["role"] != "alertdialog":
            raise Failure(f"the box '{title}' is not an alert dialog to a screen reader")
        names = [b[0] for b in box["buttons"]]
        if names != ["OK"]:
            raise Failure(f"the box '{title}' offers {names}, expected only OK")
        _, x, y = box["buttons"][0]
        self.click_at(x, y)
        self.wait(f"the box '{title}' to close", lambda: not self.call("box"))
        log(f"box '{title}' answered")

    def menu(self, title, item):
        """Opens a menu of the menu bar with the mouse and clicks one of its items."""
        self.no_box_open(f"opening {title}")
        self.click_at(*self.wait(f"the menu '{title}'", lambda: self.call("menuTitle", title)))
        found = self.wait(f"'{item}' in the menu '{title}'", lambda: self.call("menuItem", item))
        self.click_at(*found["at"])
        return found

    def answer(self, title, button):
        """A Yes/No box: checks its title, buttons and question icon, presses `button`."""
        box = self.wait(f"the message box '{title}'", lambda: self.call("box"))
        if box["title"] != title:
            raise Failure(f"message box titled {box['title']!r}, expected {title!r}")
        names = [b[0] for b in box["buttons"]]
        if names != ["Yes", "No"] or not self.call("boxIcon"):
            raise Failure(f"the box '{title}' offers {names} (icon: {self.call('boxIcon')}), expected Yes and No "
                          "with the question icon")
        _, x, y = next(b for b in box["buttons"] if b[0] == button)
        self.click_at(x, y)
        self.wait(f"the box '{title}' to close", lambda: not self.call("box"))
        log(f"box '{title}' answered {button}")

    def menus_and_keys(self):
        """The menu bar, a Yes/No box, an information window and the verb keys, in the lobby."""
        found = self.menu("Sound", "Music OFF")
        if found["role"] != "menuitemcheckbox" or found["checked"] != "false":
            raise Failure(f"'Music OFF' reads {found} to a screen reader while the music plays")
        self.expect_sound("blank.wav", False, "Music OFF")
        found = self.menu("Sound", "Music ON")
        if found["checked"] != "false":
            raise Failure("'Music ON' was checked while the music was off")
        self.expect_sound("dance.wav", True, "Music ON in the lobby")
        self.menu("Game", "Exit")
        self.answer("Where are you going?", "No")
        self.menu("Info", "Quick Reference Help")
        self.wait("the help window", lambda: self.call("title", "FrmHelp") == "Quick Help")
        # Nothing behind it takes a click while it is open.
        self.expect_main_window_deaf("the help window")
        self.b.key("Escape", vk=27)
        self.wait("Escape to close the help window", lambda: "FrmHelp" not in self.call("windows"))
        # The digit keys choose the verbs.
        self.b.key("2", code="Digit2", vk=50, text="2")
        self.wait("'2' to choose TAKE", lambda: self.q(
            "getComputedStyle(rvTest.el('MainForm', 'CmdTake')).backgroundColor") == "rgb(0, 255, 255)")
        self.b.key("1", code="Digit1", vk=49, text="1")
        self.wait("'1' to choose LOOK again", lambda: self.q(
            "getComputedStyle(rvTest.el('MainForm', 'CmdLook')).backgroundColor") == "rgb(0, 255, 255)")
        log("menus, a Yes/No box, the help window and the verb keys answer")

    def playing(self):
        return self.q("RV.playing()")

    def expect_sound(self, file, looped, what):
        def right():
            p = self.playing()
            return p and p["url"] == f"data/{file}" and p["looped"] == looped
        self.wait(f"{what}: {file} {'looped' if looped else 'once'}", right, timeout=10)

    # ---- along the way

    def checkpoint(self, where):
        {"pointer over the left arrow": self.check_hand_cursor,
         "lobby": self.menus_and_keys,
         "street": lambda: self.expect_sound("street.wav", True, "the street"),
         "store": lambda: self.expect_sound("store.wav", True, "inside the store"),
         "dance floor": self.check_light_show,
         "lounge": lambda: self.expect_sound("lounge.wav", True, "inside the lounge"),
         }.get(where, lambda: None)()

    def check_hand_cursor(self):
        cursor = self.q("getComputedStyle(rvTest.win('MainForm').querySelector('.client')).cursor")
        if "HandCursor" not in cursor:
            raise Failure(f"the pointer over the left arrow is {cursor!r}, not the hand")

    # ---- the game

    def start(self):
        self.b.navigate(self.url)
        self.wait("the page", lambda: self.q("document.readyState === 'complete' && typeof RV === 'object'"), timeout=20)
        self.q(PAGE_HELPERS)
        veil = self.wait("the veil's button", lambda: self.q(
            "(() => { const b = document.getElementById('veil-start');"
            " if (!b || b.hidden) return null; const r = b.getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2, b.textContent]; })()"), timeout=30)
        if veil[2] != "Click to start":
            raise Failure(f"the veil's button says {veil[2]!r}")
        if self.call("windows"):
            raise Failure("a game window shows before the veil was clicked")
        if self.playing():
            raise Failure("a sound plays before the veil was clicked")
        early = [r["url"] for r in self.b.requests.values() if r.get("url", "").endswith(".wav")]
        if early:
            raise Failure(f"sounds fetched before the veil was clicked: {early}")
        self.click_at(veil[0], veil[1])
        started = time.monotonic()
        self.wait("the start window", lambda: "FrmStart" in self.call("windows"), timeout=10)
        self.expect_sound("intro.wav", False, "the start window")
        log("start window open, the title music playing")
        self.b.pump(0.5)
        self.shot("start")
        self.wait("'START GAME'", lambda: self.call("shown", "FrmStart", "cmdStart"), timeout=40)
        self.expect_title_cards_ran(time.monotonic() - started)
        self.click_el("FrmStart", "cmdStart")
        self.wait("the main window", lambda: "MainForm" in self.call("windows"), timeout=20)
        self.wait("the start window to close", lambda: "FrmStart" not in self.call("windows"))
        title = self.call("title", "MainForm")
        if title != MAIN_TITLE:
            raise Failure(f"the main window is titled {title!r}")
        self.expect_sound("dance.wav", True, "the club")
        log("main window open, the club music playing")
        self.check_layout()

    def check_layout(self):
        """The buttons and labels lie where the table puts them."""
        names = FIXED_ELEMENTS
        wrong = []
        for name in names:
            want = self.p.elements[("MainForm", name)]["rect"]
            got = tuple(self.call("place", "MainForm", name))
            if got != want:
                wrong.append(f"{name} at {got}, the table says {want}")
            caption = self.p.elements[("MainForm", name)]["caption"]
            if caption.strip():
                label = self.q(f"rvTest.el('MainForm', {json.dumps(name)}).getAttribute('aria-label')")
                if label != caption:
                    wrong.append(f"{name} is called {label!r} by a screen reader, the desktop says {caption!r}")
        if wrong:
            raise Failure("elements out of place: " + "; ".join(wrong))
        log(f"{len(names)} buttons and labels lie where the table puts them")

    def check_light_show(self):
        """On the dance floor the lights change by the game's timer, one light
        and the floor of its colour at a time, red, blue, green and round
        again: what the page shows of each step is the game's whole step, also
        once the pictures are only faded in and out (after a few changes, so
        ten steps are watched)."""
        lights = ("DFLights1", "DFLights2", "DFLights3")
        floors = ("DFfloorRed", "DFfloorBlue", "DFfloorGreen")
        steps = {(light, floor): k for k, (light, floor) in enumerate(zip(lights, floors))}
        names = json.dumps(lights + floors)
        order = []
        deadline = time.monotonic() + 8.0
        while time.monotonic() < deadline and len(order) < 10:
            shown = tuple(n for n in self.q(f"{names}.filter((n) => rvTest.shown('MainForm', n))"))
            if shown not in steps:
                raise Failure(f"the dance floor shows {shown}, which is no step of the light show")
            if not order or order[-1] != steps[shown]:
                order.append(steps[shown])
            self.b.pump(0.05)
        if len(order) < 10:
            raise Failure(f"the dance floor's lights did not take ten steps in 8 s: steps {order}")
        if any((b - a) % 3 != 1 for a, b in zip(order, order[1:])):
            raise Failure(f"the dance floor's lights went out of order: steps {order}")
        log(f"the light show runs (steps {order})")

    def ending(self):
        self.wait(f"the window '{END_TITLE}'", lambda: self.call("title", "FrmEnd") == END_TITLE)
        log(f"'{END_TITLE}' open")
        self.shot("ending")
        # Silence is the silent sound, as on the desktop.
        sound = self.playing()
        if sound and sound["url"] != "data/blank.wav":
            raise Failure(f"the ending is not silent: {sound}")
        if "MainForm" not in self.call("windows"):
            raise Failure("the main window disappeared behind the ending window")
        # The main window takes no input while the ending window is open.
        self.expect_main_window_deaf("the ending window")
        self.click_el("FrmEnd", "Command1")
        link = self.wait("the closing screen", lambda: self.q(
            "(() => { const a = document.getElementById('play-again');"
            " return a && [a.textContent, a.getAttribute('href')]; })()"))
        self.shot("closing")
        if link != ["Play again", "./"]:
            raise Failure(f"the closing screen's link is {link}")
        if self.call("windows"):
            raise Failure(f"windows left after 'GOOD BYE!': {self.call('windows')}")
        log("'GOOD BYE!' ended the game in the closing screen")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site", help="the web build's site folder")
    ap.add_argument("--tables", required=True, help="the tables.json the build prints")
    ap.add_argument("--workdir", default=os.getcwd())
    ap.add_argument("--shots", help="a folder for screenshots of the start, a box, a conversation and the end")
    args = ap.parse_args()
    why = missing_prerequisite(args.site)
    if why:
        print(f"SKIPPED: {why}")
        return SKIP

    def out_of_time(signum, frame):
        raise Failure(f"the play-through took longer than {OVERALL_TIMEOUT} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(OVERALL_TIMEOUT)
    server = Server(args.site)
    browser = Browser()
    player = Player(browser, server.url, Places(args.tables))
    player.shots = args.shots
    began = time.monotonic()
    try:
        player.start()
        player.play()
        browser.pump(0.5)
        foreign = sorted({r["url"] for r in browser.requests.values()
                          if "url" in r and not r["url"].startswith(server.url)})
        if foreign:
            raise Failure(f"the page loaded from elsewhere: {foreign}")
        problems = browser.problems()
        if problems:
            raise Failure("the console showed: " + "; ".join(f"{lvl}: {text}" for lvl, text in problems))
        log(f"played through in {time.monotonic() - began:.0f} s, {len(player.boxes)} message boxes, "
            "no console error or warning")
        return 0
    except Failure as e:
        log(f"FAILED: {e}")
        log(f"boxes so far: {player.boxes}")
        try:
            browser.screenshot(os.path.join(args.workdir, "web_play_through_failure.png"))
        except Exception:
            pass
        for lvl, text in browser.problems():
            log(f"console {lvl}: {text}")
        return 1
    finally:
        signal.alarm(0)
        browser.stop()
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
