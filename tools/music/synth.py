"""A small synthesizer in plain Python: oscillators, filters, drums, instruments
and a mixing desk with loop-aware buses.

Everything works on lists of floats at 22050 Hz.  Looped pieces keep every note,
echo and filter tail wrapping round the end of the buffer, so the last sample
runs straight into the first and the seam cannot click.
"""

import math
import random
from functools import lru_cache

SR = 22050
TWO_PI = 2.0 * math.pi

TABLE_BITS = 12
TABLE = 1 << TABLE_BITS
MASK = TABLE - 1
_SIN = [math.sin(TWO_PI * i / TABLE) for i in range(TABLE)]


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb2' -> 46."""
    base = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        base += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return base + 12 * (int(rest) + 1)


# ---------------------------------------------------------------- oscillators

_HARMONIC_STEPS = (1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192)


@lru_cache(maxsize=None)
def _table(shape, harmonics):
    """One band-limited cycle built from its harmonics, so high notes do not alias."""
    tab = [0.0] * TABLE
    for k in range(1, harmonics + 1):
        if shape == "saw":
            amp = 1.0 / k
        elif shape == "square":
            if k % 2 == 0:
                continue
            amp = 1.0 / k
        elif shape == "tri":
            if k % 2 == 0:
                continue
            amp = (1.0 if (k // 2) % 2 == 0 else -1.0) / (k * k)
        else:
            raise ValueError(shape)
        # Soften the top harmonics a little (less fizz at the band edge).
        amp *= 1.0 - 0.5 * (k / (harmonics + 1)) ** 2
        s = _SIN
        tab = [t + amp * s[(k * i) & MASK] for i, t in enumerate(tab)]
    peak = max(abs(v) for v in tab) or 1.0
    return [v / peak for v in tab]


def wavetable(shape, freq):
    if shape == "sine":
        return _SIN
    limit = int(SR * 0.42 / freq)
    h = 1
    for step in _HARMONIC_STEPS:
        if step <= limit:
            h = step
    return _table(shape, h)


def osc(shape, freq, n, phase=0.0, vib_rate=0.0, vib_depth=0.0, vib_delay=0.0):
    """n samples of a band-limited wave; optional vibrato (depth in semitones)."""
    tab = wavetable(shape, freq)
    inc = freq * TABLE / SR
    start = phase * TABLE
    if vib_depth == 0.0:
        return [tab[int(start + i * inc) & MASK] for i in range(n)]
    out = [0.0] * n
    ph = start
    vinc = vib_rate * TABLE / SR
    delay = int(vib_delay * SR)
    ramp = max(1, int(0.3 * SR))
    depth = vib_depth / 12.0 * math.log(2.0)  # semitones to a frequency ratio exponent
    for i in range(n):
        if i > delay:
            w = min(1.0, (i - delay) / ramp)
            ph += inc * (1.0 + depth * w * _SIN[int(i * vinc) & MASK])
        else:
            ph += inc
        out[i] = tab[int(ph) & MASK]
    return out


def noise(n, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n)]


# -------------------------------------------------------------------- filters

def svf(x, cutoff, q=0.707, mode="lp", block=32):
    """State-variable filter (stable at any cutoff).  `cutoff` is a number or a
    function of time in seconds, re-read every `block` samples."""
    n = len(x)
    out = [0.0] * n
    ic1 = ic2 = 0.0
    k = 1.0 / q
    dyn = callable(cutoff)
    lp, bp = mode == "lp", mode == "bp"
    for b0 in range(0, n, block):
        fc = cutoff(b0 / SR) if dyn else cutoff
        fc = min(max(fc, 20.0), SR * 0.45)
        g = math.tan(math.pi * fc / SR)
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
        for i in range(b0, min(b0 + block, n)):
            xi = x[i]
            v3 = xi - ic2
            v1 = a1 * ic1 + a2 * v3
            v2 = ic2 + a2 * ic1 + a3 * v3
            ic1 = 2.0 * v1 - ic1
            ic2 = 2.0 * v2 - ic2
            if lp:
                out[i] = v2
            elif bp:
                out[i] = v1
            else:
                out[i] = xi - k * v1 - v2
    return out


def onepole_lp(x, cutoff, state=0.0):
    a = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    out = [0.0] * len(x)
    y = state
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def dc_block(x, loop):
    """Remove any slow offset (below ~15 Hz) that would waste headroom."""
    low = circular(onepole_lp, x, loop, cutoff=15.0)
    return [a - b for a, b in zip(x, low)]


def circular(filter_fn, x, loop, warm=4096, **kw):
    """Run a filter over a looped buffer as if it had always been playing: the
    tail of the loop warms the filter up before the first sample."""
    if not loop or len(x) < warm:
        return filter_fn(x, **kw)
    y = filter_fn(x[-warm:] + x, **kw)
    return y[warm:]


# ------------------------------------------------------------------ envelopes

def adsr(n, attack, decay, sustain, release, gate=None):
    """Amplitude envelope of n samples; the note is held for `gate` samples and
    then released.  Times in seconds; attacks are never shorter than 2 ms."""
    if gate is None:
        gate = n
    a = max(1, int(max(attack, 0.002) * SR))
    d = max(1, int(decay * SR))
    rel = max(1, int(release * SR))
    env = [0.0] * n
    level = 0.0
    dk = math.exp(-1.0 / d) if decay > 0 else 0.0
    for i in range(min(gate, n)):
        if i < a:
            # a rounded (sine) attack is softer than a linear ramp
            level = math.sin(0.5 * math.pi * (i + 1) / a)
        else:
            level = sustain + (level - sustain) * dk
        env[i] = level
    rk = math.exp(-5.0 / rel)
    for i in range(min(gate, n), n):
        level *= rk
        env[i] = level
    return env


def expdecay(n, tau, attack=0.001):
    a = max(1, int(attack * SR))
    k = math.exp(-1.0 / (tau * SR))
    env = [k ** i for i in range(n)]
    for i in range(min(a, n)):
        env[i] *= (i + 1) / a
    taper(env)
    return env


def taper(x, frac=0.15):
    """Fade the last part of a sound to exactly nothing, so a cut tail never clicks."""
    n = len(x)
    m = max(1, int(n * frac))
    for i in range(m):
        x[n - m + i] *= math.cos(0.5 * math.pi * (i + 1) / m)
    return x


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def add_into(a, b, gain=1.0):
    return [x + gain * y for x, y in zip(a, b)]


_MIXERS = {}


def linear_mix(sigs, gains):
    """sum(g * s) over many equally long signals in a single pass (much faster in
    Python than adding them up one at a time)."""
    k = len(sigs)
    if k not in _MIXERS:
        names = ["s%d" % i for i in range(k)]
        expr = " + ".join("g[%d] * %s" % (i, nm) for i, nm in enumerate(names))
        code = "lambda g, sigs: [%s for %s in zip(*sigs)]" % (expr, ", ".join(names) + ("," if k == 1 else ""))
        _MIXERS[k] = eval(code)
    return _MIXERS[k](list(gains), sigs)


def scale(a, g):
    return [x * g for x in a]


def softclip(x, drive=1.0):
    t = math.tanh(drive)
    return [math.tanh(drive * v) / t for v in x]


# ---------------------------------------------------------------------- drums

def _rng(*key):
    return random.Random(repr(key))


@lru_cache(maxsize=None)
def kick(f0=150.0, f1=48.0, sweep=0.035, decay=0.32, click=0.25, drive=1.6, variant=0):
    n = int((decay * 3.5) * SR)
    out = [0.0] * n
    ph = 0.0
    ks = math.exp(-1.0 / (sweep * SR))
    kd = math.exp(-1.0 / (decay * SR))
    f = f0 - f1
    amp = 1.0
    for i in range(n):
        ph += (f1 + f) / SR
        f *= ks
        amp *= kd
        out[i] = amp * _SIN[int(ph * TABLE) & MASK]
    for i in range(min(n, 40)):
        out[i] *= (i + 1) / 40
    out = taper(softclip(out, drive))
    if click:
        c = svf(noise(400, _rng("kick", variant)), 3000.0, 0.7)
        env = expdecay(400, 0.004)
        for i in range(400):
            out[i] += click * c[i] * env[i]
    return out


@lru_cache(maxsize=None)
def snare(tone=185.0, tone_decay=0.07, noise_decay=0.16, bright=4200.0, noise_amt=0.8, variant=0):
    n = int(noise_decay * 6 * SR)
    body = osc("sine", tone, n)
    body2 = osc("sine", tone * 1.78, n)
    e1 = expdecay(n, tone_decay, 0.001)
    nz = svf(noise(n, _rng("snare", variant)), bright, 0.9, "bp")
    nz = add_into(nz, svf(nz, 1500.0, 0.7, "hp"), 0.5)
    e2 = expdecay(n, noise_decay, 0.002)
    return [0.6 * e * (b + 0.4 * b2) + noise_amt * 2.0 * f * z
            for e, b, b2, f, z in zip(e1, body, body2, e2, nz)]


@lru_cache(maxsize=None)
def clap(decay=0.14, centre=1300.0, variant=0):
    n = int((decay * 6 + 0.03) * SR)
    nz = svf(noise(n, _rng("clap", variant)), centre, 1.2, "bp")
    env = [0.0] * n
    for burst in (0.0, 0.011, 0.021):
        s = int(burst * SR)
        for i in range(s, n):
            env[i] = max(env[i], math.exp(-(i - s) / (0.006 * SR)))
    s = int(0.031 * SR)
    for i in range(s, n):
        env[i] = max(env[i], math.exp(-(i - s) / (decay * SR)))
    return [2.5 * e * z for e, z in zip(env, nz)]


_METAL = (263.0, 400.0, 421.0, 474.0, 587.0, 845.0)


def _metal(n, scale_f=1.0):
    """Six detuned square waves: the metallic shimmer of a cymbal."""
    out = [0.0] * n
    for f in _METAL:
        inc = f * scale_f / SR
        out = [o + (1.0 if (i * inc) % 1.0 < 0.5 else -1.0) for i, o in enumerate(out)]
    return out


@lru_cache(maxsize=None)
def hat(decay=0.045, open_=False, tone=7000.0, variant=0):
    n = int(decay * 4 * SR)
    m = _metal(n, 1.6)
    nz = noise(n, _rng("hat", variant, open_))
    mix = [0.15 * a + 0.7 * b for a, b in zip(m, nz)]
    mix = svf(mix, tone, 0.8, "hp")
    env = expdecay(n, decay, 0.0015)
    return [e * v for e, v in zip(env, mix)]


@lru_cache(maxsize=None)
def ride(decay=0.9, variant=0):
    n = int(decay * 2.5 * SR)
    m = _metal(n, 2.1)
    nz = noise(n, _rng("ride", variant))
    mix = svf([0.25 * a + 0.3 * b for a, b in zip(m, nz)], 5200.0, 1.4, "bp")
    bell = osc("sine", 2960.0, n)
    bell2 = osc("sine", 4410.0, n)
    env = expdecay(n, decay, 0.002)
    envb = expdecay(n, decay * 0.35, 0.002)
    return [e * v + 0.12 * eb * (b + 0.6 * b2) for e, v, eb, b, b2 in zip(env, mix, envb, bell, bell2)]


@lru_cache(maxsize=None)
def crash(decay=1.6, variant=0):
    n = int(decay * 4 * SR)
    m = _metal(n, 2.7)
    nz = noise(n, _rng("crash", variant))
    mix = svf([0.2 * a + 0.8 * b for a, b in zip(m, nz)], 3000.0, 0.7, "hp")
    mix = svf(mix, 8000.0, 0.6, "lp")
    env = expdecay(n, decay, 0.004)
    return [e * v for e, v in zip(env, mix)]


@lru_cache(maxsize=None)
def rim(variant=0):
    n = int(0.08 * SR)
    a = osc("sine", 1700.0, n)
    b = osc("sine", 820.0, n)
    nz = svf(noise(n, _rng("rim", variant)), 2500.0, 2.0, "bp")
    e = expdecay(n, 0.012, 0.0005)
    e2 = expdecay(n, 0.004, 0.0005)
    return [ee * (0.7 * x + 0.5 * y) + e2b * 1.5 * z for ee, x, y, e2b, z in zip(e, a, b, e2, nz)]


@lru_cache(maxsize=None)
def shaker(decay=0.05, variant=0):
    n = int(0.3 * SR)
    nz = svf(noise(n, _rng("shaker", variant)), 6500.0, 1.5, "bp")
    env = adsr(n, 0.012, decay, 0.0, 0.02)
    return [2.0 * e * v for e, v in zip(env, nz)]


@lru_cache(maxsize=None)
def riser(length, f0=400.0, f1=6000.0, variant=0):
    """A noise sweep that swells up into the next downbeat."""
    n = _samples(length)
    nz = noise(n, _rng("riser", variant))
    out = svf(nz, lambda t: f0 * (f1 / f0) ** (t / length), 2.5, "bp")
    env = [(i / n) ** 2.5 for i in range(n)]
    m = max(1, int(0.012 * SR))
    for i in range(m):  # a quick fade at the very end, so it stops without a click
        env[n - m + i] *= 1.0 - (i + 1) / m
    return mul(out, env)


@lru_cache(maxsize=None)
def brush(length=0.22, variant=0):
    """A brush swish: filtered noise that swells and fades."""
    n = int((length + 0.2) * SR)
    nz = svf(noise(n, _rng("brush", variant)), 3500.0, 0.6, "lp")
    nz = svf(nz, 900.0, 0.6, "hp")
    env = adsr(n, length * 0.4, length * 0.6, 0.0, 0.1)
    return [1.4 * e * v for e, v in zip(env, nz)]


@lru_cache(maxsize=None)
def brush_tap(variant=0):
    n = int(0.35 * SR)
    nz = svf(noise(n, _rng("brushtap", variant)), 4000.0, 0.7, "lp")
    nz = svf(nz, 700.0, 0.7, "hp")
    env = expdecay(n, 0.07, 0.003)
    body = osc("sine", 210.0, n)
    eb = expdecay(n, 0.03, 0.002)
    return [2.0 * e * v + 0.3 * b * x for e, v, b, x in zip(env, nz, eb, body)]


# ---------------------------------------------------------------- instruments

def _samples(seconds):
    return max(1, int(round(seconds * SR)))


@lru_cache(maxsize=None)
def saw_pad(midi, dur, cutoff=1400.0, voices=3, spread=12.0, attack=0.25, release=0.6):
    """Detuned saws through a soft low-pass: a warm neon pad."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.2)
    mix = [0.0] * n
    for v in range(voices):
        # Slightly uneven detuning and quieter outer voices: the chorus shimmers
        # without the whole chord swelling and sagging in step.
        pos = (v - (voices - 1) / 2.0) / max(1, (voices - 1) / 2.0)
        cents = spread * pos * (1.1 if pos > 0 else 0.9)
        w = osc("saw", f * 2 ** (cents / 1200.0), n, phase=0.31 * v)
        mix = add_into(mix, w, (1.0 if pos == 0 else 0.6) / voices)
    mix = svf(mix, lambda t: cutoff * (0.7 + 0.3 * min(1.0, t / max(attack, 0.01))), 0.8)
    return mul(mix, adsr(n, attack, 0.5, 0.8, release, gate))


@lru_cache(maxsize=None)
def acid_bass(midi, dur, cut_lo=250.0, cut_hi=1600.0, q=1.6, decay=0.12, shape="saw", sub=0.5):
    """Plucked bass: a saw with a snappy filter envelope and a sine underneath."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.06)
    w = osc(shape, f, n)
    w = svf(w, lambda t: cut_lo + (cut_hi - cut_lo) * math.exp(-t / decay), q)
    s = osc("sine", f, n)
    w = add_into(w, s, sub)
    return mul(w, adsr(n, 0.004, 0.2, 0.75, 0.05, gate))


@lru_cache(maxsize=None)
def sub_bass(midi, dur, drive=1.3, attack=0.01, release=0.08, decay=0.6, sustain=0.7, tone=0.15):
    """Round bass: sine with a touch of warmth."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.5)
    w = osc("sine", f, n)
    w2 = osc("tri", f, n)
    w = softclip(add_into(w, w2, tone), drive)
    return mul(w, adsr(n, attack, decay, sustain, release, gate))


@lru_cache(maxsize=None)
def upright(midi, dur, tone=900.0):
    """Plucked double bass: a finger thump, a quick decay and a warm body."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.12)
    w = add_into(osc("tri", f, n), osc("sine", f, n), 1.2)
    w = svf(w, lambda t: f * 1.5 + tone * math.exp(-t / 0.05), 0.9)
    env = adsr(n, 0.006, 0.45, 0.35, 0.08, gate)
    m = min(n, 1200)
    thump = svf(noise(m, _rng("upright", midi)), 300.0, 1.0, "bp")
    te = expdecay(m, 0.012, 0.001)
    out = mul(env, w)
    for i in range(m):
        out[i] += 0.5 * te[i] * thump[i]
    return out


@lru_cache(maxsize=None)
def epiano(midi, dur, vel=2, bright=1.0, release=0.35):
    """FM electric piano: a bell-like attack that mellows into a round tone."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.5)
    index0 = (0.6 + 0.35 * vel) * bright
    inc = f * TABLE / SR
    s = _SIN
    kd = math.exp(-1.0 / (0.35 * SR))
    out = [0.0] * n
    idx = index0 * TABLE / TWO_PI
    for i in range(n):
        ph = i * inc
        out[i] = s[int(ph + (idx * (kd ** i) + 0.08 * TABLE / TWO_PI) * s[int(ph) & MASK]) & MASK]
    if f * 14 < SR * 0.42:
        tine = osc("sine", f * 14.0, n)
        te = expdecay(n, 0.015, 0.0005)
        out = [o + 0.12 * bright * a * b for o, a, b in zip(out, te, tine)]
    decay = 1.6 * (261.6 / f) ** 0.3
    env = adsr(n, 0.003, decay, 0.25, release, gate)
    return mul(out, env)


@lru_cache(maxsize=None)
def _partials(weights):
    """A single cycle made of the given harmonic weights."""
    tab = [0.0] * TABLE
    for k, w in enumerate(weights, start=1):
        if w:
            tab = [t + w * _SIN[(k * i) & MASK] for i, t in enumerate(tab)]
    return tab


@lru_cache(maxsize=None)
def piano(midi, dur, vel=2, release=0.3):
    """Piano: the fundamental, a middle group and a bright group of partials, each
    dying away at its own rate (the bright ones first), and a hammer knock."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.5)
    base = 2.2 * (261.6 / f) ** 0.5
    roll = 0.55 + 0.15 * vel
    top = max(2, min(6, int(SR * 0.42 / f)))
    mid = _partials(tuple(roll ** (k - 1) / k ** 0.8 if k in (2, 3) and k <= top else 0.0 for k in range(1, 4)))
    high = _partials(tuple(roll ** (k - 1) / k ** 0.8 if 4 <= k <= top else 0.0 for k in range(1, 7)))
    k1 = math.exp(-1.0 / (base * SR))
    k2 = math.exp(-1.7 / (base * SR))
    k3 = math.exp(-3.0 / (base * SR))
    inc = f * TABLE / SR
    s = _SIN
    out = [(k1 ** i) * s[j] + (k2 ** i) * mid[j] + (k3 ** i) * high[j]
           for i, j in ((i, int(i * inc) & MASK) for i in range(n))]
    knock = svf(noise(600, _rng("piano", midi)), 2 * f + 400, 1.0, "bp")
    ke = expdecay(600, 0.006, 0.0005)
    for i in range(min(600, n)):
        out[i] += 0.25 * ke[i] * knock[i]
    env = adsr(n, 0.002, 10.0, 1.0, release, gate)
    return mul(out, env)


@lru_cache(maxsize=None)
def organ(midi, dur, bars=(1.0, 0.7, 0.35, 0.25, 0.0, 0.12), attack=0.01, release=0.08):
    """Drawbar organ: stacked sines and a little vibrato; pure elevator cheese."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.5)
    ratios = (1.0, 2.0, 3.0, 4.0, 6.0, 8.0)
    out = [0.0] * n
    for r, g in zip(ratios, bars):
        if g == 0.0 or f * r > SR * 0.42:
            continue
        w = osc("sine", f * r, n, phase=0.1 * r, vib_rate=6.2, vib_depth=0.06, vib_delay=0.0)
        out = add_into(out, w, g)
    return mul(out, adsr(n, attack, 0.3, 0.85, release, gate))


@lru_cache(maxsize=None)
def vibes(midi, dur, decay=1.2):
    f = hz(midi)
    n = _samples(max(dur, 0.2) + decay * 2.5)
    a = osc("sine", f, n)
    b = osc("sine", f * 4.0, n) if f * 4 < SR * 0.42 else [0.0] * n
    e1 = expdecay(n, decay, 0.002)
    e2 = expdecay(n, 0.09, 0.001)
    out = [x * ea + 0.35 * y * eb for x, y, ea, eb in zip(a, b, e1, e2)]
    gate = _samples(dur + 0.3)
    for i in range(gate, n):
        out[i] *= math.exp(-(i - gate) / (0.15 * SR))
    return out


@lru_cache(maxsize=None)
def marimba(midi, dur):
    f = hz(midi)
    n = _samples(0.6)
    a = osc("sine", f, n)
    b = osc("sine", f * 3.9, n) if f * 3.9 < SR * 0.42 else [0.0] * n
    e1 = expdecay(n, 0.18, 0.0015)
    e2 = expdecay(n, 0.025, 0.0008)
    return [x * ea + 0.3 * y * eb for x, y, ea, eb in zip(a, b, e1, e2)]


@lru_cache(maxsize=None)
def flute(midi, dur, breath=0.08):
    """Breathy flute: a nearly pure tone, delayed vibrato and air noise."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.15)
    w = osc("sine", f, n, vib_rate=5.2, vib_depth=0.18, vib_delay=0.18)
    w2 = osc("tri", f * 2, n, vib_rate=5.2, vib_depth=0.18, vib_delay=0.18)
    air = svf(noise(n, _rng("flute", midi)), f * 2.0, 2.0, "bp")
    out = [a + 0.12 * b + breath * 3.0 * c for a, b, c in zip(w, w2, air)]
    return mul(out, adsr(n, 0.06, 0.3, 0.85, 0.1, gate))


@lru_cache(maxsize=None)
def sax(midi, dur, bright=1.0, vib=0.22):
    """Smooth reed lead: a saw whose filter follows the breath, with vibrato."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.18)
    w = osc("saw", f, n, vib_rate=5.0, vib_depth=vib, vib_delay=0.22)
    sq = osc("square", f, n, phase=0.25, vib_rate=5.0, vib_depth=vib, vib_delay=0.22)
    w = add_into(w, sq, 0.4)
    env = adsr(n, 0.045, 0.4, 0.8, 0.12, gate)
    w = svf(w, lambda t: (f * 1.2 + 1400.0 * bright * env[min(n - 1, int(t * SR))]), 1.1)
    w = svf(w, 1200.0, 1.5, "bp")  # a reedy body resonance
    w2 = svf(osc("saw", f, n), f * 3.0, 0.7)
    air = svf(noise(n, _rng("sax", midi)), 2500.0, 1.2, "bp")
    out = [2.0 * a + 0.5 * b + 0.15 * c for a, b, c in zip(w, w2, air)]
    return mul(out, env)


@lru_cache(maxsize=None)
def lead(midi, dur, shape="saw", cutoff=2600.0, detune=8.0, decay=0.25, sustain=0.6, release=0.15,
         attack=0.008, vib=0.0):
    """Synth lead: two detuned oscillators, a filter pluck on every note."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.6)
    a = osc(shape, f * 2 ** (detune / 2400.0), n, vib_rate=5.5, vib_depth=vib, vib_delay=0.25)
    b = osc(shape, f * 2 ** (-detune / 2400.0), n, phase=0.4, vib_rate=5.5, vib_depth=vib, vib_delay=0.25)
    w = [0.5 * (x + y) for x, y in zip(a, b)]
    w = svf(w, lambda t: f + cutoff * (0.35 + 0.65 * math.exp(-t / decay)), 1.0)
    return mul(w, adsr(n, attack, decay, sustain, release, gate))


@lru_cache(maxsize=None)
def nylon(midi, dur, bright=0.5, decay=2.0):
    """Nylon guitar by plucked-string synthesis (Karplus-Strong)."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.08)
    # Averaging two neighbours delays by half a sample; take it off the loop.
    period = SR / f - 0.5
    p = int(period)
    frac = period - p
    rng = _rng("nylon", midi)
    exc = svf(noise(p + 2, rng), 1200.0 + 3000.0 * bright, 0.7)
    buf = [0.0] * (n + p + 2)
    for i in range(p + 2):
        buf[i] = exc[i]
    # loss per period tuned so the note rings for about `decay` seconds
    g = math.exp(-period / (decay * SR)) * 0.5
    for i in range(p + 2, n + p + 2):
        j = i - p
        buf[i] = g * ((1.0 - frac) * (buf[j] + buf[j - 1]) + frac * (buf[j - 1] + buf[j - 2]))
    out = buf[p + 2:p + 2 + n]
    out = svf(out, 2500.0, 0.6)
    env = adsr(n, 0.003, 10.0, 1.0, 0.06, gate)
    return mul(out, env)


@lru_cache(maxsize=None)
def bell(midi, dur, decay=1.8):
    """FM bell for sparkle."""
    f = hz(midi)
    n = _samples(dur + decay * 2.5)
    inc = f * TABLE / SR
    minc = f * 3.5 * TABLE / SR
    kd = math.exp(-1.0 / (0.5 * SR))
    s = _SIN
    idx = 2.2 * TABLE / TWO_PI
    out = [s[int(i * inc + idx * kd ** i * s[int(i * minc) & MASK]) & MASK] for i in range(n)]
    return mul(out, expdecay(n, decay, 0.002))


# ---------------------------------------------------------------- the mixer

class Song:
    """A piece on a beat grid.  Buses are mono; `mixdown` pans them to stereo."""

    def __init__(self, bpm, bars, beats_per_bar=4, loop=True, tail=0.0, swing=0.5, swing_unit=0.5):
        self.bpm = bpm
        self.spb = SR * 60.0 / bpm
        self.beats = bars * beats_per_bar
        self.bpb = beats_per_bar
        self.loop = loop
        self.n = int(round(self.beats * self.spb)) + (0 if loop else _samples(tail))
        self.swing = swing
        self.swing_unit = swing_unit
        self.buses = {}

    def sec(self, beats):
        return beats * 60.0 / self.bpm

    def at(self, beat):
        """Sample position of a beat, with swing applied to the off-beats."""
        u = self.swing_unit
        whole = math.floor(beat / u) * u
        x = beat - whole
        r = self.swing
        if x <= u / 2:
            x = x * 2.0 * r
        else:
            x = u * r + (x - u / 2) * 2.0 * (1.0 - r)
        return int(round((whole + x) * self.spb))

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = [0.0] * self.n
        return self.buses[name]

    def put(self, name, pos, samples, gain=1.0):
        """Add samples into a bus at a sample position; looped songs wrap round."""
        buf = self.bus(name)
        n = self.n
        total = len(samples)
        if not self.loop:
            if pos < 0:
                samples = samples[-pos:]
                total = len(samples)
                pos = 0
            m = min(total, n - pos)
            if m > 0:
                buf[pos:pos + m] = [x + gain * y for x, y in zip(buf[pos:pos + m], samples)]
            return
        pos %= n
        i = 0
        while i < total:
            a = (pos + i) % n
            m = min(total - i, n - a)
            buf[a:a + m] = [x + gain * y for x, y in zip(buf[a:a + m], samples[i:i + m])]
            i += m

    def hit(self, name, beat, samples, gain=1.0, jitter=0.0, rng=None):
        pos = self.at(beat)
        if jitter and rng is not None:
            pos += int(rng.uniform(-jitter, jitter) * SR)
        self.put(name, pos, samples, gain)

    def shifted(self, x, d):
        """x delayed by d samples (round the loop, or with silence in front)."""
        if d <= 0:
            return list(x)
        if self.loop:
            d %= self.n
            return x[-d:] + x[:-d] if d else list(x)
        return [0.0] * d + x[:-d]

    def filt(self, name, fn, **kw):
        self.buses[name] = circular(fn, self.bus(name), self.loop, **kw)

    def echo(self, x, delay_beats, feedback, taps=6, tone=None, pingpong=False):
        """Feedback echo written out as taps (each repeat lands round the loop too).
        Returns (left, right) wet signals."""
        d = int(round(delay_beats * self.spb))
        if tone:
            x = circular(onepole_lp, x, self.loop, warm=2048, cutoff=tone)
        lt, rt = [], []
        for k in range(1, taps + 1):
            # later repeats are darker and softer
            tap = (self.shifted(x, k * d), feedback ** k)
            if pingpong:
                (lt if k % 2 else rt).append(tap)
            else:
                lt.append(tap)
                rt.append(tap)
        return self._sum(lt), self._sum(rt)

    def _sum(self, taps):
        if not taps:
            return [0.0] * self.n
        return linear_mix([t[0] for t in taps], [t[1] for t in taps])

    def room(self, x, size=1.0, decay=0.55, seed=7, tone=3500.0, taps=14):
        """A cheap room: scattered, darkening reflections alternating left and right."""
        rng = random.Random(seed)
        dark = circular(onepole_lp, x, self.loop, warm=2048, cutoff=tone)
        lt, rt = [], []
        for k in range(taps):
            t = size * (0.011 + 0.3 * (k / taps) ** 1.3 + rng.uniform(0.0, 0.012))
            g = (decay ** (t / (0.1 * size))) * (0.55 if k % 2 else 0.5)
            (lt if k % 2 else rt).append((self.shifted(dark, int(t * SR)), g))
        return self._sum(lt), self._sum(rt)

    def mixdown(self, sends):
        """sends: list of (mono signal, pan -1..1, gain).  Equal-power panning."""
        sigs = [x[0] for x in sends]
        angles = [(pan + 1.0) * math.pi / 4.0 for _, pan, _ in sends]
        left = linear_mix(sigs, [g * math.cos(a) for (_, _, g), a in zip(sends, angles)])
        right = linear_mix(sigs, [g * math.sin(a) for (_, _, g), a in zip(sends, angles)])
        return left, right


def ducker(song, depth=0.6, release_beats=0.45, every=1.0):
    """Gain curve that dips after every beat, so the pad breathes with the kick."""
    period = int(round(every * song.spb))
    rel = release_beats * song.spb
    one = [1.0 - depth * math.exp(-i / (rel / 3.0)) for i in range(period)]
    for i in range(min(period, 60)):
        one[i] = 1.0 - depth * (i / 60.0)  # glide down rather than jump: no click
    out = []
    while len(out) < song.n:
        out.extend(one)
    return out[:song.n]


# ------------------------------------------------------------- mastering

def master(left, right, target_rms_db, ceiling_db=-1.3, reference_rms=None):
    """Bring a mix to a target loudness and catch the rare peak with a soft knee,
    so nothing ever reaches the ceiling.  `reference_rms` overrides the measured
    loudness (for pieces that should be levelled by one part of them)."""
    n = len(left)
    if reference_rms is None:
        ms = (sum(v * v for v in left) + sum(v * v for v in right)) / (2 * n)
        rms = math.sqrt(ms) or 1.0
    else:
        rms = reference_rms
    g = 10 ** (target_rms_db / 20.0) / rms
    c = 10 ** (ceiling_db / 20.0)
    t = 0.6 * c
    span = c - t

    def lim(v):
        v *= g
        a = abs(v)
        if a <= t:
            return v
        y = t + span * math.tanh((a - t) / span)
        return y if v > 0 else -y

    return [lim(v) for v in left], [lim(v) for v in right]


def fade(x, start, length, up=True):
    for i in range(length):
        k = i / length
        w = math.sin(0.5 * math.pi * k) if up else math.cos(0.5 * math.pi * k)
        if 0 <= start + i < len(x):
            x[start + i] *= w
