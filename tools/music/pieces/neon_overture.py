"""Neon Overture: the title music.  120 BPM in A minor, nine bars and a ringing tail.

Built to the title cards, which change every two bars: a pad swells out of nothing
(0-4 s), the beat and arpeggio come in with the first card (4 s), the club hook is
hinted with the second (8 s), a crash and the full hook greet the title (12 s), and a
snare run lands on a bright A major chord as the start button appears (16 s).  The
chord rings out through its echoes to about 19.5 s.
"""

import random

from synth import (Song, SR, note, kick, clap, hat, crash, snare, saw_pad, acid_bass, lead, bell, riser,
                   sub_bass, onepole_lp, fade)

CHORDS = ["Am", "F", "C", "G", "Am", "F", "Dm", "E", "A"]
PAD = {
    "Am": ("A3", "C4", "E4"), "F": ("A3", "C4", "F4"), "C": ("G3", "C4", "E4"), "G": ("G3", "B3", "D4"),
    "Dm": ("A3", "D4", "F4"), "E": ("G#3", "B3", "E4"), "A": ("A3", "C#4", "E4", "A4"),
}
ROOT = {"Am": "A1", "F": "F1", "C": "C2", "G": "G1", "Dm": "D2", "E": "E2", "A": "A1"}
ARP = {
    "Am": ("A4", "C5", "E5", "A5"), "F": ("A4", "C5", "F5", "A5"), "C": ("G4", "C5", "E5", "G5"),
    "G": ("G4", "B4", "D5", "G5"), "Dm": ("A4", "D5", "F5", "A5"), "E": ("G#4", "B4", "E5", "G#5"),
}
HINT = [(0, "E5", .75), (.75, "D5", .25), (1, "C5", .5), (1.5, "D5", .5), (2, "E5", 2),
        (4, "F5", .75), (4.75, "E5", .25), (5, "C5", 3)]
TITLE = [(0, "F5", .75), (.75, "E5", .25), (1, "D5", .5), (1.5, "E5", .5), (2, "F5", 1), (3, "A5", 1),
         (4, "G#5", 1.5), (5.5, "B5", .5), (6, "E5", 1), (7, "G#5", .5), (7.5, "B5", .5)]


def render():
    rng = random.Random(2001)
    s = Song(120, 8, loop=False, tail=3.6)
    beat = s.sec(1)

    for bar, ch in enumerate(CHORDS):
        b0 = bar * 4
        last = bar == 8
        length = beat * (6.0 if last else 3.9)
        for nm in PAD[ch]:
            s.hit("pad", b0, saw_pad(note(nm), length, cutoff=1300.0 if bar < 2 else 1700.0,
                                     attack=1.2 if bar < 2 else 0.2, release=1.2 if last else 0.6), 0.22)
        r = note(ROOT[ch])
        if bar < 2:
            s.hit("bass", b0, sub_bass(r, beat * 3.8, attack=0.8, release=0.5), 0.45)
        elif not last:
            for q in range(4):
                s.hit("bass", b0 + q + 0.5, acid_bass(r, beat * 0.38), 0.8)
                s.hit("bass", b0 + q + 0.75, acid_bass(r + 12, beat * 0.16), 0.4)
        else:
            s.hit("bass", b0, sub_bass(r, beat * 5.0, release=1.0, decay=1.5, sustain=0.4), 0.7)
            s.hit("bass", b0, acid_bass(r + 12, beat * 1.0, cut_hi=2500.0), 0.4)

        # Sparkling bells over the first swell, one per beat in rising order.
        if bar < 2:
            tones = ARP[ch]
            for q in range(4):
                s.hit("bell", b0 + q + 0.5, bell(note(tones[q]) + 12, 0.2, decay=0.7), 0.09 + 0.02 * q + 0.04 * bar)

        # Drums from the first card on; half-time at first, four on the floor from the second.
        if 2 <= bar < 8:
            for q in range(4):
                if bar >= 4 or q in (0, 2):
                    s.hit("kick", b0 + q, kick(), 0.9)
                if bar >= 4 and q in (1, 3):
                    s.hit("clap", b0 + q, clap(variant=q), 0.5)
                s.hit("hat", b0 + q + 0.5, hat(0.12, True, variant=bar % 3), 0.22 if bar >= 4 else 0.15)
                for sx in (0, 1, 3):
                    s.hit("hat", b0 + q + sx * 0.25, hat(0.03, variant=sx + 4 * (bar % 2)), 0.16, jitter=0.002, rng=rng)
        if bar == 7:  # run-up to the final chord
            for k in range(16):
                s.hit("clap", b0 + k * 0.25, snare(variant=k % 2), 0.05 + 0.022 * k)
        if bar in (6, 8):
            s.hit("cym", b0, crash(2.2 if bar == 8 else 1.6, variant=bar), 0.55)
        if bar in (1, 7):  # swell into the first card's beat and into the final chord
            s.hit("cym", b0, riser(beat * 4, 300.0, 5000.0, variant=bar), 0.3 if bar == 1 else 0.4)
        if last:
            s.hit("kick", b0, kick(decay=0.5), 1.0)
            s.hit("clap", b0, clap(0.3), 0.5)

        # Arpeggio with the first card, thinning out once the tune arrives.
        if 2 <= bar < 8:
            order = (0, 1, 2, 3, 2, 1, 2, 3)
            tones = ARP[ch]
            for k in range(16):
                g = (0.18 if bar < 4 else 0.1) * (1.0 if k % 4 == 0 else 0.7)
                s.hit("arp", b0 + k * 0.25, lead(note(tones[order[k % 8]]), beat * 0.2, shape="square",
                                                cutoff=2400.0, decay=0.08, sustain=0.2, release=0.08), g)

    def play(phrase, start, shift, gain):
        for b, nm, ln in phrase:
            s.hit("lead", start + b, lead(note(nm) + shift, beat * ln * 0.92, shape="saw", cutoff=2200.0,
                                        decay=0.3, sustain=0.55, release=0.2, attack=0.012, vib=0.12), gain)

    play(HINT, 16, -12, 0.2)
    play(TITLE, 24, 0, 0.24)
    # The last word: the tonic high and long, with a bell on top.
    s.hit("lead", 32, lead(note("A5"), beat * 4.5, shape="saw", cutoff=2000.0, decay=0.6, sustain=0.5,
                          release=1.0, attack=0.02, vib=0.2), 0.24)
    s.hit("lead", 32, lead(note("E5"), beat * 4.5, shape="saw", cutoff=1800.0, decay=0.6, sustain=0.5,
                          release=1.0, attack=0.02, vib=0.2), 0.16)
    s.hit("bell", 32, bell(note("A6"), 0.3, decay=1.6), 0.18)
    s.hit("bell", 32.5, bell(note("E6"), 0.3, decay=1.4), 0.12)

    # ---- mix
    pad = s.bus("pad")
    pad_r = s.shifted(pad, int(0.013 * SR))
    arp = s.bus("arp")
    ael, aer = s.echo(arp, 0.75, 0.45, taps=5, tone=3000.0, pingpong=True)
    ld = s.bus("lead")
    lel, ler = s.echo(ld, 0.75, 0.35, taps=5, tone=2500.0, pingpong=True)
    bl, br = s.echo(s.bus("bell"), 0.5, 0.5, taps=5, tone=4000.0, pingpong=True)
    s.filt("hat", onepole_lp, cutoff=12000.0)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 0.8),
        (s.bus("clap"), 0.05, 0.9),
        (s.bus("hat"), 0.3, 0.9),
        (s.bus("cym"), -0.2, 0.7),
        (s.bus("bass"), 0.0, 0.6),
        (pad, -0.7, 0.9), (pad_r, 0.7, 0.9),
        (arp, 0.15, 1.0),
        (ld, -0.05, 1.2),
        (s.bus("bell"), 0.2, 1.0),
        (ael, -1.0, 0.6), (aer, 1.0, 0.6),
        (lel, -1.0, 0.5), (ler, 1.0, 0.5),
        (bl, -1.0, 0.5), (br, 1.0, 0.5),
    ])
    # Let the very end fall to true silence.
    end = int(0.6 * SR)
    fade(left, s.n - end, end, up=False)
    fade(right, s.n - end, end, up=False)
    return left, right, False
