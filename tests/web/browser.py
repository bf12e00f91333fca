"""Debian's chromium, headless, driven over the DevTools protocol, and the web
build served by tools/web/serve.py: what the browser tests and the figures share.

Only the standard library and Debian's python3-websocket are used.
"""

import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


class Failure(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def missing_prerequisite(site):
    """Why the browser tests cannot run here, or None: they need the web build
    and a chromium, both of which tools/install-deps.sh brings."""
    if not os.path.isfile(os.path.join(site, "rocco-velvet.wasm")):
        return f"no web build in {site} (emscripten missing? run tools/install-deps.sh)"
    if not find_chromium():
        return "no chromium (run tools/install-deps.sh)"
    return None


def _die_with_parent():
    # Should the test be killed outright, the kernel ends the browser and the server with it.
    try:
        import ctypes
        ctypes.CDLL("libc.so.6").prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


class Server:
    """The site on a free local port."""

    def __init__(self, site):
        self.dir = tempfile.mkdtemp(prefix="rv-web-serve-")
        port_file = os.path.join(self.dir, "port")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE, "tools", "web", "serve.py"), site, "--port", "0", "--quiet",
             "--port-file", port_file],
            preexec_fn=_die_with_parent)
        deadline = time.monotonic() + 15
        while not os.path.exists(port_file):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise Failure("the local web server did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.read())
        self.url = f"http://127.0.0.1:{self.port}/"

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


class Browser:
    """One headless chromium with one page, and a DevTools connection to it."""

    def __init__(self, width=1024, height=768, scale=1, extra_args=()):
        exe = find_chromium()
        if not exe:
            raise Failure("no chromium")
        self.profile = tempfile.mkdtemp(prefix="rv-web-chromium-")
        args = [exe, "--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
                "--disable-extensions", "--disable-background-networking", "--disable-sync",
                "--disable-component-update", "--disable-features=Translate,MediaRouter,OptimizationHints",
                "--mute-audio", "--hide-scrollbars", "--disable-gpu",
                f"--force-device-scale-factor={scale}", f"--window-size={width},{height}",
                f"--user-data-dir={self.profile}", "--remote-debugging-port=0", *extra_args, "about:blank"]
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not (os.path.exists(port_file) and open(port_file).read().count("\n") >= 1):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.log.seek(0)
                raise Failure("chromium did not start: " + self.log.read()[-2000:])
            time.sleep(0.05)
        port = int(open(port_file).read().split("\n")[0])
        page = None
        for _ in range(100):
            import urllib.request
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as r:
                targets = json.loads(r.read())
            page = next((t for t in targets if t.get("type") == "page"), None)
            if page:
                break
            time.sleep(0.05)
        if not page:
            raise Failure("chromium has no page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.lock = threading.Lock()
        self.console = []       # (level, text) of every console message, error and warning
        self.requests = {}      # request id -> {url, bytes, status}
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Page.enable")
        self.call("Network.enable")
        self.call("Network.setCacheDisabled", {"cacheDisabled": True})

    # ---- the protocol

    def _take(self, msg):
        method = msg.get("method")
        if not method:
            return
        p = msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
            self.console.append((p.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            d = p.get("exceptionDetails", {})
            self.console.append(("exception", d.get("exception", {}).get("description") or d.get("text", "")))
        elif method == "Log.entryAdded":
            e = p.get("entry", {})
            self.console.append((e.get("level"), f"{e.get('source')}: {e.get('text')} {e.get('url', '')}".strip()))
        elif method == "Network.responseReceived":
            r = p["response"]
            self.requests.setdefault(p["requestId"], {})
            self.requests[p["requestId"]].update(url=r["url"], status=r["status"])
        elif method == "Network.loadingFinished":
            self.requests.setdefault(p["requestId"], {})["bytes"] = p.get("encodedDataLength", 0)
            self.requests[p["requestId"]]["finished"] = p.get("timestamp")
        self.events.append(msg)

    def call(self, method, params=None, timeout=60):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params or {}}))
        deadline = time.monotonic() + timeout
        while True:
            self.ws.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                msg = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                raise Failure(f"no answer to {method} within {timeout} s") from None
            if msg.get("id") == mine:
                if "error" in msg:
                    raise Failure(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._take(msg)

    def pump(self, seconds=0.0):
        """Takes the events that arrived, waiting up to `seconds` for more."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            self.ws.settimeout(max(0.01, left))
            try:
                self._take(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                if left <= 0:
                    return

    def js(self, expression, timeout=30):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      timeout=timeout)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise Failure(f"page script failed: {d.get('exception', {}).get('description') or d.get('text')}")
        return r.get("result", {}).get("value")

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    # ---- the player's hands

    def mouse(self, kind, x, y, button="left", clicks=1):
        self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "buttons": 1 if kind == "mousePressed" else 0,
                                               "clickCount": clicks})

    def click(self, x, y):
        self.mouse("mouseMoved", x, y, button="none")
        self.mouse("mousePressed", x, y)
        self.mouse("mouseReleased", x, y)

    def move(self, x, y):
        self.mouse("mouseMoved", x, y, button="none")

    def key(self, key, code=None, vk=0, text=None):
        base = {"key": key, "code": code or key, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        down = dict(base, type="keyDown")
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", down)
        self.call("Input.dispatchKeyEvent", dict(base, type="keyUp"))

    def screenshot(self, path, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = self.call("Page.captureScreenshot", params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def problems(self):
        """Console errors and warnings so far (and uncaught exceptions)."""
        return [(lvl, text) for lvl, text in self.console if lvl in ("error", "warning", "warn", "exception", "assert")]

    def stop(self):
        try:
            self.ws.close()
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


def wait(what, predicate, timeout=10, browser=None, poll=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"waited {timeout} s for {what}")
        if browser is not None:
            browser.pump(poll)
        else:
            time.sleep(poll)
