#!/usr/bin/env python3
"""Render the game's music and sounds.

    python3 tools/music/build_music.py --tables TABLES_JSON --out DIR

writes every sound the game's tables name (tables.json, printed by the build)
into DIR, each made by its recipe here.  The music comes from our own synthesizer (synth.py and the
pieces/ folder); the hero's greeting is spoken by espeak-ng and warmed up by sox.
Every run writes the same bytes.
"""

import argparse
import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import wave
from concurrent.futures import ProcessPoolExecutor

import numpy as np

# No __pycache__ in the source tree: the build watches every file in this folder.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import loudness  # noqa: E402
import synth  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "tables"))
import tables  # noqa: E402

# Every piece is mastered to the same integrated loudness, judged half on the
# full range and half through a laptop speaker's 180 Hz high-pass, so walking
# through a door never jumps in volume on headphones or on a small machine.
TARGET_LUFS = -16.0

# file name -> (module in pieces/, trim in LU).  The title music is levelled by its
# loud second half, so its climax matches the themes that follow.
PIECES = {
    "lounge.wav": ("velvet_hour", 0.0),
    "store.wav": ("aisle_nine_bossa", 0.0),
    "dance.wav": ("strobe_heart", 0.0),
    "street.wav": ("curbside_groove", 0.0),
    "intro.wav": ("neon_overture", 0.0),
}

# Spoken with a little swagger: up on the hello, a beat, then the name slow and low.
GREETING = ('<speak><prosody rate="95%" pitch="+8%">Hey there...</prosody><break time="150ms"/>'
            "the name's Rocco.<break time=\"250ms\"/>"
            '<prosody rate="82%" pitch="-12%">Rocco Velvet.</prosody></speak>')
# The greeting and the blank stay small mono files at the rate they always had.
VOICE_RATE = 22050


def write_wav(path, left, right, rate=synth.SR):
    frames = np.empty(2 * len(left), dtype="<i2")
    frames[0::2] = np.round(np.asarray(left) * 32767.0)
    frames[1::2] = np.round(np.asarray(right) * 32767.0)
    tmp = path + ".part"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames.tobytes())
    os.replace(tmp, path)


def master_eq(freqs):
    """The same tone for every piece: sub-bass under 38 Hz goes (it only eats
    headroom and no speaker in a bedroom plays it), the low end comes down a
    little and the 1-4 kHz band, where small speakers and ears live, comes up.
    Any slow offset goes with the sub-bass."""
    return (synth.highpass4(freqs, 38.0) * synth.low_shelf(freqs, 90.0, -3.0)
            * synth.peaking(freqs, 2400.0, 2.5, 0.6) * (1.0 - synth.onepole_response(freqs, 15.0)))


def loudness_of(left, right, looped, probe=None):
    """Mean of the full-range and the laptop loudness (of the probe's part)."""
    if probe is not None:
        left, right = left[probe:], right[probe:]
    full, laptop = loudness.both([left, right], synth.SR, loop=looped)
    return 0.5 * (full + laptop)


def render_piece(job):
    name, (module, trim), out_dir = job
    t0 = time.time()
    mod = importlib.import_module("pieces." + module)
    left, right, looped = mod.render()
    left = synth.apply_response(left, master_eq, looped, tail=synth.SR // 2)
    right = synth.apply_response(right, master_eq, looped, tail=synth.SR // 2)
    probe = None if looped else len(left) // 2
    target = TARGET_LUFS + trim
    gain = 10 ** ((target - loudness_of(left, right, looped, probe)) / 20.0)
    # The limiter takes a little off the loudest moments; measure again and make it up.
    out_l, out_r = synth.limit(left, right, gain)
    gain *= 10 ** ((target - loudness_of(out_l, out_r, looped, probe)) / 20.0)
    out_l, out_r = synth.limit(left, right, gain)
    if not looped:
        # A one-shot ends in true silence, whatever the filters left ringing.
        synth.fade(out_l, len(out_l) - 256, 256, up=False)
        synth.fade(out_r, len(out_r) - 256, 256, up=False)
    write_wav(os.path.join(out_dir, name), out_l, out_r)
    return name, time.time() - t0


def run(cmd):
    res = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if res.returncode != 0:
        sys.exit("build_music: %s failed:\n%s" % (cmd[0], res.stderr))


def make_hello(out_dir):
    """The hero's greeting: espeak-ng speaks, sox trims the silence, takes the
    metallic edge off with a steep low-pass, warms the low end, adds a small room
    and normalises.  -R and -D keep sox's output identical from run to run."""
    for tool in ("espeak-ng", "sox"):
        if shutil.which(tool) is None:
            sys.exit("build_music: %s is needed to make hello.wav" % tool)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        run(["espeak-ng", "-m", "-v", "en-us+m3", "-s", "150", "-p", "32", "-w", raw, GREETING])
        out = os.path.join(out_dir, "hello.wav.part")
        run(["sox", "-R", "-D", raw, "-r", str(VOICE_RATE), "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "wav", out,
             "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
             "highpass", "90", "lowpass", "4200", "lowpass", "4200", "bass", "+3", "120",
             "pad", "0", "0.5", "reverb", "22", "50", "60", "100", "10",
             "norm", "-1.5"])
        os.replace(out, os.path.join(out_dir, "hello.wav"))


def make_blank(out_dir):
    """A tenth of a second of true silence (every sample zero)."""
    path = os.path.join(out_dir, "blank.wav")
    with wave.open(path + ".part", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(VOICE_RATE)
        w.writeframes(bytes(2 * VOICE_RATE // 10))
    os.replace(path + ".part", path)


# The sounds that are not synthesized pieces, and what makes each.
SPOKEN = {"hello.wav": make_hello, "blank.wav": make_blank}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tables", help="the tables.json the build prints (default: $RV_TABLES_JSON, "
                    "else build/tables.json)")
    ap.add_argument("--out", required=True, help="directory to write the sound files into")
    ap.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args(argv)
    try:
        sounds = tables.load(args.tables).sounds
    except tables.TablesError as e:
        sys.exit("build_music: %s" % e)
    # Every sound the game plays needs a recipe, and a recipe for a sound the
    # game never plays is a slip (a renamed file, a piece left behind).
    recipes = set(PIECES) | set(SPOKEN)
    if set(sounds) != recipes:
        sys.exit("build_music: the game's tables name %s; the recipes here make %s"
                 % (", ".join(sorted(sounds)), ", ".join(sorted(recipes))))
    os.makedirs(args.out, exist_ok=True)
    t0 = time.time()
    jobs = [(name, piece, args.out) for name, piece in PIECES.items()]
    for name, make in SPOKEN.items():
        make(args.out)
    if args.jobs > 1:
        with ProcessPoolExecutor(max_workers=args.jobs) as pool:
            done = list(pool.map(render_piece, jobs))
    else:
        done = [render_piece(j) for j in jobs]
    if args.verbose:
        for name, secs in done:
            print("%-11s %5.1f s" % (name, secs))
        print("total       %5.1f s" % (time.time() - t0))


if __name__ == "__main__":
    main()
