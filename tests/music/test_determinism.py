#!/usr/bin/env python3
"""Runs the music generator twice into two fresh directories and compares every
file byte for byte: the game's sounds must be the same on every build.

    test_determinism.py     (the tables: $RV_TABLES_JSON)"""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "music",
                         "build_music.py")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tables"))
import tables  # noqa: E402

# Every sound the game's tables name.
EXPECTED = sorted(tables.load().sounds)


class Determinism(unittest.TestCase):

    def test_two_runs_write_identical_files(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for out in (a, b):
                subprocess.run([sys.executable, GENERATOR, "--out", out], check=True)
            self.assertEqual(sorted(os.listdir(a)), EXPECTED)
            self.assertEqual(sorted(os.listdir(b)), EXPECTED)
            match, mismatch, errors = filecmp.cmpfiles(a, b, EXPECTED, shallow=False)
            self.assertEqual(mismatch + errors, [])


if __name__ == "__main__":
    unittest.main()
