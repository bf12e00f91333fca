"""Integrated loudness of a stereo piece (ITU-R BS.1770: K-weighting, 400 ms
blocks with 75 % overlap, an absolute gate at -70 LUFS and a relative gate
10 LU below), in LUFS, and the same through a 180 Hz high-pass: roughly what
is left of a piece on small laptop speakers.

The filters are applied in the frequency domain.  A looped piece is measured
as it is heard, round and round: the filters run round the seam and the last
blocks wrap into the first bars.
"""

import math
from functools import lru_cache

import numpy as np

# K-weighting: a high shelf for the head's acoustics and a high-pass (the
# revised low-frequency B curve), each a second-order section defined by its
# analog prototype and brought to the file's rate by the bilinear transform.
SHELF_F0, SHELF_GAIN_DB, SHELF_Q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
RLB_F0, RLB_Q = 38.13547087602444, 0.5003270373238773

LAPTOP_HIGHPASS_HZ = 180.0


def k_weighting(rate):
    """The two biquads ((b0, b1, b2), (1, a1, a2)) of the K-weighting at `rate`."""
    k = math.tan(math.pi * SHELF_F0 / rate)
    vh = 10 ** (SHELF_GAIN_DB / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / SHELF_Q + k * k
    shelf = ((vh + vb * k / SHELF_Q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / SHELF_Q + k * k) / a0), \
        (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / SHELF_Q + k * k) / a0)
    k = math.tan(math.pi * RLB_F0 / rate)
    a0 = 1.0 + k / RLB_Q + k * k
    rlb = (1.0, -2.0, 1.0), (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / RLB_Q + k * k) / a0)
    return shelf, rlb


def _biquad_response(b, a, freqs, rate):
    z1 = np.exp(-2j * np.pi * freqs / rate)
    z2 = z1 * z1
    return (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2)


def butterworth_highpass(freqs, fc, rate):
    """Fourth-order Butterworth high-pass (bilinear, pre-warped at fc)."""
    s = 1j * np.tan(np.pi * np.minimum(freqs, rate * 0.4999) / rate) / math.tan(math.pi * fc / rate)
    h = np.ones_like(s)
    for q in (0.5411961001461969, 1.3065629648763766):
        h = h * (s * s) / (s * s + s / q + 1.0)
    return h


@lru_cache(maxsize=8)
def _response(m, rate, highpass):
    """The K-weighting (and the high-pass, if any) at the bins of an m-point FFT."""
    freqs = np.fft.rfftfreq(m, 1.0 / rate)
    h = np.ones(len(freqs), dtype=complex)
    for b, a in k_weighting(rate):
        h *= _biquad_response(b, a, freqs, rate)
    if highpass:
        h *= butterworth_highpass(freqs, highpass, rate)
    return h


def _filtered(channels, rate, loop, highpasses):
    """Each channel K-weighted once for every entry of `highpasses` (None for the
    full range): one list of channels per entry."""
    out = [[] for _ in highpasses]
    for x in channels:
        x = np.asarray(x, dtype=float)
        n = len(x)
        m = n if loop else n + rate  # a second of room for the filters to ring out
        spectrum = np.fft.rfft(x, m)
        for k, hp in enumerate(highpasses):
            out[k].append(np.fft.irfft(spectrum * _response(m, rate, hp), m))
    return out


def block_powers(channels, rate, loop):
    """Mean square of the K-weighted signal, summed over the channels, for every
    400 ms block (a new block every 100 ms)."""
    size, step = int(round(0.4 * rate)), int(round(0.1 * rate))
    total = None
    for y in channels:
        sq = y * y
        if loop:
            sq = np.concatenate([sq, sq[:size]])
            count = len(y) // step
        else:
            count = (len(sq) - size) // step + 1 if len(sq) >= size else 0
        c = np.concatenate([[0.0], np.cumsum(sq)])
        starts = np.arange(count) * step
        p = (c[starts + size] - c[starts]) / size
        total = p if total is None else total + p
    return total if total is not None else np.zeros(0)


def gated_loudness(powers):
    """Integrated loudness from block powers, with both gates; -inf for silence."""
    if len(powers) == 0:
        return -math.inf
    with np.errstate(divide="ignore"):
        lk = -0.691 + 10.0 * np.log10(powers)
    kept = powers[lk > -70.0]
    if len(kept) == 0:
        return -math.inf
    relative = -0.691 + 10.0 * math.log10(np.mean(kept)) - 10.0
    kept = powers[(lk > -70.0) & (lk > relative)]
    return -0.691 + 10.0 * math.log10(np.mean(kept))


def integrated(channels, rate, loop=False, highpass=None):
    """Integrated loudness in LUFS of float channels (full scale = 1.0)."""
    (filtered,) = _filtered(channels, rate, loop, (highpass,))
    return gated_loudness(block_powers(filtered, rate, loop))


def both(channels, rate, loop=False):
    """(full-range loudness, loudness through the laptop high-pass)."""
    full, laptop = _filtered(channels, rate, loop, (None, LAPTOP_HIGHPASS_HZ))
    return (gated_loudness(block_powers(full, rate, loop)),
            gated_loudness(block_powers(laptop, rate, loop)))
