#!/usr/bin/env python3
"""The tables the build prints agree with what the build made.

    test_tables.py TABLES_JSON DATA_DIR ELEMENTS_DIR [CMAKE CONFIGURED_LISTS]

Every picture and sound the tables name must have been built (a missing one is
a blank scene or a silent room at run time), and nothing may be built that no
table names (a leftover the game never shows, shipped all the same). Every
place, close-up and element must name pictures and sounds the tables list.
Given CMake and the lists the build was set up with, it also checks that the
build stops when the tables come to name other files than those lists.
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tables"))
import tables  # noqa: E402

TABLES = DATA_DIR = ELEMENTS_DIR = CMAKE = CONFIGURED = None
CHECK_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "TablesLists.cmake")


class BuiltAsNamed(unittest.TestCase):
    def setUp(self):
        self.t = tables.load(TABLES)

    def test_the_build_makes_exactly_the_named_files(self):
        scenes, elements = self.t.picture_files()
        # The game reads the element pictures from the data folder, beside the
        # scene pictures; the folder they are made in feeds the web build.
        for folder, named in ((DATA_DIR, scenes + elements + self.t.sounds), (ELEMENTS_DIR, elements)):
            with self.subTest(folder=folder):
                built = set(os.listdir(folder))
                self.assertEqual(sorted(set(named) - built), [], "named in the tables but not built")
                self.assertEqual(sorted(built - set(named)), [], "built but named by no table")

    def test_no_file_is_named_twice(self):
        scenes, elements = self.t.picture_files()
        for kind, files in (("picture", scenes + elements), ("sound", self.t.sounds)):
            with self.subTest(kind=kind):
                self.assertEqual(len(files), len(set(files)))
        keys = [p["key"] for p in self.t.scene_pictures + self.t.element_pictures]
        self.assertEqual(len(keys), len(set(keys)))

    def test_places_name_listed_pictures_and_sounds(self):
        scene_files = {p["file"] for p in self.t.scene_pictures}
        for row in self.t.scenes + self.t.close_ups:
            with self.subTest(place=row["name"]):
                self.assertIn(row["picture"], scene_files)
                self.assertIn(row["music"], self.t.sounds)

    def test_elements_name_listed_pictures(self):
        files = {p["file"] for p in self.t.element_pictures}
        for form in self.t.forms.values():
            for e in form["elements"]:
                if e["picture"] is not None:
                    with self.subTest(element=f"{form['name']}.{e['name']}"):
                        self.assertIn(e["picture"]["file"], files)
                        self.assertEqual(e["kind"], "image")

    def test_scene_objects_are_main_window_pictures_inside_the_scene(self):
        for row in self.t.scenes:
            for obj in row["objects"]:
                with self.subTest(place=row["name"], element=obj["element"]):
                    e = self.t.element("MainForm", obj["element"])
                    self.assertIsNotNone(e["picture"])
                    x, y, w, h = obj["rect"]
                    # A cut reaching wholly past the scene's picture would show nothing of it.
                    self.assertLess(x, self.t.scene_w)
                    self.assertLess(y, self.t.scene_h)
                    self.assertGreater(x + w, 0)
                    self.assertGreater(y + h, 0)

    def test_verb_buttons_stand_left_to_right_in_the_order_of_their_keys(self):
        # A digit key chooses the verb by its place in the table, so the table
        # has to run left to right over the buttons, one button per verb.
        by_key = sorted(self.t.verb_buttons, key=lambda v: v["key"])
        self.assertEqual([v["key"] for v in by_key], [1, 2, 3, 4, 5])
        self.assertEqual(sorted(v["id"] for v in by_key), [1, 2, 3, 4, 5])
        buttons = [self.t.element("MainForm", v["button"]) for v in by_key]
        self.assertTrue(all(e["kind"] == "button" for e in buttons))
        lefts = [e["twips"]["left"] for e in buttons]
        self.assertEqual(lefts, sorted(lefts))
        # What a play reads: each verb by its short name, to the button captioned for it.
        for verb, caption in (("look", "LOOK"), ("take", "TAKE"), ("use", "ACTION / USE"), ("talk", "TALK")):
            with self.subTest(verb=verb):
                self.assertEqual(self.t.element("MainForm", self.t.verb_button(verb))["caption"], caption)
        self.assertEqual(self.t.verb_button("VerbInventory"), "CmdInv")
        with self.assertRaises(tables.TablesError):
            self.t.verb_button("dance")


@unittest.skipUnless(len(sys.argv) == 6, "no CMake and configured lists named")
class StaleListsStopTheBuild(unittest.TestCase):
    def check(self, configured):
        return subprocess.run([CMAKE, f"-DRV_TABLES_JSON={TABLES}", f"-DRV_TABLES_CONFIGURED={configured}",
                               "-P", CHECK_SCRIPT], capture_output=True, text=True)

    def test_lists_as_configured_pass(self):
        r = self.check(CONFIGURED)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_a_picture_the_build_does_not_know_stops_it(self):
        # As if a picture had been added to the tables since CMake last ran:
        # the build was set up without it, so it would be neither made nor shipped.
        with open(CONFIGURED, encoding="utf-8") as f:
            lists = f.read()
        first = lists.split(";", 1)[0]
        with tempfile.TemporaryDirectory() as tmp:
            stale = os.path.join(tmp, "configured.txt")
            with open(stale, "w", encoding="utf-8") as f:
                f.write(lists.replace(first + ";", "", 1))
            r = self.check(stale)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("Build again", r.stderr)


if __name__ == "__main__":
    if len(sys.argv) not in (4, 6):
        sys.exit(__doc__)
    TABLES, DATA_DIR, ELEMENTS_DIR = sys.argv[1:4]
    if len(sys.argv) == 6:
        CMAKE, CONFIGURED = sys.argv[4:6]
    unittest.main(argv=sys.argv[:1])
