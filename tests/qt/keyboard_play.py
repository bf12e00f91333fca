#!/usr/bin/env python3
"""Plays the first scenes with the keyboard alone, on a real X server: Enter on
START GAME, the quick help closed by Escape and by Enter, the verbs by the
keys 1 to 3, the objects of a scene by the marker (the arrow keys) and Enter,
the message boxes by Enter. The ring behind the lobby's trash can, the walk
to the street and the street man's coupon, without a single mouse click.

    keyboard_play.py GAME TABLES_JSON
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xdriver import Places, Tally, XSession, wait_until  # noqa: E402

BLACK, CYAN, GREY, YELLOW = (0, 0, 0), (0, 255, 255), (192, 192, 192), (255, 255, 0)


def main():
    game, places = os.path.realpath(sys.argv[1]), Places(sys.argv[2])
    t = Tally()
    with XSession() as xs:
        proc = xs.launch([game], env={"SDL_AUDIODRIVER": "dummy"}, log_name="game.err")
        start = xs.wait_start_window(places, t)
        if not start:
            return t.finish()
        xs.key("Return")
        main = xs.wait_window("Rocco Velvet", 15)
        if not t.expect("Enter presses START GAME", main):
            return t.finish()
        mx, my, mw, mh = xs.settled_geometry(main)
        ox, oy = xs.client_origin(main, places, "MainForm")

        def key(*keys):
            for k in keys:
                xs.key(k)
                time.sleep(0.3)

        def face(name):
            x, y, _, _ = places.rect("MainForm", name)
            return ox + x + 3, oy + y + 4

        def marked(shot, name):
            """The marker's yellow frame lies just inside the element's edges."""
            x, y, w, h = places.rect("MainForm", name)
            return (shot.pixel(ox + x + 2, oy + y + h // 2) == YELLOW and
                    shot.pixel(ox + x + w // 2, oy + y + 2) == YELLOW)

        def mark(name, tries=16):
            """Down until the marker frames `name`; False if it never does (the
            object is not in view, or the marker does not reach it)."""
            for _ in range(tries):
                key("Down")
                # A busy machine may take a moment to draw the frame.
                if wait_until(0.8, lambda: marked(xs.screenshot(), name)):
                    return True
            return False

        def box(title):
            """The message box `title` opens with the focus and Enter closes it."""
            wid = xs.wait_window(title, 10)
            if not t.expect(f"the box '{title}' opens", wid):
                return
            wait_until(3, lambda: xs.active_window() == wid)
            key("Return")
            t.expect(f"Enter closes the box '{title}'", xs.wait_gone(wid, 10))

        # The quick help: Escape leaves it, and so does Enter on RETURN TO GAME.
        for how in ("Escape", "Return"):
            key("alt+i", "Return")
            hw = xs.wait_window("Quick Help", 10)
            if t.expect("Alt+I, Enter opens the quick help", hw):
                wait_until(3, lambda: xs.active_window() == hw)
                key(how)
                t.expect(f"{how} closes the quick help", xs.wait_gone(hw, 10))

        # Verbs by their keys.
        key("2")
        shot = xs.screenshot()
        t.expect("key 2 chooses TAKE", shot.pixel(*face("CmdTake")) == CYAN and shot.pixel(*face("CmdLook")) == GREY)
        key("1")
        shot = xs.screenshot()
        t.expect("key 1 chooses LOOK", shot.pixel(*face("CmdLook")) == CYAN and shot.pixel(*face("CmdTake")) == GREY)

        # The ring hides behind the trash can: the marker does not offer it
        # until the can has moved.
        t.expect("the marker reaches the trash can in the lobby", mark("LobbyCan"))
        key("Escape")
        t.expect("Escape takes the marker away", not marked(xs.screenshot(), "LobbyCan"))
        # Twice round the lobby's few objects.
        t.expect("the marker does not offer the ring behind the can", not mark("Ring", tries=8))
        key("3")
        if t.expect("the marker finds the trash can again", mark("LobbyCan")):
            key("Return")
            box("What's this??")
        key("2")
        if t.expect("the marker reaches the ring once the can has moved", mark("Ring")):
            key("Return")
            box("Taken!")
        t.expect("the ring's inventory slot is offered to the marker", mark("Inv(1)"))

        # Out to the street by the down arrow, and the street man's coupon.
        if t.expect("the marker reaches the way out to the street", mark("DownButton")):
            key("Return")
        t.expect("Enter on the way out leads to the street, where the street man stands", mark("StrMan"))
        key("3")
        if t.expect("the marker finds the street man", mark("StrMan")):
            key("Return")
            box("Taken!")
        t.expect("the coupon takes the second inventory slot", mark("Inv(2)"))

        t.expect("the game is still running", proc.poll() is None)
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
