"""Strobe Heart: the club theme.  120 BPM house in A minor, 32 bars (64 s).

The club covers six rooms, so the loop is a whole club track in miniature:

  bars  1-4   the groove: pumping bass, an echoing arpeggio, the pad opening up
  bars  5-8   the hook, low
  bars  9-16  the hook an octave up and its answer, a snare run into ...
  bars 17-24  the breakdown: the kick drops out, the bass holds long notes, the pad
              opens wide and a glassy pluck sings a new, slower tune; the kick
              creeps back in half time and a riser winds up into ...
  bars 25-32  the drop: the hook again, a pluck a sixth below it, the answer with
              an octave on top, and a fill on the last E major that turns back to
              the top of the loop.
"""

import random

from synth import (Song, SR, note, kick, clap, hat, crash, snare, saw_pad, acid_bass, sub_bass, lead, pluck,
                   riser, ducker, onepole_lp, svf)

GROOVE = ["Am", "F", "C", "G"]
TURN = ["Dm", "F", "G", "E"]
BREAK = ["Dm", "F", "C", "G", "Dm", "F", "G", "E"]
CHORDS = GROOVE + GROOVE + GROOVE + TURN + BREAK + GROOVE + TURN
BARS = len(CHORDS)
BREAKDOWN = range(16, 24)

PAD = {
    "Am": ("A3", "C4", "E4"), "F": ("A3", "C4", "F4"), "C": ("G3", "C4", "E4"),
    "G": ("G3", "B3", "D4"), "Dm": ("A3", "D4", "F4"), "E": ("G#3", "B3", "E4"),
}
# The breakdown spreads the same chords wider and higher.
PAD_OPEN = {
    "Dm": ("D3", "A3", "F4", "C5"), "F": ("F3", "C4", "A4", "E5"), "C": ("C3", "G3", "E4", "D5"),
    "G": ("G3", "D4", "B4", "F5"), "E": ("E3", "B3", "G#4", "D5"),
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
# The breakdown's own tune: slower, over the wide chords.
BREAK_TUNE = [
    (0, "F5", 1.5), (1.5, "E5", .5), (2, "D5", 2),
    (4, "C5", 1), (5, "A4", 1), (6, "C5", 1), (7, "F5", 1),
    (8, "E5", 1.5), (9.5, "D5", .5), (10, "C5", 1), (11, "G4", 1),
    (12, "B4", 1), (13, "D5", 1), (14, "G5", 2),
    (16, "A5", 1.5), (17.5, "G5", .5), (18, "F5", 1), (19, "D5", 1),
    (20, "C5", 1), (21, "F5", 1), (22, "A5", 2),
    (24, "G5", 1), (25, "F5", .5), (25.5, "D5", .5), (26, "B4", 2),
    (28, "G#5", 1.5), (29.5, "B5", .5), (30, "E5", 2),
]
# Under the hook in the drop, a pluck a sixth below (in the key, so thirds and sixths).
DIATONIC = [note(n) for n in ("A3", "B3", "C4", "D4", "E4", "F4", "G4")]


def sixth_below(m):
    """The note a diatonic sixth below m in A minor (E major's G# counts as G)."""
    pcs = [d % 12 for d in DIATONIC]
    pc = m % 12
    if pc not in pcs:
        pc -= 1
    i = pcs.index(pc)
    j = (i - 5) % 7
    below = m - ((pcs[i] - pcs[j]) % 12 or 12)
    return below if below < m - 6 else below - 12


def render():
    rng = random.Random(1201)
    s = Song(120, BARS)
    beat = s.sec(1)

    # Drums: four on the floor, claps on two and four, sixteenth hats, open hats off the beat.
    for bar in range(BARS):
        b0 = bar * 4
        brk = bar in BREAKDOWN
        for q in range(4):
            if not brk:
                s.hit("kick", b0 + q, kick(), 1.0)
            elif bar >= 22 and q in (0, 2):  # the kick creeps back in half time
                s.hit("kick", b0 + q, kick(), 0.55 + 0.15 * (bar - 22))
            if q in (1, 3) and not brk:
                s.hit("clap", b0 + q, clap(variant=q), 0.7)
            if not brk or bar >= 20:
                s.hit("hat", b0 + q + 0.5, hat(0.16, True, variant=bar % 3), 0.42 if not brk else 0.25)
            if not brk:
                for sx in (0, 1, 3):
                    s.hit("hat", b0 + q + sx * 0.25, hat(0.03, variant=sx + 4 * (bar % 2)),
                          0.20 if sx else 0.26, jitter=0.002, rng=rng)
        if bar in (0, 8, 24):
            s.hit("cym", b0, crash(variant=bar), 0.5)
        if bar == 16:
            s.hit("cym", b0, crash(2.4, variant=16), 0.45)
        if bar in (7, 31):  # a short snare run into the next section
            for k in range(8):
                s.hit("clap", b0 + 2 + k * 0.25, snare(variant=k % 2), 0.12 + 0.04 * k)
            s.hit("cym", b0, riser(beat * 4, variant=bar), 0.35)
        if bar == 15:  # into the breakdown: the run thins out to a single clap
            for k in range(6):
                s.hit("clap", b0 + 2 + k * 0.25, snare(variant=k % 2), 0.3 - 0.04 * k)
        if bar == 23:  # the long wind-up into the drop
            for k in range(16):
                s.hit("clap", b0 + k * 0.25, snare(variant=k % 2), 0.06 + 0.022 * k)
        if bar == 22:
            s.hit("cym", b0, riser(beat * 8, 300.0, 8000.0, variant=bar), 0.45)

    # Bass: octave-jumping off-beat pump; long notes in the breakdown.
    for bar, ch in enumerate(CHORDS):
        r = note(ROOT[ch])
        if bar in BREAKDOWN and bar < 22:
            s.hit("bass", bar * 4, sub_bass(r + 12, beat * 3.8, attack=0.05, decay=1.5, sustain=0.6,
                                            release=0.3, tone=0.5), 0.6)
            continue
        for q in range(4):
            b = bar * 4 + q
            s.hit("bass", b + 0.5, acid_bass(r, beat * 0.38), 0.9)
            s.hit("bass", b + 0.75, acid_bass(r + 12, beat * 0.16, cut_hi=2200.0), 0.45)
        if bar % 4 == 3:  # pickup into the next bar
            s.hit("bass", bar * 4 + 3.25, acid_bass(r + 7, beat * 0.16), 0.5)

    # Pad: detuned saws, breathing with the kick; wide open in the breakdown.
    for bar, ch in enumerate(CHORDS):
        if bar in BREAKDOWN:
            for nm in PAD_OPEN[ch]:
                s.hit("pad", bar * 4, saw_pad(note(nm), beat * 3.95, cutoff=1500.0, attack=0.4, release=0.8), 0.26)
            continue
        for nm in PAD[ch]:
            # the filter opens over the first four bars, then stays open
            cut = 800.0 + 200.0 * bar if bar < 4 else 1600.0
            s.hit("pad", bar * 4, saw_pad(note(nm), beat * 3.9, cutoff=cut), 0.3)

    # Arpeggio: sixteenths up and down the chord, echoed left and right; it steps
    # aside for the breakdown tune and comes back for the wind-up.
    order = (0, 1, 2, 3, 2, 1, 2, 3)
    for bar, ch in enumerate(CHORDS):
        if bar in BREAKDOWN and bar < 22:
            continue
        tones = ARP[ch]
        level = 0.3 if bar < 4 else (0.22 if bar in BREAKDOWN else 0.18)
        for k in range(16):
            nm = tones[order[k % 8]]
            acc = 1.0 if k % 4 == 0 else 0.7
            s.hit("arp", bar * 4 + k * 0.25, lead(note(nm), beat * 0.2, shape="square", cutoff=2400.0,
                                               decay=0.08, sustain=0.2, release=0.08), level * acc)

    def play(phrase, start, shift, gain, bus="lead"):
        for b, nm, ln in phrase:
            s.hit(bus, start + b, lead(note(nm) + shift, beat * ln * 0.92, shape="saw", cutoff=2600.0,
                                       decay=0.3, sustain=0.55, release=0.2, attack=0.012, vib=0.12), gain)

    def pluck_line(phrase, start, gain, transform=lambda m: m, bus="pluck"):
        for b, nm, ln in phrase:
            s.hit(bus, start + b, pluck(transform(note(nm)), beat * ln * 0.9), gain)

    play(HOOK_A, 16, -12, 0.42)
    play(HOOK_A, 32, 0, 0.42)
    play(HOOK_B, 48, 0, 0.42)
    # The breakdown tune on the pluck, with its echo doing the rest.
    pluck_line(BREAK_TUNE, 64, 0.5)
    pluck_line(BREAK_TUNE[:8], 64, 0.18, lambda m: m + 12)
    # The drop: the hook again with a pluck a sixth below, then the answer with an octave on top.
    play(HOOK_A, 96, 0, 0.42)
    pluck_line(HOOK_A, 96, 0.28, sixth_below)
    play(HOOK_B, 112, 0, 0.42)
    play(HOOK_B, 112, 12, 0.14)

    # ---- mix
    # The pad ducks under every kick, and hardly at all while the kick is away.
    depth = s.gain_curve([(0, 0.65), (63.5, 0.65), (64.5, 0.12), (87.5, 0.12), (88, 0.45), (95.5, 0.55),
                          (96, 0.65)])
    # A second, gentle low-pass keeps the pad's high overtones from singing on
    # their own in the bare breakdown; the leads own the top.
    s.filt("pad", svf, cutoff=2400.0, q=0.6)
    pad = s.bus("pad") * (1.0 - depth * (1.0 - ducker(s, depth=1.0, release_beats=0.5)))
    s.buses["bass"] = s.bus("bass") * ducker(s, depth=0.35, release_beats=0.3)
    s.filt("hat", onepole_lp, cutoff=12000.0)
    pad_r = s.shifted(pad, int(0.013 * SR))  # a little Haas width
    arp = s.bus("arp")
    ael, aer = s.echo(arp, 0.75, 0.45, taps=5, tone=3500.0, pingpong=True)
    lead_ = s.bus("lead")
    lel, ler = s.echo(lead_, 0.75, 0.32, taps=4, tone=3000.0, pingpong=True)
    pl = s.bus("pluck")
    pel, per = s.echo(pl, 0.75, 0.5, taps=6, tone=3500.0, pingpong=True)
    left, right = s.mixdown([
        (s.bus("kick"), 0.0, 0.7),
        (s.bus("clap"), 0.05, 0.95),
        (s.bus("hat"), 0.3, 0.9),
        (s.bus("cym"), -0.2, 0.7),
        (s.bus("bass"), 0.0, 0.55),
        (pad, -0.7, 0.9),
        (pad_r, 0.7, 0.9),
        (arp, 0.15, 1.0),
        (lead_, -0.05, 1.25),
        (pl, 0.1, 1.0),
        (ael, -1.0, 0.6), (aer, 1.0, 0.6),
        (lel, -1.0, 0.6), (ler, 1.0, 0.6),
        (pel, -1.0, 0.55), (per, 1.0, 0.55),
    ])
    return left, right, True
