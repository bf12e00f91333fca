#!/usr/bin/env python3
"""Plays the real game window as a person would, under a virtual X display:
waits for the start window and "START GAME", walks lobby -> bar -> lobby ->
dance floor with the mouse and checks that the scene picture changes (and comes
back the same), then opens an information window from the menu and checks that
"RETURN TO GAME" leaves the main window exactly as it was.

    real_window_test.py GAME PLACES_PROGRAM [--keep DIR]

With --keep, the screenshots it takes stay in DIR.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xdriver import DriverError, Places, XSession, wait_until  # noqa: E402


class Failure(Exception):
    pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game")
    ap.add_argument("places", help="the tables.json the build prints")
    ap.add_argument("--keep", help="a folder to keep the screenshots in")
    args = ap.parse_args()
    places = Places(args.places)
    with XSession(screen="1024x768x24") as xs:
        shots = args.keep or xs.tmp
        os.makedirs(shots, exist_ok=True)
        proc = xs.launch([os.path.realpath(args.game)], env={"SDL_AUDIODRIVER": "dummy"}, stderr=None)
        try:
            play(xs, places, proc, shots)
        except (Failure, DriverError) as e:
            xs.screenshot(os.path.join(shots, "failure.png"))
            print(f"FAIL: {e}")
            return 1
    print("real window: start window, walk through the club, help window and back: all as expected")
    return 0


def play(xs, places, proc, shots):
    # The borderless start window: the game's window of the start window's size.
    start_size = (places.form("FrmStart")["w"], places.form("FrmStart")["h"])
    start = wait_until(20, lambda: next((w for w in xs.windows() if xs.geometry(w)[2:] == start_size), None))
    if not start:
        raise Failure(f"no {start_size[0]} x {start_size[1]} start window within 20 s")
    time.sleep(17)  # the title cards, then the button
    xs.click_element(start, places, "FrmStart", "cmdStart")
    main_wid = xs.wait_window("Rocco Velvet", 15)
    if not main_wid:
        raise Failure("no window named 'Rocco Velvet' within 15 s")
    time.sleep(1.0)
    _, _, w, _ = xs.geometry(main_wid)
    if w != 768:
        raise Failure(f"main window is {w} wide, not 768")
    cx, cy = xs.client_origin(main_wid, places, "MainForm")
    sx, sy, sw, sh = places.rect("MainForm", "Background")

    def click(name):
        xs.hover_element(main_wid, places, "MainForm", name)
        time.sleep(0.2)
        xs.click_element(main_wid, places, "MainForm", name)
        time.sleep(0.8)

    def scene(tag):
        return xs.screenshot(os.path.join(shots, f"scene_{tag}.png")).crop(cx + sx, cy + sy, sw, sh)

    lobby = scene("lobby")
    click("LeftButton")
    bar = scene("bar")
    click("RightButton")
    lobby_again = scene("lobby_again")
    click("RightButton")
    dance = scene("dance")
    if bar == lobby:
        raise Failure("the scene did not change from the lobby to the bar")
    if lobby_again != lobby:
        raise Failure("the lobby looks different on the way back")
    if dance in (lobby, bar):
        raise Failure("the dance floor looks like another scene")

    # Back to the (still) lobby, then an information window and back.
    click("LeftButton")
    xs.move_screen(cx + 5, cy + 440)  # the bare window
    # The first key the player presses shows the focus mark on the focused
    # button; let it be on screen before the main window is compared.
    xs.xdotool("key", "--window", main_wid, "shift")
    time.sleep(0.5)
    before = xs.screenshot(os.path.join(shots, "main_before.png")).crop(cx, cy, 768, 445)
    xs.xdotool("key", "--window", main_wid, "alt+i")
    time.sleep(0.5)
    xs.xdotool("key", "Return")
    help_wid = xs.wait_window("Quick Help", 10)
    if not help_wid:
        raise Failure("no window named 'Quick Help' within 10 s")
    _, _, hw, hh = xs.geometry(help_wid)
    if (hw, hh) != (594, 464):
        raise Failure(f"the help window is {hw}x{hh}")
    xs.screenshot(os.path.join(shots, "help.png"))
    xs.hover_element(help_wid, places, "FrmHelp", "CmdReturn")
    time.sleep(0.2)
    xs.click_element(help_wid, places, "FrmHelp", "CmdReturn")
    time.sleep(1.3)
    if xs.find_window("Quick Help"):
        xs.screenshot(os.path.join(shots, "help_after.png"))
        raise Failure("RETURN TO GAME did not close the help window")
    xs.move_screen(cx + 5, cy + 440)
    time.sleep(0.5)
    after = xs.screenshot(os.path.join(shots, "main_after.png")).crop(cx, cy, 768, 445)
    if after != before:
        raise Failure("the main window changed behind the help window")
    if proc.poll() is not None:
        raise Failure(f"the game ended by itself with status {proc.returncode}")


if __name__ == "__main__":
    sys.exit(main())
