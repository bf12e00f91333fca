"""Curbside Funk: the street theme.  84 BPM lo-fi hip-hop in F minor, 20 bars (57 s).

A four-bar cycle (Fm9, Bbm9, Eb13, Abmaj9 turning on C7#9) played five times: the
keys, bass and lazy swung drums alone; a muted synth horn takes the tune; it answers
itself higher; a breakdown where the kick and snare step out, the keys play higher,
brighter voicings and a soft bell picks out a counter-line over the bass; and the
tune once more with a second horn a third below.  A drum fill closes every other
cycle.  Vinyl crackle and a softened top end keep it late-night.
"""

import random

import numpy as np

from synth import (Song, SR, note, kick, snare, hat, rim, epiano, vibes, sub_bass, lead, noise, svf,
                   onepole_lp, expdecay, rng_for)

CYCLE = [
    ("F2", (56, 60, 63, 67), 4),
    ("Bb1", (56, 60, 61, 65), 4),
    ("Eb2", (55, 60, 61, 65), 4),
    ("Ab1", (55, 60, 63, 70), 2),
    ("C2", (52, 58, 63, 67), 2),
]

# The breakdown's keys: the same chords voiced an octave-ish higher and more open.
HIGH = [(68, 72, 75, 79), (68, 72, 73, 77), (67, 72, 73, 77), (67, 72, 75, 82), (64, 70, 75, 79)]
# A bell counter-line for the breakdown: (beat, note, length).
BELL = [
    (0, "C6", 1), (1.5, "Eb6", .5), (2, "G5", 2),
    (4, "F5", 1), (5.5, "Ab5", .5), (6, "Db6", 2),
    (8, "Bb5", 1), (9.5, "G5", .5), (10, "Eb5", 2),
    (12, "C6", 1.5), (13.5, "Bb5", .5), (14, "G5", 1), (15, "E5", 1),
]
CYCLES = 5
BREAKDOWN = 3

TUNE_A = [
    (.5, "C5", .5), (1, "Eb5", .75), (1.75, "F5", .25), (2, "Ab5", 1), (3, "G5", .5), (3.5, "F5", .5),
    (4, "Eb5", 1.5), (5.5, "Db5", .5), (6, "C5", 1.5),
    (8.5, "Bb4", .5), (9, "C5", .5), (9.5, "Db5", .5), (10, "F5", 1), (11, "Eb5", .75), (11.75, "C5", .25),
    (12, "C5", 1.5), (13.5, "Bb4", .5), (14, "G4", 1), (15, "E4", .75),
]
TUNE_B = [
    (0, "F5", .5), (.5, "Ab5", .5), (1, "C6", 1), (2, "Bb5", .5), (2.5, "Ab5", .5), (3, "G5", 1),
    (4, "F5", .75), (4.75, "Ab5", .25), (5, "F5", .5), (5.5, "Eb5", .5), (6, "Db5", 1.5),
    (8, "C5", .5), (8.5, "Eb5", .5), (9, "F5", .5), (9.5, "G5", .5), (10, "Ab5", 1), (11, "G5", 1),
    (12, "Eb5", 1), (13, "C5", 1), (14, "E5", 1), (15, "G5", .75),
]


# The horn's harmony a third below, in F minor (the C7 bar's E stays E).
SCALE = [note(n) % 12 for n in ("F4", "G4", "Ab4", "Bb4", "C5", "Db5", "Eb5")]


def third_below(m):
    pc = m % 12
    if pc not in SCALE:
        return m - 3
    i = SCALE.index(pc)
    return m - ((pc - SCALE[(i - 2) % 7]) % 12)


def render():
    rng = random.Random(8401)
    s = Song(84, 4 * CYCLES, swing=0.6, swing_unit=0.5)
    beat = s.sec(1)

    # Chords and bass, the four-bar cycle five times.
    for rep in range(CYCLES):
        t = rep * 16
        brk = rep == BREAKDOWN
        for c, (root, voicing, length) in enumerate(CYCLE):
            r = note(root)
            if brk:
                voicing = HIGH[c]
            # Rhodes: a long chord on the beat, a softer push a sixteenth before beat three.
            for k, m in enumerate(voicing):
                s.hit("keys", t + k * 0.012, epiano(m, beat * (length * 0.45), vel=2 if brk else 1,
                                                    bright=0.9 if brk else 0.8), 0.16)
            if length == 4:
                for k, m in enumerate(voicing):
                    s.hit("keys", t + 2.75 + k * 0.01, epiano(m, beat * 0.9, vel=0, bright=0.6), 0.10)
            # Bass: root, a lazy octave, and a walk-up into the next chord.
            s.hit("bass", t, sub_bass(r, beat * 1.2), 0.55)
            if brk:  # just the roots, long, under the breakdown
                s.hit("bass", t + 2.5, sub_bass(r + 12, beat * 1.2), 0.3)
            elif length == 4:
                s.hit("bass", t + 1.75, sub_bass(r + 12, beat * 0.3), 0.35)
                s.hit("bass", t + 2.5, sub_bass(r, beat * 0.9), 0.5)
                s.hit("bass", t + 3.5, sub_bass(r + 10, beat * 0.4), 0.35)
            else:
                s.hit("bass", t + 1.5, sub_bass(r + 7, beat * 0.4), 0.4)
            t += length

    # Drums: boom-bap with a lazy swing; rim clicks and hats only in the breakdown.
    boom = kick(120.0, 45.0, 0.04, 0.28, 0.15, 1.3)
    for bar in range(4 * CYCLES):
        b0 = bar * 4
        brk = bar // 4 == BREAKDOWN
        if not brk:
            for kb, g in ((0, 1.0), (1.75, 0.55), (2.5, 0.85)):
                s.hit("kick", b0 + kb, boom, g)
            for sb in (1, 3):
                s.hit("snare", b0 + sb, snare(200.0, 0.06, 0.13, 3000.0, 0.6, variant=sb + bar % 2), 0.8,
                      jitter=0.004, rng=rng)
            s.hit("snare", b0 + 3.75, snare(220.0, 0.03, 0.05, 3500.0, 0.4, variant=3), 0.1)
        else:
            for sb in (1, 3):
                s.hit("rim", b0 + sb, rim(variant=sb), 0.35, jitter=0.004, rng=rng)
            if bar % 4 == 3:
                s.hit("kick", b0 + 2.5, boom, 0.6)
        if bar % 4 == 3 and not brk:
            s.hit("kick", b0 + 3.5, boom, 0.5)
        if bar % 8 == 7:  # a fill on the last beats of every other cycle
            for k, (fb, g) in enumerate(((2.5, 0.35), (2.75, 0.45), (3.25, 0.5), (3.5, 0.6), (3.75, 0.7))):
                s.hit("snare", b0 + fb, snare(210.0, 0.05, 0.1, 3200.0, 0.5, variant=5 + k), g)
        for e in range(8):
            g = 0.5 if e % 2 == 0 else 0.32
            s.hit("hat", b0 + e * 0.5, hat(0.035, variant=e % 2 + 2 * (bar % 3), tone=6000.0), g,
                  jitter=0.005, rng=rng)
        s.hit("hat", b0 + 3.25, hat(0.02, variant=7, tone=6000.0), 0.2)

    # The muted horn tune.
    def play(phrase, start, gain, shift=lambda m: m, bus="horn"):
        for b, nm, ln in phrase:
            s.hit(bus, start + b, lead(shift(note(nm)), beat * ln * 0.9, shape="tri", cutoff=1600.0, detune=6.0,
                                       decay=0.35, sustain=0.7, release=0.12, attack=0.03, vib=0.15), gain)

    play(TUNE_A, 16, 0.55)
    play(TUNE_B, 32, 0.55)
    play(TUNE_A, 64, 0.55)
    play(TUNE_A, 64, 0.3, third_below)
    for b, nm, ln in BELL:
        s.hit("bell", 48 + b, vibes(note(nm), beat * ln, decay=0.8), 0.22)

    # Vinyl: soft hiss and scattered crackle.
    crackle = np.zeros(s.n)
    pop = svf(noise(800, "pop"), 2500.0, 0.8, "bp") * expdecay(800, 0.002)
    r = rng_for("crackle")
    for _ in range(int(s.n / SR * 9)):
        p = int(r.integers(s.n - 800))
        crackle[p:p + 800] += r.uniform(0.05, 0.35) * pop
    hiss = svf(noise(s.n, "hiss"), 3000.0, 0.5, loop=True)
    vinyl = crackle + 0.012 * hiss

    # ---- mix
    keys = s.bus("keys")
    kl, kr = s.room(keys, size=0.6, decay=0.4, seed=11, tone=3000.0, taps=10)
    horn = s.bus("horn")
    hl, hr = s.echo(horn, 0.75, 0.35, taps=4, tone=2200.0, pingpong=True)
    bl, br = s.echo(s.bus("bell"), 0.75, 0.4, taps=4, tone=3000.0, pingpong=True)
    s.filt("hat", onepole_lp, cutoff=9000.0)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 0.8),
        (s.bus("snare"), 0.05, 0.95),
        (s.bus("rim"), -0.2, 0.8),
        (s.bus("hat"), 0.35, 0.8),
        (s.bus("bass"), 0.0, 0.8),
        (keys, -0.3, 1.1),
        (horn, 0.15, 1.2),
        (s.bus("bell"), 0.3, 1.0),
        (vinyl, 0.0, 0.8),
        (kl, -1.0, 0.35), (kr, 1.0, 0.35),
        (hl, -1.0, 0.35), (hr, 1.0, 0.35),
        (bl, -1.0, 0.3), (br, 1.0, 0.3),
    ])
    # A softened, tape-like top end.
    left = onepole_lp(left, 7500.0, loop=True)
    right = onepole_lp(right, 7500.0, loop=True)
    return left, right, True
