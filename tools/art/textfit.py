#!/usr/bin/env python3
"""Does every word painted in a picture stay on its sign?

    textfit.py [SVG ...]        (default: every scene and element source)

Every <text> in a picture source sits inside an element (itself or an
ancestor) carrying data-sign="x y w h": the box, in that element's own
coordinates, that the letters must stay inside - the plate of the sign, the
face of the card, the lit area of the neon. For each such element the check
renders its letters alone (glow filters off, so the halo may spill but the
strokes may not) and the box alone, at four times the scene's size, and
reports any ink outside the box. A <text> with no box is an error too, so a
new word cannot slip in unchecked.

rsvg-convert ignores textLength, so a long word is fitted by its font size,
letter-spacing or a horizontal scale, and this check is what proves it fits.
"""

import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import generators  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")
RSVG = "rsvg-convert"
CONVERT = "/usr/bin/convert"
ZOOM = 4
# Ink fainter than this (of 255) is anti-aliasing, not a letter.
INK = 96
_INKED = bytes(1 if v >= INK else 0 for v in range(256))
_BARE = bytes(1 if v < 128 else 0 for v in range(256))


def _tag(el):
    return el.tag.split("}")[-1]


def sources():
    out = []
    for sub in ("scenes", "elements"):
        d = os.path.join(ROOT, "assets", "art", sub)
        out += sorted(os.path.join(d, f) for f in os.listdir(d) if f.endswith(".svg"))
    return out


def _parents(root):
    return {c: p for p in root.iter() for c in p}


def signs(root):
    """(sign element, [its texts]) for every boxed element; and the unboxed texts."""
    parents = _parents(root)
    boxed, loose = {}, []
    for t in root.iter(f"{{{SVG_NS}}}text"):
        el = t
        while el is not None and el.get("data-sign") is None:
            el = parents.get(el)
        if el is None:
            loose.append(t)
        else:
            boxed.setdefault(el, []).append(t)
    return boxed, loose


def _keep_only(root, keep, parents):
    """Hide everything drawable that is not in `keep` or on the way to it."""
    chain = set()
    for k in keep:
        el = k
        while el is not None:
            chain.add(el)
            el = parents.get(el)
    inside = set()
    for k in keep:
        inside.update(k.iter())
    for el in list(root.iter()):
        if el in chain or el in inside:
            continue
        p = parents.get(el)
        if p is None or _tag(el) in ("defs", "style", "title", "desc", "metadata"):
            continue
        if p in chain and p not in inside:
            el.set("display", "none")


def _inherited(el, attr, parents):
    while el is not None:
        if el.get(attr) is not None:
            return el.get(attr)
        el = parents.get(el)
    return None


def _solid(texts, root):
    """Letters in plain opaque black, with no blur or fade on the way to them."""
    parents = _parents(root)
    for t in texts:
        fill = _inherited(t, "fill", parents)
        stroke = _inherited(t, "stroke", parents)
        up = parents.get(t)
        while up is not None:
            for a in ("filter", "opacity", "mask", "clip-path"):
                up.attrib.pop(a, None)
            up = parents.get(up)
        for e in t.iter():
            for a in ("filter", "opacity", "fill-opacity", "stroke-opacity", "style", "mask", "clip-path"):
                e.attrib.pop(a, None)
        t.set("fill", "none" if fill == "none" else "#000")
        if stroke not in (None, "none"):
            t.set("stroke", "#000")


def _lift_defs(root):
    """Words kept in <defs> for <use> are drawn once where they stand, to be checked."""
    parents = _parents(root)
    for d in list(root.iter(f"{{{SVG_NS}}}defs")):
        for sign in [e for e in d.iter() if e.get("data-sign") is not None]:
            p = parents[sign]
            p.remove(sign)
            root.append(sign)


def _parse_transform(text):
    """The affine matrix (a, b, c, d, e, f) of an SVG transform attribute."""
    m = (1, 0, 0, 1, 0, 0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        v = [float(x) for x in re.split(r"[\s,]+", args.strip()) if x]
        if name == "translate":
            t = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            t = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == "rotate":
            a = math.radians(v[0])
            cx, cy = (v[1], v[2]) if len(v) > 2 else (0, 0)
            co, si = math.cos(a), math.sin(a)
            t = (co, si, -si, co, cx - co * cx + si * cy, cy - si * cx - co * cy)
        elif name == "matrix":
            t = tuple(v)
        else:
            raise ValueError(f"transform {name} not understood")
        m = _mul(m, t)
    return m


def _mul(m, t):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = t
    return (a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e, b * E + d * F + f)


def _region(root, el, box):
    """The box's bounding rectangle in the root's user units, with a margin."""
    parents = _parents(root)
    chain = []
    e = el
    while e is not None and e is not root:
        chain.append(e)
        e = parents.get(e)
    m = (1, 0, 0, 1, 0, 0)
    for e in reversed(chain):
        m = _mul(m, _parse_transform(e.get("transform")))
    x, y, w, h = box
    pts = [(x, y), (x + w, y), (x, y + h), (x + w, y + h)]
    xs = [m[0] * px + m[2] * py + m[4] for px, py in pts]
    ys = [m[1] * px + m[3] * py + m[5] for px, py in pts]
    margin = max(max(xs) - min(xs), max(ys) - min(ys)) * 0.5 + 8
    return (min(xs) - margin, min(ys) - margin, max(xs) - min(xs) + 2 * margin, max(ys) - min(ys) + 2 * margin)


def _view(root, region):
    x, y, w, h = region
    root.set("viewBox", f"{x:.3f} {y:.3f} {w:.3f} {h:.3f}")
    root.set("width", str(max(1, round(w * ZOOM))))
    root.set("height", str(max(1, round(h * ZOOM))))
    root.set("preserveAspectRatio", "none")


def _png_alpha(path):
    """Width, height and the alpha bytes of an 8-bit RGBA PNG (what rsvg-convert writes)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat = 8, []
    w = h = 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError(f"{path}: not 8-bit RGBA")
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + n
    raw = zlib.decompress(b"".join(idat))
    stride = w * 4
    prev = bytearray(stride)
    alpha = bytearray(w * h)
    for row in range(h):
        ft = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        if ft == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 255
        elif ft == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ft == 3:
            for i in range(stride):
                left = line[i - 4] if i >= 4 else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ft == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        alpha[row * w:(row + 1) * w] = line[3::4]
        prev = line
    return w, h, bytes(alpha)


def _render_alpha(svg_text, tmp, tag):
    src, png = os.path.join(tmp, tag + ".svg"), os.path.join(tmp, tag + ".png")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run([RSVG, "-f", "png", "-o", png, src], check=True,
                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return _png_alpha(png)


def check_text(svg_text, name="picture"):
    """A list of problems: words off their signs, and words with no sign."""
    root = ET.fromstring(svg_text)
    for n, e in enumerate(e for e in root.iter() if e.get("data-sign") is not None):
        e.set("data-textfit", str(n))
    svg_text = ET.tostring(root, encoding="unicode")
    boxed, loose = signs(root)
    problems = [f"{name}: text {''.join(t.itertext())!r} has no data-sign box" for t in loose]
    with tempfile.TemporaryDirectory(prefix="rv-textfit-") as tmp:
        for i, (sign, texts) in enumerate(boxed.items()):
            words = " / ".join("".join(t.itertext()) for t in texts)
            try:
                x, y, w, h = (float(v) for v in sign.get("data-sign").replace(",", " ").split())
            except ValueError:
                problems.append(f"{name}: bad data-sign {sign.get('data-sign')!r} for {words!r}")
                continue
            # The letters alone.
            r1 = ET.fromstring(svg_text)
            _lift_defs(r1)
            s1 = next(e for e in r1.iter() if e.get("data-textfit") == sign.get("data-textfit"))
            t1 = [t for t in s1.iter(f"{{{SVG_NS}}}text")]
            _keep_only(r1, t1, _parents(r1))
            _solid(t1, r1)
            # The box alone, in the same coordinates (a box on a <text> takes its transform).
            r2 = ET.fromstring(svg_text)
            _lift_defs(r2)
            s2 = next(e for e in r2.iter() if e.get("data-textfit") == sign.get("data-textfit"))
            box = ET.Element(f"{{{SVG_NS}}}rect", x=f"{x:g}", y=f"{y:g}", width=f"{w:g}",
                             height=f"{h:g}", fill="#000")
            p2 = _parents(r2)
            if _tag(s2) == "text":
                if s2.get("transform"):
                    box.set("transform", s2.get("transform"))
                parent = p2[s2]
                parent.insert(list(parent).index(s2), box)
            else:
                s2.append(box)
            _keep_only(r2, [box], _parents(r2))
            region = _region(r2, box, (x, y, w, h))
            _view(r1, region)
            _view(r2, region)
            wa, ha, ink = _render_alpha(ET.tostring(r1, encoding="unicode"), tmp, f"t{i}")
            wb, hb, area = _render_alpha(ET.tostring(r2, encoding="unicode"), tmp, f"b{i}")
            if (wa, ha) != (wb, hb):
                problems.append(f"{name}: {words!r}: renders differ in size")
                continue
            if not any(v >= INK for v in ink):
                problems.append(f"{name}: {words!r} draws no ink at all")
                continue
            inked = ink.translate(_INKED)
            bare = area.translate(_BARE)
            if int.from_bytes(inked, "big") & int.from_bytes(bare, "big"):
                out = [(k % wa, k // wa) for k in range(len(ink)) if inked[k] and bare[k]]
                xs = [p[0] for p in out]
                ys = [p[1] for p in out]
                problems.append(
                    f"{name}: {words!r} crosses its sign ({len(out)} px at {ZOOM}x, "
                    f"x {region[0] + min(xs) / ZOOM:.1f}..{region[0] + max(xs) / ZOOM:.1f}, "
                    f"y {region[1] + min(ys) / ZOOM:.1f}..{region[1] + max(ys) / ZOOM:.1f})")
    return problems


def measure(svg_text):
    """The ink box (scene units) of every <text>, for drawing a sign to fit."""
    root = ET.fromstring(svg_text)
    _lift_defs(root)
    svg_text = ET.tostring(root, encoding="unicode")
    texts = list(root.iter(f"{{{SVG_NS}}}text"))
    out = []
    with tempfile.TemporaryDirectory(prefix="rv-textfit-") as tmp:
        for i in range(len(texts)):
            r = ET.fromstring(svg_text)
            t = list(r.iter(f"{{{SVG_NS}}}text"))[i]
            _keep_only(r, [t], _parents(r))
            _solid([t], r)
            vb = r.get("viewBox")
            _view(r, tuple(float(v) for v in vb.replace(",", " ").split()) if vb
                  else (0, 0, float(r.get("width")), float(r.get("height"))))
            w, h, ink = _render_alpha(ET.tostring(r, encoding="unicode"), tmp, f"m{i}")
            pts = [k for k in range(len(ink)) if ink[k] >= INK]
            if not pts:
                out.append(("".join(texts[i].itertext()), None))
                continue
            xs = [k % w for k in pts]
            ys = [k // w for k in pts]
            out.append(("".join(texts[i].itertext()),
                        (min(xs) / ZOOM, min(ys) / ZOOM, (max(xs) + 1) / ZOOM, (max(ys) + 1) / ZOOM)))
    return out


def check_file(path):
    with open(path, encoding="utf-8") as f:
        text = generators.expand(f.read())
    return check_text(text, os.path.relpath(path, ROOT))


def main(argv):
    if argv[:1] == ["--measure"]:
        for p in argv[1:]:
            with open(p, encoding="utf-8") as f:
                for words, box in measure(generators.expand(f.read())):
                    print(f"{words!r}: " + ("no ink" if box is None else
                                            "x %.1f..%.1f y %.1f..%.1f" % (box[0], box[2], box[1], box[3])))
        return 0
    paths = argv or sources()
    problems = []
    for p in paths:
        problems += check_file(p)
    for p in problems:
        print("textfit: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
