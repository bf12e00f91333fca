#!/usr/bin/env python3
"""The game on a real X server without a session bus leaves nothing behind: no
bus daemon launched for it (D-Bus would autolaunch one through X, write
~/.dbus and keep it running after the game), no sound server. Once with the
machine's own audio, once with a sound server that accepts and never answers,
which must not hold up the window either.

    no_session_bus.py GAME
"""
import glob
import os
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xdriver import Tally, XSession, wait_until  # noqa: E402


def marked(mark):
    """The processes of this user that carry the run's mark in their environment:
    the game and whatever it started, however far they have wandered off. (All
    of the user's processes would also count other work going on on the machine.)"""
    n = 0
    for proc in glob.glob("/proc/[0-9]*"):
        try:
            if os.stat(proc).st_uid != os.getuid():
                continue
            with open(os.path.join(proc, "environ"), "rb") as f:
                if f"RV_RUN_MARK={mark}".encode() in f.read().split(b"\0"):
                    n += 1
        except OSError:
            continue
    return n


def main():
    game = os.path.realpath(sys.argv[1])
    t = Tally()
    with XSession() as xs:
        def run_case(name, **extra):
            folder = os.path.join(xs.tmp, name)
            home, runtime = os.path.join(folder, "home"), os.path.join(folder, "runtime")
            os.makedirs(home)
            os.makedirs(runtime, 0o700)
            mark = f"rv-nobus-{os.getpid()}-{name}"
            t.expect(f"{name}: nothing of the run's before it starts", marked(mark) == 0)
            env = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "RV_RUN_MARK": mark, "QT_QPA_PLATFORM": "xcb"}
            env.update(extra)
            with open(os.path.join(folder, "out.txt"), "w") as out, open(os.path.join(folder, "err.txt"), "w") as err:
                proc = xs.launch([game], env=env, cwd=folder, stdout=out, stderr=err,
                                 unset=("DBUS_SESSION_BUS_ADDRESS", "SDL_AUDIODRIVER", "AT_SPI_BUS_ADDRESS"))
            t0 = time.monotonic()
            t.expect(f"{name}: the start window shows within 3 s",
                     wait_until(3, lambda: xs.find_window("rocco-velvet", pid=proc.pid)))
            # Long enough for the sound device to open or be given up, and for
            # the accessibility bridge to look for its bus.
            time.sleep(2.5)
            t.expect(f"{name}: the game runs", proc.poll() is None)
            # The game alone: whatever it started must have gone by itself.
            proc.terminate()
            proc.wait(10)
            time.sleep(0.5)
            left = marked(mark)
            t.expect(f"{name}: no process of the run is left behind ({left} found)", left == 0)
            t.expect(f"{name}: no bus was set up in the home directory", not os.path.exists(os.path.join(home, ".dbus")))
            # Only the game's own words on stderr: the audio libraries are kept quiet.
            with open(os.path.join(folder, "err.txt")) as f:
                err_lines = f.read().splitlines()
            t.expect(f"{name}: stderr holds only the game's own lines",
                     all(line.startswith("rocco-velvet: ") for line in err_lines))
            if time.monotonic() - t0 >= 15:
                print(f"note: {name} took {time.monotonic() - t0:.0f} s")
            return err_lines

        run_case("machine-audio")
        # A home directory nobody can write to, not even root (the audio
        # libraries and D-Bus would otherwise spend seconds trying).
        run_case("unwritable-home", HOME="/proc/rv-no-home")

        # A sound server that takes the connection and never says a word.
        path = os.path.join(xs.tmp, "silent.sock")
        silent = socket.socket(socket.AF_UNIX)
        silent.bind(path)
        silent.listen(8)
        try:
            err_lines = run_case("silent-server", SDL_AUDIODRIVER="pulseaudio", PULSE_SERVER=f"unix:{path}")
        finally:
            silent.close()
        t.expect("silent-server: the game says once that it plays without sound",
                 sum("without sound" in line for line in err_lines) == 1)
    return t.finish()


if __name__ == "__main__":
    sys.exit(main())
