#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target: special values and the
thresholds where the kernels change method, as x, as y, and as nexttoward
directions, including extended values that no double can hold and 80-bit
patterns the x87 does not accept. The layout of an input is described in
fuzz_input.hpp. Run from this directory; the output is committed."""
import math
import os
import struct

MAX = 1.7976931348623157e308
MIN = 2.0 ** -1022
DENORM = 2.0 ** -1074
INF = float("inf")

MAGNITUDES = [0.0, DENORM, MIN - DENORM, MIN, 2.0 ** -968, 1e-300, 2.0 ** -63, 1e-10,
              3.2927225399135962e-10, 1.8145860519450700e-05, 0.5, 1.0 - 2.0 ** -53, 1.0,
              1.0 + 2.0 ** -52, 1.5, 2.5, 4.5, 5.8, 5.80000019073486328125, 20.0, 20.5, 27.5,
              28.0, 170.0, 171.7, 709.7827128933841, 11356.0, 2.0 ** 52 + 1, 2.0 ** 63, 1e19,
              MAX, INF]
NANS = [0x7FF8000000000000, 0x7FF0000000000001, 0xFFF8000000000000, 0x7FF800000000DEAD]


def double_bytes(d):
    return struct.pack("<d", d)


def nan_bytes(bits):
    return struct.pack("<Q", bits)


def extended(sign_exponent, significand):
    return struct.pack("<QH", significand, sign_exponent)


def widened(d):
    """The x87 extended value equal to the double d."""
    sign = 0x8000 if math.copysign(1.0, d) < 0 else 0
    if math.isnan(d):
        return extended(0x7FFF, 0xC000000000000000)
    if math.isinf(d):
        return extended(sign | 0x7FFF, 1 << 63)
    if d == 0:
        return extended(sign, 0)
    m, e = math.frexp(abs(d))
    return extended(sign | (e - 1 + 16383), int(m * 2 ** 64))


EXTENDED_ONLY = [
    extended(0x3FFF, (1 << 63) | (1 << 3)),      # 1 + 2^-60, between 1 and the next double
    extended(0x3FFE, (1 << 64) - 1),             # just below 1
    extended(0x3FFF - 13288, 1 << 63),           # about 1e-4000
    extended(0x8000 | (0x3FFF - 13288), 1 << 63),
    extended(0x7FFE, (1 << 64) - 1),             # the largest extended value
    extended(0x0000, 1),                         # the smallest extended subnormal
    extended(0x3FFF + 1024, 1 << 63),            # 2^1024, beyond the double range
    extended(0x0000, 1 << 63),                   # pseudo-denormal
    extended(0x3FFF, 1 << 62),                   # unnormal: integer bit clear
    extended(0x7FFF, 0),                         # pseudo-infinity
    extended(0x7FFF, (1 << 62) | 1),             # pseudo-NaN
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "corpus")
    os.makedirs(out, exist_ok=True)
    values = []
    for m in MAGNITUDES:
        values += [double_bytes(m), double_bytes(-m)]
    values += [nan_bytes(b) for b in NANS]
    directions = [widened(struct.unpack("<d", v)[0]) for v in values] + EXTENDED_ONLY
    seeds = []
    # Each value as x, with y and the direction running through the others.
    for i, x in enumerate(values):
        y = values[(i * 7 + 3) % len(values)]
        toward = directions[(i * 5 + 1) % len(directions)]
        seeds.append(x + y + toward + bytes([i % 3]))
    # The extended-only directions from a few telling x.
    for j, toward in enumerate(EXTENDED_ONLY):
        for x in (double_bytes(0.0), double_bytes(1.0), double_bytes(-MAX)):
            seeds.append(x + double_bytes(0.0) + toward + bytes([j % 3]))
    for k, seed in enumerate(seeds):
        with open(os.path.join(out, "seed-%03d" % k), "wb") as f:
            f.write(seed)


if __name__ == "__main__":
    main()
