#!/usr/bin/env python3
"""Screenshots of the real game window in the club: lobby, bar, dance floor.

    xvfb-run -a -s "-screen 0 1024x768x24" python3 tools/art/screenshots.py GAME OUTDIR
    xvfb-run -a -s "-screen 0 1600x1200x24" python3 tools/art/screenshots.py GAME OUTDIR 2

Plays the title sequence, presses START GAME, then walks lobby -> bar ->
lobby -> dance floor with the arrows, opens Dawn's close-up there, and goes
out: street, the store front and inside, the clothing store, the lounge's
door. It grabs the window at each stop. (Inside the lounge needs the whole
night's puzzles; its screenshot is not made here.) With a scale (a screen at
200 %), it grabs the lobby with its room description instead, as
lobby@2x.png.
"""

import os
import subprocess
import sys
import tempfile
import time

TWIPS = 15


def sh(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout.strip()


def wait_for(fn, timeout, what):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = fn()
        if found:
            return found
        time.sleep(0.5)
    raise SystemExit(f"screenshots: no {what} within {timeout} s")


def start_window(scale):
    for line in sh("xwininfo", "-root", "-tree").splitlines():
        if '"rocco-velvet"' in line and f" {495 * scale}x{310 * scale}+" in line:
            x, y = line.rsplit("+", 2)[-2:]
            return int(x), int(y)
    return None


def geometry(wid):
    v = dict(line.split("=") for line in sh("xdotool", "getwindowgeometry", "--shell", wid).splitlines())
    return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])


def click(x, y):
    sh("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.2)
    sh("xdotool", "click", "1")
    time.sleep(1.0)


def centre(left, top, width, height, scale=1):
    return scale * (left + width // 2) // TWIPS, scale * (top + height // 2) // TWIPS


def main():
    game, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", QT_SCALE_FACTOR=str(scale))
    with tempfile.TemporaryDirectory() as work:
        proc = subprocess.Popen([game], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            sx, sy = wait_for(lambda: start_window(scale), 20, "start window")
            time.sleep(17)
            bx, by = centre(2685, 3720, 2055, 495, scale)
            click(sx + bx, sy + by)
            wid = wait_for(lambda: sh("xdotool", "search", "--onlyvisible", "--name", "^Rocco Velvet$",
                                      check=False).split("\n")[0], 15, "main window")
            time.sleep(1.5)
            x, y, w, h = geometry(wid)
            cy = y + h - 445 * scale  # the client area lies under the menu bar

            def shot(name, park=(5, 440)):
                # Park the pointer where no hover text shows: by default on the
                # bare window, which also blanks the message area.
                sh("xdotool", "mousemove", str(x + park[0] * scale), str(cy + park[1] * scale))
                time.sleep(0.8)
                sh("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                   os.path.join(out, name + ".png"))

            if scale > 1:
                # Examine Room writes the lobby's description; the pointer then
                # rests on the inventory panel, which leaves the text standing.
                ex, ey = centre(2018, 4680, 1335, 375, scale)
                click(x + ex, cy + ey)
                shot(f"lobby@{scale}x", park=(680, 200))
                return
            left, right = centre(480, 1920, 585, 1500), centre(8520, 1920, 585, 1500)
            down, back = centre(4043, 4560, 1500, 585), centre(4028, 4560, 1500, 585)
            action = centre(4133, 240, 1200, 495)

            def go(place):
                click(x + place[0], cy + place[1])

            def on_scene(sx_, sy_):
                # A point of the scene picture, in scene pixels.
                click(x + 80 + sx_, cy + 64 + sy_)

            shot("lobby")
            go(left)
            shot("bar")
            go(right)
            go(right)
            shot("dance")
            go(action)
            on_scene(60, 120)          # Dawn, dancing
            time.sleep(1.0)
            shot("closeup")
            go(back)
            go(left)
            go(down)
            shot("street")
            go(left)
            shot("dsfront")
            go(action)
            on_scene(241, 150)         # the store's door
            time.sleep(1.0)
            shot("dsinside")
            go(down)
            go(right)
            go(right)
            shot("clothes")
            go(right)
            shot("lounge")
        finally:
            proc.terminate()
            proc.wait(10)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    main()
