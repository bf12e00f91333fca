#!/usr/bin/env python3
"""Keyboard play in the page, as on the desktop: the veil and START GAME by
Enter, H held down framing every object a click can reach (and nothing
covered), the arrow keys walking the marker through exactly those objects
with their hover texts, Escape taking the marker away, Enter clicking the
marked object, and the message boxes closed by Enter. The ring behind the
lobby's trash can, found and taken without a single mouse click.

Usage: keyboard_play.py SITE --tables tables.json
Exit status 0 when it all held, 77 when emscripten's site or chromium is missing.
"""

import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from browser import SKIP, Browser, Failure, missing_prerequisite, Server, wait  # noqa: E402
from lobby_shot import read_png  # noqa: E402
from xdriver import Places  # noqa: E402

BLACK, WHITE, YELLOW = (0, 0, 0), (255, 255, 255), (255, 255, 0)
HOVER_LEFT_IN_LOBBY = "***GO TO THE BAR***"

KEYS = {  # key: (code, Windows virtual key, text)
    "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, None), "ArrowDown": ("ArrowDown", 40, None),
    "ArrowUp": ("ArrowUp", 38, None), "Tab": ("Tab", 9, None), "h": ("KeyH", 72, "h"),
    "1": ("Digit1", 49, "1"), "2": ("Digit2", 50, "2"), "3": ("Digit3", 51, "3"),
}

# What the page shows of the keyboard's frames in the main window.
MARKS = ("(() => { const w = document.querySelector('.win[data-form=MainForm]');"
         " const f = (k) => [...w.querySelectorAll(`.marks .${k}`)].map((m) =>"
         "   [m.dataset.name, m.offsetLeft, m.offsetTop, m.offsetWidth, m.offsetHeight]);"
         " return { reveal: f('reveal'), marker: f('marker') }; })()")


class Keyboard:
    def __init__(self, b, places):
        self.b, self.p = b, places

    def down(self, key):
        code, vk, text = KEYS[key]
        ev = {"type": "keyDown", "key": key, "code": code, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        if text:
            ev["text"] = text
        self.b.call("Input.dispatchKeyEvent", ev)

    def up(self, key):
        code, vk, _ = KEYS[key]
        self.b.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                               "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})

    def press(self, *keys):
        for k in keys:
            self.down(k)
            self.up(k)
            self.b.pump(0.1)

    def marks(self):
        return self.b.js(MARKS)

    def marked(self):
        m = self.marks()["marker"]
        return m[0][0] if m else None

    def expect_in_place(self, frames):
        for name, *rect in frames:
            want = list(self.p.rect("MainForm", name))
            if rect != want:
                raise Failure(f"the frame round {name} lies at {rect}, the table puts it at {want}")

    def mark(self, name, tries=16):
        """Down until the marker frames `name`; False when it never does."""
        for _ in range(tries):
            self.press("ArrowDown")
            if self.marked() == name:
                return True
        return False

    def box(self, title):
        """The message box `title` opens and Enter closes it."""
        got = wait(f"the box '{title}'", lambda: self.b.js(
            "(() => { const t = document.querySelector('.win.box .title'); return t && t.textContent; })()"), 10, self.b)
        if got != title:
            raise Failure(f"the box '{got}' opened, expected '{title}'")
        self.press("Enter")
        wait(f"Enter to close the box '{title}'", lambda: self.b.js("RV.boxesOpen() === 0"), 10, self.b)

    def comments(self):
        return self.b.js("document.querySelector('[data-form=MainForm] [data-name=Comments]').textContent")

    def pixels(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "shot.png")
            self.b.screenshot(path)
            _, _, rows = read_png(path)
        origin = self.b.js("(() => { const r = document.querySelector('[data-form=MainForm] .client')"
                           ".getBoundingClientRect(); return [r.left, r.top]; })()")
        return lambda x, y: rows[round(origin[1]) + y][round(origin[0]) + x]


def play(b, url, places):
    k = Keyboard(b, places)
    b.navigate(url)
    wait("the veil's button to take the keyboard", lambda: b.js(
        "(() => { const v = document.getElementById('veil-start'); return v && !v.hidden &&"
        " document.activeElement === v; })()"), 30, b)
    k.press("Enter")
    wait("'START GAME' to take the keyboard", lambda: b.js(
        "document.activeElement && document.activeElement.dataset.name === 'cmdStart'"), 40, b)
    k.press("Enter")
    wait("the lobby", lambda: b.js(
        "(() => { const e = document.querySelector('[data-form=MainForm] [data-name=LobbyCan]');"
        " return e && getComputedStyle(e).display !== 'none'; })()"), 20, b)

    # H held down frames every object a click can reach, each where the table
    # puts it; the ring behind the trash can is covered and is not among them.
    k.down("h")
    held = wait("H's frames", lambda: k.marks()["reveal"], 5, b)
    revealed = [name for name, *_ in held]
    if "LobbyCan" not in revealed or "LeftButton" not in revealed:
        raise Failure(f"H frames {revealed}, without the trash can or the way to the bar")
    if "Ring" in revealed:
        raise Failure("H frames the ring hidden behind the trash can")
    k.expect_in_place(held)
    x, y, w, h = places.rect("MainForm", "LobbyCan")
    px = k.pixels()
    if (px(x, y + h // 2), px(x + 1, y + h // 2)) != (BLACK, WHITE):
        raise Failure(f"H's frame round the trash can is not black edged in white: "
                      f"{px(x, y + h // 2)}, {px(x + 1, y + h // 2)}")
    k.up("h")
    wait("H let go to take the frames away", lambda: not k.marks()["reveal"], 5, b)

    # The marker walks through exactly what H framed, round and round, and
    # shows each object's hover text.
    visited = []
    for _ in range(len(revealed)):
        k.press("ArrowDown")
        visited.append(k.marked())
        if visited[-1] == "LeftButton" and k.comments() != HOVER_LEFT_IN_LOBBY:
            raise Failure(f"the marker on the way to the bar shows {k.comments()!r}, not {HOVER_LEFT_IN_LOBBY!r}")
    if sorted(visited) != sorted(revealed):
        raise Failure(f"the marker went through {visited}, H framed {revealed}")
    k.press("ArrowDown")
    if k.marked() != visited[0]:
        raise Failure(f"after the last object the marker went to {k.marked()}, not round to {visited[0]}")
    k.press("ArrowUp")
    if k.marked() != visited[-1]:
        raise Failure(f"the up arrow went to {k.marked()}, not back to {visited[-1]}")
    if "LeftButton" not in visited:
        raise Failure("the marker never showed the way to the bar's hover text")

    if not k.mark("LobbyCan"):
        raise Failure("the marker does not reach the trash can")
    k.expect_in_place(k.marks()["marker"])
    px = k.pixels()
    if (px(x, y + h // 2), px(x + 2, y + h // 2), px(x + 4, y + h // 2), px(x + w // 2, y + 2)) != \
            (BLACK, YELLOW, BLACK, YELLOW):
        raise Failure("the marker round the trash can is not a yellow frame edged in black")
    k.press("Escape")
    if k.marked() is not None:
        raise Failure("Escape left the marker on the trash can")
    if b.js("!document.activeElement || document.activeElement.tagName !== 'BUTTON'"):
        raise Failure("after Escape took the marker away, no button has the keyboard")

    # Enter clicks the marked object with the verb the digit keys chose.
    k.press("3")
    if not k.mark("LobbyCan"):
        raise Failure("the marker does not find the trash can again")
    k.press("Enter")
    k.box("What's this??")
    k.press("2")
    if not k.mark("Ring"):
        raise Failure("the marker does not reach the ring once the can has moved")
    k.press("Enter")
    k.box("Taken!")
    if not k.mark("Inv(1)"):
        raise Failure("the ring's inventory slot is not offered to the marker")
    # Tab leaves the marker for the buttons.
    k.press("Tab")
    if k.marked() is not None:
        raise Failure("Tab left the marker out")
    problems = b.problems()
    if problems:
        raise Failure("the console showed: " + "; ".join(f"{lvl}: {text}" for lvl, text in problems))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site")
    ap.add_argument("--tables", required=True, help="the tables.json the build prints")
    args = ap.parse_args()
    why = missing_prerequisite(args.site)
    if why:
        print(f"SKIPPED: {why}")
        return SKIP
    places = Places(args.tables)
    server = Server(args.site)
    b = Browser()
    started = time.monotonic()
    try:
        play(b, server.url, places)
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    finally:
        b.stop()
        server.stop()
    print(f"keyboard play in the page held ({time.monotonic() - started:.0f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
