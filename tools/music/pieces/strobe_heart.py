"""Strobe Heart: the club theme.  120 BPM house in A minor, 16 bars.

Bars 1-4 set the groove with a pumping bass and an echoing arpeggio, bars 5-8 bring
the hook in low, bars 9-16 sing it an octave up and answer it, turning on an E major
chord that leads straight back into the top of the loop.
"""

import random

from synth import (Song, note, kick, clap, hat, crash, snare, saw_pad, acid_bass, lead, riser,
                   ducker, mul, svf, circular, onepole_lp)

CHORDS = ["Am", "F", "C", "G"] * 3 + ["Dm", "F", "G", "E"]
PAD = {
    "Am": ("A3", "C4", "E4"), "F": ("A3", "C4", "F4"), "C": ("G3", "C4", "E4"),
    "G": ("G3", "B3", "D4"), "Dm": ("A3", "D4", "F4"), "E": ("G#3", "B3", "E4"),
}
ROOT = {"Am": "A1", "F": "F1", "C": "C2", "G": "G1", "Dm": "D2", "E": "E2"}
ARP = {
    "Am": ("A4", "C5", "E5", "A5"), "F": ("A4", "C5", "F5", "A5"), "C": ("G4", "C5", "E5", "G5"),
    "G": ("G4", "B4", "D5", "G5"), "Dm": ("A4", "D5", "F5", "A5"), "E": ("G#4", "B4", "E5", "G#5"),
}

# The hook, four bars at a time: (beat, note, length in beats).
HOOK_A = [
    (0, "E5", .75), (.75, "D5", .25), (1, "C5", .5), (1.5, "D5", .5), (2, "E5", 1), (3, "A5", .5), (3.5, "G5", .5),
    (4, "F5", .75), (4.75, "E5", .25), (5, "C5", 1.5), (6.5, "A4", .5), (7, "C5", 1),
    (8, "E5", .75), (8.75, "D5", .25), (9, "C5", .5), (9.5, "D5", .5), (10, "E5", 1), (11, "G5", .5), (11.5, "E5", .5),
    (12, "D5", .75), (12.75, "B4", .25), (13, "G4", 1), (14, "B4", .5), (14.5, "D5", 1.5),
]
HOOK_B = [
    (0, "F5", .75), (.75, "E5", .25), (1, "D5", .5), (1.5, "E5", .5), (2, "F5", 1), (3, "A5", .5), (3.5, "F5", .5),
    (4, "C6", .75), (4.75, "A5", .25), (5, "F5", 1), (6, "A5", .5), (6.5, "C6", 1.5),
    (8, "B5", .75), (8.75, "A5", .25), (9, "G5", .5), (9.5, "D5", .5), (10, "G5", 1), (11, "B5", 1),
    (12, "G#5", 1.5), (13.5, "B5", .5), (14, "E5", 2),
]


def render():
    rng = random.Random(1201)
    s = Song(120, 16)
    beat = s.sec(1)

    # Drums: four on the floor, claps on two and four, sixteenth hats, open hats off the beat.
    for bar in range(16):
        b0 = bar * 4
        for q in range(4):
            s.hit("kick", b0 + q, kick(), 1.0)
            if q in (1, 3):
                s.hit("clap", b0 + q, clap(variant=q), 0.7)
            s.hit("hat", b0 + q + 0.5, hat(0.16, True, variant=bar % 3), 0.42)
            for sx in (0, 1, 3):
                s.hit("hat", b0 + q + sx * 0.25, hat(0.03, variant=sx), 0.20 if sx else 0.26,
                      jitter=0.002, rng=rng)
        if bar in (0, 8):
            s.hit("cym", b0, crash(), 0.5)
        if bar in (7, 15):  # a snare run into the next section
            for k in range(8):
                s.hit("clap", b0 + 2 + k * 0.25, snare(variant=k % 2), 0.12 + 0.04 * k)
            s.hit("cym", b0, riser(beat * 4, variant=bar), 0.35)

    # Bass: octave-jumping off-beat pump.
    for bar, ch in enumerate(CHORDS):
        r = note(ROOT[ch])
        for q in range(4):
            b = bar * 4 + q
            s.hit("bass", b + 0.5, acid_bass(r, beat * 0.38), 0.9)
            s.hit("bass", b + 0.75, acid_bass(r + 12, beat * 0.16, cut_hi=2200.0), 0.45)
        if bar % 4 == 3:  # pickup into the next bar
            s.hit("bass", bar * 4 + 3.25, acid_bass(r + 7, beat * 0.16), 0.5)

    # Pad: detuned saws, breathing with the kick.
    for bar, ch in enumerate(CHORDS):
        for nm in PAD[ch]:
            # the filter opens over the first four bars, then stays open
            cut = 800.0 + 200.0 * bar if bar < 4 else 1600.0
            s.hit("pad", bar * 4, saw_pad(note(nm), beat * 3.9, cutoff=cut), 0.3)

    # Arpeggio: sixteenths up and down the chord, echoed left and right.
    order = (0, 1, 2, 3, 2, 1, 2, 3)
    for bar, ch in enumerate(CHORDS):
        tones = ARP[ch]
        level = 0.3 if bar < 4 else 0.18
        for k in range(16):
            nm = tones[order[k % 8]]
            acc = 1.0 if k % 4 == 0 else 0.7
            s.hit("arp", bar * 4 + k * 0.25, lead(note(nm), beat * 0.2, shape="square", cutoff=2400.0,
                                               decay=0.08, sustain=0.2, release=0.08), level * acc)

    # The hook.
    def play(phrase, start, shift, gain):
        for b, nm, ln in phrase:
            s.hit("lead", start + b, lead(note(nm) + shift, beat * ln * 0.92, shape="saw", cutoff=2200.0,
                                        decay=0.3, sustain=0.55, release=0.2, attack=0.012, vib=0.12), gain)

    play(HOOK_A, 16, -12, 0.4)
    play(HOOK_A, 32, 0, 0.42)
    play(HOOK_B, 48, 0, 0.42)

    # ---- mix
    duck = ducker(s, depth=0.65, release_beats=0.5)
    pad = mul(s.bus("pad"), duck)
    s.buses["bass"] = mul(s.bus("bass"), ducker(s, depth=0.35, release_beats=0.3))
    s.filt("hat", onepole_lp, cutoff=7500.0)
    pad_r = s.shifted(pad, int(0.013 * 22050))  # a little Haas width
    arp = s.bus("arp")
    ael, aer = s.echo(arp, 0.75, 0.45, taps=5, tone=3000.0, pingpong=True)
    lead_ = s.bus("lead")
    lel, ler = s.echo(lead_, 0.75, 0.32, taps=4, tone=2500.0, pingpong=True)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 0.85),
        (s.bus("clap"), 0.05, 0.9),
        (s.bus("hat"), 0.3, 0.9),
        (s.bus("cym"), -0.2, 0.7),
        (s.bus("bass"), 0.0, 0.75),
        (pad, -0.7, 0.9),
        (pad_r, 0.7, 0.9),
        (arp, 0.15, 1.0),
        (lead_, -0.05, 1.0),
    ])
    left = [a + 0.6 * x + 0.5 * y for a, x, y in zip(left, ael, lel)]
    right = [a + 0.6 * x + 0.5 * y for a, x, y in zip(right, aer, ler)]
    return left, right, True
