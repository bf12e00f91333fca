#!/usr/bin/env python3
"""What a screen reader finds in the running game: the start button by its
caption (and pressing it starts the game), the verb buttons, the scene's
objects by their descriptions, and the message area's current text. The game
runs on a private X server with its own session and accessibility buses.

    accessibility.py GAME
"""
import atexit
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xdriver  # noqa: E402

xdriver.use_debian_python()  # the accessibility bindings live in Debian's own interpreter
import pyatspi  # noqa: E402

tally = xdriver.Tally()
expect = tally.expect
xs = xdriver.XSession(atspi=True).start()
atexit.register(xs.stop)


def finish():
    code = tally.finish()
    xs.stop()
    sys.exit(code)


def wait_for(seconds, probe):
    return xdriver.wait_until(seconds, probe, poll=0.5)


game = xs.launch([os.path.realpath(sys.argv[1])], env={"SDL_AUDIODRIVER": "dummy"})
tree = xs.tree(pid=game.pid)


def find(role, name=None, description=None, showing=None):
    return tree.find(role, name, description, showing)


press = tree.press
pressable = tree.pressable


def xdotool(*args):
    xs.xdotool(*args)


if not expect("the game is on the accessibility bus", wait_for(20, lambda: tree.find_app(1)) is not None):
    finish()

start = wait_for(40, lambda: find(pyatspi.ROLE_PUSH_BUTTON, "START GAME", showing=True))
if not expect("START GAME is announced once it shows", start is not None):
    finish()
press(start)

main = wait_for(20, lambda: find(pyatspi.ROLE_FRAME, "Rocco Velvet"))
if not expect("pressing START GAME opens the main window", main is not None):
    finish()

for caption in ("LOOK", "TAKE", "ACTION / USE", "TALK", "Examine Room", "Examine Self"):
    expect(f'button "{caption}"', wait_for(5, lambda: find(pyatspi.ROLE_PUSH_BUTTON, caption)) is not None)
expect('the trash can is in view', find(pyatspi.ROLE_IMAGE, "trash can", showing=True) is not None)
expect('the bartender is known but not in view (he is in the bar)',
       find(pyatspi.ROLE_IMAGE, "bartender", showing=False) is not None
       and find(pyatspi.ROLE_IMAGE, "bartender", showing=True) is None)
expect('the label "INVENTORY"', find(pyatspi.ROLE_LABEL, "INVENTORY") is not None)

# Hover over the exit arrow: the message area names the way, and says so.
arrow = find(pyatspi.ROLE_IMAGE, "exit arrow", showing=True)
if expect("the exit arrow is in view", arrow is not None):
    ext = arrow.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", ext.x + ext.width // 2, ext.y + ext.height // 2)
    xdotool("mousemove_relative", "--", "1", "1")
    area = wait_for(10, lambda: (lambda n: n if n is not None and n.name.strip() else None)(
        find(pyatspi.ROLE_LABEL, description="message area")))
    expect(f'the message area reads the hover text ({area.name if area else None!r})', area is not None)

# A press on a scene object reaches the game like a click: LOOK at the trash can.
can = find(pyatspi.ROLE_IMAGE, "trash can", showing=True)
if can is not None:
    press(can)
    area = wait_for(10, lambda: (lambda n: n if n is not None and len(n.name.strip()) > 20 else None)(
        find(pyatspi.ROLE_LABEL, description="message area")))
    expect("pressing the trash can describes it in the message area", area is not None)


# ---- Only what a mouse click could reach is offered as pressable.

def press_named(role, name=None, description=None):
    node = wait_for(10, lambda: find(role, name, description, showing=True))
    if node is None:
        return False
    press(node)
    time.sleep(0.5)  # a button's press lands a moment later, as a click's release would
    return True


def close_box():
    ok = wait_for(10, lambda: find(pyatspi.ROLE_PUSH_BUTTON, "OK", showing=True))
    if ok is not None:
        press(ok)
        wait_for(10, lambda: find(pyatspi.ROLE_PUSH_BUTTON, "OK", showing=True) is None)
    return ok is not None


ring = find(pyatspi.ROLE_IMAGE, "diamond ring", showing=True)
if expect("the ring is in view, under the trash can", ring is not None):
    expect("the ring under the trash can is not pressable", not pressable(ring))
    press_named(pyatspi.ROLE_PUSH_BUTTON, "TAKE")
    press(ring)
    time.sleep(1.0)
    expect("pressing the covered ring does not take it",
           find(pyatspi.ROLE_LABEL, "Diamond Ring") is None and find(pyatspi.ROLE_DIALOG) is None)

    press_named(pyatspi.ROLE_PUSH_BUTTON, "ACTION / USE")
    press_named(pyatspi.ROLE_IMAGE, "trash can")
    expect('moving the trash can shows its box', close_box())
    ring = wait_for(10, lambda: (lambda n: n if n is not None and pressable(n) else None)(
        find(pyatspi.ROLE_IMAGE, "diamond ring", showing=True)))
    expect("with the can moved, the ring is pressable", ring is not None)
    if ring is not None:
        press_named(pyatspi.ROLE_PUSH_BUTTON, "TAKE")
        press(ring)
        expect('taking the ring shows its box', close_box())
        expect('the ring is in the inventory',
               wait_for(10, lambda: find(pyatspi.ROLE_LABEL, "Diamond Ring")) is not None)

# The bar girl: her talk to "OK!", then TALK on her again, which brings "Next >>"
# back in front of "OK!".
press_named(pyatspi.ROLE_IMAGE, "left arrow")
wait_for(10, lambda: find(pyatspi.ROLE_IMAGE, "girl at the bar", showing=True))
press_named(pyatspi.ROLE_PUSH_BUTTON, "ACTION / USE")
press_named(pyatspi.ROLE_IMAGE, "girl at the bar")
press_named(pyatspi.ROLE_PUSH_BUTTON, "TALK")
press_named(pyatspi.ROLE_IMAGE, "the bar girl, close up")
for _ in range(12):
    nxt = wait_for(5, lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Next >>", showing=True))
    if nxt is None:
        break
    press(nxt)
    time.sleep(0.3)
expect('"OK!" shows at the end of her talk',
       wait_for(10, lambda: find(pyatspi.ROLE_PUSH_BUTTON, "OK!", showing=True)) is not None)
press_named(pyatspi.ROLE_IMAGE, "the bar girl, close up")
nxt = wait_for(10, lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Next >>", showing=True))
ok = find(pyatspi.ROLE_PUSH_BUTTON, "OK!", showing=True)
if expect('"Next >>" lies over "OK!"', nxt is not None and ok is not None):
    expect('"Next >>" is pressable', pressable(nxt))
    expect('the covered "OK!" is not pressable', not pressable(ok))
    # Tab goes round the buttons and never stops on the covered one.
    main_window = xs.find_window("Rocco Velvet")
    if main_window:
        xs.xdotool("windowactivate", "--sync", main_window, check=False)
    focused = []
    for _ in range(12):
        xdotool("key", "Tab")
        time.sleep(0.3)
        for node in tree.find_all(pyatspi.ROLE_PUSH_BUTTON):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                focused.append(node.name)
    expect(f'Tab reaches the buttons ({sorted(set(focused))})', "Next >>" in focused and "TALK" in focused)
    expect('Tab never stops on the covered "OK!"', "OK!" not in focused)
    # Space on whatever has the focus now, and the talk still runs.
    xdotool("key", "space")
    time.sleep(0.5)
    # "Next >>" takes the focus when it shows, so Space may page the talk on;
    # what must not happen is the covered "OK!" ending it, which gives the
    # verbs back.
    look = find(pyatspi.ROLE_PUSH_BUTTON, "LOOK")
    expect('the talk is still on (LOOK is still off)',
           look is not None and not look.getState().contains(pyatspi.STATE_ENABLED))
finish()
