#!/usr/bin/env python3
"""The game started on displays that are there but odd: window systems without a
screen, an X server that has stopped answering, a Wayland session without Qt's
Wayland plugin, a screen smaller than the game's window. It either says in one
line that there is no display, or plays where it should.

    odd_displays.py GAME PLACES_PROGRAM [--shots DIR]

With --shots, the small screen's picture is kept in DIR.
"""
import argparse
import glob
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xdriver import Places, Tally, XSession, wait_until  # noqa: E402

BLACK = (0, 0, 0)


def qt_platform_plugins():
    out = subprocess.run(["qmake6", "-query", "QT_INSTALL_PLUGINS"], capture_output=True, text=True) \
        if shutil.which("qmake6") else None
    return os.path.join(out.stdout.strip() if out and out.returncode == 0 else "/nonexistent", "platforms")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game")
    ap.add_argument("places", help="the tables.json the build prints")
    ap.add_argument("--shots", default=os.environ.get("SHOT_DIR"))
    args = ap.parse_args()
    game, places = os.path.realpath(args.game), Places(args.places)
    t = Tally()
    work = tempfile.mkdtemp(prefix="rv-odd-")
    # A crash would leave a core file here, which the checks look for.
    try:
        resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    except (ValueError, OSError):
        pass
    try:
        return run(t, game, places, work, args.shots)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def no_display(t, game, work, name, limit, words, env):
    """The game ends within `limit` seconds with exit code 1 and one line on
    stderr that says there is no display and `words`, with no abort and no core file."""
    for core in glob.glob(os.path.join(work, "core*")):
        os.remove(core)
    e = {k: v for k, v in os.environ.items()
         if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY")}
    e.update(env, SDL_AUDIODRIVER="dummy")
    t0 = time.monotonic()
    try:
        res = subprocess.run([game], env=e, cwd=work, capture_output=True, timeout=60)
        rc, out, err = res.returncode, res.stdout, res.stderr
    except subprocess.TimeoutExpired as te:
        rc, out, err = "timeout", te.stdout or b"", te.stderr or b""
    out, err = out.decode(errors="replace"), err.decode(errors="replace")
    took = time.monotonic() - t0
    lines = err.splitlines()
    ok = (rc == 1 and len(lines) == 1 and took <= limit and not out and "no display is available" in err
          and words in err and not glob.glob(os.path.join(work, "core*")))
    t.expect(f"{name}: exit {rc} after {took:.0f}s, {len(lines)} stderr lines: {err.strip()}", ok)


def run(t, game, places, work, shots):
    platforms = qt_platform_plugins()

    # Window systems that come up without a screen, or give up inside Qt.
    no_display(t, game, work, "framebuffer without a device", 10, "no screen",
               {"QT_QPA_PLATFORM": "linuxfb:fb=/dev/no-such-fb"})
    if glob.glob("/dev/dri/card*"):
        print("skip EGL without a graphics device: this machine has one")
    elif not os.path.exists(os.path.join(platforms, "libqeglfs.so")):
        print("skip EGL without a graphics device: Qt's EGL plugin is not installed here")
    else:
        no_display(t, game, work, "EGL without a graphics device", 10, "gave up", {"QT_QPA_PLATFORM": "eglfs"})

    # An X server that accepts the connection and never answers: stopped.
    with XSession(screen="640x480x24", wm=False) as frozen:
        os.kill(frozen.xvfb.pid, signal.SIGSTOP)
        try:
            no_display(t, game, work, "a stopped X server", 15, "has not said a word", {"DISPLAY": frozen.display})
        finally:
            os.kill(frozen.xvfb.pid, signal.SIGCONT)

    # A Wayland session, no Wayland plugin for Qt, a working X display: Qt runs
    # on X there, and so does the game.
    with XSession() as xs:
        if glob.glob(os.path.join(platforms, "libqwayland*")):
            print("skip Wayland session without the Wayland plugin: the plugin is installed here")
        else:
            err = os.path.join(xs.tmp, "wl.err")
            with open(err, "w") as f:
                wl = xs.launch([game], unset=("QT_QPA_PLATFORM",), stderr=f,
                               env={"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-0",
                                    "SDL_AUDIODRIVER": "dummy"})
            if not t.expect("a Wayland session without Qt's Wayland plugin plays on X",
                            wait_until(15, lambda: xs.find_window("rocco-velvet"))):
                print(open(err).read())
            xs.end(wl)

    # A 640 x 480 screen: the main window is wider and taller than that; its
    # title bar and menu are on the screen all the same.
    with XSession(screen="640x480x24") as xs:
        xs.launch([game], env={"SDL_AUDIODRIVER": "dummy"})
        start = wait_until(15, lambda: xs.find_window("rocco-velvet"))
        if not t.expect("the start window opens on a small screen", start):
            return t.finish()
        if t.expect("START GAME shows", xs.wait_start_button(start, places)):
            xs.click_element(start, places, "FrmStart", "cmdStart")
            main_window = xs.wait_window("Rocco Velvet", 15)
            if t.expect("the main window opens", main_window):
                time.sleep(1)
                mx, my, _, _ = xs.geometry(main_window)
                left, _, top, _ = xs.frame_extents(main_window)
                t.expect(f"the main window's left edge is on the screen (frame at x={mx - left})", mx - left >= 0)
                t.expect(f"its title bar is on the screen (frame at y={my - top})", my - top >= 0)
                t.expect(f"it sits at the top-left, as near as it fits (client at {mx},{my})", mx <= 20 and my <= 40)
                if shots:
                    xs.screenshot(os.path.join(shots, "small-screen.png"))
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
