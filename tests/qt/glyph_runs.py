#!/usr/bin/env python3
"""Compares a text on two screenshots, one at 1x and one at a whole scale.

    glyph_runs.py SCALE SHOT1 X,Y,W,H SHOT2 X,Y,W,H R,G,B

Both rectangles hold the same label; R,G,B is its text colour. Along every
pixel row the text is a sequence of runs of text-coloured pixels. On the scaled
shot each row of the 1x text must appear SCALE times, each run SCALE times as
long: the 1x text made larger, not 1x glyphs spread apart (whose runs keep
their 1x length) nor a different face. Prints what differs and exits 1.
"""
import subprocess
import sys


def mask(shot, rect, colour):
    x, y, w, h = rect
    raw = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    if len(raw) != w * h * 3:
        sys.exit(f"{shot}: cannot read {w}x{h}+{x}+{y}")
    # Text pixels: within a small distance of the text colour.
    return [[max(abs(raw[(r * w + c) * 3 + k] - colour[k]) for k in range(3)) < 48 for c in range(w)]
            for r in range(h)]


def runs(row):
    out, n = [], 0
    for on in row + [False]:
        if on:
            n += 1
        elif n:
            out.append(n)
            n = 0
    return out


def text_rows(m):
    return [runs(row) for row in m if any(row)]


def main():
    scale = int(sys.argv[1])
    rect1 = [int(v) for v in sys.argv[3].split(",")]
    rect2 = [int(v) for v in sys.argv[5].split(",")]
    colour = [int(v) for v in sys.argv[6].split(",")]
    one = text_rows(mask(sys.argv[2], rect1, colour))
    big = text_rows(mask(sys.argv[4], rect2, colour))
    if not one:
        print("no text on the 1x shot")
        return 1
    expected = [[n * scale for n in row] for row in one for _ in range(scale)]
    if big != expected:
        print(f"1x text: {len(one)} rows, runs {one}")
        print(f"{scale}x text: {len(big)} rows, runs {big}")
        return 1
    widths = sorted({n for row in big for n in row})
    print(f"{len(one)} rows of text at 1x, {len(big)} at {scale}x; run widths at {scale}x: {widths}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
