#!/usr/bin/env python3
"""Every generated picture has the format, depth and pixel size the game expects.

    test_art_files.py DATA_DIR ELEMENTS_DIR     (the tables: $RV_TABLES_JSON)

What the game expects of each file is in its tables (tables.json, printed by the
build from the C++ tables): this reads every file's own header and holds it to
them, so an encoder that writes the wrong depth, size or format is caught.
"""

import os
import re
import struct
import sys
import unittest
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DATA_DIR = ELEMENTS_DIR = None

sys.path.insert(0, os.path.join(ROOT, "tools", "tables"))
import tables  # noqa: E402

# How each of the tables' picture formats shows in a file's header:
# (format, bits per pixel or None).
HEADER = {"jpg": ("jpeg", None), "bmp4": ("bmp", 4), "bmp8": ("bmp", 8), "bmp24": ("bmp", 24),
          "gif": ("gif", None), "png16": ("png", None)}


def expected(pictures):
    """name: (format, bits per pixel or None, width, height), from the tables."""
    return {p["file"]: HEADER[p["format"]] + (p["width"], p["height"]) for p in pictures}


# ---------------------------------------------------------------- header readers

def read_bmp(data):
    """(bpp, width, height, info) of an uncompressed BMP3, or raise AssertionError."""
    assert data[:2] == b"BM", "not a BMP"
    file_size, offset = struct.unpack("<I4xI", data[2:14])
    hsize, w, h, planes, bpp, comp, _, _, _, used, _ = struct.unpack("<IiiHHIIiiII", data[14:54])
    assert hsize == 40, f"info header of {hsize} bytes, want the plain 40-byte one"
    assert planes == 1
    assert comp == 0, f"compression {comp}, want uncompressed"
    assert h > 0, "top-down rows"
    stride = ((w * bpp + 31) // 32) * 4
    assert len(data) >= offset + stride * h, "pixel data cut short"
    if bpp <= 8:
        entries = used or (1 << bpp)
        assert entries <= (1 << bpp)
        assert offset >= 54 + entries * 4, "palette overlaps the pixels"
    return bpp, w, h


def read_jpeg(data):
    assert data[:2] == b"\xff\xd8", "not a JPEG"
    i = 2
    while i < len(data):
        assert data[i] == 0xFF, "broken JPEG marker chain"
        marker = data[i + 1]
        if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
            i += 2
            continue
        seg = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            _, h, w, comps = struct.unpack(">BHHB", data[i + 4:i + 10])
            assert comps == 3, f"{comps} colour components"
            return w, h
        i += 2 + seg
    raise AssertionError("no frame header")


def read_gif(data):
    assert data[:6] == b"GIF89a", "want GIF89a (transparency)"
    w, h = struct.unpack("<HH", data[6:10])
    # A graphic control extension with the transparency flag set.
    transparent = False
    for m in re.finditer(rb"\x21\xf9\x04(.)", data, re.S):
        if m.group(1)[0] & 1:
            transparent = True
    assert transparent, "no transparent colour"
    return w, h


def png_chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    i, out = 8, []
    while i < len(data):
        n = struct.unpack(">I", data[i:i + 4])[0]
        out.append((data[i + 4:i + 8], data[i + 8:i + 8 + n]))
        i += 12 + n
    return out


def png_alpha(data):
    """Width, height and a grid of alpha values of a palette PNG."""
    chunks = png_chunks(data)
    ihdr = dict(chunks)[b"IHDR"]
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", ihdr)
    assert ctype == 3, "want a palette PNG"
    assert interlace == 0
    plte = dict(chunks)[b"PLTE"]
    assert len(plte) // 3 <= 16, f"{len(plte) // 3} palette colours, want at most 16"
    trns = dict(chunks).get(b"tRNS", b"")
    raw = zlib.decompress(b"".join(d for t, d in chunks if t == b"IDAT"))
    stride = (w * depth + 7) // 8
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        ftype, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 1] if x >= 1 else 0
            b, c = prev[x], prev[x - 1] if x >= 1 else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        per = 8 // depth
        idx = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1) for x in range(w)]
        rows.append([trns[k] if k < len(trns) else 255 for k in idx])
    return w, h, rows


# ---------------------------------------------------------------- tests

class ArtFiles(unittest.TestCase):
    def check(self, path, fmt, bpp, w, h):
        self.assertTrue(os.path.isfile(path), f"{path} missing")
        data = open(path, "rb").read()
        if fmt == "bmp":
            got = read_bmp(data)
            self.assertEqual(got, (bpp, w, h), path)
        elif fmt == "jpeg":
            self.assertEqual(read_jpeg(data), (w, h), path)
        elif fmt == "gif":
            self.assertEqual(read_gif(data), (w, h), path)
        elif fmt == "png":
            pw, ph, _ = png_alpha(data)
            self.assertEqual((pw, ph), (w, h), path)

    @classmethod
    def setUpClass(cls):
        t = tables.load()
        cls.scenes = expected(t.scene_pictures)
        cls.elements = expected(t.element_pictures)
        cls.twins = {p["file"]: p["file2x"] for p in t.element_pictures}

    def test_scene_pictures(self):
        for name, (fmt, bpp, w, h) in self.scenes.items():
            with self.subTest(name):
                self.check(os.path.join(DATA_DIR, name), fmt, bpp, w, h)

    def test_element_pictures_and_double_size(self):
        for name, (fmt, bpp, w, h) in self.elements.items():
            with self.subTest(name):
                self.check(os.path.join(ELEMENTS_DIR, name), fmt, bpp, w, h)
            twin = self.twins[name]
            with self.subTest(twin):
                self.check(os.path.join(ELEMENTS_DIR, twin), fmt, bpp, 2 * w, 2 * h)

    def test_hand_cursor_points_at_its_hot_spot(self):
        # The game puts the hot spot at (12, 1): the finger tip must be there,
        # with nothing above it, and the corners must be see-through.
        for name, scale in (("HandCursor.png", 1), ("HandCursor@2x.png", 2)):
            with self.subTest(name):
                w, h, alpha = png_alpha(open(os.path.join(ELEMENTS_DIR, name), "rb").read())
                tip = [alpha[y][x] for y in range(scale, 2 * scale) for x in range(12 * scale, 13 * scale)]
                self.assertTrue(all(a == 255 for a in tip), "finger tip not opaque")
                self.assertTrue(all(alpha[y][x] == 0 for y in range(scale) for x in range(w)),
                                "top row should be empty above the finger tip")
                for x, y in ((0, 0), (w - 1, 0), (w - 1, h - 1)):
                    self.assertEqual(alpha[y][x], 0, f"corner {x},{y} opaque")
                opaque = sum(a == 255 for row in alpha for a in row)
                self.assertGreater(opaque, w * h // 8, "too little hand")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    DATA_DIR, ELEMENTS_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
