"""Curbside Funk: the street theme.  84 BPM lo-fi hip-hop in F minor, 12 bars.

A four-bar cycle (Fm9, Bbm9, Eb13, Abmaj9 turning on C7#9) played three times:
first the keys, bass and lazy swung drums alone, then a muted synth horn takes the
tune, then answers itself higher.  Vinyl crackle and a dark master keep it late-night.
"""

import random

from synth import (Song, SR, note, kick, snare, hat, epiano, sub_bass, lead, noise, svf,
                   onepole_lp, expdecay, circular)

CYCLE = [
    ("F2", (56, 60, 63, 67), 4),
    ("Bb1", (56, 60, 61, 65), 4),
    ("Eb2", (55, 60, 61, 65), 4),
    ("Ab1", (55, 60, 63, 70), 2),
    ("C2", (52, 58, 63, 67), 2),
]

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


def render():
    rng = random.Random(8401)
    s = Song(84, 12, swing=0.6, swing_unit=0.5)
    beat = s.sec(1)

    # Chords and bass, the four-bar cycle three times.
    for rep in range(3):
        t = rep * 16
        for root, voicing, length in CYCLE:
            r = note(root)
            # Rhodes: a long chord on the beat, a softer push a sixteenth before beat three.
            for k, m in enumerate(voicing):
                s.hit("keys", t + k * 0.012, epiano(m, beat * (length * 0.45), vel=1, bright=0.8), 0.16)
            if length == 4:
                for k, m in enumerate(voicing):
                    s.hit("keys", t + 2.75 + k * 0.01, epiano(m, beat * 0.9, vel=0, bright=0.6), 0.10)
            # Bass: root, a lazy octave, and a walk-up into the next chord.
            s.hit("bass", t, sub_bass(r, beat * 1.2), 0.55)
            if length == 4:
                s.hit("bass", t + 1.75, sub_bass(r + 12, beat * 0.3), 0.35)
                s.hit("bass", t + 2.5, sub_bass(r, beat * 0.9), 0.5)
                s.hit("bass", t + 3.5, sub_bass(r + 10, beat * 0.4), 0.35)
            else:
                s.hit("bass", t + 1.5, sub_bass(r + 7, beat * 0.4), 0.4)
            t += length

    # Drums: boom-bap with a lazy swing.
    for bar in range(12):
        b0 = bar * 4
        for kb, g in ((0, 1.0), (1.75, 0.55), (2.5, 0.85)):
            s.hit("kick", b0 + kb, kick(120.0, 45.0, 0.04, 0.28, 0.15, 1.3), g)
        if bar % 4 == 3:
            s.hit("kick", b0 + 3.5, kick(120.0, 45.0, 0.04, 0.28, 0.15, 1.3), 0.5)
        for sb in (1, 3):
            s.hit("snare", b0 + sb, snare(200.0, 0.06, 0.13, 3000.0, 0.6, variant=sb), 0.8,
                  jitter=0.004, rng=rng)
        s.hit("snare", b0 + 3.75, snare(220.0, 0.03, 0.05, 3500.0, 0.4, variant=3), 0.1)
        for e in range(8):
            g = 0.5 if e % 2 == 0 else 0.32
            s.hit("hat", b0 + e * 0.5, hat(0.035, variant=e % 2, tone=6000.0), g, jitter=0.005, rng=rng)
        s.hit("hat", b0 + 3.25, hat(0.02, variant=2, tone=6000.0), 0.2)

    # The muted horn tune.
    def play(phrase, start, gain):
        for b, nm, ln in phrase:
            s.hit("horn", start + b, lead(note(nm), beat * ln * 0.9, shape="tri", cutoff=1300.0, detune=6.0,
                                        decay=0.35, sustain=0.7, release=0.12, attack=0.03, vib=0.15), gain)

    play(TUNE_A, 16, 0.5)
    play(TUNE_B, 32, 0.5)

    # Vinyl: soft hiss and scattered crackle.
    crackle = [0.0] * s.n
    pops = svf(noise(400, random.Random(3)), 2500.0, 0.8, "bp")
    env = expdecay(400, 0.002)
    pop = [a * b for a, b in zip(pops, env)]
    for _ in range(int(s.n / SR * 9)):
        p = rng.randrange(s.n - 400)
        g = rng.uniform(0.05, 0.35)
        crackle[p:p + 400] = [x + g * y for x, y in zip(crackle[p:p + 400], pop)]
    hiss = svf(noise(s.n, random.Random(4)), 3000.0, 0.5)
    vinyl = [c + 0.012 * h for c, h in zip(crackle, hiss)]

    # ---- mix
    keys = s.bus("keys")
    kl, kr = s.room(keys, size=0.6, decay=0.4, seed=11, tone=2500.0, taps=10)
    horn = s.bus("horn")
    hl, hr = s.echo(horn, 0.75, 0.35, taps=4, tone=1800.0, pingpong=True)
    s.filt("hat", onepole_lp, cutoff=6000.0)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 1.0),
        (s.bus("snare"), 0.05, 0.9),
        (s.bus("hat"), 0.35, 0.8),
        (s.bus("bass"), 0.0, 1.0),
        (keys, -0.3, 1.0),
        (horn, 0.15, 1.0),
        (vinyl, 0.0, 0.8),
        (kl, -1.0, 0.35), (kr, 1.0, 0.35),
        (hl, -1.0, 0.35), (hr, 1.0, 0.35),
    ])
    # A dark, tape-like top end.
    left = circular(onepole_lp, left, True, cutoff=5200.0)
    right = circular(onepole_lp, right, True, cutoff=5200.0)
    return left, right, True
