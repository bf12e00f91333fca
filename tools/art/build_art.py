#!/usr/bin/env python3
"""Render every picture of the game from the SVG sources under assets/art/.

    build_art.py --tables TABLES_JSON --data DATA_DIR --elements ELEMENTS_DIR [--contact OUT.png] [--strict]

Which pictures there are, their files, formats and sizes and where each object
stands on its scene come from the game's tables (tables.json, printed by the
build). Scene pictures go to DATA_DIR; element pictures (each also at double size as
NAME@2x.EXT) go to ELEMENTS_DIR. A scene or element whose SVG does not exist
yet gets a labelled placeholder of the right size and format, so the game
always builds.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# No bytecode next to the sources: the build watches tools/art/ for changes.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import layout  # noqa: E402
import generators  # noqa: E402
import placeholders  # noqa: E402
from bmpwrite import write_bmp  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCENE_SRC = os.path.join(ROOT, "assets", "art", "scenes")
ELEMENT_SRC = os.path.join(ROOT, "assets", "art", "elements")

RSVG = "rsvg-convert"
# The ImageMagick of the system; another `convert` earlier on the PATH is not it.
CONVERT = "/usr/bin/convert"

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")

# The window's own colour round the scene picture: a cut that reaches past the
# scene (the pool table, a close-up that hangs below it) shows this there.
WINDOW_COLOUR = "#000040"

# Soft edges of the free-standing figures are blended onto this before the
# alpha is cut to one bit, so no light fringe shows on the night scenes.
GIF_MATTE = "#0c0618"


class ArtError(Exception):
    pass


def run(cmd, **kw):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if r.returncode != 0:
        raise ArtError(f"{' '.join(cmd)} failed:\n{r.stderr.decode(errors='replace')}")
    return r.stdout


# ---------------------------------------------------------------- SVG variants

def _hide(el):
    el.set("display", "none")
    style = el.get("style")
    el.set("style", (style + ";" if style else "") + "display:none")


def svg_variant(svg_text, viewbox, size, hide=(), only=None):
    """The scene with some groups hidden and the view set to one rectangle.

    viewbox: (x, y, w, h) in scene units; size: output (w, h) in pixels.
    hide: ids of groups to hide. only: if given, the one group that stays
    visible (everything else at the top level except <defs> is hidden).
    """
    root = ET.fromstring(svg_text)
    ids = {}
    for el in root.iter():
        i = el.get("id")
        if i:
            ids[i] = el
    for name in hide:
        if name in ids:
            _hide(ids[name])
    if only is not None:
        target = ids.get(only)
        if target is None:
            raise ArtError(f"no group id={only}")
        # Keep the chain from the root to the target, hide all siblings on it.
        parents = {c: p for p in root.iter() for c in p}
        chain = set()
        el = target
        while el is not None:
            chain.add(el)
            el = parents.get(el)
        for p in chain - {target}:
            for child in p:
                tag = child.tag.split("}")[-1]
                if child not in chain and tag not in ("defs", "style", "title", "desc", "metadata"):
                    _hide(child)
    x, y, w, h = viewbox
    root.set("viewBox", f"{x:g} {y:g} {w:g} {h:g}")
    root.set("width", str(size[0]))
    root.set("height", str(size[1]))
    root.set("preserveAspectRatio", "none")
    return ET.tostring(root, encoding="unicode")


def render_size(rect, size):
    """The size to render a cut at: its file's size, unless the file stretches
    the rectangle unevenly. rsvg-convert misplaces letters under an uneven
    scale (a sign read "O CHECKS"), so such a cut is rendered evenly at the
    larger of the two scales and only then squeezed to the file's shape."""
    _, _, w, h = rect
    sx, sy = size[0] / w, size[1] / h
    if abs(sx - sy) <= 0.01 * max(sx, sy):
        return size
    s = max(sx, sy)
    return (max(1, round(w * s)), max(1, round(h * s)))


def group_ids(svg_text):
    root = ET.fromstring(svg_text)
    return {el.get("id") for el in root.iter() if el.get("id")}


# ---------------------------------------------------------------- conversion

def render(svg_text, tmpdir, tag, zoom):
    src = os.path.join(tmpdir, tag + ".svg")
    png = os.path.join(tmpdir, tag + ".png")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    cmd = [RSVG, "-f", "png", "-o", png]
    if zoom != 1:
        cmd += ["-z", str(zoom)]
    run(cmd + [src])
    return png


def raw_rgb(png, w, h, colours=None, dither=True):
    cmd = [CONVERT, png, "-background", "black", "-alpha", "remove", "-alpha", "off"]
    # Rendering is exact already; this only guards against rounding by rsvg.
    cmd += ["-resize", f"{w}x{h}!"]
    if colours:
        cmd += ["-dither", "FloydSteinberg" if dither else "None", "-colors", str(colours)]
    data = run(cmd + ["-depth", "8", "rgb:-"])
    if len(data) != w * h * 3:
        raise ArtError(f"{png}: got {len(data)} bytes for {w}x{h}")
    return data


def encode(png, out, kind, w, h, dither=True):
    tmp = out + ".part"
    if kind == "jpg":
        run([CONVERT, png, "-background", "black", "-alpha", "remove", "-alpha", "off",
             "-resize", f"{w}x{h}!", "-strip", "-quality", "92", "-sampling-factor", "1x1",
             "JPEG:" + tmp])
    elif kind in ("bmp4", "bmp8", "bmp24"):
        bpp = {"bmp4": 4, "bmp8": 8, "bmp24": 24}[kind]
        colours = {4: 16, 8: 256, 24: None}[bpp]
        write_bmp(tmp, w, h, raw_rgb(png, w, h, colours, dither), bpp)
    elif kind == "gif":
        run([CONVERT, png, "-resize", f"{w}x{h}!",
             "(", "-clone", "0", "-background", GIF_MATTE, "-alpha", "remove", "-alpha", "off", ")",
             "(", "-clone", "0", "-alpha", "extract", "-threshold", "50%", ")",
             "-delete", "0", "-alpha", "off", "-compose", "CopyOpacity", "-composite",
             "-colors", "255", "GIF:" + tmp])
    elif kind == "png16":
        run([CONVERT, png, "-resize", f"{w}x{h}!", "-channel", "A", "-threshold", "50%",
             "+channel", "-dither", "None", "-colors", "15", "PNG8:" + tmp])
    else:
        raise ArtError(f"unknown kind {kind}")
    os.replace(tmp, out)


# ---------------------------------------------------------------- jobs

def load_scene_svg(lay, scene, strict, warn):
    path = os.path.join(SCENE_SRC, scene + ".svg")
    cuts = lay.cuts_of(scene)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            text = generators.expand(f.read())
        try:
            ids = group_ids(text)
            missing = [c.name for c in cuts if c.name not in ids]
            if not missing:
                return text
            problem = f"{path}: no group for {', '.join(missing)}"
        except ET.ParseError as e:
            problem = f"{path}: {e}"
        if strict:
            raise ArtError(problem)
        warn(problem + " -- using a placeholder")
    return placeholders.scene_svg(lay, scene, cuts)


def load_element_svg(lay, el, strict, warn):
    path = os.path.join(ELEMENT_SRC, el.name + ".svg")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            ET.fromstring(text)
            return text
        except ET.ParseError as e:
            if strict:
                raise ArtError(f"{path}: {e}")
            warn(f"{path}: {e} -- using a placeholder")
    gen = generators.GENERATED.get(el.name)
    if gen is not None:
        return gen(lay)
    return placeholders.element_svg(el.name, el.size)


def plan(lay, data_dir, elements_dir, strict, warn):
    """A list of (output path, svg text, zoom, kind, (w, h), blend)."""
    jobs = []
    for sc in lay.SCENES:
        text = load_scene_svg(lay, sc.name, strict, warn)
        present = group_ids(text)
        transient = sorted(lay.TRANSIENT & present)
        full = (0, 0, lay.SCENE_W, lay.SCENE_H)
        jobs.append((os.path.join(data_dir, sc.file),
                     svg_variant(text, full, full[2:], hide=transient),
                     1, sc.kind, full[2:], None))
        for c in lay.cuts_of(sc.name):
            for zoom, fname in ((1, c.file), (2, layout.hidpi_name(c.file))):
                size = (c.size[0] * zoom, c.size[1] * zoom)
                view = render_size(c.rect, c.size)
                if c.kind == "gif":
                    svg = svg_variant(text, c.rect, view, only=c.name)
                    jobs.append((os.path.join(elements_dir, fname), svg, zoom, c.kind, size, None))
                    continue
                others = [t for t in transient if t != c.name]
                svg = svg_variant(text, c.rect, view, hide=others)
                # Near its edges an opaque picture shows the scene picture
                # itself, as the game decodes it, so the join cannot show.
                blend = {"scene": os.path.join(data_dir, sc.file), "rect": c.rect,
                         "scene_size": (lay.SCENE_W, lay.SCENE_H),
                         "object": svg_variant(text, c.rect, view, only=c.name)}
                jobs.append((os.path.join(elements_dir, fname), svg, zoom, c.kind, size, blend))
    for el in lay.STANDALONE:
        text = load_element_svg(lay, el, strict, warn)
        root = ET.fromstring(text)
        root.set("width", str(el.size[0]))
        root.set("height", str(el.size[1]))
        if not root.get("viewBox"):
            root.set("viewBox", f"0 0 {el.size[0]} {el.size[1]}")
        text = ET.tostring(root, encoding="unicode")
        for zoom, fname in ((1, el.file), (2, layout.hidpi_name(el.file))):
            size = (el.size[0] * zoom, el.size[1] * zoom)
            jobs.append((os.path.join(elements_dir, fname), text, zoom, el.kind, size, None))
    return jobs


def edge_width(w, h):
    """How far in from its edges a cut fades into the scene picture, in its own pixels."""
    return max(2, round(min(w, h) * 0.04))


def blend_edges(png, blend, tmpdir, tag, zoom, w, h):
    """The cut with its border taken from the decoded scene picture.

    Wherever the cut's own object does not cover it, a band along the edges
    is replaced by the scene picture under the same rectangle (decoded from
    the file the game shows, so JPEG blocks and all), and whatever lies past
    the scene's edge takes the window's own colour.
    """
    x, y, rw, rh = blend["rect"]
    scene_w, scene_h = blend["scene_size"]
    pad = 40
    under = os.path.join(tmpdir, tag + "_under.png")
    run([CONVERT, blend["scene"], "-bordercolor", WINDOW_COLOUR, "-border", str(pad),
         "-crop", f"{round(rw)}x{round(rh)}+{round(x) + pad}+{round(y) + pad}", "+repage",
         "-filter", "Triangle", "-resize", f"{w}x{h}!", under])
    # The object's outline need not be sharp: where it stands only decides
    # where the band may replace the picture, so it is rendered at 1x.
    obj = render(blend["object"], tmpdir, tag + "_obj", 1)
    k = edge_width(w, h)
    weight = os.path.join(tmpdir, tag + "_weight.png")
    # The band is a soft ramp; it is made at a quarter of the size, where
    # blurring is cheap, and stretched.
    q = 4 if min(w, h) >= 64 else 1
    wq, hq, kq = max(1, w // q), max(1, h // q), max(1, k // q)
    cmd = [CONVERT, "-size", f"{max(1, wq - 2 * kq)}x{max(1, hq - 2 * kq)}", "xc:black",
           "-bordercolor", "white", "-border", str(kq), "-blur", f"0x{kq / 2:g}",
           "-resize", f"{w}x{h}!", "-level", "0%,50%",
           "(", obj, "-resize", f"{w}x{h}!", "-alpha", "extract", "-negate", ")",
           "-compose", "Multiply", "-composite"]
    # Past the scene's edge it is the window, whatever the object does there.
    sx, sy = w / rw, h / rh
    outside = []
    if x < 0:
        outside.append((0, 0, -x * sx, h))
    if y < 0:
        outside.append((0, 0, w, -y * sy))
    if x + rw > scene_w:
        outside.append(((scene_w - x) * sx, 0, w, h))
    if y + rh > scene_h:
        outside.append((0, (scene_h - y) * sy, w, h))
    for x0, y0, x1, y1 in outside:
        cmd += ["-fill", "white", "-draw", f"rectangle {x0:.2f},{y0:.2f} {x1 - 0.01:.2f},{y1 - 0.01:.2f}"]
    run(cmd + ["-alpha", "off", weight])
    out = os.path.join(tmpdir, tag + "_blended.png")
    run([CONVERT, png, "-background", "black", "-alpha", "remove", "-alpha", "off",
         "-filter", "Triangle", "-resize", f"{w}x{h}!", under, weight, "-composite", out])
    return out


def do_job(job, tmpdir):
    out, svg, zoom, kind, (w, h), blend = job
    tag = os.path.basename(out).replace("@", "_at_").replace(".", "_")
    png = render(svg, tmpdir, tag, zoom)
    if blend is not None:
        png = blend_edges(png, blend, tmpdir, tag, zoom, w, h)
    # A small 16-colour piece of a scene: dithering would speckle the floor
    # round the object and the picture's edge would show; flat colours do not.
    encode(png, out, kind, w, h, dither=not (blend is not None and kind == "bmp4"))
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tables", help="the tables.json the build prints (default: $RV_TABLES_JSON, "
                    "else build/tables.json)")
    ap.add_argument("--data", required=True, help="directory for the scene pictures")
    ap.add_argument("--elements", required=True, help="directory for the element pictures")
    ap.add_argument("--contact", help="also write a contact sheet of everything to this PNG")
    ap.add_argument("--strict", action="store_true",
                    help="fail on a broken source instead of using a placeholder")
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args(argv)

    os.makedirs(args.data, exist_ok=True)
    os.makedirs(args.elements, exist_ok=True)

    def warn(msg):
        print("build_art: warning: " + msg, file=sys.stderr)

    try:
        lay = layout.load(args.tables)
    except layout.tables.TablesError as e:
        print("build_art: error: " + str(e), file=sys.stderr)
        return 1
    try:
        jobs = plan(lay, args.data, args.elements, args.strict, warn)
        with tempfile.TemporaryDirectory(prefix="rv-art-") as tmpdir:
            # Scene pictures first: the cuts take their edges from them.
            with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
                for batch in ([j for j in jobs if j[5] is None], [j for j in jobs if j[5] is not None]):
                    futures = [pool.submit(do_job, j, tmpdir) for j in batch]
                    for f in futures:
                        f.result()
    except ArtError as e:
        print("build_art: error: " + str(e), file=sys.stderr)
        return 1
    if args.contact:
        import contact_sheet
        contact_sheet.make(lay, args.contact, args.elements, args.data)
    print(f"build_art: wrote {len(jobs)} pictures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
