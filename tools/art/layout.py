"""Where every picture of the game comes from, and what file it becomes.

All of it is read from the game's own tables (tables.json, printed by the
build from the C++ tables): which places there are and their pictures, which
elements stand on them and where, every picture's file, format and size.
Nothing here keeps a copy; this module only shapes the tables for the art.

Scene coordinates are pixels of the scene picture. An element cut from a scene
names its rectangle there (x, y, shown width, shown height); the crop is scaled
to the file's own pixel size, so a stretched element drawn back at its shown
size lines up with the scene under it.

    import layout
    lay = layout.load(path)   # or layout.load() for $RV_TABLES_JSON / build/tables.json
    lay.SCENES, lay.CUTS, lay.STANDALONE, lay.TRANSIENT, ...
"""

import os
import sys
from collections import namedtuple

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tables"))
import tables  # noqa: E402

# kind: "jpg", "bmp4" (16 colours), "bmp8" (256 colours), "bmp24" (true colour),
#       "gif" (one-bit transparency), "png16" (at most 16 colours, transparent).
Scene = namedtuple("Scene", "name file kind")
Cut = namedtuple("Cut", "name file kind size scene rect")
Standalone = namedtuple("Standalone", "name file kind size")


def _stem(filename):
    return filename.rsplit(".", 1)[0]


def hidpi_name(filename):
    stem, ext = filename.rsplit(".", 1)
    return f"{stem}@2x.{ext}"


class Layout:
    def __init__(self, t):
        self.tables = t
        self.SCENE_W, self.SCENE_H = t.scene_w, t.scene_h
        pictures = {p["key"]: p for p in t.element_pictures}

        # A scene's name is its picture's: its source is assets/art/scenes/NAME.svg.
        self.SCENES = [Scene(_stem(p["file"]), p["file"], p["format"]) for p in t.scene_pictures]

        # Objects drawn in a scene SVG as <g id="NAME">, cut from it: every
        # object of a place, and every close-up's girl from the close-up backdrop.
        placed = [(_stem(s["picture"]), o["element"], o["rect"]) for s in t.scenes for o in s["objects"]]
        placed += [(_stem(c["picture"]), c["girl"], c["rect"]) for c in t.close_ups]
        self.CUTS = []
        for scene, name, rect in placed:
            p = pictures[t.element("MainForm", name)["picture"]["key"]]
            self.CUTS.append(Cut(name, p["file"], p["format"], (p["width"], p["height"]), scene, tuple(rect)))

        # Where the moving objects end up (the crop is always taken at the first place).
        self.MOVED = {m["element"]: tuple(m["rect"][:2]) for m in t.data["moves"]}

        # Objects that come and go during the game. The scene picture is rendered
        # without them, and each of them is cut with the others hidden, so no
        # picture carries a piece of something that may already be gone: what a
        # place shows only at times, what the story moves, the close-ups' girls,
        # and the figures that stand free of their scene with a see-through edge.
        cut_names = {c.name for c in self.CUTS}
        self.TRANSIENT = {o["element"] for s in t.scenes for o in s["objects"] if not o["always"]}
        self.TRANSIENT |= set(self.MOVED) | {c["girl"] for c in t.close_ups}
        self.TRANSIENT |= {c.name for c in self.CUTS if c.kind == "gif"}

        # Pictures with a source of their own: assets/art/elements/NAME.svg, or a
        # generator in tools/art/generators.py for the ones made of repeated geometry.
        self.STANDALONE = [Standalone(p["key"], p["file"], p["format"], (p["width"], p["height"]))
                           for p in t.element_pictures if p["key"] not in cut_names]

        # Every main-window picture's place on the scene picture, by element name.
        self.ON_SCENE = {o["element"]: tuple(o["rect"]) for o in t.data["onScene"]}
        # Where the dance floor's light show sits on the scene (x, y, shown w, h):
        # the scene under it should agree with the lit strip and floor.
        self.LIGHT_STRIP = self.ON_SCENE["DFLights1"]
        self.LIGHT_FLOOR = self.ON_SCENE["DFfloorRed"]

        # Which element lies in front where two overlap (the first lies in front).
        self.FRONT_TO_BACK = [e["name"] for e in t.elements("MainForm") if e["picture"] is not None]

    def cuts_of(self, scene):
        return [c for c in self.CUTS if c.scene == scene]

    def all_elements(self):
        """Every element picture as (name, file, kind, size)."""
        out = [(c.name, c.file, c.kind, c.size) for c in self.CUTS]
        out += [(s.name, s.file, s.kind, s.size) for s in self.STANDALONE]
        return out

    def back_to_front(self, cuts):
        """The cuts in the order they are painted, hindmost first."""
        return sorted(cuts, key=lambda c: -self.FRONT_TO_BACK.index(c.name))

    hidpi_name = staticmethod(hidpi_name)


def load(path=None):
    return Layout(tables.load(path))
