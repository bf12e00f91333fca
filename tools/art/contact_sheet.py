#!/usr/bin/env python3
"""One labelled PNG of every generated picture, for reviewing the art.

    contact_sheet.py OUT.png ELEMENTS_DIR DATA_DIR [TABLES_JSON]

The sheet starts with the people (the four close-ups as the game shows them,
at double size, and the About snapshot at its @2x size), then the fixed
details, enlarged so single pixels show (signs, the gold card, the lit floors,
the counter's end, the strips past the scene's edge on the window's own blue,
the joins round the cut pictures), then each scene put together the way the
game shows it (the scene picture with its element pictures stretched onto
their rectangles), then every picture on its own.
"""

import glob
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layout  # noqa: E402

CONVERT = "/usr/bin/convert"
MONTAGE = "/usr/bin/montage"


WINDOW_COLOUR = "#000040"
MARGIN = 16


def compose(lay, scene, elements_dir, data_dir, out, moved=False, only=None, framed=False):
    """The scene as the game would show it, optionally with the movers moved.

    framed: put it on the window's own blue with a margin round it, so what
    an element shows past the scene's edge can be seen too.
    """
    m = MARGIN if framed else 0
    if framed:
        cmd = [CONVERT, "-size", f"{lay.SCENE_W + 2 * m}x{lay.SCENE_H + 2 * m}",
               f"xc:{WINDOW_COLOUR}", "(", os.path.join(data_dir, scene.file), "-repage", f"+{m}+{m}", ")"]
    else:
        cmd = [CONVERT, os.path.join(data_dir, scene.file), "-background", "none"]
    cuts = [c for c in lay.cuts_of(scene.name) if only is None or c.name == only]
    for c in lay.back_to_front(cuts):
        x, y, w, h = c.rect
        if moved and c.name in lay.MOVED:
            x, y = lay.MOVED[c.name]
        cmd += ["(", os.path.join(elements_dir, c.file) + "[0]", "-resize", f"{w}x{h}!",
                "-repage", f"+{round(x) + m}+{round(y) + m}", ")"]
    if framed:
        cmd += ["-background", WINDOW_COLOUR, "-flatten", out]
    else:
        cmd += ["-flatten", "-crop", f"{lay.SCENE_W}x{lay.SCENE_H}+0+0", "+repage", out]
    subprocess.run(cmd, check=True)


# Fixed details worth a close look: (label, scene, shown element or None,
# (x, y, w, h) in scene coordinates, enlargement).
FIXED_DETAILS = [
    ("CLOSED sign", "clothes", None, (208, 100, 46, 30), 6),
    ("NO CHECKS sign", "dsinside", None, (224, 168, 48, 26), 6),
    ("HOT DOGS poster", "dsfront", None, (328, 134, 48, 26), 6),
    ("plaque", "lounge", None, (342, 108, 32, 30), 8),
    ("club sign", "street", None, (150, 24, 192, 56), 3),
    ("gold credit card", "clothes", "creditcard", (254, 176, 44, 28), 6),
    ("lit floor, red", "dance", "DFfloorRed", (120, 150, 240, 83), 2),
    ("lit floor, blue", "dance", "DFfloorBlue", (120, 150, 240, 83), 2),
    ("lit floor, green", "dance", "DFfloorGreen", (120, 150, 240, 83), 2),
    ("end of the bar counter", "bar", None, (370, 86, 112, 112), 3),
    ("pool table past the scene's left edge", "bar", "BarPool", (-12, 104, 60, 76), 4),
    ("Dawn's close-up below the scene", "close", "CloseGirl1", (16, 200, 170, 40), 3),
    ("ticket on the felt", "bar", "ticket", (48, 104, 42, 30), 6),
    ("ring behind the moved can", "lobby", "Ring", (170, 150, 36, 34), 6),
    ("ashtray", "bar", "BarAshtray", (384, 88, 42, 20), 6),
    ("lounge door", "lounge", "Ldoor", (170, 70, 92, 124), 2),
    ("bar girl", "bar", "BarGirl", (16, 24, 94, 110), 3),
]


def detail_list(lay):
    """The fixed details, then the join right of each close-up."""
    return FIXED_DETAILS + [(f"join right of {c.name}", "close", c.name,
                             (c.rect[0] + c.rect[2] - 16, 20, 32, 120), 4) for c in lay.cuts_of("close")]


def details(lay, elements_dir, data_dir, tmp):
    """Enlarged crops of the fixed details, each labelled."""
    out = []
    scenes = {s.name: s for s in lay.SCENES}
    for i, (label, scene, element, (x, y, w, h), zoom) in enumerate(detail_list(lay)):
        full = os.path.join(tmp, f"detail{i}_full.png")
        if element is None or element == "Ring":
            # The scene as it is at the start (the ring once the can is moved).
            compose(lay, scenes[scene], elements_dir, data_dir, full, moved=element == "Ring", framed=True)
        else:
            compose(lay, scenes[scene], elements_dir, data_dir, full, only=element, framed=True)
        crop = os.path.join(tmp, f"detail{i}.png")
        subprocess.run([CONVERT, full, "-crop", f"{w}x{h}+{x + MARGIN}+{y + MARGIN}", "+repage",
                        "-scale", f"{zoom * 100}%", "-set", "label", label, crop], check=True)
        out.append(crop)
    # The title card on the black it is shown on, to see that its glow ends.
    card = os.path.join(tmp, "title_on_black.png")
    subprocess.run([CONVERT, "-size", "457x232", "xc:black",
                    os.path.join(elements_dir, "Title3.bmp"), "-geometry", "+20+20", "-composite",
                    "-level", "0%,25%", "-set", "label", "title card, levels stretched x4", card], check=True)
    out.append(card)
    return out


def people(lay, elements_dir, data_dir, tmp):
    """The close-ups as the game shows them, at double size, and the About snapshot at @2x."""
    out = []
    close = next(s for s in lay.SCENES if s.name == "close")
    for c in lay.cuts_of("close"):
        p = os.path.join(tmp, f"person_{c.name}.png")
        compose(lay, close, elements_dir, data_dir, p, only=c.name)
        subprocess.run([CONVERT, p, "-crop", "210x233+0+0", "+repage", "-resize", "200%",
                        "-set", "label", f"{c.name} (close-up, x2)", p], check=True)
        out.append(p)
    about = os.path.join(tmp, "person_about.png")
    subprocess.run([CONVERT, os.path.join(elements_dir, "AboutSnapshot@2x.jpg"),
                    "-set", "label", "AboutSnapshot@2x", about], check=True)
    out.append(about)
    return out


def montage(files, out, tile, geometry, label=None):
    """One row-by-row sheet of the files; label: a caption pattern for every tile."""
    cmd = [MONTAGE, "-background", "#202020", "-fill", "#e0e0e0", "-font", "DejaVu-Sans",
           "-pointsize", "11"]
    if label is not None:
        cmd += ["-label", label]
    cmd += [f + "[0]" for f in files]
    cmd += ["-tile", tile, "-geometry", geometry, out]
    subprocess.run(cmd, check=True)


def make(lay, out, elements_dir, data_dir):
    with tempfile.TemporaryDirectory(prefix="rv-sheet-") as tmp:
        part1 = os.path.join(tmp, "people.png")
        montage(people(lay, elements_dir, data_dir, tmp), part1, "5x", "+6+6")
        part2 = os.path.join(tmp, "details.png")
        montage(details(lay, elements_dir, data_dir, tmp), part2, "5x", "+6+6")
        composed = []
        for sc in lay.SCENES:
            if sc.name == "close":
                for c in lay.cuts_of("close"):
                    p = os.path.join(tmp, f"close+{c.name}.png")
                    compose(lay, sc, elements_dir, data_dir, p, only=c.name)
                    composed.append(p)
                continue
            p = os.path.join(tmp, f"{sc.name}+objects.png")
            compose(lay, sc, elements_dir, data_dir, p)
            composed.append(p)
            if any(c.name in lay.MOVED for c in lay.cuts_of(sc.name)):
                p = os.path.join(tmp, f"{sc.name}+moved.png")
                compose(lay, sc, elements_dir, data_dir, p, moved=True)
                composed.append(p)
        scenes = [os.path.join(data_dir, s.file) for s in lay.SCENES]
        elements = sorted(f for f in glob.glob(os.path.join(elements_dir, "*"))
                          if "@2x" not in f and not f.endswith(".part"))
        part3 = os.path.join(tmp, "all.png")
        montage(composed + scenes + elements, part3, "4x", "482x240>+6+6", label="%f  %wx%h")
        subprocess.run([CONVERT, "-background", "#202020", part1, part2, part3, "-gravity", "NorthWest",
                        "-append", out], check=True)


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        raise SystemExit(__doc__)
    make(layout.load(sys.argv[4] if len(sys.argv) == 5 else None), *sys.argv[1:4])
