#!/usr/bin/env python3
"""Checks the rendered sound files in a directory (the build's data folder).

    python3 test_sounds.py DIR

Format, length, headroom, matched loudness of the area themes, click-free loop
seams, a clean ending of the title music and a truly silent blank.wav.
"""

import math
import os
import sys
import unittest
import wave
from array import array

THEMES = ("dance.wav", "street.wav", "store.wav", "lounge.wav")
ALL = THEMES + ("intro.wav", "hello.wav", "blank.wav")
FULL_SCALE = 32768.0
PEAK_LIMIT = FULL_SCALE * 10 ** (-1.0 / 20.0)  # -1 dBFS

DATA_DIR = None


def read(name):
    """(rate, channels, [samples of channel 0], [samples of channel 1] ...)."""
    with wave.open(os.path.join(DATA_DIR, name), "rb") as w:
        assert w.getcomptype() == "NONE", name
        rate, ch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    if width != 2:
        return rate, ch, width, []
    data = array("h")
    data.frombytes(raw)
    if sys.byteorder != "little":
        data.byteswap()
    return rate, ch, width, [data[c::ch] for c in range(ch)]


_cache = {}


def load(name):
    if name not in _cache:
        _cache[name] = read(name)
    return _cache[name]


def rms_db(channels):
    total = sum(sum(v * v for v in c) for c in channels)
    count = sum(len(c) for c in channels)
    return 20.0 * math.log10(max(math.sqrt(total / count), 1e-9) / FULL_SCALE)


def seam_click(x, window=32):
    """True if the jump from the last sample back to the first stands out from the
    steps just before and after the seam, i.e. the loop would click."""
    steps = [abs(x[i + 1] - x[i]) for i in range(len(x) - window - 1, len(x) - 1)]
    steps += [abs(x[i + 1] - x[i]) for i in range(window)]
    jump = abs(x[0] - x[-1])
    return jump > 1.5 * max(steps) + 2


class SeamCheckFixture(unittest.TestCase):
    """The seam check itself: a whole number of cycles loops cleanly, a cycle cut
    short clicks."""

    def tone(self, cycles, n=22050):
        return [int(12000 * math.sin(2 * math.pi * cycles * i / n)) for i in range(n)]

    def test_clean_and_cut_loops(self):
        self.assertFalse(seam_click(self.tone(440)))
        self.assertTrue(seam_click(self.tone(440.7)))
        self.assertTrue(seam_click(self.tone(440.25)))


class SoundFiles(unittest.TestCase):

    def test_every_file_is_16_bit_pcm_at_a_supported_rate(self):
        for name in ALL:
            with self.subTest(name=name):
                self.assertTrue(os.path.isfile(os.path.join(DATA_DIR, name)), "missing")
                rate, ch, width, data = load(name)
                self.assertEqual(width, 2)
                self.assertIn(rate, (22050, 44100))
                self.assertIn(ch, (1, 2))
                self.assertGreater(len(data[0]), 0)

    def length(self, name):
        rate, _, _, data = load(name)
        return len(data[0]) / rate

    def test_lengths(self):
        cases = [(name, 16.0, 40.0) for name in THEMES]
        # The title music carries four seconds for each of three title cards and
        # the start button, and may ring on a little after it.
        cases += [("intro.wav", 16.0, 25.0), ("hello.wav", 0.8, 6.0), ("blank.wav", 0.01, 1.0)]
        for name, lo, hi in cases:
            with self.subTest(name=name):
                self.assertGreaterEqual(self.length(name), lo)
                self.assertLessEqual(self.length(name), hi)

    def test_no_file_comes_near_clipping(self):
        for name in ALL:
            with self.subTest(name=name):
                _, _, _, data = load(name)
                peak = max(max(abs(min(c)), abs(max(c))) for c in data)
                self.assertLessEqual(peak, PEAK_LIMIT)

    def test_area_themes_are_equally_loud(self):
        levels = {name: rms_db(load(name)[3]) for name in THEMES}
        for name, level in levels.items():
            with self.subTest(name=name):
                self.assertGreater(level, -24.0, "too quiet")
        spread = max(levels.values()) - min(levels.values())
        self.assertLessEqual(spread, 2.0, levels)

    def test_themes_loop_without_a_click(self):
        for name in THEMES:
            _, _, _, data = load(name)
            for c, x in enumerate(data):
                with self.subTest(name=name, channel=c):
                    self.assertFalse(seam_click(x), "jump %d at the seam" % abs(x[0] - x[-1]))

    def test_themes_are_different_pieces(self):
        heads = {}
        for name in THEMES:
            _, _, _, data = load(name)
            heads[name] = (len(data[0]), tuple(data[0][44100:44100 + 2000]))
        self.assertEqual(len(set(heads.values())), len(THEMES))

    def test_one_shot_sounds_start_and_end_quietly(self):
        # The title music must end on its own, not be cut off mid-note; the
        # greeting is trimmed but must not start or stop with a pop.
        for name in ("intro.wav", "hello.wav"):
            rate, _, _, data = load(name)
            for c, x in enumerate(data):
                with self.subTest(name=name, channel=c):
                    self.assertLess(abs(x[0]), 300)
                    tail = x[-rate // 50:]
                    self.assertLess(max(abs(v) for v in tail), 300)
                    self.assertGreater(rms_db([x]), -35.0, "nearly silent")

    def test_intro_is_playing_through_the_title_cards(self):
        # Sound in every second from the first card to the start button.
        rate, _, _, data = load("intro.wav")
        x = data[0]
        for second in range(1, 17):
            with self.subTest(second=second):
                part = x[(second - 1) * rate:second * rate]
                self.assertGreater(rms_db([part]), -40.0)

    def test_blank_is_truly_silent(self):
        _, _, _, data = load("blank.wav")
        for c in data:
            self.assertEqual(max(abs(v) for v in c), 0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_sounds.py DATA_DIR")
    DATA_DIR = sys.argv.pop(1)
    unittest.main()
