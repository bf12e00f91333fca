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

Usage: play_through.py SITE --tables tables.json [--workdir DIR] [--shots DIR]
Exit status 0 when the whole game was played, 77 when emscripten's site or
chromium is missing; on a failure a screenshot is left in the working directory.
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, missing_prerequisite, Server  # noqa: E402

OVERALL_TIMEOUT = 300
POLL = 0.05

MAIN_TITLE = "Rocco Velvet"
END_TITLE = "Good going!"
# Every message box of the shortest way through the game, in order.
EXPECTED_BOXES = [
    "What's this??", "Taken!", "Taken!", "Taken!", "Taken!", "I couldn't believe it happened to me!!",
    "MMMMM, minty!", "Taken!", "Hey, that's a nice suit!", "Excellent!", "Taken!", "Right this way, sir!",
    "Congratulations!",
]
HOVER_LEFT_IN_LOBBY = "***GO TO THE BAR***"
POOL_TABLE_TAKE = "You can't lift a pool table, I'm sorry."

RING, COUPON, WINE = "Diamond Ring", "Free Drink Coupon", "Glass of Wine"
TICKET, WIN_TICKET, MINTS = "Lottery Ticket", "Winning Lottery Ticket", "Breath Mints"
CARD, ROSE, PASS = "Credit Card", "Rose", "Lounge Pass"

ROOM_SIGNS = {
    "bar": ["BarBartender"], "lobby": ["LobbyCan"], "dance": ["DFLights1", "DFLights2", "DFLights3"],
    "dsfront": ["DSdoor"], "street": ["StrDoor"], "clothing": ["CSdoor"], "lounge": ["Ldoor"],
    "dsinside": ["DSClerk"], "loungeinside": ["Lgirl"], "girl1": ["CloseGirl1"], "girl2": ["CloseGirl2"],
    "girl3": ["CloseGirl3"], "bargirl": ["CloseBargirl"],
}
CLUB = ["bar", "lobby", "dance"]
STREET = ["dsfront", "street", "clothing", "lounge"]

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


def log(msg):
    print(f"[{time.strftime('%H:%M:%S')}] {msg}", flush=True)


class Places:
    """The element tables, from the tables.json the build prints."""

    def __init__(self, path):
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tables"))
        import tables
        t = tables.load(path)
        self.elements = {}
        for form in ("MainForm", "FrmStart", "FrmEnd"):
            for e in t.elements(form):
                px = e["px"]
                self.elements[(form, e["name"])] = {
                    "kind": e["kind"], "rect": (px["x"], px["y"], px["width"], px["height"]),
                    "caption": e["caption"] if e["kind"] == "button" else "", "description": e["description"]}
        self.texts = t.texts


class Player:
    def __init__(self, browser, url, places):
        self.b = browser
        self.url = url
        self.p = places
        self.boxes = []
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

    def hover(self, name):
        x, y = self.call("centre", "MainForm", name)
        self.b.move(x, y)

    def comments(self):
        return self.call("text", "MainForm", "Comments")

    def shown(self, name):
        return self.call("shown", "MainForm", name)

    def inventory(self):
        return [(self.call("text", "MainForm", f"Inv({i})") or "").strip() for i in range(1, 7)]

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
        self.wait(f"{what}: the message area to say {text!r}", lambda: self.comments() == text)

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
        before = self.comments()
        self.click_at(*self.call("centre", "MainForm", "CmdSelf"))
        self.b.pump(0.3)
        if self.comments() != before:
            raise Failure("the main window answered a click behind the help window")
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

    # ---- verbs, inventory and walking (the same way as the desktop's black-box play)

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

    def dialog_lines(self):
        return (self.call("text", "MainForm", "Dialog1"), self.call("text", "MainForm", "Dialog2"))

    def page_to_end(self):
        self.wait("the conversation to start", lambda: self.shown("CmdNext") or self.shown("CmdOK"))
        pages = 0
        while self.shown("CmdNext"):
            before = self.dialog_lines()
            self.click("CmdNext")
            pages += 1
            self.wait("the next line", lambda: self.shown("CmdOK") or self.dialog_lines() != before)
            if pages > 40:
                raise Failure("a conversation does not end")
        if not self.shown("CmdOK"):
            raise Failure("neither 'Next >>' nor 'OK!' shows in a conversation")
        self.shot("conversation")
        self.click("CmdOK")
        log(f"conversation: {pages + 1} pages")

    def talk_over(self, picture):
        self.wait("the conversation to page", lambda: self.shown("CmdNext"))
        self.click("CmdNext")
        self.b.pump(0.3)
        before = self.dialog_lines()
        self.talk(picture)
        self.click(picture)
        self.b.pump(0.5)
        after = self.dialog_lines()
        if after != before or not self.shown("CmdNext"):
            raise Failure(f"TALK on {picture} broke into the gift's conversation: {before} became {after}")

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
        shown_after = time.monotonic() - started
        if shown_after < 14.0:
            raise Failure(f"'START GAME' showed {shown_after:.1f} s after start, before the title cards ran")
        log(f"'START GAME' showing {shown_after:.1f} s after start")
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
        names = ["CmdLook", "CmdTake", "CmdUse", "CmdTalk", "CmdInv", "CmdExamine", "CmdSelf", "Comments"]
        names += [f"Inv({i})" for i in range(1, 7)]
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

    def play(self):
        t = self.p.texts
        self.expect_room("lobby")
        self.hover("LeftButton")
        self.expect_comments(HOVER_LEFT_IN_LOBBY, "pointer over the left arrow in the lobby")
        cursor = self.q("getComputedStyle(rvTest.win('MainForm').querySelector('.client')).cursor")
        if "HandCursor" not in cursor:
            raise Failure(f"the pointer over the left arrow is {cursor!r}, not the hand")
        self.click("CmdExamine")
        self.expect_comments(t["room.Lobby"], "Examine Room in the lobby")
        self.menus_and_keys()

        self.use("LobbyCan")
        self.close_box("What's this??")
        self.take("Ring")
        self.close_box("Taken!")
        self.expect_item(RING)

        self.go_to("street")
        self.expect_sound("street.wav", True, "the street")
        self.use("StrMan")
        self.close_box("Taken!")
        self.expect_item(COUPON)
        self.go_to("bar")
        self.click("CmdExamine")
        self.expect_comments(t["room.BarWithGirl"], "Examine Room in the bar")
        self.take("BarPool")
        self.expect_comments(POOL_TABLE_TAKE, "TAKE on the pool table")
        self.give(COUPON, "BarBartender")
        self.close_box("Taken!")
        self.expect_item(WINE)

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

        self.go_to("dsinside")
        self.expect_sound("store.wav", True, "inside the store")
        self.give(WIN_TICKET, "DSClerk")
        self.close_box("I couldn't believe it happened to me!!")
        self.expect_item(MINTS)
        self.use_item(MINTS)
        self.close_box("MMMMM, minty!")
        self.expect_item(MINTS, present=False)

        self.go_to("clothing")
        self.take("creditcard")
        self.close_box("Taken!")
        self.expect_item(CARD)

        self.go_to("dance")
        self.check_light_show()
        self.use("DFgirl1")
        self.expect_room("girl1")
        self.talk("CloseGirl1")
        self.page_to_end()
        self.give(CARD, "CloseGirl1")
        self.page_to_end()
        self.close_box("Hey, that's a nice suit!")
        self.expect_room("clothing")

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

        self.go_to("dsfront")
        self.wait("the rose man", lambda: self.shown("RoseMan"))
        self.use("RoseMan")
        self.close_box("Taken!")
        self.expect_item(ROSE)

        self.go_to("lounge")
        self.give(PASS, "Ldoorman")
        self.close_box("Right this way, sir!")
        self.go_to("loungeinside")
        self.expect_sound("lounge.wav", True, "inside the lounge")
        self.use("Lgirl")
        self.expect_room("girl3")
        self.talk("CloseGirl3")
        self.page_to_end()
        self.give(ROSE, "CloseGirl3")
        self.talk_over("CloseGirl3")
        self.page_to_end()
        self.close_box("Congratulations!")

        if self.boxes != EXPECTED_BOXES:
            raise Failure(f"message boxes {self.boxes}, expected {EXPECTED_BOXES}")
        self.ending()

    def check_light_show(self):
        """On the dance floor the lights change by the game's timer."""
        seen = set()
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline and len(seen) < 3:
            seen.add(tuple(n for n in ("DFLights1", "DFLights2", "DFLights3") if self.shown(n)))
            self.b.pump(0.1)
        if len(seen) < 2:
            raise Failure(f"the dance floor's lights did not change in 3 s: {seen}")
        log(f"the light show runs ({len(seen)} phases seen)")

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
        before = self.comments()
        x, y = self.call("centre", "MainForm", "CmdSelf")
        self.click_at(x, y)
        self.b.pump(0.5)
        if self.comments() != before:
            raise Failure(f"the main window answered 'Examine Self' behind the ending window: {self.comments()!r}")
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
