#!/usr/bin/env python3
"""Checks the rendered sound files in a directory (the build's data folder).

    python3 test_sounds.py DIR     (the tables: $RV_TABLES_JSON)

Format, length, headroom, loudness of the area themes (full range and on small
speakers), whole-bar loops with clean seams, no steady whistle in any piece, a
clean ending of the title music and a truly silent blank.wav.
"""

import math
import os
import sys
import unittest
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "music"))
import loudness  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tables"))
import tables  # noqa: E402

TABLES = tables.load()
# The music of the places and close-ups, as the game's tables choose it.
AREA_MUSIC = {row["music"] for row in TABLES.scenes + TABLES.close_ups}

# file -> (beats a minute, beats a bar, shortest and longest loop in seconds)
THEMES = {
    "dance.wav": (120, 4, 60.0, 90.0),   # the club covers six rooms: the longest loop
    "street.wav": (84, 4, 45.0, 90.0),
    "store.wav": (140, 4, 45.0, 90.0),
    "lounge.wav": (70, 4, 45.0, 90.0),
}
MUSIC = tuple(THEMES) + ("intro.wav",)
# Every sound the game plays.
ALL = tuple(TABLES.sounds)
PEAK_LIMIT = 10 ** (-1.0 / 20.0)  # -1 dBFS

DATA_DIR = None


def read(name):
    """(rate, [channel 0, channel 1 ...] as floats with full scale 1.0, sample width)."""
    with wave.open(os.path.join(DATA_DIR, name), "rb") as w:
        assert w.getcomptype() == "NONE", name
        rate, ch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    if width != 2:
        return rate, [], width
    data = np.frombuffer(raw, dtype="<i2").astype(float) / 32768.0
    return rate, [data[c::ch] for c in range(ch)], width


_cache = {}


def load(name):
    if name not in _cache:
        _cache[name] = read(name)
    return _cache[name]


# ------------------------------------------------------------------ the measures

def seam_click(x, window=32):
    """True if the jump from the last sample back to the first stands out from the
    steps just before and after the seam, i.e. the loop would click."""
    x = np.asarray(x)
    steps = np.abs(np.diff(np.concatenate([x[-window - 1:], x[:window + 1]])))
    steps = np.delete(steps, window)  # the seam's own step
    jump = abs(x[0] - x[-1])
    return jump > 1.5 * steps.max() + 2.0 / 32768.0


def seam_burst(x, rate, width=0.01):
    """Where the high-frequency energy of a short window across the seam ranks
    among all the windows of the loop that do not touch the seam (0..1).  A
    seam that clicks, thumps or cuts a note off ranks at the very top."""
    d = np.diff(np.concatenate([x, x[:1]]))  # every step, the last one is the seam's
    w = int(width * rate)
    h = w // 2
    energies = np.convolve(np.concatenate([d[-h:], d, d[:w - h - 1]]) ** 2, np.ones(w), "valid")
    seam = energies[-1]  # the window centred on the seam
    return float(np.mean(energies[w:len(d) - 2 * w] < seam))


def steady_lines(x, rate, low=3000.0, threshold_db=12.0, longest=2.0, looped=True):
    """Spectral lines from `low` Hz up that stand more than `threshold_db` above
    their neighbourhood (the median of the bins within a sixth of an octave either
    side) for longer than `longest` seconds without a break: [(Hz, seconds)].
    Only audible lines count (within 60 dB of the loudest bin at the time).
    Below 3 kHz a steady line is a held note or its overtones, which is music;
    above every melody's highest note it is a whistle."""
    n = 1 << int(round(math.log2(0.093 * rate)))  # about 93 ms
    hop = n // 2
    x = np.asarray(x, dtype=float)
    if looped:
        x = np.concatenate([x, x[:n]])
    count = (len(x) - n) // hop + 1
    freqs = np.fft.rfftfreq(n, 1.0 / rate)
    keep = np.where((freqs >= low) & (freqs < rate * 0.48))[0]
    # the neighbourhood on a grid of 48 steps an octave, 8 steps (a sixth) either side
    per_octave, side = 48, 8
    grid = low * 2.0 ** (np.arange(-side, int(per_octave * math.log2(rate * 0.5 / low)) + side + 1) / per_octave)
    grid_bins = np.minimum(np.round(grid / freqs[1]).astype(int), len(freqs) - 1)
    nearest = np.round(per_octave * np.log2(freqs[keep] / low)).astype(int)  # grid index - side
    window = np.hanning(n)
    lit = np.zeros((count, len(keep)), dtype=bool)
    for f0 in range(0, count, 128):
        idx = np.arange(f0, min(count, f0 + 128))[:, None] * hop + np.arange(n)[None, :]
        db = 10.0 * np.log10(np.abs(np.fft.rfft(x[idx] * window, axis=1)) ** 2 + 1e-20)
        around = np.median(np.lib.stride_tricks.sliding_window_view(db[:, grid_bins], 2 * side + 1, axis=1),
                           axis=2)
        level = db[:, keep]
        audible = level > db.max(axis=1, keepdims=True) - 60.0
        lit[f0:f0 + db.shape[0]] = (level - around[:, nearest] > threshold_db) & audible
    # a line may wander by a bin, and a single quiet frame does not end it
    lit[:, 1:] |= lit[:, :-1].copy()
    lit[1:-1] |= lit[:-2] & lit[2:]
    run = np.zeros(len(keep), dtype=int)
    best = np.zeros(len(keep), dtype=int)
    for row in lit:
        run = np.where(row, run + 1, 0)
        best = np.maximum(best, run)
    return [(round(float(freqs[keep[j]])), round(float(best[j] * hop / rate), 1))
            for j in np.where(best * hop / rate > longest)[0]]


def least_change_on_repeat(x, bars):
    """How much a loop of `bars` whole bars changes when it is shifted by any
    whole number of bars that divides it (RMS of the difference over RMS of the
    loop, the smallest over the shifts): near 0 when the loop is a shorter loop
    played over and over, about 1 or more when every repeat moves on."""
    x = np.asarray(x, dtype=float)
    level = np.sqrt(np.mean(x * x))
    worst = math.inf
    for parts in range(2, bars + 1):
        if bars % parts == 0:
            d = x - np.roll(x, len(x) // parts)
            worst = min(worst, float(np.sqrt(np.mean(d * d))) / level)
    return worst


# --------------------------------------------------------------- the measures' own tests

class MeasureFixtures(unittest.TestCase):
    """The measures themselves, on signals whose answer is known."""

    RATE = 44100

    def tone(self, freq, seconds, db, rate=None):
        rate = rate or self.RATE
        t = np.arange(int(seconds * rate)) / rate
        return 10 ** (db / 20.0) * np.sin(2 * np.pi * freq * t)

    def test_seam_checks_catch_a_cut_cycle(self):
        n = 22050
        clean = [12000 / 32768 * math.sin(2 * math.pi * 440 * i / n) for i in range(n)]
        self.assertFalse(seam_click(clean))
        for cycles in (440.7, 440.25):
            cut = np.array([12000 / 32768 * math.sin(2 * math.pi * cycles * i / n) for i in range(n)])
            self.assertTrue(seam_click(cut))
            self.assertGreater(seam_burst(cut, n), 0.999)
        self.assertLess(seam_burst(np.array(clean) + 0.01 * np.random.default_rng(1).standard_normal(n), n), 0.999)

    def test_a_doubled_loop_is_caught(self):
        rng = np.random.default_rng(3)
        bar = rng.standard_normal(4000)
        doubled = np.tile(bar, 8) + 0.01 * rng.standard_normal(32000)
        self.assertLess(least_change_on_repeat(doubled, 8), 0.1)
        self.assertGreater(least_change_on_repeat(rng.standard_normal(32000), 8), 1.0)

    def test_k_weighting_matches_the_published_coefficients_at_48_khz(self):
        (b1, a1), (b2, a2) = loudness.k_weighting(48000)
        expected = [(1.53512485958697, -2.69169618940638, 1.19839281085285), (1.0, -1.69065929318241, 0.73248077421585),
                    (1.0, -2.0, 1.0), (1.0, -1.99004745483398, 0.99007225036621)]
        for got, want in zip((b1, a1, b2, a2), expected):
            np.testing.assert_allclose(got, want, atol=1e-9)

    def test_loudness_of_reference_signals(self):
        r = self.RATE
        sine = self.tone(1000.0, 20.0, -23.0)
        quiet = self.tone(1000.0, 10.0, -36.0)
        cases = [
            ("stereo 1 kHz at -23 dBFS", [sine, sine], False, -23.0),
            ("the same as a loop", [sine, sine], True, -23.0),
            ("one channel only", [sine, np.zeros_like(sine)], False, -26.01),
            # the quiet parts fall under the relative gate and do not count
            ("quiet, loud, quiet", [np.concatenate([quiet, sine, quiet])] * 2, False, -23.0),
            # silence falls under the absolute gate
            ("silence around", [np.concatenate([np.zeros(5 * r), sine, np.zeros(5 * r)])] * 2, False, -23.0),
        ]
        for label, channels, looped, want in cases:
            with self.subTest(label):
                self.assertAlmostEqual(loudness.integrated(channels, r, loop=looped), want, delta=0.1)
        self.assertEqual(loudness.integrated([np.zeros(r * 2)] * 2, r), -math.inf)

    def test_laptop_highpass_takes_the_bass_and_keeps_the_middle(self):
        r = self.RATE
        for freq, least, most in ((60.0, 20.0, 200.0), (100.0, 8.0, 30.0), (1000.0, 0.0, 0.1), (3000.0, 0.0, 0.1)):
            with self.subTest(freq=freq):
                x = self.tone(freq, 5.0, -20.0)
                full, laptop = loudness.both([x, x], r, loop=True)
                self.assertGreaterEqual(full - laptop, least)
                self.assertLessEqual(full - laptop, most)

    def test_steady_line_check(self):
        r = self.RATE
        rng = np.random.default_rng(7)
        hiss = 0.05 * rng.standard_normal(6 * r)
        whistle = self.tone(5324.0, 6.0, -40.0)  # 14 dB below the hiss in level, but all in one bin
        short = whistle.copy()
        short[int(1.5 * r):] = 0.0
        # a ride that rings on the same partials at every stroke, three strokes a second
        partials = sum(np.sin(2 * np.pi * f * np.arange(r // 3) / r) for f in (4410.0, 5200.0, 6300.0))
        stroke = partials * np.exp(-np.arange(r // 3) / (0.15 * r))
        ride = 0.05 * np.tile(stroke, 18)
        self.assertEqual(steady_lines(hiss, r), [])
        self.assertEqual(steady_lines(hiss + short, r), [])
        self.assertTrue(any(abs(f - 5324) < 20 for f, _ in steady_lines(hiss + whistle, r)))
        self.assertTrue(steady_lines(hiss[:len(ride)] + ride, r))
        # a held note below the checked band is music, not a whistle
        self.assertEqual(steady_lines(hiss + self.tone(440.0, 6.0, -20.0), r), [])


# --------------------------------------------------------------------- the files

class SoundFiles(unittest.TestCase):

    def test_every_place_s_music_is_checked_as_a_theme(self):
        # A place given music with no tempo and loop length here would loop
        # unchecked; a theme here that no place plays is a slip.
        self.assertEqual(AREA_MUSIC, set(THEMES))
        self.assertLessEqual(set(MUSIC), set(ALL))

    def test_every_file_is_16_bit_pcm(self):
        for name in ALL:
            with self.subTest(name=name):
                self.assertTrue(os.path.isfile(os.path.join(DATA_DIR, name)), "missing")
                rate, data, width = load(name)
                self.assertEqual(width, 2)
                self.assertIn(rate, (22050, 44100))
                self.assertIn(len(data), (1, 2))
                self.assertGreater(len(data[0]), 0)
        # The music keeps the cymbals' air above 11 kHz.
        for name in MUSIC:
            with self.subTest(name=name):
                self.assertEqual(load(name)[0], 44100)
                self.assertEqual(len(load(name)[1]), 2)

    def length(self, name):
        rate, data, _ = load(name)
        return len(data[0]) / rate

    def test_lengths(self):
        cases = [(name, lo, hi) for name, (_, _, lo, hi) in THEMES.items()]
        # The title music carries four seconds for each of three title cards and
        # the start button, and may ring on a little after it.
        cases += [("intro.wav", 16.0, 25.0), ("hello.wav", 0.8, 6.0), ("blank.wav", 0.01, 1.0)]
        for name, lo, hi in cases:
            with self.subTest(name=name):
                self.assertGreaterEqual(self.length(name), lo)
                self.assertLessEqual(self.length(name), hi)

    def test_loops_are_whole_bars(self):
        for name, (bpm, per_bar, _, _) in THEMES.items():
            with self.subTest(name=name):
                rate, data, _ = load(name)
                bar = rate * 60.0 / bpm * per_bar
                bars = len(data[0]) / bar
                self.assertGreaterEqual(round(bars), 8)
                self.assertLessEqual(abs(bars - round(bars)) * bar, 1.0, "%.4f bars" % bars)

    def test_themes_move_on_instead_of_repeating_a_shorter_loop(self):
        # A long loop made of one short loop over and over would be a short loop.
        for name, (bpm, per_bar, _, _) in THEMES.items():
            with self.subTest(name=name):
                rate, data, _ = load(name)
                bars = round(len(data[0]) / (rate * 60.0 / bpm * per_bar))
                self.assertGreater(least_change_on_repeat(data[0] + data[1], bars), 0.5)

    def test_no_file_comes_near_clipping(self):
        for name in ALL:
            with self.subTest(name=name):
                _, data, _ = load(name)
                self.assertLessEqual(max(np.abs(c).max() for c in data), PEAK_LIMIT)

    def test_area_themes_are_equally_loud_full_range_and_on_small_speakers(self):
        levels = {name: loudness.both(load(name)[1], load(name)[0], loop=True) for name in THEMES}
        full = {name: v[0] for name, v in levels.items()}
        laptop = {name: v[1] for name, v in levels.items()}
        for name in THEMES:
            with self.subTest(name=name):
                self.assertGreater(full[name], -20.0, "too quiet")
                self.assertLess(full[name], -12.0, "too loud")
                # small speakers lose no more than a little of any theme
                self.assertLess(full[name] - laptop[name], 3.0)
        self.assertLessEqual(max(full.values()) - min(full.values()), 1.0, full)
        self.assertLessEqual(max(laptop.values()) - min(laptop.values()), 1.0, laptop)
        # The title music builds from nothing; its second half meets the themes.
        rate, data, _ = load("intro.wav")
        half = [c[len(c) // 2:] for c in data]
        climax = 0.5 * sum(loudness.both(half, rate))
        middle = np.mean([0.5 * (full[n] + laptop[n]) for n in THEMES])
        self.assertLess(abs(climax - middle), 1.0)

    def test_themes_loop_without_a_click(self):
        for name in THEMES:
            rate, data, _ = load(name)
            for c, x in enumerate(data):
                with self.subTest(name=name, channel=c):
                    self.assertFalse(seam_click(x), "jump %.4f at the seam" % abs(x[0] - x[-1]))
                    self.assertLess(seam_burst(x, rate), 0.999)

    def test_no_piece_whistles(self):
        for name in MUSIC:
            rate, data, _ = load(name)
            for c, x in enumerate(data):
                with self.subTest(name=name, channel=c):
                    self.assertEqual(steady_lines(x, rate, looped=name in THEMES), [])

    def test_themes_are_different_pieces(self):
        heads = {}
        for name in THEMES:
            rate, data, _ = load(name)
            heads[name] = (len(data[0]), data[0][rate:rate + 2000].tobytes())
        self.assertEqual(len(set(heads.values())), len(THEMES))

    def test_one_shot_sounds_start_and_end_quietly(self):
        # The title music must end on its own, not be cut off mid-note; the
        # greeting is trimmed but must not start or stop with a pop.
        for name in ("intro.wav", "hello.wav"):
            rate, data, _ = load(name)
            for c, x in enumerate(data):
                with self.subTest(name=name, channel=c):
                    self.assertLess(abs(x[0]), 0.01)
                    self.assertLess(np.abs(x[-rate // 50:]).max(), 0.01)
                    self.assertGreater(20 * math.log10(np.sqrt(np.mean(x * x))), -35.0, "nearly silent")

    def test_intro_is_playing_through_the_title_cards(self):
        # Sound in every second from the first card to the start button.
        rate, data, _ = load("intro.wav")
        x = data[0]
        for second in range(1, 17):
            with self.subTest(second=second):
                part = x[(second - 1) * rate:second * rate]
                self.assertGreater(20 * math.log10(np.sqrt(np.mean(part * part))), -40.0)

    def test_blank_is_truly_silent(self):
        _, data, _ = load("blank.wav")
        for c in data:
            self.assertEqual(np.abs(c).max(), 0.0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_sounds.py DATA_DIR")
    DATA_DIR = sys.argv.pop(1)
    unittest.main()
