#!/usr/bin/env python3
"""Render the game's music and sounds.

    python3 tools/music/build_music.py --out DIR

writes dance.wav, street.wav, store.wav, lounge.wav, intro.wav, hello.wav and
blank.wav into DIR.  The music comes from our own synthesizer (synth.py and the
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
from array import array
from concurrent.futures import ProcessPoolExecutor

# No __pycache__ in the source tree: the build watches every file in this folder.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import synth  # noqa: E402

# The four area themes share one loudness so that walking through a door never
# jumps in volume; the title music sits at the same level once it is in full swing.
LOOP_RMS_DB = -15.0
# file name -> (module in pieces/, trim in dB).  RMS alone overrates a kick-heavy
# mix, so the club theme gets a small lift to sound as loud as its neighbours.
PIECES = {
    "lounge.wav": ("velvet_hour", -0.3),
    "store.wav": ("aisle_nine_bossa", -0.3),
    "dance.wav": ("strobe_heart", 0.6),
    "street.wav": ("curbside_groove", 0.0),
    "intro.wav": ("neon_overture", 0.0),
}

# Spoken with a little swagger: up on the hello, a beat, then the name slow and low.
GREETING = ('<speak><prosody rate="95%" pitch="+8%">Hey there...</prosody><break time="150ms"/>'
            "the name's Rocco.<break time=\"250ms\"/>"
            '<prosody rate="82%" pitch="-12%">Rocco Velvet.</prosody></speak>')


def write_wav(path, left, right):
    frames = array("h", [0]) * (2 * len(left))
    frames[0::2] = array("h", [int(round(v * 32767.0)) for v in left])
    frames[1::2] = array("h", [int(round(v * 32767.0)) for v in right])
    if sys.byteorder != "little":
        frames.byteswap()
    tmp = path + ".part"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(synth.SR)
        w.writeframes(frames.tobytes())
    os.replace(tmp, path)


def render_piece(job):
    name, (module, trim), out_dir = job
    target = LOOP_RMS_DB + trim
    t0 = time.time()
    mod = importlib.import_module("pieces." + module)
    left, right, looped = mod.render()
    left, right = synth.dc_block(left, looped), synth.dc_block(right, looped)
    if looped:
        left, right = synth.master(left, right, target)
    else:
        # The title music builds from silence; level it by its loud second half so
        # its climax matches the themes that follow.
        half = len(left) // 2
        probe_l, probe_r = left[half:], right[half:]
        ms = (sum(v * v for v in probe_l) + sum(v * v for v in probe_r)) / (2 * len(probe_l))
        scale = 10 ** (target / 20.0) / (ms ** 0.5)
        left, right = synth.master([v * scale for v in left], [v * scale for v in right], target,
                                   reference_rms=10 ** (target / 20.0))
    write_wav(os.path.join(out_dir, name), left, right)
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
        run(["sox", "-R", "-D", raw, "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "wav", out,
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
        w.setframerate(synth.SR)
        w.writeframes(bytes(2 * synth.SR // 10))
    os.replace(path + ".part", path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="directory to write the sound files into")
    ap.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    t0 = time.time()
    jobs = [(name, piece, args.out) for name, piece in PIECES.items()]
    make_hello(args.out)
    make_blank(args.out)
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
