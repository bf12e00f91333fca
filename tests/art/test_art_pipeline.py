#!/usr/bin/env python3
"""The pieces of the picture pipeline that could go wrong quietly.

    test_art_pipeline.py     (the tables: $RV_TABLES_JSON)
"""

import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

# No bytecode next to the sources: the build watches tools/art/ for changes.
sys.dont_write_bytecode = True
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

import build_art  # noqa: E402
import layout as layout_module  # noqa: E402
from bmpwrite import write_bmp  # noqa: E402

# Where everything stands, from the game's tables.
layout = layout_module.load()

CONVERT = "/usr/bin/convert"


def decode_rgb(path, w, h):
    out = subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    assert len(out) == w * h * 3
    return out


class BitmapWriter(unittest.TestCase):
    def test_pixels_survive_a_round_trip(self):
        # Odd widths exercise the row padding and the half-byte of 4-bit rows;
        # a flat two-colour picture must still come out at the asked depth.
        cases = [(4, 7, 3, 3), (4, 11, 5, 16), (8, 13, 4, 200), (24, 5, 3, 1000), (4, 1, 1, 2)]
        with tempfile.TemporaryDirectory() as tmp:
            for bpp, w, h, ncol in cases:
                with self.subTest(bpp=bpp, w=w, h=h):
                    cols = [bytes(((i * 37) % 256, (i * 91) % 256, (i * 53 + 7) % 256)) for i in range(ncol)]
                    rgb = b"".join(cols[(x * 3 + y * 5) % ncol] for y in range(h) for x in range(w))
                    path = os.path.join(tmp, f"t{bpp}_{w}.bmp")
                    write_bmp(path, w, h, rgb, bpp)
                    self.assertEqual(decode_rgb(path, w, h), rgb)
                    with open(path, "rb") as f:
                        self.assertEqual(f.read()[28], bpp)

    def test_too_many_colours_is_an_error(self):
        rgb = b"".join(bytes((i, 0, 0)) for i in range(17))
        with tempfile.TemporaryDirectory() as tmp:
            with self.assertRaises(ValueError):
                write_bmp(os.path.join(tmp, "x.bmp"), 17, 1, rgb, 4)


SCENE = """<svg xmlns="http://www.w3.org/2000/svg" width="482" height="233" viewBox="0 0 482 233">
<defs><linearGradient id="g"><stop offset="0" stop-color="#000"/></linearGradient></defs>
<rect id="wall" width="482" height="233" fill="#123456"/>
<g id="Girl"><rect x="10" y="10" width="20" height="20" fill="#f00"/></g>
<g id="Ticket"><rect x="15" y="15" width="5" height="5" fill="#0f0"/></g>
</svg>"""


def hidden(svg, gid):
    for el in ET.fromstring(svg).iter():
        if el.get("id") == gid:
            return el.get("display") == "none"
    raise KeyError(gid)


class SceneVariants(unittest.TestCase):
    def test_hide_and_crop(self):
        v = build_art.svg_variant(SCENE, (10, 10, 20, 20), (40, 80), hide=["Ticket"])
        root = ET.fromstring(v)
        self.assertEqual((root.get("viewBox"), root.get("width"), root.get("height")),
                         ("10 10 20 20", "40", "80"))
        # A stretched element is cut to its rectangle, not letterboxed into it.
        self.assertEqual(root.get("preserveAspectRatio"), "none")
        self.assertTrue(hidden(v, "Ticket"))
        self.assertFalse(hidden(v, "Girl"))
        self.assertFalse(hidden(v, "wall"))

    def test_free_standing_figure_alone(self):
        v = build_art.svg_variant(SCENE, (10, 10, 20, 20), (20, 20), only="Girl")
        self.assertFalse(hidden(v, "Girl"))
        self.assertTrue(hidden(v, "wall"))
        self.assertTrue(hidden(v, "Ticket"))
        self.assertFalse(hidden(v, "g"), "definitions must stay usable")

    def test_plan_hides_what_comes_and_goes(self):
        # The scene picture must not carry a transient object, and an opaque
        # cut must not carry another transient one (the ticket lies on the
        # bar girl's picture, the ring behind the can).
        with tempfile.TemporaryDirectory() as tmp:
            jobs = build_art.plan(layout, os.path.join(tmp, "d"), os.path.join(tmp, "e"), False, lambda m: None)
        by_out = {os.path.basename(j[0]): j for j in jobs}
        for sc in layout.SCENES:
            svg = by_out[sc.file][1]
            for c in layout.cuts_of(sc.name):
                with self.subTest(scene=sc.file, element=c.name):
                    self.assertEqual(hidden(svg, c.name), c.name in layout.TRANSIENT)
        self.assertTrue(hidden(by_out["BarGirl.jpg"][1], "ticket"))
        self.assertFalse(hidden(by_out["BarGirl.jpg"][1], "BarGirl"))
        self.assertTrue(hidden(by_out["LobbyCan.bmp"][1], "Ring"))
        self.assertTrue(hidden(by_out["Ring.bmp"][1], "LobbyCan"))
        self.assertTrue(hidden(by_out["CloseGirl2.jpg"][1], "CloseGirl1"))
        # Every picture the build promises is planned, at both sizes.
        for el in layout.all_elements():
            self.assertIn(el[1], by_out)
            self.assertIn(layout.hidpi_name(el[1]), by_out)

    def test_cuts_are_rendered_evenly_and_only_shrunk(self):
        # rsvg-convert misplaces letters under an uneven scale, so every cut is
        # rendered at its rectangle's own shape, never smaller than its file
        # on either side (the squeeze to the file's shape only shrinks).
        for c in layout.CUTS:
            with self.subTest(element=c.name):
                rw, rh = build_art.render_size(c.rect, c.size)
                _, _, w, h = c.rect
                self.assertAlmostEqual((rw / rh) / (w / h), 1.0, delta=0.02)
                self.assertGreaterEqual(rw, c.size[0])
                self.assertGreaterEqual(rh, c.size[1])

    def test_broken_scene_falls_back_or_fails_when_strict(self):
        msgs = []
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "bar.svg")
            with open(path, "w") as f:
                f.write("<svg xmlns='http://www.w3.org/2000/svg'><g id='BarFront'>")
            old = build_art.SCENE_SRC
            build_art.SCENE_SRC = tmp
            try:
                text = build_art.load_scene_svg(layout, "bar", False, msgs.append)
                self.assertIn('id="BarBartender"', text)
                self.assertEqual(len(msgs), 1)
                with self.assertRaises(build_art.ArtError):
                    build_art.load_scene_svg(layout, "bar", True, msgs.append)
            finally:
                build_art.SCENE_SRC = old


if __name__ == "__main__":
    unittest.main()
