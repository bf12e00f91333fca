#!/usr/bin/env python3
"""Turns the game's bitmap face into outline fonts a browser can draw.

The face (fonts-wine's "MS Sans Serif" re-creation) holds only bitmap strikes
of 13, 16 and 20 pixels, which browsers do not draw at all. Each strike becomes
a font of its own ("RV Sans 13", ...), whose glyphs are the strike's pixels as
squares: drawn at its size, every pixel of the text is a whole CSS pixel,
exactly the pixels the desktop draws.

    bitmap_font.py SOURCE.ttf OUTDIR
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UNITS_PER_PIXEL = 64


def glyph_pixels(glyph, metrics):
    """The set pixels of a bitmap glyph, row by row, as (row, first column, end column) runs."""
    data = glyph.imageData
    # Bit-aligned formats pack the rows one after the other; byte-aligned ones
    # start every row on a byte.
    byte_aligned = type(glyph).__name__.endswith(("format_1", "format_6"))
    stride = (metrics.width + 7) // 8 * 8 if byte_aligned else metrics.width
    runs = []
    for row in range(metrics.height):
        bits = []
        for col in range(metrics.width):
            bit = row * stride + col
            bits.append((data[bit // 8] >> (7 - bit % 8)) & 1 if bit // 8 < len(data) else 0)
        col = 0
        while col < len(bits):
            if bits[col]:
                start = col
                while col < len(bits) and bits[col]:
                    col += 1
                runs.append((row, start, col))
            else:
                col += 1
    return runs


def strike_font(source, strike_index, out_path):
    ebdt = source["EBDT"].strikeData[strike_index]
    size = source["EBLC"].strikes[strike_index].bitmapSizeTable
    ppem = size.ppemY
    ascent, descent = size.hori.ascender, -size.hori.descender
    s = UNITS_PER_PIXEL
    # Latin and the punctuation of the game's texts; the rest of the face is left out.
    cmap = {cp: name for cp, name in source.getBestCmap().items()
            if 0x20 <= cp <= 0x24F or 0x2000 <= cp <= 0x206F or cp in (0x20AC, 0x2122)}
    keep = {".notdef", *cmap.values()}
    order = [name for name in source.getGlyphOrder() if name in keep]
    # Glyphs that share one size keep their metrics in the index, not with the bitmap.
    shared = {}
    for sub in source["EBLC"].strikes[strike_index].indexSubTables:
        if getattr(sub, "metrics", None) is not None:
            for name in sub.names:
                shared[name] = sub.metrics
    glyphs, metrics = {}, {}
    for name in order:
        pen = TTGlyphPen(None)
        advance = 0
        lsb = 0
        bitmap = ebdt.get(name)
        if bitmap is not None:
            bitmap.ensureDecompiled()
            m = shared[name] if name in shared else bitmap.metrics
            advance = m.horiAdvance if hasattr(m, "horiAdvance") else m.Advance
            bx = m.horiBearingX if hasattr(m, "horiBearingX") else m.BearingX
            by = m.horiBearingY if hasattr(m, "horiBearingY") else m.BearingY
            runs = glyph_pixels(bitmap, m)
            for row, c0, c1 in runs:
                top = (by - row) * s
                left, right = (bx + c0) * s, (bx + c1) * s
                # Clockwise, as TrueType fills its outer contours.
                pen.moveTo((left, top))
                pen.lineTo((right, top))
                pen.lineTo((right, top - s))
                pen.lineTo((left, top - s))
                pen.closePath()
            if runs:
                lsb = (bx + min(c0 for _, c0, _ in runs)) * s
        glyphs[name] = pen.glyph()
        metrics[name] = (advance * s, lsb)
    fb = FontBuilder(ppem * s, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ascent * s, descent=-descent * s, lineGap=0)
    family = f"RV Sans {ppem}"
    fb.setupNameTable({"familyName": family, "styleName": "Regular",
                       "copyright": "Drawn from the bitmap strikes of fonts-wine's MS Sans Serif (LGPL-2.1+)"})
    fb.setupOS2(sTypoAscender=ascent * s, sTypoDescender=-descent * s, sTypoLineGap=0,
                usWinAscent=ascent * s, usWinDescent=descent * s, fsSelection=0x40)
    fb.setupPost()
    fb.save(out_path)
    return ppem


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source = TTFont(sys.argv[1])
    os.makedirs(sys.argv[2], exist_ok=True)
    for i in range(len(source["EBLC"].strikes)):
        ppem = source["EBLC"].strikes[i].bitmapSizeTable.ppemY
        strike_font(source, i, os.path.join(sys.argv[2], f"rv-sans-{ppem}.ttf"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
