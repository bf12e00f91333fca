#!/usr/bin/env python3
"""Drives the game's real window on a private X server, for the tests and the bench.

One place knows how to bring up Xvfb (it picks its own display with -displayfd),
the window manager, a session bus and the accessibility bus, how to start the
game there with the platform set explicitly, and how to stop every process it
started, by its own process group, never by name. On top of that:

- the game's windows, top-level only, by title, with their place and size;
- clicks and hovers by element name, aimed by the element tables the build
  prints to tables.json (so no test keeps a copy of the geometry);
- screenshots and pixels;
- window hints (xprop);
- the accessibility tree, as a screen reader reads it (pyatspi).

In a test:

    from xdriver import XSession, Places, check_tools
    with XSession(bus=True, atspi=True) as xs:
        game = xs.launch([program], env={"SDL_AUDIODRIVER": "dummy"})
        start = xs.wait_window("rocco-velvet", by="class", timeout=15)
        ...

From a shell, a command under its own session (DISPLAY, QT_QPA_PLATFORM and,
with --bus, DBUS_SESSION_BUS_ADDRESS set for it; everything stopped after):

    python3 tests/support/xdriver.py run [--screen 1280x1024x24] [--no-wm] [--bus] [--atspi] -- COMMAND...
"""

import argparse
import ctypes
import importlib.util
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tables"))
import tables  # noqa: E402

DEFAULT_SCREEN = "1280x1024x24"
POLL = 0.25
GAME_CLASS = "rocco-velvet"
# ImageMagick's own tools; another convert earlier on PATH may not be the real one.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
IMPORT = "/usr/bin/import" if os.path.exists("/usr/bin/import") else "import"
DEBIAN_PYTHON = "/usr/bin/python3"
# Qt's idea of a double click: two presses on one spot within this many seconds.
DOUBLE_CLICK_GAP = 0.6


class DriverError(Exception):
    """Something the driver was asked to do could not be done (a window that never
    came, a tool that failed). Tests report it as a failure."""


def log(msg):
    print(f"[{time.strftime('%H:%M:%S')}] {msg}", flush=True)


def use_debian_python():
    """Re-runs the calling script under Debian's own interpreter when the one
    running it lacks the accessibility bindings (a python3 earlier on PATH)."""
    if importlib.util.find_spec("pyatspi") is not None:
        return
    if os.path.exists(DEBIAN_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON):
        os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + sys.argv)


def check_tools(*extra, atspi=False):
    """The names of the programs (and bindings) the session needs that are missing."""
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", IMPORT, CONVERT) + extra
               if shutil.which(t) is None]
    if atspi and importlib.util.find_spec("pyatspi") is None:
        missing.append("python3-pyatspi")
    return missing


def wait_until(seconds, probe, poll=POLL):
    """Calls probe() until it returns something true, for at most `seconds`;
    returns that value, or None. A probe that raises counts as not yet (windows
    and accessibility trees change under our feet while they open and close)."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except Exception:  # noqa: BLE001 -- whatever a half-made window or tree throws
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(poll)


def _die_with_parent():
    # Runs in each child before exec: should the test be killed outright, the
    # kernel ends the X server, the buses and the game with it.
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


# ----------------------------------------------------------------- the element tables

class Places:
    """Where the player finds things: every window's client size and every
    element's pixel rectangle, the pixel a click aims at, its caption and its
    description, from the tables the build prints (BUILD/tables.json, made by
    the rv-tables program; either may be named)."""

    def __init__(self, source):
        try:
            if os.path.isfile(source) and os.access(source, os.X_OK) and not source.endswith(".json"):
                out = subprocess.run([source], check=True, capture_output=True, text=True, timeout=60).stdout
                t = tables.Tables(json.loads(out))
            else:
                t = tables.load(source)
        except (tables.TablesError, subprocess.CalledProcessError, ValueError) as e:
            raise DriverError(f"cannot read the element tables from {source}: {e}") from None
        self.tables = t
        self.texts = dict(t.texts)
        self.forms, self.elements, self.menus = {}, {}, {}
        for name, form in t.forms.items():
            w, h = t.client_px(name)
            self.forms[name] = {"caption": form["caption"], "w": w, "h": h}
            for e in form["elements"]:
                px, click = e["px"], e["click"]
                self.elements[(name, e["name"])] = {
                    "kind": e["kind"], "rect": (px["x"], px["y"], px["width"], px["height"]),
                    "click": (click["x"], click["y"]),
                    # Only a button is known to a screen reader by its caption;
                    # labels and pictures by their description.
                    "caption": e["caption"] if e["kind"] == "button" else "",
                    "description": e["description"]}
            for m in form["menus"]:
                self.menus[(name, m["caption"])] = [i["caption"] for i in m["items"]]
        if not self.forms:
            raise DriverError(f"{source} has no windows")

    def form(self, form):
        try:
            return self.forms[form]
        except KeyError:
            raise DriverError(f"the element tables have no window {form}") from None

    def el(self, form, name):
        try:
            return self.elements[(form, name)]
        except KeyError:
            raise DriverError(f"the element tables have no element {name} in {form}") from None

    def click(self, form, name):
        return self.el(form, name)["click"]

    def rect(self, form, name):
        return self.el(form, name)["rect"]

    def menu_items(self, form, menu):
        return self.menus.get((form, menu), [])


# ----------------------------------------------------------------- screenshots

class Shot:
    """One picture of the whole screen, as raw RGB to read pixels from."""

    def __init__(self, path, env):
        self.path = path
        size = subprocess.run([CONVERT, path, "-format", "%w %h", "info:"], env=env, check=True,
                              capture_output=True, text=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.raw = subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], env=env, check=True,
                                  capture_output=True).stdout
        if len(self.raw) != self.width * self.height * 3:
            raise DriverError(f"{path}: {len(self.raw)} bytes of pixels for {self.width} x {self.height}")

    def pixel(self, x, y):
        """(r, g, b) of a screen pixel; None off the screen."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def crop(self, x, y, w, h):
        """The raw RGB bytes of a rectangle, row by row, to compare two shots exactly."""
        if x < 0 or y < 0 or x + w > self.width or y + h > self.height:
            raise DriverError(f"{w}x{h}+{x}+{y} is not all on the {self.width} x {self.height} screen")
        rows = []
        for r in range(y, y + h):
            i = (r * self.width + x) * 3
            rows.append(self.raw[i:i + w * 3])
        return b"".join(rows)


# ----------------------------------------------------------------- the session

class XSession:
    """A private X server with (by default) a window manager, and optionally a
    session bus with the accessibility bus; the programs launched in it. Use it
    as a context manager, or call start() and stop()."""

    def __init__(self, screen=DEFAULT_SCREEN, wm=True, bus=False, atspi=False, workdir=None):
        self.screen, self.want_wm, self.want_bus, self.want_atspi = screen, wm, bus or atspi, atspi
        self.procs = []           # every process started here, each the leader of its own group
        self.display = None
        self.tmp = tempfile.mkdtemp(prefix="rv-xsession-")
        self.workdir = workdir or self.tmp
        # A runtime directory of our own: the accessibility bus keeps its socket there.
        self.runtime_dir = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.env = dict(os.environ)
        # Nothing of the caller's desktop may leak in.
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                    "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
            self.env.pop(var, None)
        # These sessions are about X: whatever platform the caller's shell
        # names, the game and its window manager go to this server.
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        # The game remembers settings and keeps saves: a session starts from a
        # clean slate and leaves the player's own alone.
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        self.env["XDG_DATA_HOME"] = os.path.join(self.tmp, "data")
        self._last_click = (None, 0.0)
        self._tree = None

    # ---- lifecycle

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.start_x()
        if self.want_wm:
            self.start_wm()
        if self.want_bus:
            self.start_bus()
        return self

    def spawn(self, argv, env=None, **kw):
        """Starts a helper process that stop() ends (with its whole process group)."""
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen(argv, env=env or self.env, start_new_session=True, preexec_fn=_die_with_parent, **kw)
        self.procs.append(p)
        return p

    def start_x(self):
        r, w = os.pipe()
        self.xvfb = self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen, "-nolisten", "tcp",
                                "-noreset"], pass_fds=(w,))
        os.close(w)
        number = b""
        deadline = time.monotonic() + 30
        try:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise DriverError("Xvfb did not tell its display number")
                chunk = os.read(r, 16)
                if not chunk:
                    raise DriverError("Xvfb ended before it opened a display")
                number += chunk
        finally:
            os.close(r)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def start_wm(self):
        self.spawn(["openbox", "--sm-disable"])
        if not wait_until(20, lambda: "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                            check=False)):
            raise DriverError("the window manager did not come up")

    def start_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                         text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise DriverError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        if self.want_atspi:
            # The accessibility bus and its registry, started at once rather than
            # on the first request, so the game finds them when it opens its windows.
            launcher = "/usr/libexec/at-spi-bus-launcher"
            if os.path.exists(launcher):
                self.spawn([launcher, "--launch-immediately"])
            self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            self.env["QT_ACCESSIBILITY"] = "1"

    def launch(self, argv, env=None, unset=(), cwd=None, stdout=None, stderr=None, log_name=None):
        """Starts a program in the session (the game, a bare window...). `env`
        adds to the session's environment, `unset` takes names out of it. With
        `log_name`, its stdout and stderr go to that file in the work folder."""
        e = dict(self.env)
        for name in unset:
            e.pop(name, None)
        e.update(env or {})
        kw = {}
        if log_name:
            f = open(os.path.join(self.workdir, log_name), "w")
            kw = {"stdout": f, "stderr": subprocess.STDOUT}
        else:
            kw = {"stdout": stdout if stdout is not None else subprocess.DEVNULL,
                  "stderr": stderr if stderr is not None else subprocess.DEVNULL}
        return self.spawn(list(argv), env=e, cwd=cwd or self.workdir, **kw)

    def join_buses(self):
        """Points this process at the session's display and buses, for reading
        the accessibility tree from here (pyatspi reads the environment)."""
        os.environ["DISPLAY"] = self.display
        os.environ["XDG_RUNTIME_DIR"] = self.runtime_dir
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        if "DBUS_SESSION_BUS_ADDRESS" in self.env:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]

    @staticmethod
    def end(proc, timeout=5):
        """Ends one process started here and its group, politely first."""
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                proc.wait(timeout)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait(timeout)
        else:
            # A group whose leader ended may still hold children of it.
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except (ProcessLookupError, PermissionError):
                pass

    def stop(self):
        """Ends everything started here, the last started first."""
        for p in reversed(self.procs):
            self.end(p)
        self.procs = []
        shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- X tools

    def x(self, argv, check=True, timeout=20):
        res = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and res.returncode != 0:
            raise DriverError(f"{' '.join(map(str, argv))} failed: {res.stderr.strip()}")
        return res.stdout

    def xdotool(self, *args, check=True):
        return self.x(["xdotool"] + [str(a) for a in args], check=check)

    def key(self, *keys, window=None):
        """Presses keys as the player does, on the focused window or a given one."""
        argv = ["key", "--clearmodifiers"]
        if window is not None:
            argv += ["--window", window]
        self.xdotool(*(argv + list(keys)))

    def xprop(self, wid, prop):
        """A window's property as xprop prints it after '=' (or ':'), '' if unset."""
        out = self.x(["xprop", "-id", str(wid), prop], check=False).strip()
        if "not found" in out or "no such atom" in out or not out:
            return ""
        m = re.match(r"^[^=:]*[=:]\s?(.*)$", out, re.S)
        return m.group(1).strip() if m else out

    def frame_extents(self, wid):
        """left, right, top, bottom of the window manager's frame (zeros if none)."""
        value = self.xprop(wid, "_NET_FRAME_EXTENTS")
        parts = [int(v) for v in re.findall(r"-?\d+", value)]
        return tuple(parts) if len(parts) == 4 else (0, 0, 0, 0)

    def motif_functions(self, wid):
        """The functions field of a window's Motif hints (None if it sets none)."""
        fields = [v.strip() for v in self.xprop(wid, "_MOTIF_WM_HINTS").split(",")]
        return int(fields[1], 0) if len(fields) > 1 and fields[1] else None

    def root_size(self):
        w, h = self.screen.split("x")[:2]
        return int(w), int(h)

    # ---- windows

    def top_windows(self):
        """The top-level windows on the screen, in stacking order: the window
        manager's client list, or the root's mapped children without one."""
        if self.want_wm:
            value = self.x(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
            return [f"0x{int(w, 16):x}" for w in re.findall(r"0x[0-9a-fA-F]+", value.partition("#")[2])]
        out = self.x(["xwininfo", "-root", "-children"], check=False)
        wins = []
        for line in out.splitlines():
            m = re.match(r"\s+(0x[0-9a-f]+) ", line)
            if m:
                wins.append(m.group(1))
        return [w for w in wins if "IsViewable" in self.x(["xwininfo", "-id", w], check=False)]

    def window_info(self, wid):
        """(title, class, pid) of a window; pid 0 when it does not tell."""
        out = self.x(["xprop", "-id", wid, "_NET_WM_NAME", "WM_NAME", "WM_CLASS", "_NET_WM_PID"], check=False)
        props = {}
        for line in out.splitlines():
            m = re.match(r"^(\w+)\([^)]*\) = (.*)$", line)
            if m:
                props[m.group(1)] = m.group(2)
        title = props.get("_NET_WM_NAME", props.get("WM_NAME", ""))
        title = _xstring(title)
        klass = re.findall(r'"((?:[^"\\]|\\.)*)"', props.get("WM_CLASS", ""))
        pid = int(props["_NET_WM_PID"]) if props.get("_NET_WM_PID", "").isdigit() else 0
        return title, klass, pid

    def windows(self, pid=None, klass=GAME_CLASS):
        """The game's top-level windows on the screen: {window id: title}. With
        `pid`, only that process's windows; else those of the game's class."""
        wins = {}
        for wid in self.top_windows():
            title, k, p = self.window_info(wid)
            if pid is not None and p == pid or pid is None and klass in k:
                wins[wid] = title
        return wins

    def find_window(self, title, pid=None):
        for wid, name in self.windows(pid).items():
            if name == title:
                return wid
        return None

    def wait_window(self, title, timeout=15, pid=None):
        """Waits for the game's window titled exactly `title`; its id, or None."""
        return wait_until(timeout, lambda: self.find_window(title, pid))

    def wait_gone(self, wid, timeout=10, pid=None):
        return wait_until(timeout, lambda: wid not in self.windows(pid)) is not None

    def geometry(self, wid):
        """Screen place and size of a window's own area. xwininfo translates the
        place to the root itself; xdotool's report counts a reparenting window
        manager's frame twice."""
        out = self.x(["xwininfo", "-id", str(wid)])
        g = []
        for label in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            m = re.search(r"^\s*" + label + r":\s*(-?\d+)", out, re.M)
            if not m:
                raise DriverError(f"xwininfo tells no {label} for window {wid}")
            g.append(int(m.group(1)))
        return tuple(g)

    def settled_geometry(self, wid, timeout=10):
        """geometry() once the window manager and the game are done placing the
        window: the same twice in a row, half a second apart. A framed window
        is centred again once its frame is known, so a place read the moment
        it appears may be stale a moment later."""
        before = self.geometry(wid)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            time.sleep(0.5)
            now = self.geometry(wid)
            if now == before:
                return now
            before = now
        return before

    def active_window(self):
        out = self.xdotool("getactivewindow", check=False).strip()
        return f"0x{int(out):x}" if out.isdigit() else None

    # ---- the pointer

    def click_screen(self, x, y, button=1):
        """A click at a screen pixel. Two presses on one pixel in quick
        succession would make a double click, which a player does not mean."""
        spot, when = self._last_click
        gap = time.monotonic() - when
        if spot == (x, y) and gap < DOUBLE_CLICK_GAP:
            time.sleep(DOUBLE_CLICK_GAP - gap)
        # One xdotool run: the server takes the move and the press in order.
        # (No --sync: it waits for a move that never comes when the pointer
        # already rests on the spot.)
        self.xdotool("mousemove", x, y, "click", button)
        self._last_click = ((x, y), time.monotonic())

    def move_screen(self, x, y):
        self.xdotool("mousemove", x, y)

    # ---- windows of the tables: clicks by element name

    def client_origin(self, wid, places, form, scale=1):
        """Screen place of a window's client area: it fills the window's width
        and lies at its bottom, under the menu bar if there is one."""
        x, y, w, h = self.geometry(wid)
        f = places.form(form)
        cw, ch = f["w"] * scale, f["h"] * scale
        if w != cw or h < ch:
            raise DriverError(f"{form} window is {w} x {h}, its client area should be {cw} x {ch}")
        return x, y + h - ch

    def element_point(self, wid, places, form, name, scale=1):
        ox, oy = self.client_origin(wid, places, form, scale)
        cx, cy = places.click(form, name)
        return ox + cx * scale, oy + cy * scale

    def wait_start_button(self, start, places, seconds=30):
        """Whether the start window's START GAME button is drawn within the time:
        its place stays black until the title cards have run."""
        sx, sy, _, _ = self.geometry(start)
        bx, by, _, _ = places.rect("FrmStart", "cmdStart")
        return wait_until(seconds, lambda: self.pixel(sx + bx + 4, sy + by + 4) != (0, 0, 0))

    def wait_start_window(self, places, t, seconds=15):
        """The start window once it has opened and drawn START GAME, each step
        checked on the Tally t; None when either does not come."""
        start = wait_until(seconds, lambda: self.find_window("rocco-velvet"))
        if not t.expect("the start window opens", start):
            return None
        if not t.expect("START GAME shows", self.wait_start_button(start, places)):
            return None
        return start

    def click_element(self, wid, places, form, name, scale=1):
        """A click at the middle of an element, as the tables place it."""
        self.click_screen(*self.element_point(wid, places, form, name, scale))

    def hover_element(self, wid, places, form, name, scale=1):
        self.move_screen(*self.element_point(wid, places, form, name, scale))

    # ---- the screen

    def screenshot(self, path=None):
        """The whole screen, saved (to `path`, or a file of the session's own) and read."""
        path = path or os.path.join(self.tmp, "shot.png")
        self.x([IMPORT, "-window", "root", path], timeout=30)
        return Shot(path, self.env)

    def pixel(self, x, y):
        return self.screenshot().pixel(x, y)

    # ---- accessibility

    def tree(self, pid=None, name=None):
        """The accessibility tree of the program with this pid (or name); needs
        the session started with atspi=True."""
        if self._tree is None:
            self.join_buses()
            self._tree = Tree()
        self._tree.want(pid, name)
        return self._tree


def _xstring(value):
    """The text of an xprop string value: '"a \\"b\\""' -> 'a "b"'."""
    m = re.match(r'^"(.*)"$', value.strip(), re.S)
    if not m:
        return value.strip()
    return re.sub(r"\\(.)", r"\1", m.group(1))


# ----------------------------------------------------------------- accessibility

class Tree:
    """A program's accessibility tree as a screen reader reads it."""

    def __init__(self):
        import pyatspi  # only once the session bus is known
        self.at = pyatspi
        self.pid = self.name = None
        self.app = None

    def want(self, pid, name):
        if (pid, name) != (self.pid, self.name):
            self.pid, self.name, self.app = pid, name, None

    def find_app(self, timeout=30):
        def probe():
            desktop = self.at.Registry.getDesktop(0)
            desktop.clearCache()
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is None:
                    continue
                if self.pid is not None and app.get_process_id() == self.pid:
                    return app
                if self.pid is None and app.name == self.name:
                    return app
            return None
        self.app = wait_until(timeout, probe)
        if self.app is None:
            raise DriverError("the game never appeared on the accessibility bus")
        return self.app

    def application(self):
        if self.app is None:
            self.find_app()
        return self.app

    def walk(self, root):
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            yield node
            # Children in their order, depth first, as a screen reader reads them.
            for i in reversed(range(node.childCount)):
                stack.append(node.getChildAtIndex(i))

    def window(self, title):
        """The top-level accessible with this name, or None."""
        app = self.application()
        app.clearCache()
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.name == title:
                return w
        return None

    def find(self, role, name=None, description=None, showing=None, root=None):
        """The first accessible of this role (and name, description, showing state)."""
        for node in self.find_all(role, name, description, showing, root):
            return node
        return None

    def find_all(self, role, name=None, description=None, showing=None, root=None):
        app = root or self.application()
        app.clearCache()
        for node in self.walk(app):
            if node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            if description is not None and node.description != description:
                continue
            if showing is not None and self.showing(node) != showing:
                continue
            yield node

    def text(self, node):
        node.clearCache()
        return node.name

    def showing(self, node):
        node.clearCache()
        return node.getState().contains(self.at.STATE_SHOWING)

    def has_state(self, node, state):
        node.clearCache()
        return node.getState().contains(state)

    def extents(self, node):
        """(x, y, w, h) on the screen."""
        e = node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def pressable(self, node):
        try:
            action = node.queryAction()
        except NotImplementedError:
            return False
        return any(action.getName(i).lower() in ("press", "click") for i in range(action.nActions))

    def press(self, node):
        """Presses a widget the way a screen reader does: its press action."""
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i).lower() in ("press", "click"):
                return action.doAction(i)
        return False

    def element(self, root, places, form, name):
        """The accessible of a table's element: a button by its caption, a label
        or picture by its description."""
        el = places.el(form, name)
        role = {"button": self.at.ROLE_PUSH_BUTTON, "label": self.at.ROLE_LABEL,
                "image": self.at.ROLE_IMAGE}.get(el["kind"])
        found = []
        for node in self.walk(root):
            if node.getRole() != role:
                continue
            if el["kind"] == "button" and node.name == el["caption"]:
                found.append(node)
            elif el["kind"] == "image" and node.name == el["description"]:
                found.append(node)
            elif el["kind"] == "label" and el["description"] and node.description == el["description"]:
                found.append(node)
        if len(found) != 1:
            raise DriverError(f"{name}: {len(found)} widgets in the accessibility tree match "
                              f"('{el['caption'] or el['description']}', a {el['kind']})")
        return found[0]


# ----------------------------------------------------------------- a test's tally

class Tally:
    """ok / FAIL lines and the closing count, for tests that check many things."""

    def __init__(self):
        self.passed = self.failed = 0

    def expect(self, what, ok):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return bool(ok)

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed", flush=True)
        return 0 if self.failed == 0 else 1


# ----------------------------------------------------------------- command line

def main(argv=None):
    ap = argparse.ArgumentParser(description="Runs a command on a private X server.")
    sub = ap.add_subparsers(dest="what", required=True)
    run = sub.add_parser("run", help="run COMMAND with DISPLAY (and the buses) of a session of its own")
    run.add_argument("--screen", default=DEFAULT_SCREEN)
    run.add_argument("--no-wm", action="store_true", help="no window manager")
    run.add_argument("--bus", action="store_true", help="a session bus")
    run.add_argument("--atspi", action="store_true", help="a session bus with the accessibility bus")
    run.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        ap.error("no command to run")
    with XSession(args.screen, wm=not args.no_wm, bus=args.bus, atspi=args.atspi) as xs:
        env = dict(xs.env, XDRIVER_TMP=xs.tmp)
        return subprocess.run(command, env=env).returncode


if __name__ == "__main__":
    try:
        sys.exit(main())
    except DriverError as e:
        print(f"xdriver: {e}", file=sys.stderr)
        sys.exit(1)
