#!/usr/bin/env python3
"""Every dialog of the game tells the window manager what it is, as xprop sees
it: a dialog (_NET_WM_WINDOW_TYPE), kept with the main window
(WM_TRANSIENT_FOR), with no minimise or maximise box (_MOTIF_WM_HINTS) and
never offered a maximise (_NET_WM_ALLOWED_ACTIONS). The three information
windows and the slot window have no close box, only their own button; a
message box has one. The main window may be minimised but not maximised.

    dialog_hints.py GAME TABLES_JSON
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xdriver import Places, Tally, XSession  # noqa: E402

# The Motif hints' function and decoration bits.
FUNC_MINIMISE, FUNC_MAXIMISE, FUNC_CLOSE = 0x8, 0x10, 0x20
DECOR_MINIMISE, DECOR_MAXIMISE = 0x20, 0x40


def motif(xs, wid):
    """(functions, decorations) of a window's Motif hints, None where unset."""
    fields = [v.strip() for v in xs.xprop(wid, "_MOTIF_WM_HINTS").split(",")]
    if len(fields) < 3:
        return None, None
    return int(fields[1], 0), int(fields[2], 0)


def check_dialog(t, xs, wid, main, what, close_box):
    # Qt writes its own hints as it maps a window and ours go on top: look once they have.
    time.sleep(0.5)
    t.expect(f"{what} is a dialog", "_NET_WM_WINDOW_TYPE_DIALOG" in xs.xprop(wid, "_NET_WM_WINDOW_TYPE"))
    owners = [int(v, 16) for v in xs.xprop(wid, "WM_TRANSIENT_FOR").split() if v.startswith("0x")]
    t.expect(f"{what} belongs to the main window", int(main, 16) in owners)
    functions, decorations = motif(xs, wid)
    t.expect(f"{what} asks for no minimise or maximise (functions {functions}, decorations {decorations})",
             functions is not None and functions & (FUNC_MINIMISE | FUNC_MAXIMISE) == 0
             and decorations & (DECOR_MINIMISE | DECOR_MAXIMISE) == 0)
    t.expect(f"{what} asks for {'a' if close_box else 'no'} close box (functions {functions})",
             functions is not None and bool(functions & FUNC_CLOSE) == close_box)
    # Openbox lets no Motif function take away minimise or close (it hides
    # only the buttons the decorations leave out), but a window of one fixed
    # size is never offered a maximise.
    allowed = xs.xprop(wid, "_NET_WM_ALLOWED_ACTIONS")
    t.expect(f"the window manager offers no maximise on {what}", allowed and "MAXIMIZE" not in allowed)


def main():
    game, places = os.path.realpath(sys.argv[1]), Places(sys.argv[2])
    t = Tally()
    with XSession() as xs:
        proc = xs.launch([game], env={"SDL_AUDIODRIVER": "dummy"}, log_name="game.err")
        start = xs.wait_start_window(places, t)
        if not start:
            return t.finish()
        xs.click_element(start, places, "FrmStart", "cmdStart")
        main = xs.wait_window("Rocco Velvet", 15)
        if not t.expect("the main window opens", main):
            return t.finish()
        xs.settled_geometry(main)
        allowed = xs.xprop(main, "_NET_WM_ALLOWED_ACTIONS")
        t.expect("the main window can be minimised and closed but not maximised",
                 "MINIMIZE" in allowed and "_NET_WM_ACTION_CLOSE" in allowed and "MAXIMIZE" not in allowed)

        # The information windows, from the Info menu by the keyboard; Escape leaves them.
        info = places.menu_items("MainForm", "&Info")
        for item, form in (("Quick Reference Help", "FrmHelp"), ("Music Credits", "FrmCredits"),
                           ("About This Game...", "FrmAbout")):
            caption = places.form(form)["caption"]
            xs.xdotool("windowactivate", "--sync", main, check=False)
            for key in ["alt+i"] + ["Down"] * info.index(item) + ["Return"]:
                xs.key(key)
                time.sleep(0.3)
            wid = xs.wait_window(caption, 10)
            if not t.expect(f"'{item}' opens '{caption}'", wid):
                continue
            check_dialog(t, xs, wid, main, f"'{caption}'", close_box=False)
            xs.key("Escape")
            t.expect(f"Escape closes '{caption}'", xs.wait_gone(wid, 10))

        game_menu = places.menu_items("MainForm", "&Game")

        def from_game_menu(item):
            xs.xdotool("windowactivate", "--sync", main, check=False)
            for key in ["alt+g"] + ["Down"] * game_menu.index(item) + ["Return"]:
                xs.key(key)
                time.sleep(0.3)

        # The slot window, from "Save Game...".
        from_game_menu("Save Game...")
        caption = places.form("FrmSlots")["caption"]
        wid = xs.wait_window(caption, 10)
        if t.expect(f"'Save Game...' opens '{caption}'", wid):
            check_dialog(t, xs, wid, main, f"the slot window '{caption}'", close_box=False)
            xs.settled_geometry(wid)
            xs.click_element(wid, places, "FrmSlots", "CmdReturn")
            t.expect("RETURN TO GAME closes the slot window", xs.wait_gone(wid, 10))

        # A message box: the restart question, answered No by Escape.
        from_game_menu("Restart Game")
        wid = xs.wait_window("Restart?", 10)
        if t.expect("'Restart Game' asks 'Restart?'", wid):
            check_dialog(t, xs, wid, main, "the message box 'Restart?'", close_box=True)
            xs.key("Escape")
            t.expect("Escape answers the question", xs.wait_gone(wid, 10))

        t.expect("the game is still running", proc.poll() is None)
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
