"""Aisle Nine Bossa: the convenience-store theme.  140 BPM bossa nova in B-flat major,
32 bars (55 s).

Nylon guitar comping and a soft bass in the bossa "dum, da-dum" rhythm, rim clicks on
the clave, a shaker and a quiet drawbar organ underneath.  Two choruses of a 16-bar
tune: the flute sings the first, a vibraphone doubles it in its second half; in the
second chorus the vibraphone takes the tune alone over brighter, higher guitar
chords, and the flute comes back for the last eight bars with a new turn at the end.
A rim-and-shaker break stops the band for two beats before each chorus.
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
# The second time round the guitar plays the same chords an inversion higher.
BRIGHT = [
    ("Bb1", ("D4", "F4", "A4")), ("G1", ("Bb3", "D4", "F4")), ("C2", ("Bb3", "Eb4", "G4")),
    ("F1", ("C4", "Eb4", "A4")),
    ("D2", ("C4", "F4", "A4")), ("G1", ("B3", "D4", "F4")), ("C2", ("Bb3", "Eb4", "G4")),
    ("F1", ("C4", "Eb4", "A4")),
    ("Bb1", ("D4", "F4", "A4")), ("Bb1", ("D4", "F4", "Ab4")), ("Eb2", ("Bb3", "D4", "G4")),
    ("Eb2", ("C4", "Eb4", "Gb4")),
    ("D2", ("C4", "F4", "A4")), ("G1", ("B3", "D4", "F4")), ("C2", ("Bb3", "Eb4", "G4")),
    ("F1", ("C4", "Eb4", "A4")),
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

# The flute's new turn into the top of the loop (the tune's last two bars).
TURN = [
    (56, "G5", 1), (57, "Bb5", .5), (57.5, "A5", .5), (58, "G5", 1), (59, "Eb5", 1),
    (60, "F5", 1.5), (61.5, "D5", .5), (62, "C5", .5), (62.5, "A4", .5), (63, "C5", 1),
]

# Guitar comping, a two-bar bossa figure (beats within the pair of bars).
COMP = (0, 1.5, 3, 4.5, 6, 7)
# Rim clicks on the bossa clave.
CLAVE = (0, 1.5, 3, 5, 6.5)


def render():
    rng = random.Random(1401)
    chart = BARS + BRIGHT
    s = Song(140, len(chart))
    beat = s.sec(1)

    for bar, (root, voicing) in enumerate(chart):
        b0 = bar * 4
        brk = bar % 16 == 15  # the band stops for the last two beats of each chorus
        r = note(root)
        f = r + FIFTH_BELOW[root]
        # Bass: root, fifth, fifth, root.
        for bb, m, ln, g in ((0, r, 1.4, 0.6), (1.5, f, 0.45, 0.45), (2, f, 1.4, 0.55), (3.5, r, 0.45, 0.45)):
            if brk and bb >= 2:
                continue
            s.hit("bass", b0 + bb, sub_bass(m, beat * ln, drive=1.1, attack=0.015, decay=0.3, sustain=0.5), g)
            s.hit("kick", b0 + bb, kick(90.0, 50.0, 0.03, 0.15, 0.05, 1.0), 0.35 if bb in (0, 2) else 0.22)
        # Organ: the whole chord, soft and held, always in the low voicing.
        for m in BARS[bar % 16][1]:
            s.hit("organ", b0, organ(note(m), beat * (1.9 if brk else 3.8)), 0.07)
        if brk:  # the break: rim clicks in a little run and the shaker alone
            for k, t in enumerate((2.0, 2.5, 3.0, 3.5, 3.75)):
                s.hit("rim", b0 + t, rim(variant=3 + k % 2), 0.45 + 0.06 * k)

    for pair in range(len(chart) // 2):
        p0 = pair * 8
        for cb in COMP:
            bar = (p0 + int(cb)) // 4
            if bar % 16 == 15 and cb % 4 >= 2:
                continue
            voicing = chart[bar][1]
            for k, nm in enumerate(voicing):
                s.hit("gtr", p0 + cb + k * 0.012, nylon(note(nm), beat * 0.8, bright=0.55 if bar >= 16 else 0.4),
                      0.9 if cb % 1 == 0 else 0.75, jitter=0.003, rng=rng)
        for cb in CLAVE:
            if (p0 + cb) // 4 % 16 == 15 and cb % 4 >= 2:
                continue
            s.hit("rim", p0 + cb, rim(variant=int(cb * 2) % 3), 0.6)
        for e in range(16):
            s.hit("shaker", p0 + e * 0.5, shaker(variant=e % 4 + 4 * (pair % 2)), 0.22 if e % 2 else 0.12,
                  jitter=0.004, rng=rng)

    for b, nm, ln in TUNE:
        m = note(nm)
        s.hit("flute", b, flute(m, beat * ln * 0.95), 0.32)
        if b >= 32:
            s.hit("vibes", b, vibes(m - 12, beat * ln, decay=0.9), 0.22)
        # The second chorus: the vibraphone alone, an octave up, then the flute again.
        if b < 32:
            s.hit("vibes", 64 + b, vibes(m, beat * ln, decay=1.0), 0.3)
        elif b < 56:
            s.hit("flute", 64 + b, flute(m, beat * ln * 0.95), 0.32)
            s.hit("vibes", 64 + b, vibes(m - 12, beat * ln, decay=0.9), 0.18)
        else:  # under the flute's new turn, the old one an octave down on the vibraphone
            s.hit("vibes", 64 + b, vibes(m - 12, beat * ln, decay=0.9), 0.2)
    for b, nm, ln in TURN:
        s.hit("flute", 64 + b, flute(note(nm), beat * ln * 0.95), 0.32)

    # ---- mix
    fl, fr = s.room(s.bus("flute"), size=0.8, decay=0.45, seed=5, tone=4500.0, taps=12)
    gl, gr = s.room(s.bus("gtr"), size=0.5, decay=0.35, seed=9, tone=3500.0, taps=8)
    vl, vr = s.room(s.bus("vibes"), size=0.9, decay=0.45, seed=6, tone=4000.0, taps=10)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 0.8),
        (s.bus("bass"), 0.0, 0.85),
        (s.bus("rim"), 0.35, 0.8),
        (s.bus("shaker"), -0.45, 0.7),
        (s.bus("gtr"), -0.4, 1.1),
        (s.bus("organ"), 0.5, 1.0),
        (s.bus("flute"), 0.05, 1.1),
        (s.bus("vibes"), 0.45, 1.1),
        (fl, -1.0, 0.35), (fr, 1.0, 0.35),
        (gl, -1.0, 0.25), (gr, 1.0, 0.25),
        (vl, -1.0, 0.2), (vr, 1.0, 0.2),
    ])
    return left, right, True
