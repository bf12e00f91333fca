"""The game's tables as the rv-tables program prints them from the C++ tables.

The build writes them to BUILD/tables.json. Everything outside the program that
needs to know an element's place, a picture's file or the list of sounds reads
them from here instead of keeping a copy:

    import tables
    t = tables.load("build/tables.json")
    t.element("MainForm", "CmdLook")["click"]

load() without a path reads $RV_TABLES_JSON, else build/tables.json in the source tree.
"""

import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class TablesError(Exception):
    pass


def default_path():
    return os.environ.get("RV_TABLES_JSON") or os.path.join(ROOT, "build", "tables.json")


def load(path=None):
    path = path or default_path()
    try:
        with open(path, encoding="utf-8") as f:
            return Tables(json.load(f))
    except FileNotFoundError:
        raise TablesError(f"no tables at {path}: build the tree first (it writes tables.json), "
                          "or name the file with RV_TABLES_JSON") from None


class Tables:
    def __init__(self, data):
        self.data = data
        self.twips_per_pixel = data["twipsPerPixel"]
        self.forms = {f["name"]: f for f in data["forms"]}
        self._elements = {(f["name"], e["name"]): e for f in data["forms"] for e in f["elements"]}
        self.scenes = data["scenes"]
        self.close_ups = data["closeUps"]
        self.scene_pictures = data["scenePictures"]
        self.element_pictures = data["elementPictures"]
        self.sounds = [s["file"] for s in data["sounds"]]
        self.items = data["items"]
        self.verb_buttons = data["verbButtons"]
        self.texts = data["texts"]
        self.scene_w = data["sceneArea"]["width"]
        self.scene_h = data["sceneArea"]["height"]

    def form(self, name):
        try:
            return self.forms[name]
        except KeyError:
            raise TablesError(f"the tables have no window {name}") from None

    def element(self, form, name):
        try:
            return self._elements[(form, name)]
        except KeyError:
            raise TablesError(f"the tables have no element {name} in {form}") from None

    def elements(self, form):
        """The elements of a window, front to back."""
        return self.form(form)["elements"]

    def client_px(self, form):
        """A window's client area in pixels, (width, height)."""
        return tuple(self.form(form)["client"]["px"])

    def menu_items(self, form, menu_caption):
        for m in self.form(form)["menus"]:
            if m["caption"] == menu_caption:
                return [i["caption"] for i in m["items"]]
        return []

    def verb_button(self, verb):
        """The button that chooses a verb, named as in the game ("VerbTake") or short ("take")."""
        for v in self.verb_buttons:
            if verb in (v["verb"], v["verb"][len("Verb"):].lower()):
                return v["button"]
        raise TablesError(f"the tables have no verb {verb}")

    def picture(self, key):
        """A picture by the key an element or a scene names it with."""
        for p in self.scene_pictures + self.element_pictures:
            if p["key"] == key:
                return p
        raise TablesError(f"the tables have no picture {key}")

    def picture_files(self):
        """Every picture file the build makes: (scene files, element files with their @2x twins)."""
        scenes = [p["file"] for p in self.scene_pictures]
        elements = [f for p in self.element_pictures for f in (p["file"], p["file2x"])]
        return scenes, elements


# ---------------------------------------------------------------- views for the build

def views(data):
    """The parts of the tables each of the build's makers reads, so that a maker
    runs again only when its own part changes (a new caption re-renders no picture)."""
    main = next(f for f in data["forms"] if f["name"] == "MainForm")
    art = {k: data[k] for k in ("sceneArea", "scenes", "closeUps", "moves", "onScene",
                                "scenePictures", "elementPictures")}
    # Which picture each element shows, front to back: the order decides what
    # overlaps what in a cut.
    art["order"] = [[e["name"], e["picture"]["key"]] for e in main["elements"] if e["picture"] is not None]
    return {"tables-art.json": art, "tables-sounds.json": data["sounds"]}


def write_views(path, out_dir):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    for name, view in views(data).items():
        text = json.dumps(view, indent=1, sort_keys=True) + "\n"
        target = os.path.join(out_dir, name)
        try:
            with open(target, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            pass
        with open(target + ".part", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(target + ".part", target)


if __name__ == "__main__":
    import sys
    if len(sys.argv) != 4 or sys.argv[1] != "views":
        sys.exit("usage: tables.py views TABLES_JSON OUT_DIR")
    write_views(sys.argv[2], sys.argv[3])
