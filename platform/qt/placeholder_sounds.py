#!/usr/bin/env python3
"""Short silent stand-ins for the game's sounds, used only while the tree has no
music pipeline of its own, so the game builds and starts. The real pipeline
replaces them."""
import argparse
import os
import struct
import wave


def silence(path, seconds=0.2):
    rate = 22050
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<h", 0) * int(rate * seconds))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("names", nargs="+")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in args.names:
        silence(os.path.join(args.out, name))


if __name__ == "__main__":
    main()
