"""Aisle Nine Bossa: the convenience-store theme.  140 BPM bossa nova in B-flat major, 16 bars.

Nylon guitar comping and a soft bass in the bossa "dum, da-dum" rhythm, rim clicks on
the clave, a shaker, a quiet drawbar organ underneath and a flute tune that a vibraphone
doubles in the second half.  Two eight-bar phrases; the last bar's F7 turns back home.
"""

import random

from synth import Song, note, kick, rim, shaker, nylon, sub_bass, organ, flute, vibes

# (bass root, guitar voicing) per bar
BARS = [
    ("Bb1", ("A3", "D4", "F4")), ("G1", ("F3", "Bb3", "D4")), ("C2", ("G3", "Bb3", "Eb4")), ("F1", ("A3", "C4", "Eb4")),
    ("D2", ("A3", "C4", "F4")), ("G1", ("F3", "B3", "D4")), ("C2", ("G3", "Bb3", "Eb4")), ("F1", ("A3", "C4", "Eb4")),
    ("Bb1", ("A3", "D4", "F4")), ("Bb1", ("Ab3", "D4", "F4")), ("Eb2", ("G3", "Bb3", "D4")), ("Eb2", ("Gb3", "C4", "Eb4")),
    ("D2", ("A3", "C4", "F4")), ("G1", ("F3", "B3", "D4")), ("C2", ("G3", "Bb3", "Eb4")), ("F1", ("A3", "C4", "Eb4")),
]
FIFTH_BELOW = {"Bb1": -5, "G1": 7, "C2": -5, "F1": 7, "D2": -5, "Eb2": -5}

TUNE = [
    (0, "D5", 1.5), (1.5, "C5", .5), (2, "Bb4", 1), (3, "A4", .5), (3.5, "Bb4", .5),
    (4, "D5", 1), (5, "F5", 1.5), (6.5, "E5", .5), (7, "D5", 1),
    (8, "Eb5", 1.5), (9.5, "D5", .5), (10, "C5", 1), (11, "G4", 1),
    (12, "A4", 1), (13, "C5", 1), (14, "F5", 1.5), (15.5, "Eb5", .5),
    (16, "D5", 1), (17, "F5", .5), (17.5, "A5", 1.5), (19, "G5", 1),
    (20, "F5", 1), (21, "D5", .5), (21.5, "B4", 1.5), (23, "G4", 1),
    (24, "Eb5", 1.5), (25.5, "D5", .5), (26, "C5", 1), (27, "Bb4", .5), (27.5, "C5", .5),
    (28, "A4", 2), (30, "C5", 1), (31, "Eb5", 1),
    (32, "F5", 1.5), (33.5, "D5", .5), (34, "Bb4", 2),
    (36, "Ab5", 1.5), (37.5, "F5", .5), (38, "D5", 2),
    (40, "G5", 1.5), (41.5, "F5", .5), (42, "D5", 1), (43, "Bb4", 1),
    (44, "Gb5", 1.5), (45.5, "Eb5", .5), (46, "C5", 2),
    (48, "F5", 1), (49, "E5", .5), (49.5, "D5", 1.5), (51, "C5", 1),
    (52, "B4", 1), (53, "D5", 1), (54, "F5", 1.5), (55.5, "Ab5", .5),
    (56, "G5", 1.5), (57.5, "Eb5", .5), (58, "C5", 2),
    (60, "A4", 1), (61, "C5", 1), (62, "Eb5", 1), (63, "F5", 1),
]

# Guitar comping, a two-bar bossa figure (beats within the pair of bars).
COMP = (0, 1.5, 3, 4.5, 6, 7)
# Rim clicks on the bossa clave.
CLAVE = (0, 1.5, 3, 5, 6.5)


def render():
    rng = random.Random(1401)
    s = Song(140, 16)
    beat = s.sec(1)

    for bar, (root, voicing) in enumerate(BARS):
        b0 = bar * 4
        r = note(root)
        f = r + FIFTH_BELOW[root]
        # Bass: root, fifth, fifth, root.
        for bb, m, ln, g in ((0, r, 1.4, 0.6), (1.5, f, 0.45, 0.45), (2, f, 1.4, 0.55), (3.5, r, 0.45, 0.45)):
            s.hit("bass", b0 + bb, sub_bass(m, beat * ln, drive=1.1, attack=0.015, decay=0.3, sustain=0.5), g)
            s.hit("kick", b0 + bb, kick(90.0, 50.0, 0.03, 0.15, 0.05, 1.0), 0.35 if bb in (0, 2) else 0.22)
        # Organ: the whole chord, soft and held.
        for m in voicing:
            s.hit("organ", b0, organ(note(m), beat * 3.8), 0.07)

    for pair in range(8):
        p0 = pair * 8
        for cb in COMP:
            bar = (p0 + int(cb)) // 4
            voicing = BARS[bar][1]
            for k, nm in enumerate(voicing):
                s.hit("gtr", p0 + cb + k * 0.012, nylon(note(nm), beat * 0.8, bright=0.4),
                      0.9 if cb % 1 == 0 else 0.75, jitter=0.003, rng=rng)
        for cb in CLAVE:
            s.hit("rim", p0 + cb, rim(variant=int(cb * 2) % 3), 0.6)
        for e in range(16):
            s.hit("shaker", p0 + e * 0.5, shaker(variant=e % 4), 0.22 if e % 2 else 0.12,
                  jitter=0.004, rng=rng)

    for b, nm, ln in TUNE:
        m = note(nm)
        s.hit("flute", b, flute(m, beat * ln * 0.95), 0.32)
        if b >= 32:
            s.hit("vibes", b, vibes(m - 12, beat * ln, decay=0.9), 0.22)

    # ---- mix
    fl, fr = s.room(s.bus("flute"), size=0.8, decay=0.45, seed=5, tone=4000.0, taps=12)
    gl, gr = s.room(s.bus("gtr"), size=0.5, decay=0.35, seed=9, tone=3000.0, taps=8)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 0.9),
        (s.bus("bass"), 0.0, 1.0),
        (s.bus("rim"), 0.35, 0.8),
        (s.bus("shaker"), -0.45, 0.7),
        (s.bus("gtr"), -0.4, 1.0),
        (s.bus("organ"), 0.5, 1.0),
        (s.bus("flute"), 0.05, 1.0),
        (s.bus("vibes"), 0.45, 1.0),
        (fl, -1.0, 0.35), (fr, 1.0, 0.35),
        (gl, -1.0, 0.25), (gr, 1.0, 0.25),
    ])
    return left, right, True
