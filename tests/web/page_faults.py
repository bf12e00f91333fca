#!/usr/bin/env python3
"""What the page tells the player when it cannot play: a file missing from the
site, or a browser without WebAssembly. Each case is a copy of the site with
one file taken out (or a page whose browser has no WebAssembly), opened in
headless chromium; the page must say, in words a player reads, what is wrong.
Also checks the page's Content-Security-Policy.

Usage: page_faults.py SITE
"""

import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, missing_prerequisite, Server, wait  # noqa: E402

VEIL_BUTTON = ("(() => { const v = document.getElementById('veil-start');"
               " if (!v || v.hidden) return null; const r = v.getBoundingClientRect();"
               " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
PROBLEMS = ("(() => { const p = document.getElementById('problems');"
            " return p && !p.hidden && getComputedStyle(p).display !== 'none' ? p.textContent : null; })()")
VEIL_NOTE = "document.getElementById('veil-note').textContent"


def site_without(site, folder, missing):
    copy = os.path.join(folder, "site")
    shutil.copytree(site, copy)
    os.remove(os.path.join(copy, missing))
    return copy


def check_policy(site):
    """default-src 'self', and nothing wider than WebAssembly needs."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        html = f.read()
    m = re.search(r'http-equiv="Content-Security-Policy" content="([^"]+)"', html)
    if not m:
        raise Failure("index.html has no Content-Security-Policy")
    rules = {d.split()[0]: d.split()[1:] for d in (x.strip() for x in m.group(1).split(";")) if d}
    if rules.get("default-src") != ["'self'"]:
        raise Failure(f"default-src is {rules.get('default-src')}, not 'self'")
    for name, sources in rules.items():
        wide = [s for s in sources if s in ("*", "'unsafe-inline'", "'unsafe-eval'", "data:", "blob:", "http:", "https:")]
        if wide:
            raise Failure(f"{name} allows {wide}")
    if "'wasm-unsafe-eval'" not in rules.get("script-src", []):
        raise Failure("script-src does not let WebAssembly compile ('wasm-unsafe-eval')")
    if re.search(r"<script(?![^>]*\bsrc=)", html) or re.search(r"\son[a-z]+=", html):
        raise Failure("index.html has inline script, which the policy forbids")
    print("the page's policy: " + m.group(1))


def case(site, what, expect, *, missing=None, before=None, click=False):
    folder = tempfile.mkdtemp(prefix="rv-web-fault-")
    try:
        served = site_without(site, folder, missing) if missing else site
        server = Server(served)
        b = Browser()
        try:
            if before:
                b.call("Page.addScriptToEvaluateOnNewDocument", {"source": before})
            b.navigate(server.url)
            if click:
                at = wait("the veil's button", lambda: b.js(VEIL_BUTTON), 30, b)
                b.click(*at)
            text = wait(f"{what}: a message in the page", lambda: b.js(PROBLEMS), 30, b)
            for words in expect:
                if words not in text:
                    raise Failure(f"{what}: the page says {text!r}, without {words!r}")
            if not click and b.js(VEIL_BUTTON):
                raise Failure(f"{what}: the page still offers to start")
            print(f"{what}: {text.strip()!r} / veil: {b.js(VEIL_NOTE)!r}")
        finally:
            b.stop()
            server.stop()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site")
    args = ap.parse_args()
    why = missing_prerequisite(args.site)
    if why:
        print(f"SKIPPED: {why}")
        return SKIP
    try:
        check_policy(args.site)
        case(args.site, "no game code", ["rocco-velvet.wasm", "missing"], missing="rocco-velvet.wasm")
        case(args.site, "no loader", ["rocco-velvet.js"], missing="rocco-velvet.js")
        # A browser without WebAssembly, as the page meets it.
        case(args.site, "no WebAssembly", ["WebAssembly"], before="delete window.WebAssembly;")
        case(args.site, "no title music", ["data/intro.wav"], missing="data/intro.wav", click=True)
        case(args.site, "no title card", ["el/Title1.bmp"], missing="el/Title1.bmp", click=True)
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
