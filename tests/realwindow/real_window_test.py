#!/usr/bin/env python3
"""Plays the real game window as a person would, under a virtual X display:
waits for the start window and "START GAME", walks lobby -> bar -> lobby ->
dance floor with the mouse and checks that the scene picture changes (and comes
back the same), then opens an information window from the menu and checks that
"RETURN TO GAME" leaves the main window exactly as it was.

Usage (under an X display with a window manager, e.g. from run_real_window_test.sh):
    real_window_test.py GAME_EXECUTABLE WORKDIR
"""
import os
import subprocess
import sys
import time

TWIPS = 15
SCENE = (80, 64, 482, 233)  # client pixels of the scene picture


def sh(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout.strip()


def find_window(name, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        out = sh("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        if out:
            return out.splitlines()[0]
        time.sleep(0.5)
    raise SystemExit(f"FAIL: no window named {name!r} within {timeout} s")


def find_start_window(timeout):
    """The borderless start window: the 495 x 310 window of the game's class."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        for line in sh("xwininfo", "-root", "-tree").splitlines():
            if '"rocco-velvet"' in line and " 495x310+" in line:
                wid = line.split()[0]
                x, y = line.rsplit("+", 2)[-2:]
                return wid, int(x), int(y)
        time.sleep(0.5)
    raise SystemExit(f"FAIL: no 495 x 310 start window within {timeout} s")


def geometry(wid):
    """Absolute place and size of a window's own area (xwininfo reads it from the server)."""
    values = {}
    for line in sh("xwininfo", "-id", wid).splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def client_origin(wid):
    """The main window's client area lies under its menu bar: 768 x 445 at the bottom."""
    x, y, w, h = geometry(wid)
    return x, y + h - 445


def click(x, y):
    sh("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.2)
    sh("xdotool", "click", "1")
    time.sleep(0.8)


def grab(path, x, y, w, h):
    sh("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)
    return path


def pixels(path):
    # Raw RGB bytes, so two shots compare exactly.
    return subprocess.run(["/usr/bin/convert", path, "rgb:-"], check=True, capture_output=True).stdout


def centre(left, top, width, height):
    return (left + width // 2) // TWIPS, (top + height // 2) // TWIPS


def main():
    game, workdir = sys.argv[1], sys.argv[2]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen([game], cwd=workdir, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        _, sx, sy = find_start_window(20)
        time.sleep(17)  # the title cards, then the button
        bx, by = centre(2685, 3720, 2055, 495)
        click(sx + bx, sy + by)
        main_wid = find_window("^Rocco Velvet$", 15)
        time.sleep(1.0)
        cx, cy = client_origin(main_wid)
        _, _, w, h = geometry(main_wid)
        if w != 768:
            raise SystemExit(f"FAIL: main window is {w} wide, not 768")

        def scene(tag):
            return pixels(grab(os.path.join(workdir, f"scene_{tag}.png"),
                               cx + SCENE[0], cy + SCENE[1], SCENE[2], SCENE[3]))

        left = centre(480, 1920, 585, 1500)
        right = centre(8520, 1920, 585, 1500)
        lobby = scene("lobby")
        click(cx + left[0], cy + left[1])
        bar = scene("bar")
        click(cx + right[0], cy + right[1])
        lobby_again = scene("lobby_again")
        click(cx + right[0], cy + right[1])
        dance = scene("dance")
        if bar == lobby:
            raise SystemExit("FAIL: the scene did not change from the lobby to the bar")
        if lobby_again != lobby:
            raise SystemExit("FAIL: the lobby looks different on the way back")
        if dance in (lobby, bar):
            raise SystemExit("FAIL: the dance floor looks like another scene")

        # Back to the (still) lobby, then an information window and back.
        click(cx + left[0], cy + left[1])
        sh("xdotool", "mousemove", str(cx + 5), str(cy + 440))  # the bare window
        # The first key the player presses shows the focus mark on the focused
        # button; let it be on screen before the main window is compared.
        sh("xdotool", "key", "--window", main_wid, "shift")
        time.sleep(0.5)
        before = pixels(grab(os.path.join(workdir, "main_before.png"), cx, cy, 768, 445))
        sh("xdotool", "key", "--window", main_wid, "alt+i")
        time.sleep(0.5)
        sh("xdotool", "key", "Return")
        help_wid = find_window("^Quick Help$", 10)
        hx, hy, hw, hh = geometry(help_wid)
        if (hw, hh) != (8910 // TWIPS, 6960 // TWIPS):
            raise SystemExit(f"FAIL: the help window is {hw}x{hh}")
        rx, ry = centre(5160, 6120, 2415, 495)
        grab(os.path.join(workdir, "help.png"), 0, 0, 1024, 768)
        click(hx + rx, hy + ry)
        time.sleep(0.5)
        if sh("xdotool", "search", "--onlyvisible", "--name", "^Quick Help$", check=False):
            grab(os.path.join(workdir, "help_after.png"), 0, 0, 1024, 768)
            raise SystemExit(f"FAIL: RETURN TO GAME did not close the help window (clicked {hx + rx},{hy + ry})")
        sh("xdotool", "mousemove", str(cx + 5), str(cy + 440))
        time.sleep(0.5)
        after = pixels(grab(os.path.join(workdir, "main_after.png"), cx, cy, 768, 445))
        if after != before:
            raise SystemExit("FAIL: the main window changed behind the help window")
        if proc.poll() is not None:
            raise SystemExit(f"FAIL: the game ended by itself: {proc.stderr.read().decode()}")
        print("real window: start window, walk through the club, help window and back: all as expected")
    finally:
        proc.kill()
        proc.wait()


if __name__ == "__main__":
    main()
