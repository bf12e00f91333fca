"""A small synthesizer on numpy: oscillators, filters, drums, instruments and a
mixing desk with loop-aware buses.

Everything works on float64 arrays at 44100 Hz.  Looped pieces keep every note,
echo and filter tail wrapping round the end of the buffer, so the last sample
runs straight into the first and the seam cannot click.  Filters that do not
move are applied in the frequency domain: on a loop that is exactly the sound of
the loop having always been playing.

Instruments are cached (the same note at the same length is rendered once), so
their results are shared: never change a returned array in place.
"""

import math
import zlib
from functools import lru_cache

import numpy as np

SR = 44100
TWO_PI = 2.0 * math.pi

TABLE_BITS = 12
TABLE = 1 << TABLE_BITS
MASK = TABLE - 1
_SIN = np.sin(TWO_PI * np.arange(TABLE) / TABLE)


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


def _samples(seconds):
    return max(1, int(round(seconds * SR)))


def zeros(n):
    return np.zeros(n)


# ---------------------------------------------------------------- randomness

def _seed(*key):
    return zlib.crc32(repr(key).encode("utf-8"))


def rng_for(*key):
    """A random generator that gives the same numbers on every run for the same key."""
    return np.random.default_rng(_seed(*key))


def noise(n, key):
    """White noise in -1..1; `key` is anything printable that names the sound."""
    return rng_for("noise", key).uniform(-1.0, 1.0, n)


# ---------------------------------------------------------------- oscillators

_HARMONIC_STEPS = (1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384)


@lru_cache(maxsize=None)
def _table(shape, harmonics):
    """One band-limited cycle built from its harmonics, so high notes do not alias."""
    k = np.arange(1, harmonics + 1)
    if shape == "saw":
        amp = 1.0 / k
    elif shape == "square":
        amp = np.where(k % 2 == 1, 1.0 / k, 0.0)
    elif shape == "tri":
        amp = np.where(k % 2 == 1, np.where((k // 2) % 2 == 0, 1.0, -1.0) / (k * k), 0.0)
    else:
        raise ValueError(shape)
    # Soften the top harmonics a little (less fizz at the band edge).
    amp = amp * (1.0 - 0.5 * (k / (harmonics + 1)) ** 2)
    i = np.arange(TABLE)
    tab = np.zeros(TABLE)
    for kk, a in zip(k, amp):
        if a:
            tab += a * _SIN[(kk * i) & MASK]
    return tab / (np.max(np.abs(tab)) or 1.0)


def wavetable(shape, freq):
    if shape == "sine":
        return _SIN
    # Keep the partials below 10 kHz: brighter than that only fizzes.
    limit = int(min(SR * 0.42, 10000.0) / freq)
    h = 1
    for step in _HARMONIC_STEPS:
        if step <= limit:
            h = step
    return _table(shape, h)


def osc(shape, freq, n, phase=0.0, vib_rate=0.0, vib_depth=0.0, vib_delay=0.0):
    """n samples of a band-limited wave; optional vibrato (depth in semitones)."""
    tab = wavetable(shape, freq)
    inc = freq * TABLE / SR
    i = np.arange(n)
    if vib_depth == 0.0:
        ph = phase * TABLE + i * inc
    else:
        delay = int(vib_delay * SR)
        ramp = max(1, int(0.3 * SR))
        depth = vib_depth / 12.0 * math.log(2.0)
        w = np.clip((i - delay) / ramp, 0.0, 1.0)
        step = inc * (1.0 + depth * w * np.sin(TWO_PI * vib_rate * i / SR))
        ph = phase * TABLE + np.cumsum(step)
    return tab[ph.astype(np.int64) & MASK]


def sine(freq, n, phase=0.0):
    return np.sin(TWO_PI * freq * np.arange(n) / SR + TWO_PI * phase)


# -------------------------------------------------------------------- filters
#
# The state-variable filter is the bilinear transform of the analog prototype
# 1/(s^2 + s/q + 1), pre-warped at the cutoff.  It is applied in the frequency
# domain; a moving cutoff fades through a bank of fixed ones.


def svf_response(freqs, fc, q=0.707, mode="lp"):
    fc = min(max(fc, 20.0), SR * 0.45)
    g = math.tan(math.pi * fc / SR)
    s = 1j * np.tan(np.pi * np.minimum(freqs, SR * 0.4999) / SR) / g
    den = s * s + s / q + 1.0
    if mode == "lp":
        return 1.0 / den
    if mode == "bp":
        return s / den
    if mode == "hp":
        return s * s / den
    raise ValueError(mode)


def onepole_response(freqs, cutoff):
    a = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    z1 = np.exp(-2j * np.pi * freqs / SR)
    return a / (1.0 - (1.0 - a) * z1)


def _fast_len(n):
    """The next length with only small prime factors (a quick FFT)."""
    m = n
    while True:
        r = m
        for p in (2, 3, 5, 7):
            while r % p == 0:
                r //= p
        if r == 1:
            return m
        m += 1


def apply_response(x, response, loop, tail=None):
    """Filter x by a frequency response (a function of frequency in Hz).  A loop
    is filtered round its own end; anything else gets room for the tail (which is
    then cut, so the result is as long as x)."""
    x = np.asarray(x, dtype=float)
    n = len(x)
    if loop:
        m = n
    else:
        m = _fast_len(n + (tail if tail is not None else max(2048, n // 8)))
    spec = np.fft.rfft(x, m)
    spec *= response(np.fft.rfftfreq(m, 1.0 / SR))
    return np.fft.irfft(spec, m)[:n]


def svf(x, cutoff, q=0.707, mode="lp", block=32, loop=False):
    """State-variable filter.  `cutoff` is a number or a function of time in
    seconds (read every `block` samples) for a filter that moves."""
    if not callable(cutoff):
        # A filter that does not move: its exact response, in one go.  Short
        # sounds get enough room for the filter to ring out.
        ring = int(SR * q * 8.0 / max(cutoff, 20.0)) + 256
        return apply_response(x, lambda f: svf_response(f, cutoff, q, mode), loop, tail=ring)
    # A moving filter: the sound through a bank of fixed filters spaced a fifth
    # apart, faded from one to the next as the cutoff moves between them.  Much
    # quicker than running the filter sample by sample, and it sounds the same.
    x = np.asarray(x, dtype=float)
    n = len(x)
    grid = np.arange(0, n, block)
    curve = np.array([min(max(cutoff(i / SR), 20.0), SR * 0.45) for i in grid])
    lc = np.interp(np.arange(n), grid, np.log2(curve))
    lo, hi = float(lc.min()), float(lc.max())
    step = 7.0 / 12.0
    count = max(1, int(math.ceil((hi - lo) / step - 1e-9)))
    points = [lo + k * (hi - lo) / count for k in range(count + 1)] if hi > lo else [lo]
    bank = [svf(x, 2.0 ** p, q, mode, loop=loop) for p in points]
    if len(bank) == 1:
        return bank[0]
    pos = (lc - lo) / (hi - lo) * count
    idx = np.minimum(pos.astype(np.int64), count - 1)
    frac = pos - idx
    stack = np.stack(bank)
    cols = np.arange(n)
    return stack[idx, cols] * (1.0 - frac) + stack[idx + 1, cols] * frac


def onepole_lp(x, cutoff, loop=False):
    return apply_response(x, lambda f: onepole_response(f, cutoff), loop)


def highpass4(freqs, fc):
    """Fourth-order Butterworth high-pass response (two cascaded sections)."""
    return (svf_response(freqs, fc, 0.5412, "hp") * svf_response(freqs, fc, 1.3066, "hp"))


def peaking(freqs, fc, gain_db, q=0.7):
    """A bell boost or cut around fc (analog prototype, bilinear, pre-warped)."""
    a = 10 ** (gain_db / 40.0)
    g = math.tan(math.pi * fc / SR)
    s = 1j * np.tan(np.pi * np.minimum(freqs, SR * 0.4999) / SR) / g
    return (s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0)


def low_shelf(freqs, fc, gain_db, q=0.707):
    a = 10 ** (gain_db / 40.0)
    g = math.tan(math.pi * fc / SR)
    s = 1j * np.tan(np.pi * np.minimum(freqs, SR * 0.4999) / SR) / g
    sa = math.sqrt(a)
    return a * (s * s + sa / q * s + a) / (a * s * s + sa / q * s + 1.0)


def high_shelf(freqs, fc, gain_db, q=0.707):
    a = 10 ** (gain_db / 40.0)
    g = math.tan(math.pi * fc / SR)
    s = 1j * np.tan(np.pi * np.minimum(freqs, SR * 0.4999) / SR) / g
    sa = math.sqrt(a)
    return a * (a * s * s + sa / q * s + 1.0) / (s * s + sa / q * s + a)


# ------------------------------------------------------------------ envelopes

def adsr(n, attack, decay, sustain, release, gate=None):
    """Amplitude envelope of n samples; the note is held for `gate` samples and
    then released.  Times in seconds; attacks are never shorter than 2 ms."""
    if gate is None:
        gate = n
    gate = min(gate, n)
    a = max(1, int(max(attack, 0.002) * SR))
    d = max(1, int(decay * SR))
    rel = max(1, int(release * SR))
    i = np.arange(n, dtype=float)
    env = np.empty(n)
    ma = min(a, gate)
    # a rounded (sine) attack is softer than a linear ramp
    env[:ma] = np.sin(0.5 * math.pi * (i[:ma] + 1) / a)
    if gate > ma:
        start = env[ma - 1] if ma else 0.0
        dk = math.exp(-1.0 / d) if decay > 0 else 0.0
        j = i[ma:gate] - ma + 1
        env[ma:gate] = sustain + (start - sustain) * dk ** j
    level = env[gate - 1] if gate > 0 else 0.0
    if n > gate:
        rk = math.exp(-5.0 / rel)
        env[gate:] = level * rk ** (i[gate:] - gate + 1)
    return env


def expdecay(n, tau, attack=0.001):
    a = max(1, int(attack * SR))
    env = np.exp(-np.arange(n) / (tau * SR))
    m = min(a, n)
    env[:m] *= (np.arange(m) + 1) / a
    return taper(env)


def taper(x, frac=0.15):
    """Fade the last part of a sound to exactly nothing, so a cut tail never clicks."""
    n = len(x)
    m = max(1, int(n * frac))
    x[n - m:] *= np.cos(0.5 * math.pi * (np.arange(m) + 1) / m)
    return x


def softclip(x, drive=1.0):
    return np.tanh(drive * np.asarray(x)) / math.tanh(drive)


def fade(x, start, length, up=True):
    k = np.arange(length) / length
    w = np.sin(0.5 * math.pi * k) if up else np.cos(0.5 * math.pi * k)
    lo, hi = max(0, start), min(len(x), start + length)
    if hi > lo:
        x[lo:hi] *= w[lo - start:hi - start]


# ---------------------------------------------------------------------- drums

@lru_cache(maxsize=None)
def kick(f0=150.0, f1=48.0, sweep=0.035, decay=0.32, click=0.25, drive=1.6, variant=0):
    n = int((decay * 3.5) * SR)
    i = np.arange(n)
    freq = f1 + (f0 - f1) * np.exp(-i / (sweep * SR))
    ph = np.cumsum(freq) / SR
    out = np.exp(-i / (decay * SR)) * np.sin(TWO_PI * ph)
    m = min(n, 80)
    out[:m] *= (np.arange(m) + 1) / m
    out = taper(softclip(out, drive))
    if click:
        c = svf(noise(800, ("kick", variant)), 3000.0, 0.7)
        out[:800] += click * c * expdecay(800, 0.004)
    return out


@lru_cache(maxsize=None)
def snare(tone=185.0, tone_decay=0.07, noise_decay=0.16, bright=4200.0, noise_amt=0.8, variant=0):
    n = int(noise_decay * 6 * SR)
    body = sine(tone, n) + 0.4 * sine(tone * 1.78, n)
    nz = svf(noise(n, ("snare", variant)), bright, 0.9, "bp")
    nz = nz + 0.5 * svf(nz, 1500.0, 0.7, "hp")
    # a little top-end sizzle of the wires
    nz = nz + 0.25 * svf(noise(n, ("wires", variant)), 7000.0, 0.7, "hp")
    return 0.6 * expdecay(n, tone_decay, 0.001) * body + noise_amt * 2.0 * expdecay(n, noise_decay, 0.002) * nz


@lru_cache(maxsize=None)
def clap(decay=0.14, centre=1300.0, variant=0):
    n = int((decay * 6 + 0.03) * SR)
    nz = svf(noise(n, ("clap", variant)), centre, 1.2, "bp")
    i = np.arange(n)
    env = np.zeros(n)
    for burst in (0.0, 0.011, 0.021):
        s = int(burst * SR)
        env[s:] = np.maximum(env[s:], np.exp(-(i[s:] - s) / (0.006 * SR)))
    s = int(0.031 * SR)
    env[s:] = np.maximum(env[s:], np.exp(-(i[s:] - s) / (decay * SR)))
    return 2.5 * env * nz


def _shimmer(n, key, lo, hi, count=6, tau=0.06):
    """The metal's own ring: a few inharmonic partials, drawn afresh for every
    variant of the hit, that die away quickly.  Cymbals that kept fixed partials
    sounding would whistle on a steady pitch."""
    r = rng_for("shimmer", key)
    out = np.zeros(n)
    t = np.arange(n) / SR
    for _ in range(count):
        f = r.uniform(lo, hi)
        d = tau * r.uniform(0.6, 1.4)
        out += r.uniform(0.5, 1.0) * np.exp(-t / d) * np.sin(TWO_PI * f * t + r.uniform(0, TWO_PI))
    return out / count


@lru_cache(maxsize=None)
def hat(decay=0.045, open_=False, tone=7000.0, variant=0):
    n = int(decay * 4 * SR)
    nz = noise(n, ("hat", variant, open_))
    mix = 0.8 * nz + 0.5 * _shimmer(n, ("hat", variant, open_), 6000.0, 12000.0, tau=0.012)
    mix = svf(mix, tone, 0.8, "hp")
    return expdecay(n, decay, 0.0015) * mix


@lru_cache(maxsize=None)
def ride(decay=0.9, variant=0):
    """A ride cymbal: a wash of noise that dies away over the beat, the stick's
    ping and a short, inharmonic bell, all different from hit to hit."""
    n = int(decay * 2.5 * SR)
    nz = noise(n, ("ride", variant))
    wash = svf(nz, 6500.0, 0.9, "bp") + 0.4 * svf(nz, 9000.0, 0.7, "hp")
    ping = _shimmer(n, ("ride", variant), 3200.0, 8000.0, count=8, tau=0.05)
    stick = svf(noise(n, ("stick", variant)), 4500.0, 1.2, "bp")
    env = expdecay(n, decay, 0.002)
    return env * wash * 0.9 + 0.6 * ping + 0.8 * expdecay(n, 0.01, 0.0005) * stick


@lru_cache(maxsize=None)
def crash(decay=1.6, variant=0):
    n = int(decay * 4 * SR)
    nz = noise(n, ("crash", variant))
    mix = 0.85 * nz + 0.4 * _shimmer(n, ("crash", variant), 3000.0, 9000.0, count=10, tau=0.12)
    mix = svf(mix, 3000.0, 0.7, "hp")
    mix = svf(mix, 12000.0, 0.6, "lp")
    return expdecay(n, decay, 0.004) * mix


@lru_cache(maxsize=None)
def rim(variant=0):
    n = int(0.08 * SR)
    nz = svf(noise(n, ("rim", variant)), 2500.0, 2.0, "bp")
    body = 0.7 * sine(1700.0, n) + 0.5 * sine(820.0, n)
    return expdecay(n, 0.012, 0.0005) * body + 1.5 * expdecay(n, 0.004, 0.0005) * nz


@lru_cache(maxsize=None)
def shaker(decay=0.05, variant=0):
    n = int(0.3 * SR)
    nz = svf(noise(n, ("shaker", variant)), 7000.0, 1.3, "bp")
    return 2.0 * adsr(n, 0.012, decay, 0.0, 0.02) * nz


@lru_cache(maxsize=None)
def riser(length, f0=400.0, f1=6000.0, variant=0):
    """A noise sweep that swells up into the next downbeat."""
    n = _samples(length)
    out = svf(noise(n, ("riser", variant)), lambda t: f0 * (f1 / f0) ** (t / length), 2.5, "bp", block=64)
    env = (np.arange(n) / n) ** 2.5
    m = max(1, int(0.012 * SR))
    env[n - m:] *= 1.0 - (np.arange(m) + 1) / m  # stop without a click
    return out * env


@lru_cache(maxsize=None)
def brush(length=0.22, variant=0):
    """A brush swish: filtered noise that swells and fades."""
    n = int((length + 0.2) * SR)
    nz = svf(noise(n, ("brush", variant)), 5000.0, 0.6, "lp")
    nz = svf(nz, 900.0, 0.6, "hp")
    return 1.4 * adsr(n, length * 0.4, length * 0.6, 0.0, 0.1) * nz


@lru_cache(maxsize=None)
def brush_tap(variant=0):
    n = int(0.35 * SR)
    nz = svf(noise(n, ("brushtap", variant)), 5000.0, 0.7, "lp")
    nz = svf(nz, 700.0, 0.7, "hp")
    return 2.0 * expdecay(n, 0.07, 0.003) * nz + 0.3 * expdecay(n, 0.03, 0.002) * sine(210.0, n)


# ---------------------------------------------------------------- instruments

@lru_cache(maxsize=None)
def saw_pad(midi, dur, cutoff=1400.0, voices=3, spread=12.0, attack=0.25, release=0.6):
    """Detuned saws through a soft low-pass: a warm neon pad."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.2)
    mix = np.zeros(n)
    for v in range(voices):
        # Slightly uneven detuning and quieter outer voices: the chorus shimmers
        # without the whole chord swelling and sagging in step.
        pos = (v - (voices - 1) / 2.0) / max(1, (voices - 1) / 2.0)
        cents = spread * pos * (1.1 if pos > 0 else 0.9)
        mix += (1.0 if pos == 0 else 0.6) / voices * osc("saw", f * 2 ** (cents / 1200.0), n, phase=0.31 * v)
    mix = svf(mix, lambda t: cutoff * (0.7 + 0.3 * min(1.0, t / max(attack, 0.01))), 0.8, block=128)
    return mix * adsr(n, attack, 0.5, 0.8, release, gate)


@lru_cache(maxsize=None)
def acid_bass(midi, dur, cut_lo=250.0, cut_hi=1600.0, q=1.6, decay=0.12, shape="saw", sub=0.5):
    """Plucked bass: a saw with a snappy filter envelope and a sine underneath."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.06)
    w = svf(osc(shape, f, n), lambda t: cut_lo + (cut_hi - cut_lo) * math.exp(-t / decay), q)
    w = w + sub * osc("sine", f, n)
    return w * adsr(n, 0.004, 0.2, 0.75, 0.05, gate)


@lru_cache(maxsize=None)
def sub_bass(midi, dur, drive=1.3, attack=0.01, release=0.08, decay=0.6, sustain=0.7, tone=0.15):
    """Round bass: sine with a touch of warmth."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.5)
    w = softclip(osc("sine", f, n) + tone * osc("tri", f, n), drive)
    return w * adsr(n, attack, decay, sustain, release, gate)


@lru_cache(maxsize=None)
def upright(midi, dur, tone=900.0):
    """Plucked double bass: a finger thump, a quick decay and a warm body."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.12)
    w = osc("tri", f, n) + 1.2 * osc("sine", f, n)
    w = svf(w, lambda t: f * 2.0 + tone * math.exp(-t / 0.05), 0.9, block=64)
    out = adsr(n, 0.006, 0.45, 0.35, 0.08, gate) * w
    m = min(n, 2400)
    thump = svf(noise(m, ("upright", midi)), 300.0, 1.0, "bp")
    out[:m] += 0.5 * expdecay(m, 0.012, 0.001) * thump
    return out


@lru_cache(maxsize=None)
def epiano(midi, dur, vel=2, bright=1.0, release=0.35):
    """FM electric piano: a bell-like attack that mellows into a round tone."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.5)
    index0 = (0.6 + 0.35 * vel) * bright
    i = np.arange(n)
    ph = i * (f * TABLE / SR)
    idx = index0 * TABLE / TWO_PI * np.exp(-i / (0.35 * SR)) + 0.08 * TABLE / TWO_PI
    mod = _SIN[ph.astype(np.int64) & MASK]
    out = _SIN[(ph + idx * mod).astype(np.int64) & MASK]
    if f * 14 < 10000.0:
        out = out + 0.12 * bright * expdecay(n, 0.015, 0.0005) * sine(f * 14.0, n)
    decay = 1.6 * (261.6 / f) ** 0.3
    return out * adsr(n, 0.003, decay, 0.25, release, gate)


@lru_cache(maxsize=None)
def _partials(weights):
    """A single cycle made of the given harmonic weights."""
    i = np.arange(TABLE)
    tab = np.zeros(TABLE)
    for k, w in enumerate(weights, start=1):
        if w:
            tab += w * _SIN[(k * i) & MASK]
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
    top = max(2, min(8, int(8000.0 / f)))
    mid = _partials(tuple(roll ** (k - 1) / k ** 0.8 if k in (2, 3) and k <= top else 0.0 for k in range(1, 4)))
    high = _partials(tuple(roll ** (k - 1) / k ** 0.8 if 4 <= k <= top else 0.0 for k in range(1, 9)))
    i = np.arange(n)
    j = (i * (f * TABLE / SR)).astype(np.int64) & MASK
    t = i / (base * SR)
    out = np.exp(-t) * _SIN[j] + np.exp(-1.7 * t) * mid[j] + np.exp(-3.0 * t) * high[j]
    m = min(1200, n)
    knock = svf(noise(1200, ("piano", midi)), 2 * f + 400, 1.0, "bp")
    out[:m] += 0.25 * (expdecay(1200, 0.006, 0.0005) * knock)[:m]
    return out * adsr(n, 0.002, 10.0, 1.0, release, gate)


@lru_cache(maxsize=None)
def organ(midi, dur, bars=(1.0, 0.7, 0.35, 0.25, 0.0, 0.12), attack=0.01, release=0.08):
    """Drawbar organ: stacked sines and a little vibrato; pure elevator cheese."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.5)
    out = np.zeros(n)
    for r, g in zip((1.0, 2.0, 3.0, 4.0, 6.0, 8.0), bars):
        if g == 0.0 or f * r > 8000.0:
            continue
        out += g * osc("sine", f * r, n, phase=0.1 * r, vib_rate=6.2, vib_depth=0.06)
    return out * adsr(n, attack, 0.3, 0.85, release, gate)


@lru_cache(maxsize=None)
def vibes(midi, dur, decay=1.2):
    f = hz(midi)
    n = _samples(max(dur, 0.2) + decay * 2.5)
    out = sine(f, n) * expdecay(n, decay, 0.002)
    if f * 4 < 10000.0:
        out = out + 0.35 * sine(f * 4.0, n) * expdecay(n, 0.09, 0.001)
    gate = _samples(dur + 0.3)
    if gate < n:
        out[gate:] *= np.exp(-(np.arange(n - gate) + 1) / (0.15 * SR))
    return out


@lru_cache(maxsize=None)
def marimba(midi, dur):
    f = hz(midi)
    n = _samples(0.6)
    out = sine(f, n) * expdecay(n, 0.18, 0.0015)
    if f * 3.9 < 10000.0:
        out = out + 0.3 * sine(f * 3.9, n) * expdecay(n, 0.025, 0.0008)
    return out


@lru_cache(maxsize=None)
def flute(midi, dur, breath=0.08):
    """Breathy flute: a nearly pure tone, delayed vibrato and air noise."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.15)
    w = osc("sine", f, n, vib_rate=5.2, vib_depth=0.18, vib_delay=0.18)
    w2 = osc("tri", f * 2, n, vib_rate=5.2, vib_depth=0.18, vib_delay=0.18)
    air = svf(noise(n, ("flute", midi)), f * 2.0, 2.0, "bp")
    return (w + 0.12 * w2 + breath * 3.0 * air) * adsr(n, 0.06, 0.3, 0.85, 0.1, gate)


@lru_cache(maxsize=None)
def sax(midi, dur, bright=1.0, vib=0.22):
    """Smooth reed lead: a saw whose filter follows the breath, with vibrato."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.18)
    w = osc("saw", f, n, vib_rate=5.0, vib_depth=vib, vib_delay=0.22)
    w = w + 0.4 * osc("square", f, n, phase=0.25, vib_rate=5.0, vib_depth=vib, vib_delay=0.22)
    env = adsr(n, 0.045, 0.4, 0.8, 0.12, gate)
    w = svf(w, lambda t: (f * 1.2 + 1600.0 * bright * env[min(n - 1, int(t * SR))]), 1.1, block=64)
    w = svf(w, 1300.0, 1.5, "bp")  # a reedy body resonance
    w2 = svf(osc("saw", f, n), f * 3.0, 0.7)
    air = svf(noise(n, ("sax", midi)), 2500.0, 1.2, "bp")
    return (2.0 * w + 0.5 * w2 + 0.15 * air) * env


@lru_cache(maxsize=None)
def lead(midi, dur, shape="saw", cutoff=2600.0, detune=8.0, decay=0.25, sustain=0.6, release=0.15,
         attack=0.008, vib=0.0):
    """Synth lead: two detuned oscillators, a filter pluck on every note."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(release * 1.6)
    a = osc(shape, f * 2 ** (detune / 2400.0), n, vib_rate=5.5, vib_depth=vib, vib_delay=0.25)
    b = osc(shape, f * 2 ** (-detune / 2400.0), n, phase=0.4, vib_rate=5.5, vib_depth=vib, vib_delay=0.25)
    w = svf(0.5 * (a + b), lambda t: f + cutoff * (0.35 + 0.65 * math.exp(-t / decay)), 1.0, block=64)
    return w * adsr(n, attack, decay, sustain, release, gate)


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
    exc = svf(noise(p + 2, ("nylon", midi)), 1200.0 + 3000.0 * bright, 0.7)
    buf = [0.0] * (n + p + 2)
    buf[:p + 2] = exc.tolist()
    # loss per period tuned so the note rings for about `decay` seconds
    g = math.exp(-period / (decay * SR)) * 0.5
    c0, c1 = g * (1.0 - frac), g * frac
    for i in range(p + 2, n + p + 2):
        j = i - p
        b1 = buf[j - 1]
        buf[i] = c0 * (buf[j] + b1) + c1 * (b1 + buf[j - 2])
    out = svf(np.array(buf[p + 2:p + 2 + n]), 3000.0, 0.6)
    return out * adsr(n, 0.003, 10.0, 1.0, 0.06, gate)


@lru_cache(maxsize=None)
def bell(midi, dur, decay=1.8):
    """FM bell for sparkle."""
    f = hz(midi)
    n = _samples(dur + decay * 2.5)
    i = np.arange(n)
    mod = _SIN[(i * (f * 3.5 * TABLE / SR)).astype(np.int64) & MASK]
    # the bright strike fades fast and leaves the round tone ringing
    idx = 2.2 * TABLE / TWO_PI * np.exp(-i / (0.15 * SR))
    out = _SIN[(i * (f * TABLE / SR) + idx * mod).astype(np.int64) & MASK]
    return out * expdecay(n, decay, 0.002)


@lru_cache(maxsize=None)
def pluck(midi, dur, bright=3000.0, decay=0.35):
    """A short synth pluck: a square through a closing filter."""
    f = hz(midi)
    gate = _samples(dur)
    n = gate + _samples(0.12)
    w = osc("square", f, n) * 0.6 + 0.4 * osc("saw", f * 1.003, n, phase=0.2)
    w = svf(w, lambda t: f + bright * math.exp(-t / decay), 0.9, block=64)
    return w * adsr(n, 0.003, decay, 0.3, 0.1, gate)


# ---------------------------------------------------------------- the mixer

class Song:
    """A piece on a beat grid.  Buses are mono; `mixdown` pans them to stereo."""

    def __init__(self, bpm, bars, beats_per_bar=4, loop=True, tail=0.0, swing=0.5, swing_unit=0.5):
        self.bpm = bpm
        self.spb = SR * 60.0 / bpm
        self.bars = bars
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
            self.buses[name] = np.zeros(self.n)
        return self.buses[name]

    def put(self, name, pos, samples, gain=1.0):
        """Add samples into a bus at a sample position; looped songs wrap round."""
        buf = self.bus(name)
        n = self.n
        samples = np.asarray(samples)
        if not self.loop:
            if pos < 0:
                samples = samples[-pos:]
                pos = 0
            m = min(len(samples), n - pos)
            if m > 0:
                buf[pos:pos + m] += gain * samples[:m]
            return
        pos %= n
        i = 0
        total = len(samples)
        while i < total:
            a = (pos + i) % n
            m = min(total - i, n - a)
            buf[a:a + m] += gain * samples[i:i + m]
            i += m

    def hit(self, name, beat, samples, gain=1.0, jitter=0.0, rng=None):
        pos = self.at(beat)
        if jitter and rng is not None:
            pos += int(rng.uniform(-jitter, jitter) * SR)
        self.put(name, pos, samples, gain)

    def shifted(self, x, d):
        """x delayed by d samples (round the loop, or with silence in front)."""
        x = np.asarray(x)
        if d <= 0:
            return x.copy()
        if self.loop:
            return np.roll(x, d)
        out = np.zeros_like(x)
        out[d:] = x[:-d]
        return out

    def filt(self, name, fn, **kw):
        self.buses[name] = fn(self.bus(name), loop=self.loop, **kw)

    def gain_curve(self, points):
        """A gain per sample from (beat, gain) points, straight lines in between
        (the curve wraps round a looped song)."""
        beats = [p[0] for p in points]
        gains = [p[1] for p in points]
        pos = np.arange(self.n) / self.spb
        if self.loop:
            beats = [beats[-1] - self.beats] + beats + [beats[0] + self.beats]
            gains = [gains[-1]] + gains + [gains[0]]
        return np.interp(pos, beats, gains)

    def echo(self, x, delay_beats, feedback, taps=6, tone=None, pingpong=False):
        """Feedback echo written out as taps (each repeat lands round the loop too).
        Returns (left, right) wet signals."""
        d = int(round(delay_beats * self.spb))
        if tone:
            x = onepole_lp(x, tone, loop=self.loop)
        left, right = np.zeros(self.n), np.zeros(self.n)
        for k in range(1, taps + 1):
            tap = feedback ** k * self.shifted(x, k * d)
            if pingpong:
                (left if k % 2 else right).__iadd__(tap)
            else:
                left += tap
                right += tap
        return left, right

    def room(self, x, size=1.0, decay=0.55, seed=7, tone=3500.0, taps=14):
        """A cheap room: scattered, darkening reflections alternating left and right."""
        r = rng_for("room", seed)
        dark = onepole_lp(x, tone, loop=self.loop)
        left, right = np.zeros(self.n), np.zeros(self.n)
        for k in range(taps):
            t = size * (0.011 + 0.3 * (k / taps) ** 1.3 + r.uniform(0.0, 0.012))
            g = (decay ** (t / (0.1 * size))) * (0.55 if k % 2 else 0.5)
            (left if k % 2 else right).__iadd__(g * self.shifted(dark, int(t * SR)))
        return left, right

    def mixdown(self, sends):
        """sends: list of (mono signal, pan -1..1, gain).  Equal-power panning."""
        left, right = np.zeros(self.n), np.zeros(self.n)
        for x, pan, g in sends:
            a = (pan + 1.0) * math.pi / 4.0
            left += g * math.cos(a) * x
            right += g * math.sin(a) * x
        return left, right


def ducker(song, depth=0.6, release_beats=0.45, every=1.0):
    """Gain curve that dips after every beat, so the pad breathes with the kick."""
    period = int(round(every * song.spb))
    rel = release_beats * song.spb
    i = np.arange(period)
    one = 1.0 - depth * np.exp(-i / (rel / 3.0))
    m = min(period, 120)
    one[:m] = 1.0 - depth * (i[:m] / 120.0)  # glide down rather than jump: no click
    reps = -(-song.n // period)
    return np.tile(one, reps)[:song.n]


# ------------------------------------------------------------- mastering

def limit(left, right, gain, ceiling_db=-1.3):
    """Apply a gain and catch the rare peak with a soft knee, so nothing ever
    reaches the ceiling."""
    c = 10 ** (ceiling_db / 20.0)
    t = 0.6 * c
    span = c - t

    def lim(x):
        v = np.asarray(x) * gain
        a = np.abs(v)
        soft = t + span * np.tanh((a - t) / span)
        return np.where(a <= t, v, np.copysign(soft, v))

    return lim(left), lim(right)
