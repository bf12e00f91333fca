#!/usr/bin/env python3
"""The page on a high-density screen (200 %): the game's own pictures come in
their double-density versions, drawn at the size the tables give them, and the
game's face stays at its pixel sizes (so lines break where they break at 100 %).

Usage: hidpi.py SITE [--shot FILE]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, missing_prerequisite, Server, wait  # noqa: E402

VEIL = ("(() => { const v = document.getElementById('veil-start');"
        " if (!v || v.hidden) return null; const r = v.getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2]; })()")

# The start window's title card, once loaded: which file, its pixels, its size on the page.
TITLE = ("(() => { const i = document.querySelector('[data-form=FrmStart] [data-name=Title1]');"
         " if (!i || !i.complete || !i.naturalWidth || !i.offsetWidth) return null;"
         " return { src: i.currentSrc, natural: [i.naturalWidth, i.naturalHeight],"
         "          css: [i.offsetWidth, i.offsetHeight], ratio: devicePixelRatio }; })()")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site")
    ap.add_argument("--shot", help="keep a screenshot of the start window at 200 %% here")
    args = ap.parse_args()
    why = missing_prerequisite(args.site)
    if why:
        print(f"SKIPPED: {why}")
        return SKIP
    server = Server(args.site)
    b = Browser(scale=2)
    try:
        b.navigate(server.url)
        b.click(*wait("the veil", lambda: b.js(VEIL), 30, b))
        t = wait("the title card", lambda: b.js(TITLE), 20, b)
        low = b.js("(() => { const i = document.createElement('img'); i.src = 'el/Title1.bmp';"
                   " return i.decode().then(() => [i.naturalWidth, i.naturalHeight]); })()")
        if t["ratio"] != 2:
            raise Failure(f"the page runs at {t['ratio']}x, not 2x")
        if not t["src"].endswith("/el/Title1@2x.bmp"):
            raise Failure(f"the title card at 2x comes from {t['src']}, not its @2x version")
        if t["css"] != low:
            raise Failure(f"the title card takes {t['css']} CSS pixels at 2x, its 1x picture is {low}")
        if t["natural"] != low:
            # The @2x picture is described as 2x, so it reports the 1x size while drawing twice the pixels.
            raise Failure(f"the @2x title card reports {t['natural']}, expected {low}")
        face = b.js("getComputedStyle(document.querySelector('[data-form=FrmStart] [data-name=cmdStart]')).font")
        if "13px" not in face or "RV Sans 13" not in face:
            raise Failure(f"START GAME is set in {face!r}, not the game's 13 pixel face")
        if args.shot:
            b.screenshot(args.shot)
        problems = b.problems()
        if problems:
            raise Failure("the console showed: " + "; ".join(f"{lvl}: {text}" for lvl, text in problems))
        print(f"at 2x the title card is {t['src'].rsplit('/', 1)[-1]}, {t['css']} CSS pixels; START GAME in {face}")
        return 0
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    finally:
        b.stop()
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
