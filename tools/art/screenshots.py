#!/usr/bin/env python3
"""Screenshots of the real game window in the club: lobby, bar, dance floor.

    python3 tools/art/screenshots.py GAME TABLES_JSON OUTDIR
    python3 tools/art/screenshots.py GAME TABLES_JSON OUTDIR 2

GAME is the built game, TABLES_JSON the tables the build prints
(BUILD/tables.json). The game runs on a private X server of its own
(tests/support/xdriver.py): 1024 x 768, or 1920 x 1200 for a screen at 200 %.

Plays the title sequence, presses START GAME, then walks lobby -> bar ->
lobby -> dance floor with the arrows, opens Dawn's close-up there, and goes
out: street, the store front and inside, the clothing store, the lounge's
door. It grabs the window at each stop. (Inside the lounge needs the whole
night's puzzles; its screenshot is not made here.) With a scale (a screen at
200 %), it grabs the lobby with its room description instead, as
lobby@2x.png.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
from xdriver import IMPORT, Places, XSession, wait_until  # noqa: E402


def wait_for(fn, timeout, what):
    found = wait_until(timeout, fn, poll=0.5)
    if not found:
        raise SystemExit(f"screenshots: no {what} within {timeout} s")
    return found


def main():
    game, places, out = os.path.abspath(sys.argv[1]), Places(sys.argv[2]), os.path.abspath(sys.argv[3])
    scale = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    os.makedirs(out, exist_ok=True)
    screen = "1920x1200x24" if scale > 1 else "1024x768x24"
    with XSession(screen=screen) as xs:
        xs.launch([game], env={"SDL_AUDIODRIVER": "dummy", "QT_SCALE_FACTOR": str(scale)})
        start = wait_for(lambda: xs.find_window("rocco-velvet"), 20, "start window")
        time.sleep(17)
        xs.click_element(start, places, "FrmStart", "cmdStart", scale)
        wid = wait_for(lambda: xs.find_window("Rocco Velvet"), 15, "main window")
        time.sleep(1.5)
        x, y, w, h = xs.geometry(wid)
        _, cy = xs.client_origin(wid, places, "MainForm", scale)  # the client area lies under the menu bar

        def shot(name, park=(5, 440)):
            # Park the pointer where no hover text shows: by default on the
            # bare window, which also blanks the message area.
            xs.move_screen(x + park[0] * scale, cy + park[1] * scale)
            time.sleep(0.8)
            xs.x([IMPORT, "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                  os.path.join(out, name + ".png")], timeout=30)

        def go(name):
            xs.hover_element(wid, places, "MainForm", name, scale)
            time.sleep(0.2)
            xs.click_element(wid, places, "MainForm", name, scale)
            time.sleep(1.0)

        if scale > 1:
            # Examine Room writes the lobby's description; the pointer then
            # rests on the inventory panel, which leaves the text standing.
            go("CmdExamine")
            shot(f"lobby@{scale}x", park=(680, 200))
            return
        shot("lobby")
        go("LeftButton")
        shot("bar")
        go("RightButton")
        go("RightButton")
        shot("dance")
        go("CmdUse")
        go("DFgirl1")              # Dawn, dancing
        time.sleep(1.0)
        shot("closeup")
        go("DownButton2")
        go("LeftButton")
        go("DownButton")
        shot("street")
        go("LeftButton")
        shot("dsfront")
        go("CmdUse")
        go("DSdoor")               # the store's door
        time.sleep(1.0)
        shot("dsinside")
        go("DownButton")
        go("RightButton")
        go("RightButton")
        shot("clothes")
        go("RightButton")
        shot("lounge")


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        raise SystemExit(__doc__)
    main()
