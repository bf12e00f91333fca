#!/usr/bin/env python3
"""The lobby in the page against the desktop's window in the same state.

The desktop's main window (menu bar and client area) is grabbed by
rv_desktop_lobby on Qt's offscreen platform right after START GAME; the page is
played in headless chromium from the veil to the same moment and the same
area is captured. The two must be the same picture but for the text:

  - every pixel outside the boxes that show text (buttons, labels) within
    TOLERANCE levels in each colour channel (pictures decoded by two libraries
    may differ by a few levels, never by a visible amount);
  - inside those boxes, where the two toolkits antialias and place glyphs
    their own way, at most TEXT_SHARE of the pixels differ by more.

The menu bar is left out of both: the desktop's is drawn in the desktop's own
face and carries a View menu of its own (window sizes and full screen, which a
browser does by itself); the page's menus are played in the play-through.

Usage: lobby_shot.py SITE --desktop rv_desktop_lobby [--keep DIR]
Exit status 0 when they match, 77 when the web build or chromium is missing.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, missing_prerequisite, Server, wait  # noqa: E402

TOLERANCE = 24      # levels of 255, per channel, outside the text
TEXT_SHARE = 0.10   # of the pixels inside the text boxes may differ by more


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise Failure(f"{path}: a PNG kind this reader does not take ({depth} bit, colour {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def compare(desktop, web, text_boxes, skip_rows=0):
    """Counts of differing pixels outside and inside the text boxes, and the worst of them,
    below the first `skip_rows` rows."""
    dw, dh, drows = desktop
    ww, wh, wrows = web
    if (dw, dh) != (ww, wh):
        raise Failure(f"the desktop's window is {dw}x{dh}, the page's {ww}x{wh}")
    inside = [[False] * dw for _ in range(dh)]
    for x0, y0, w, h in text_boxes:
        for y in range(max(0, y0), min(dh, y0 + h)):
            for x in range(max(0, x0), min(dw, x0 + w)):
                inside[y][x] = True
    out_bad, in_bad, in_total, worst = [], 0, 0, 0
    for y in range(skip_rows, dh):
        for x in range(dw):
            d = max(abs(p - q) for p, q in zip(drows[y][x], wrows[y][x]))
            if inside[y][x]:
                in_total += 1
                in_bad += d > TOLERANCE
            elif d > TOLERANCE:
                out_bad.append((x, y, drows[y][x], wrows[y][x]))
            elif d > worst:
                worst = d
    return out_bad, in_bad, in_total, worst


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site")
    ap.add_argument("--desktop", required=True, help="the rv_desktop_lobby program")
    ap.add_argument("--keep", help="keep both pictures in this folder")
    args = ap.parse_args()
    why = missing_prerequisite(args.site)
    if why:
        print(f"SKIPPED: {why}")
        return SKIP
    folder = args.keep or tempfile.mkdtemp(prefix="rv-web-lobby-")
    os.makedirs(folder, exist_ok=True)
    desktop_png = os.path.join(folder, "lobby-desktop.png")
    web_png = os.path.join(folder, "lobby-web.png")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")
    subprocess.run([args.desktop, desktop_png], check=True, env=env, timeout=60)

    server = Server(args.site)
    b = Browser()
    try:
        b.navigate(server.url)
        veil = wait("the veil", lambda: b.js(
            "(() => { const v = document.getElementById('veil-start');"
            " if (!v || v.hidden) return null; const r = v.getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()"), 30, b)
        b.click(*veil)
        start = wait("'START GAME'", lambda: b.js(
            "(() => { const e = document.querySelector('[data-form=FrmStart] [data-name=cmdStart]');"
            " if (!e || getComputedStyle(e).display === 'none') return null;"
            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"),
            40, b)
        b.click(*start)
        wait("the main window", lambda: b.js("!!document.querySelector('[data-form=MainForm] .menubar')"), 20, b)
        # The pointer off the window; every picture in.
        b.move(2, 2)
        wait("the lobby's pictures", lambda: b.js(
            "[...document.querySelectorAll('[data-form=MainForm] img.el')]"
            ".every((i) => getComputedStyle(i).display === 'none' || !i.getAttribute('src') || i.complete)"), 10, b)
        b.pump(1.0)
        area = b.js("(() => { const m = document.querySelector('[data-form=MainForm] .menubar');"
                    " const c = document.querySelector('[data-form=MainForm] .client');"
                    " const a = m.getBoundingClientRect(), z = c.getBoundingClientRect();"
                    " return {x: a.left, y: a.top, width: z.right - a.left, height: z.bottom - a.top}; })()")
        # Where the texts are, relative to that area: every button and label on show.
        menu_rows = b.js("Math.round(document.querySelector('[data-form=MainForm] .menubar')"
                         ".getBoundingClientRect().height)")
        boxes = b.js("(() => { const m = document.querySelector('[data-form=MainForm] .menubar').getBoundingClientRect();"
                     " const out = [];"
                     " for (const e of document.querySelectorAll('[data-form=MainForm] .el.button, [data-form=MainForm] .el.label')) {"
                     "   if (getComputedStyle(e).display === 'none' || !e.textContent.trim()) continue;"
                     "   const r = e.getBoundingClientRect();"
                     "   out.push([Math.round(r.left - m.left), Math.round(r.top - m.top), Math.round(r.width), Math.round(r.height)]); }"
                     " return out; })()")
        b.screenshot(web_png, clip=area)
        problems = b.problems()
    finally:
        b.stop()
        server.stop()

    out_bad, in_bad, in_total, worst = compare(read_png(desktop_png), read_png(web_png), boxes, menu_rows)
    share = in_bad / in_total if in_total else 0.0
    print(f"outside the text: {len(out_bad)} pixels differ by more than {TOLERANCE} levels "
          f"(the largest difference within tolerance: {worst}); inside the {len(boxes)} text boxes: "
          f"{share:.1%} of {in_total} pixels differ (allowed {TEXT_SHARE:.0%})")
    failed = False
    if out_bad:
        sample = ", ".join(f"({x},{y}) desktop {d} page {w}" for x, y, d, w in out_bad[:8])
        print(f"FAILED: the pictures differ outside the text, e.g. {sample}")
        failed = True
    if share > TEXT_SHARE:
        print(f"FAILED: the texts differ in {share:.1%} of their pixels")
        failed = True
    if problems:
        print("FAILED: the console showed: " + "; ".join(f"{lvl}: {text}" for lvl, text in problems))
        failed = True
    if failed or args.keep:
        print(f"the pictures: {desktop_png} and {web_png}")
    return 1 if failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
