"""Uncompressed Windows bitmaps (BITMAPINFOHEADER) at an exact bit depth.

ImageMagick picks the bit depth of a palette bitmap from the number of colours
it finds (a flat two-colour picture becomes 1 bit), so we write the file here:
4, 8 or 24 bits per pixel, always BI_RGB, rows bottom-up padded to 4 bytes.
"""

import struct


def _headers(w, h, bpp, palette_len, data_len):
    pal_bytes = palette_len * 4
    offset = 14 + 40 + pal_bytes
    file_header = struct.pack("<2sIHHI", b"BM", offset + data_len, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, data_len,
                       2835, 2835, palette_len, palette_len)
    return file_header + info


def write_bmp(path, w, h, rgb, bpp):
    """rgb: bytes of w*h*3, rows top-down. bpp: 4, 8 or 24."""
    if len(rgb) != w * h * 3:
        raise ValueError(f"{path}: expected {w * h * 3} bytes of pixels, got {len(rgb)}")
    if bpp == 24:
        stride = (w * 3 + 3) & ~3
        pad = b"\0" * (stride - w * 3)
        rows = []
        for y in range(h - 1, -1, -1):
            row = bytearray(rgb[y * w * 3:(y + 1) * w * 3])
            row[0::3], row[2::3] = row[2::3], row[0::3]  # RGB -> BGR
            rows.append(bytes(row) + pad)
        data = b"".join(rows)
        with open(path, "wb") as f:
            f.write(_headers(w, h, 24, 0, len(data)) + data)
        return

    if bpp not in (4, 8):
        raise ValueError(f"unsupported depth {bpp}")
    limit = 1 << bpp
    index = {}
    pixels = bytearray(w * h)
    for i in range(w * h):
        c = rgb[i * 3:i * 3 + 3]
        k = index.get(c)
        if k is None:
            k = len(index)
            if k >= limit:
                raise ValueError(f"{path}: more than {limit} colours")
            index[c] = k
        pixels[i] = k
    palette = [b"\0\0\0"] * limit
    for c, k in index.items():
        palette[k] = c
    pal = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)

    if bpp == 8:
        stride = (w + 3) & ~3
        pad = b"\0" * (stride - w)
        data = b"".join(bytes(pixels[y * w:(y + 1) * w]) + pad for y in range(h - 1, -1, -1))
    else:
        packed_w = (w + 1) // 2
        stride = (packed_w + 3) & ~3
        rows = []
        for y in range(h - 1, -1, -1):
            row = pixels[y * w:(y + 1) * w]
            if w % 2:
                row = row + b"\0"
            packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, len(row), 2))
            rows.append(packed + b"\0" * (stride - packed_w))
        data = b"".join(rows)
    with open(path, "wb") as f:
        f.write(_headers(w, h, bpp, limit, len(data)) + pal + data)
