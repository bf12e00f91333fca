"""Velvet Hour: the lounge theme.  70 BPM swing ballad in D-flat major, 16 bars (55 s).

Two choruses of an eight-bar tune.  In the first the reed lead sings it over brushes,
a ride cymbal, a double bass in two that starts walking in bar 5, and rolled piano
voicings.  In the second the piano takes the tune in octaves over a walking bass,
the reed lays long notes underneath, then comes back for the last four bars with
the ending turned a little differently.  A brush fill at the end of each chorus, and
the closing Ab13(b9) leads back to the opening Dbmaj9.
"""

import random

from synth import Song, note, kick, ride, brush, brush_tap, piano, upright, sax

# (bass notes for the bar as (beat, note, length), piano voicing)
FIRST = [
    ([(0, "Db2", 1.9), (2, "Ab1", 1.9)], (53, 56, 60, 63)),
    ([(0, "Bb1", 1.9), (2, "F2", 1.9)], (56, 60, 61, 65)),
    ([(0, "Eb2", 1.9), (2, "Bb1", 1.9)], (54, 58, 61, 65)),
    ([(0, "Ab1", 1.9), (2, "Eb2", 1.4), (3.5, "Gb1", 0.45)], (54, 58, 60, 65)),
]
TURN = [
    ([(0, "F1", .95), (1, "Ab1", .95), (2, "C2", .95), (3, "Eb2", .95)], (51, 56, 60, 65)),
    ([(0, "Bb1", .95), (1, "D2", .95), (2, "F2", .95), (3, "E2", .95)], (56, 59, 62, 65)),
    ([(0, "Eb2", .95), (1, "Gb2", .95), (2, "Bb1", .95), (3, "A1", .95)], (54, 58, 61, 65)),
    ([(0, "Ab1", .95), (1, "C2", .95), (2, "Eb2", .95), (3, "D2", .95)], (54, 57, 60, 65)),
]
# The second chorus walks from the top, and the piano plays higher, opener voicings.
WALK = [
    ([(0, "Db2", .95), (1, "F2", .95), (2, "Ab1", .95), (3, "A1", .95)], (60, 63, 65, 68)),
    ([(0, "Bb1", .95), (1, "Db2", .95), (2, "F2", .95), (3, "E2", .95)], (60, 61, 65, 68)),
    ([(0, "Eb2", .95), (1, "Gb2", .95), (2, "Bb1", .95), (3, "A1", .95)], (61, 65, 66, 70)),
    ([(0, "Ab1", .95), (1, "C2", .95), (2, "Eb2", .95), (3, "Gb1", .95)], (60, 65, 66, 70)),
]
BARS = FIRST + TURN + WALK + TURN

TUNE = [
    (0, "F5", 1.5), (1.5, "Eb5", .5), (2, "C5", 1), (3, "Ab4", 1),
    (4, "Db5", .5), (4.5, "F5", .5), (5, "Ab5", 1.5), (6.5, "Gb5", .5), (7, "F5", 1),
    (8, "Gb5", 1.5), (9.5, "F5", .5), (10, "Db5", 1), (11, "Bb4", 1),
    (12, "C5", 1), (13, "Eb5", .5), (13.5, "F5", .5), (14, "Gb5", 1), (15, "F5", .5), (15.5, "Eb5", .5),
    (16, "Ab5", 2), (18, "G5", .5), (18.5, "F5", .5), (19, "Eb5", 1),
    (20, "D5", 1), (21, "F5", .5), (21.5, "Ab5", .5), (22, "B5", 1), (23, "Ab5", 1),
    (24, "Gb5", 1.5), (25.5, "F5", .5), (26, "Eb5", .5), (26.5, "Db5", .5), (27, "Bb4", 1),
    (28, "C5", 1), (29, "A4", .5), (29.5, "C5", .5), (30, "Eb5", 1.5), (31.5, "Db5", .5),
]
# The last four bars the second time: up to the high Bb, down by step, home on a long C.
ENDING = [
    (0, "Ab5", 1), (1, "Bb5", .5), (1.5, "Ab5", .5), (2, "F5", .5), (2.5, "Eb5", .5), (3, "C5", 1),
    (4, "D5", .5), (4.5, "F5", .5), (5, "Ab5", .5), (5.5, "Bb5", .5), (6, "B5", 1.5), (7.5, "Ab5", .5),
    (8, "Gb5", 1), (9, "Eb5", .5), (9.5, "Db5", .5), (10, "Bb4", 1), (11, "Gb4", 1),
    (12, "F4", .5), (12.5, "Ab4", .5), (13, "C5", 2), (15, "Db5", .5), (15.5, "Eb5", .5),
]
# Long reed notes under the piano's tune: a guide-tone line.
PADS = [(32, "Ab4", 3.8), (36, "Ab4", 3.8), (40, "Gb4", 3.8), (44, "Gb4", 1.9), (46, "C5", 1.9)]


def render():
    rng = random.Random(7001)
    s = Song(70, len(BARS), swing=0.64, swing_unit=1.0)
    beat = s.sec(1)

    for bar, (bass, voicing) in enumerate(BARS):
        b0 = bar * 4
        second = bar >= 8
        for bb, nm, ln in bass:
            s.hit("bass", b0 + bb, upright(note(nm), beat * ln), 0.55, jitter=0.004, rng=rng)
        # Piano: a rolled chord on one, a light Charleston push on the and of two.
        # Under its own tune it keeps to the push and leaves beat one to the melody.
        for k, m in enumerate(voicing):
            if not (8 <= bar < 12):
                s.hit("piano", b0 + k * 0.03, piano(m, beat * 1.4, vel=1), 0.22)
            s.hit("piano", b0 + 1.5 + k * 0.01, piano(m, beat * 0.6, vel=0), 0.13)
        if bar % 2 == 1:
            for k, m in enumerate(voicing):
                s.hit("piano", b0 + 3.5 + k * 0.01, piano(m + 12, beat * 0.4, vel=0), 0.05)

        # Brushes: a swish on every beat, taps on two and four; the ride's spang-a-lang.
        for q in range(4):
            s.hit("brush", b0 + q, brush(beat * 0.7, variant=q + 4 * (bar % 2)), 0.6)
            if q in (1, 3):
                s.hit("tap", b0 + q, brush_tap(variant=q + bar % 3), 0.6, jitter=0.003, rng=rng)
            s.hit("kick", b0 + q, kick(80.0, 48.0, 0.03, 0.2, 0.0, 1.0), 0.18 if q % 2 == 0 else 0.1)
        for rb, g in ((0, 0.4), (1, 0.48), (1.5, 0.26), (2, 0.4), (3, 0.48), (3.5, 0.26)):
            # Lighter on the ride while the piano has the tune.
            g *= 0.7 if 8 <= bar < 12 else 1.0
            s.hit("ride", b0 + rb, ride(0.9, variant=(bar * 6 + int(rb * 2)) % 11), g, jitter=0.003, rng=rng)
        if bar in (7, 15):  # a triplet of taps into the next chorus
            for k, t in enumerate((3.0, 3.333, 3.667)):
                s.hit("tap", b0 + t, brush_tap(variant=10 + k), 0.35 + 0.1 * k)

    def reed(phrase, start, gain, shift=-12):
        for b, nm, ln in phrase:
            s.hit("sax", start + b, sax(note(nm) + shift, beat * ln * 0.95, bright=0.9), gain, jitter=0.006, rng=rng)

    reed(TUNE, 0, 0.32)
    reed(PADS, 0, 0.16, shift=-12)
    reed(ENDING, 48, 0.32)
    # The piano's tune: the melody in octaves, a touch behind the beat.
    for b, nm, ln in TUNE[:19]:
        m = note(nm)
        s.hit("piano", 32 + b + 0.02, piano(m, beat * ln, vel=2), 0.28)
        s.hit("piano", 32 + b + 0.02, piano(m - 12, beat * ln, vel=1), 0.16)

    # ---- mix
    sl, sr = s.room(s.bus("sax"), size=1.3, decay=0.6, seed=21, tone=3500.0, taps=16)
    pl, pr = s.room(s.bus("piano"), size=1.1, decay=0.5, seed=22, tone=3200.0, taps=12)
    el, er = s.echo(s.bus("sax"), 1.5, 0.3, taps=3, tone=2000.0, pingpong=True)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 0.6),
        (s.bus("bass"), 0.05, 0.85),
        (s.bus("brush"), -0.3, 0.55),
        (s.bus("tap"), -0.25, 0.8),
        (s.bus("ride"), 0.45, 0.5),
        (s.bus("piano"), -0.35, 1.1),
        (s.bus("sax"), 0.15, 1.15),
        (sl, -1.0, 0.5), (sr, 1.0, 0.5),
        (pl, -1.0, 0.3), (pr, 1.0, 0.3),
        (el, -1.0, 0.3), (er, 1.0, 0.3),
    ])
    return left, right, True
