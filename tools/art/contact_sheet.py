#!/usr/bin/env python3
"""One labelled PNG of every generated picture, for reviewing the art.

    contact_sheet.py OUT.png ELEMENTS_DIR DATA_DIR

The sheet starts with each scene put together the way the game shows it (the
scene picture with its element pictures stretched onto their rectangles), then
every picture on its own.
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


def compose(scene, elements_dir, data_dir, out, moved=False, only=None):
    """The scene as the game would show it, optionally with the movers moved."""
    cmd = [CONVERT, os.path.join(data_dir, scene.file), "-background", "none"]
    cuts = layout.cuts_of(scene.name)
    if only is not None:
        cuts = [c for c in cuts if c.name == only]
    for c in layout.back_to_front(cuts):
        x, y, w, h = c.rect
        if moved and c.name in layout.MOVED:
            x, y = layout.MOVED[c.name]
        cmd += ["(", os.path.join(elements_dir, c.file) + "[0]", "-resize", f"{w}x{h}!",
                "-repage", f"+{round(x)}+{round(y)}", ")"]
    cmd += ["-flatten", "-crop", f"{layout.SCENE_W}x{layout.SCENE_H}+0+0", "+repage", out]
    subprocess.run(cmd, check=True)


def make(out, elements_dir, data_dir):
    with tempfile.TemporaryDirectory(prefix="rv-sheet-") as tmp:
        composed = []
        for sc in layout.SCENES:
            if sc.name == "close":
                for c in layout.cuts_of("close"):
                    p = os.path.join(tmp, f"close+{c.name}.png")
                    compose(sc, elements_dir, data_dir, p, only=c.name)
                    composed.append(p)
                continue
            p = os.path.join(tmp, f"{sc.name}+objects.png")
            compose(sc, elements_dir, data_dir, p)
            composed.append(p)
            if any(c.name in layout.MOVED for c in layout.cuts_of(sc.name)):
                p = os.path.join(tmp, f"{sc.name}+moved.png")
                compose(sc, elements_dir, data_dir, p, moved=True)
                composed.append(p)
        scenes = [os.path.join(data_dir, s.file) for s in layout.SCENES]
        elements = sorted(f for f in glob.glob(os.path.join(elements_dir, "*"))
                          if "@2x" not in f and not f.endswith(".part"))
        files = composed + scenes + elements
        cmd = [MONTAGE, "-background", "#202020", "-fill", "#e0e0e0", "-font", "DejaVu-Sans",
               "-pointsize", "11", "-label", "%f  %wx%h"]
        cmd += [f + "[0]" for f in files]
        cmd += ["-tile", "4x", "-geometry", "482x240>+6+6", out]
        subprocess.run(cmd, check=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    make(*sys.argv[1:])
