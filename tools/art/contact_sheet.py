#!/usr/bin/env python3
"""One labelled PNG of every generated picture, for reviewing the art.

    contact_sheet.py OUT.png ELEMENTS_DIR DATA_DIR
"""

import glob
import os
import subprocess
import sys

MONTAGE = "/usr/bin/montage"


def make(out, elements_dir, data_dir):
    scenes = sorted(glob.glob(os.path.join(data_dir, "*.jpg")) + glob.glob(os.path.join(data_dir, "*.bmp")))
    elements = sorted(f for f in glob.glob(os.path.join(elements_dir, "*"))
                      if "@2x" not in f and not f.endswith(".part"))
    files = scenes + elements
    if not files:
        raise SystemExit("contact_sheet: no pictures found")
    # [0] takes the first frame of a GIF; the checker background shows transparency.
    cmd = [MONTAGE, "-background", "#202020", "-fill", "#e0e0e0", "-font", "DejaVu-Sans",
           "-pointsize", "11", "-label", "%f  %wx%h"]
    cmd += [f + "[0]" for f in files]
    cmd += ["-tile", "4x", "-geometry", "482x240>+6+6", out]
    subprocess.run(cmd, check=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    make(*sys.argv[1:])
