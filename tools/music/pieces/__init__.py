"""The five pieces of the soundtrack, by Lenny Vox & the Neon Tubes.

Each module has a `render()` that returns (left, right, looped): two numpy arrays
at synth.SR and whether the piece loops.
"""
