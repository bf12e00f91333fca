#!/usr/bin/env python3
"""Plays the start of the game as a player would, on a real X server: waits
through the title sequence, presses START GAME, presses TAKE, and checks the
screen and the window sizes; then starts it again on a screen at 200 % and
compares a heading's text with the 1x one, pixel row by pixel row.

    player_xvfb.py GAME TABLES_JSON
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xdriver import Places, Tally, XSession, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BLACK, DARK_BLUE, CYAN, GREY, YELLOW = (0, 0, 0), (0, 0, 64), (0, 255, 255), (192, 192, 192), (255, 255, 0)


def main():
    game, places = os.path.realpath(sys.argv[1]), Places(sys.argv[2])
    t = Tally()
    with XSession() as xs:
        root_w, root_h = xs.root_size()
        # Started from an empty directory: the game finds its files without help.
        proc = xs.launch([game], env={"SDL_AUDIODRIVER": "dummy"}, log_name="game.err")

        def start_window():
            return xs.find_window("rocco-velvet")

        def main_window():
            return xs.find_window("Rocco Velvet")

        def centred(x, y, w, h, slack=0):
            """Within two pixels of the screen's centre. A framed window is placed
            before the window manager has told its frame's size, so it may sit
            lower by up to its title bar's height."""
            dx, dy = x * 2 + w - root_w, y * 2 + h - root_h
            return abs(dx) <= 4 and -4 <= dy <= 4 + 2 * slack

        def menu_height(mx, my, x_in_window, limit):
            """The menu bar lies on top; the client area is the rest, dark blue where nothing lies."""
            shot = xs.screenshot()
            menu = 0
            while menu < limit and shot.pixel(mx + x_in_window, my + menu) != DARK_BLUE:
                menu += 1
            return menu, shot

        if not t.expect("the start window opens", wait_until(15, start_window)):
            return t.finish()
        sx, sy, sw, sh = xs.geometry(start_window())
        t.expect(f"the start window is 495 x 310 (got {sw} x {sh})", (sw, sh) == (495, 310))
        t.expect(f"the start window is centred (at {sx},{sy})", centred(sx, sy, sw, sh))
        t.expect("the start window is kept off the task bar",
                 "SPLASH" in xs.xprop(start_window(), "_NET_WM_WINDOW_TYPE"))

        # START GAME is hidden behind the title cards; a pixel inside its face says when it shows.
        bx, by, _, _ = places.rect("FrmStart", "cmdStart")
        if not t.expect("START GAME shows after the title cards",
                        wait_until(30, lambda: xs.pixel(sx + bx + 4, sy + by + 4) != BLACK)):
            return t.finish()
        xs.click_element(start_window(), places, "FrmStart", "cmdStart")

        if not t.expect("the main window opens", wait_until(15, main_window)):
            return t.finish()
        win = main_window()
        mx, my, mw, mh = xs.settled_geometry(win)
        menu, shot = menu_height(mx, my, 2, 60)
        t.expect(f"the client area is 768 x 445 (got {mw} x {mh - menu})", (mw, mh - menu) == (768, 445))
        title = xs.frame_extents(win)[2]
        t.expect(f"the main window is centred (at {mx},{my}, title bar {title})", centred(mx, my, mw, mh, title))
        t.expect("the bottom right pixel is the window's dark blue", shot.pixel(mx + 767, my + mh - 1) == DARK_BLUE)
        t.expect("the main window cannot be maximised", "MAXIMIZE" not in xs.xprop(win, "_NET_WM_ALLOWED_ACTIONS"))
        cx, cy = mx, my + menu

        def face(name):
            """A pixel just inside a button's face."""
            x, y, _, _ = places.rect("MainForm", name)
            return cx + x + 3, cy + y + 4

        t.expect("LOOK starts cyan", shot.pixel(*face("CmdLook")) == CYAN)
        t.expect("TAKE starts light grey", shot.pixel(*face("CmdTake")) == GREY)
        xs.click_element(win, places, "MainForm", "CmdTake")
        time.sleep(1)
        shot1x = xs.screenshot(os.path.join(xs.tmp, "shot1x.png"))
        t.expect("TAKE turns cyan when pressed", shot1x.pixel(*face("CmdTake")) == CYAN)
        t.expect("LOOK turns light grey", shot1x.pixel(*face("CmdLook")) == GREY)
        # The yellow INFORMATION heading at 1x, to compare with the same window at 2x: its text's rows.
        ix, iy, _, _ = places.rect("MainForm", "LblInfo")
        info1x = (cx + ix, cy + iy, 97, 15)

        # Info > Quick Reference Help from the keyboard: a modal dialog over the main window.
        xs.key("alt+i")
        time.sleep(0.5)
        xs.key("Return")
        if t.expect("Alt+I, Enter opens the quick help", xs.wait_window("Quick Help", 10)):
            hw = xs.find_window("Quick Help")
            hx, hy, hwid, hhei = xs.settled_geometry(hw)
            t.expect(f"the help client area is 594 x 464 (got {hwid} x {hhei})", (hwid, hhei) == (594, 464))
            t.expect("the help window belongs to the main window",
                     int(win, 16) in [int(v, 16) for v in xs.xprop(hw, "WM_TRANSIENT_FOR").split()
                                      if v.startswith("0x")])
            t.expect("the help window is modal", "MODAL" in xs.xprop(hw, "_NET_WM_STATE"))
            functions = xs.motif_functions(hw)
            t.expect(f"the help window asks for no close, minimise or maximise box (functions {functions})",
                     functions is not None and functions & 0x38 == 0)
            # A click on LOOK's left end, which lies beside the dialog, still in view.
            lx, ly, _, lh = places.rect("MainForm", "CmdLook")
            xs.click_screen(cx + lx + 3, cy + ly + lh // 2)
            time.sleep(0.5)
            t.expect("the main window takes no click while the help is open",
                     xs.pixel(*face("CmdLook")) == GREY)
            xs.click_element(hw, places, "FrmHelp", "CmdReturn")
            t.expect("RETURN TO GAME closes it", xs.wait_gone(hw, 10))

        t.expect("the game is still running", proc.poll() is None)
        with open(os.path.join(xs.workdir, "game.err")) as f:
            others = [line for line in f if line.strip() and "XDG_RUNTIME_DIR" not in line]
        t.expect("nothing on stderr but the runtime note", not others)

        # The same game on a screen at 200 %: every pixel of its text a 2 x 2 square.
        xs.end(proc)
        proc = xs.launch([game], env={"SDL_AUDIODRIVER": "dummy", "QT_SCALE_FACTOR": "2"}, log_name="game2.err")
        if not t.expect("at 200 % the start window opens", wait_until(15, start_window)):
            return t.finish()
        sx, sy, sw, sh = xs.geometry(start_window())
        t.expect(f"at 200 % the start window is 990 x 620 (got {sw} x {sh})", (sw, sh) == (990, 620))
        if not t.expect("at 200 % START GAME shows",
                        wait_until(30, lambda: xs.pixel(sx + 2 * (bx + 4), sy + 2 * (by + 4)) != BLACK)):
            return t.finish()
        xs.click_element(start_window(), places, "FrmStart", "cmdStart", scale=2)
        if not t.expect("at 200 % the main window opens", wait_until(15, main_window)):
            return t.finish()
        win = main_window()
        mx, my, mw, mh = xs.settled_geometry(win)
        menu, shot = menu_height(mx, my, 330, 120)
        t.expect(f"at 200 % the client area is 1536 x 890 (got {mw} x {mh - menu})", (mw, mh - menu) == (1536, 890))
        # Wider than the screen, it cannot be centred across; top to bottom it
        # can. (The X server counts device pixels, Qt half as many: taking one
        # for the other puts the window off its place.)
        _, _, top, bottom = xs.frame_extents(win)
        above, below = my - top, root_h - (my + mh + bottom)
        t.expect(f"at 200 % the main window's frame is centred top to bottom ({above} above, {below} below)",
                 abs(above - below) <= 4)
        t.expect(f"at 200 % the main window's left edge is on the screen (at {mx})", 0 <= mx <= 8)
        cx, cy = mx, my + menu
        # A window wider than the screen may be placed partly off it; the heading
        # lies far enough to the right to be in view either way.
        info2x = (cx + 2 * ix, cy + 2 * iy, 2 * info1x[2], 2 * info1x[3])
        res = subprocess.run([sys.executable, os.path.join(HERE, "glyph_runs.py"), "2", shot1x.path,
                              ",".join(map(str, info1x)), shot.path, ",".join(map(str, info2x)),
                              ",".join(map(str, YELLOW))], capture_output=True, text=True)
        print(res.stdout, end="")
        t.expect("at 200 % the INFORMATION heading is the 1x heading made twice as large", res.returncode == 0)
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
