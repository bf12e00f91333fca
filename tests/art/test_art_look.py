#!/usr/bin/env python3
"""The finish of the generated pictures: joins that do not show, strips past
the scene in the window's colour, title cards that end in pure black, a gold
credit card.

    test_art_look.py DATA_DIR ELEMENTS_DIR     (the tables: $RV_TABLES_JSON)
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

import layout as layout_module  # noqa: E402
import contact_sheet  # noqa: E402

# Where everything stands, from the game's tables.
layout = layout_module.load()

CONVERT = "/usr/bin/convert"
DATA_DIR = ELEMENTS_DIR = None
WINDOW = (0, 0, 64)
# Rows are averaged in bands this tall before columns are compared, so the
# film grain does not count as a join: a join is a change of colour, not noise.
BAND = 8


class Picture:
    def __init__(self, path):
        dims = subprocess.run(["/usr/bin/identify", "-format", "%w %h", path + "[0]"], check=True,
                              stdout=subprocess.PIPE, text=True).stdout.split()
        self.w, self.h = int(dims[0]), int(dims[1])
        self.rgb = subprocess.run([CONVERT, path + "[0]", "-alpha", "off", "-depth", "8", "rgb:-"],
                                  check=True, stdout=subprocess.PIPE).stdout

    def px(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.rgb[i:i + 3])


def column_steps(pic, x0, x1, y0, y1):
    """Mean colour step between neighbouring columns x-1 and x, for x in x0..x1."""
    steps = {}
    bands = [(y, min(y + BAND, y1)) for y in range(y0, y1, BAND)]

    def band_mean(x, ya, yb):
        s = [0, 0, 0]
        for y in range(ya, yb):
            p = pic.px(x, y)
            for c in range(3):
                s[c] += p[c]
        return [v / (yb - ya) for v in s]

    for x in range(x0, x1 + 1):
        total = 0.0
        for ya, yb in bands:
            a, b = band_mean(x - 1, ya, yb), band_mean(x, ya, yb)
            total += sum(abs(a[c] - b[c]) for c in range(3))
        steps[x] = total / len(bands)
    return steps


def join_is_hidden(pic, x, y0, y1, beside=4):
    """(hidden?, step at the join, steps beside it)."""
    steps = column_steps(pic, x - beside, x + beside, y0, y1)
    join = steps.pop(x)
    # A little slack for rounding: a step of a unit or two cannot be seen.
    return join <= max(steps.values()) + 1.5, join, steps


class Joins(unittest.TestCase):
    def test_close_ups_sit_in_the_backdrop_without_a_seam(self):
        scene = next(s for s in layout.SCENES if s.name == "close")
        with tempfile.TemporaryDirectory() as tmp:
            for c in layout.cuts_of("close"):
                out = os.path.join(tmp, c.name + ".png")
                contact_sheet.compose(layout, scene, ELEMENTS_DIR, DATA_DIR, out, only=c.name)
                pic = Picture(out)
                x, _, w, _ = c.rect
                for edge in (x, x + w):
                    if 0 < edge < layout.SCENE_W:
                        with self.subTest(element=c.name, x=edge):
                            ok, join, steps = join_is_hidden(pic, edge, 0, layout.SCENE_H)
                            self.assertTrue(ok, f"step {join:.1f} across the join, beside it {steps}")

    def test_the_join_check_sees_a_seam(self):
        # A flat backdrop with a picture whose background is a few units off:
        # the kind of step the close-ups used to show.
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "seam.png")
            subprocess.run([CONVERT, "-size", "60x40", "gradient:#402c4f-#3a2848",
                            "(", "-size", "20x40", "xc:#45435f", ")", "-geometry", "+20+0", "-composite",
                            path], check=True)
            ok, join, _ = join_is_hidden(Picture(path), 40, 0, 40)
            self.assertFalse(ok, join)
            ok, _, _ = join_is_hidden(Picture(path), 10, 0, 40)
            self.assertTrue(ok)


def block_means(pic, block):
    out = {}
    for by in range(0, pic.h - block + 1, block):
        for bx in range(0, pic.w - block + 1, block):
            s = [0, 0, 0]
            for y in range(by, by + block):
                for x in range(bx, bx + block):
                    p = pic.px(x, y)
                    for c in range(3):
                        s[c] += p[c]
            out[(bx, by)] = [v / (block * block) for v in s]
    return out


class Cuts(unittest.TestCase):
    def test_pictures_of_what_stays_in_the_scene_match_the_scene(self):
        # A door, a counter or a sign is drawn both in the scene picture and in
        # its own picture; shown at its place, the picture must look like the
        # scene under it. Letters that moved in the stretch (the counter's
        # sign once read "O CHECKS") show up as blocks that differ.
        scenes = {s.name: s for s in layout.SCENES}
        with tempfile.TemporaryDirectory() as tmp:
            for c in layout.CUTS:
                if c.name in layout.TRANSIENT or c.kind == "gif":
                    continue
                x, y, w, h = c.rect
                x0, y0 = max(0, x), max(0, y)
                w0 = min(x + w, layout.SCENE_W) - x0
                h0 = min(y + h, layout.SCENE_H) - y0
                with self.subTest(picture=c.file):
                    under = os.path.join(tmp, c.name + "_under.png")
                    mine = os.path.join(tmp, c.name + "_mine.png")
                    subprocess.run([CONVERT, os.path.join(DATA_DIR, scenes[c.scene].file), "-crop",
                                    f"{w0}x{h0}+{x0}+{y0}", "+repage", under], check=True)
                    subprocess.run([CONVERT, os.path.join(ELEMENTS_DIR, c.file) + "[0]", "-resize", f"{w}x{h}!",
                                    "-crop", f"{w0}x{h0}+{x0 - x}+{y0 - y}", "+repage", mine], check=True)
                    a, b = block_means(Picture(under), 3), block_means(Picture(mine), 3)
                    worst = max(sum(abs(a[k][i] - b[k][i]) for i in range(3)) for k in a)
                    self.assertLess(worst, 90)


class Edges(unittest.TestCase):
    def close(self, a, b, tol):
        return all(abs(a[i] - b[i]) <= tol for i in range(3))

    def test_strips_past_the_scene_are_the_window_colour(self):
        # The pool table's rectangle starts 4 px left of the scene; Dawn's
        # close-up hangs 2 px below it.
        cases = [("BarPool", "left"), ("CloseGirl1", "bottom")]
        for name, side in cases:
            cut = next(c for c in layout.CUTS if c.name == name)
            for fname in (cut.file, layout.hidpi_name(cut.file)):
                with self.subTest(picture=fname):
                    pic = Picture(os.path.join(ELEMENTS_DIR, fname))
                    x, y, w, h = cut.rect
                    if side == "left":
                        n = int(-x * pic.w / w)
                        pts = [(i, j) for i in range(n - 1) for j in range(0, pic.h, 3)]
                    else:
                        n = int((y + h - layout.SCENE_H) * pic.h / h)
                        pts = [(i, pic.h - 1 - j) for j in range(n - 1) for i in range(0, pic.w, 3)]
                    self.assertTrue(pts)
                    off = [(p, pic.px(*p)) for p in pts if not self.close(pic.px(*p), WINDOW, 24)]
                    self.assertEqual(off[:5], [])

    def test_title_cards_end_in_pure_black(self):
        # They are shown on black; anything but black at the rim shows as a box.
        for name in ("Title1", "Title2", "Title3", "Loading"):
            for fname in (name + ".bmp", name + "@2x.bmp"):
                with self.subTest(picture=fname):
                    pic = Picture(os.path.join(ELEMENTS_DIR, fname))
                    rim = [(x, y) for y in range(pic.h) for x in range(pic.w)
                           if x < 3 or y < 3 or x >= pic.w - 3 or y >= pic.h - 3]
                    lit = [p for p in rim if pic.px(*p) != (0, 0, 0)]
                    self.assertEqual(lit[:5], [])


def rim_stretches(w, h, depth=2, length=10, bottom=True):
    """The pixels along a picture's edges, in stretches `length` long and `depth` deep."""
    out = []
    for x in range(0, w, length):
        xs = range(x, min(x + length, w))
        out.append([(i, j) for i in xs for j in range(depth)])
        if bottom:
            out.append([(i, h - 1 - j) for i in xs for j in range(depth)])
    for y in range(0, h, length):
        ys = range(y, min(y + length, h))
        out.append([(i, j) for j in ys for i in range(depth)])
        out.append([(w - 1 - i, j) for j in ys for i in range(depth)])
    return out


class LightShow(unittest.TestCase):
    def test_lit_floors_show_no_rectangle_of_their_own(self):
        # Each floor picture, drawn at its place and size, must agree with the
        # dance floor under it along its rim: only the tiles inside light up,
        # and the blue one, shown 8 px narrower, does not jump at its edge.
        shown = {"DFfloorRed": 210, "DFfloorBlue": 202, "DFfloorGreen": 210}
        x, y, _, h = layout.LIGHT_FLOOR
        with tempfile.TemporaryDirectory() as tmp:
            scene = os.path.join(tmp, "under.png")
            for name, w in shown.items():
                with self.subTest(picture=name):
                    subprocess.run([CONVERT, os.path.join(DATA_DIR, "dance.bmp"), "-crop",
                                    f"{w}x{h}+{x}+{y}", "+repage", scene], check=True)
                    drawn = os.path.join(tmp, name + ".png")
                    subprocess.run([CONVERT, os.path.join(ELEMENTS_DIR, name + ".bmp"),
                                    "-resize", f"{w}x{h}!", drawn], check=True)
                    a, b = Picture(scene), Picture(drawn)
                    # Compare the rim in short stretches: a box shows as a
                    # stretch of rim lighter or darker than the floor under it,
                    # whatever the grain does pixel by pixel.
                    worst = 0.0
                    # (Its bottom edge is the scene's own.)
                    for pts in rim_stretches(w, h, bottom=False):
                        ma = [sum(a.px(*p)[c] for p in pts) / len(pts) for c in range(3)]
                        mb = [sum(b.px(*p)[c] for p in pts) / len(pts) for c in range(3)]
                        worst = max(worst, sum(abs(ma[c] - mb[c]) for c in range(3)))
                    self.assertLess(worst, 18)
                    # ...and it does light up inside.
                    inside = [max(b.px(i, j)) for i in range(w // 3, 2 * w // 3) for j in range(h // 2, h - 2)]
                    self.assertGreater(sum(v > 150 for v in inside), len(inside) // 5)


class Colours(unittest.TestCase):
    def test_the_credit_card_is_gold(self):
        # Its LOOK text calls it gold: warm, bright, clearly yellow, not blue.
        pic = Picture(os.path.join(ELEMENTS_DIR, "creditcard.bmp"))
        # The card's face: the middle of the picture.
        pts = [(x, y) for x in range(6, 19) for y in range(5, 11)]
        r = sum(pic.px(*p)[0] for p in pts) / len(pts)
        g = sum(pic.px(*p)[1] for p in pts) / len(pts)
        b = sum(pic.px(*p)[2] for p in pts) / len(pts)
        self.assertGreater(r, 120)
        self.assertGreater(r, b + 60)
        self.assertGreater(g, b + 30)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    DATA_DIR, ELEMENTS_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
