#!/usr/bin/env python3
"""Every word drawn in a picture stays on its sign, and the check can tell when one does not."""

import os
import sys
import unittest

sys.dont_write_bytecode = True
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

import textfit  # noqa: E402

SIGN = """<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40" viewBox="0 0 100 40">
  <rect x="10" y="10" width="{w}" height="16" fill="#fff"/>
  <g transform="translate(5,0)" data-sign="5 10 {w} 16">
    <text x="{x}" y="22" font-family="DejaVu Sans" font-weight="bold" font-size="10"
          text-anchor="middle" filter="url(#none)" opacity="0.3">CLOSED</text>
  </g>
</svg>"""


class TextFit(unittest.TestCase):
    def test_every_picture_source_keeps_its_words_on_their_signs(self):
        problems = []
        for path in textfit.sources():
            problems += textfit.check_file(path)
        self.assertEqual(problems, [])

    def test_a_word_off_its_sign_is_caught(self):
        # The same word on a plate that fits it, one it sticks out of on the
        # left (the group's transform applies to the box too), and one that is
        # far too short; a faded word is checked as if it were solid.
        cases = [(70, 40, True), (70, 18, False), (30, 40, False)]
        for w, x, fits in cases:
            with self.subTest(width=w, x=x):
                problems = textfit.check_text(SIGN.format(w=w, x=x))
                self.assertEqual(problems == [], fits, problems)
                if not fits:
                    self.assertIn("crosses its sign", problems[0])

    def test_a_word_with_no_sign_is_an_error(self):
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="50" height="20">'
               '<text x="2" y="15" font-family="DejaVu Sans" font-size="10">HELLO</text></svg>')
        problems = textfit.check_text(svg)
        self.assertEqual(len(problems), 1)
        self.assertIn("no data-sign box", problems[0])

    def test_words_kept_in_defs_are_checked_where_they_are_used(self):
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="60" height="30">'
               '<defs><g id="w" data-sign="0 0 20 30"><text x="2" y="20" font-family="DejaVu Sans" '
               'font-size="12">WIDE WORD</text></g></defs><use href="#w" fill="#f0f"/></svg>')
        problems = textfit.check_text(svg)
        self.assertEqual(len(problems), 1)
        self.assertIn("crosses its sign", problems[0])


if __name__ == "__main__":
    unittest.main()
