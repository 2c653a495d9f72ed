#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target: special values and the
thresholds where the kernels change method, as x, as y, and as nexttoward
directions, including extended values that no double can hold and 80-bit
patterns the x87 does not accept. The float companions take x and y
converted to float, so the float thresholds are here as doubles that are
floats; the long double exports of one argument take the direction too, so
the long double thresholds are among the extended values. The layout of an
input is described in fuzz_input.hpp. Run from this directory; the output
is committed."""
import math
import os
import struct
from fractions import Fraction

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


def as_float(d):
    """The float nearest d, as a double."""
    return struct.unpack("<f", struct.pack("<f", d))[0]


FLT_MAX = as_float(3.4028234663852886e38)
FLT_MIN = 2.0 ** -126
FLT_DENORM = 2.0 ** -149
# Where the float companions leave the normal range or change method: the
# ends of float's range, gamma's overflow above 35.04 and next to 0 and its
# underflow below -38.5, lgamma's overflow near 4.085e36, expm1's near
# 88.72, erfc's subnormal results from 9.19, its zero from 10.05 and its
# silent zero from 110, and erf's subnormal results below 2^-126 sqrt(pi)/2.
FLOAT_MAGNITUDES = [FLT_DENORM, FLT_MIN - FLT_DENORM, FLT_MIN, FLT_MAX, as_float(35.0401),
                    as_float(35.05), 2.0 ** -128 + 2.0 ** -150, 38.5, 39.5, as_float(4.0850e36),
                    as_float(88.7228), as_float(88.73), as_float(9.1945), as_float(10.0542),
                    110.0, float.fromhex("0x1.c5bf8ap-127"), as_float(0.1)]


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


def extended_of(text):
    """The x87 extended value nearest the decimal `text` (nonzero, within
    the normal range)."""
    v = Fraction(text)
    sign = 0x8000 if v < 0 else 0
    v = abs(v)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    while Fraction(2) ** e > v:
        e -= 1
    while Fraction(2) ** (e + 1) <= v:
        e += 1
    significand = round(v / Fraction(2) ** (e - 63))
    if significand == 1 << 64:
        significand, e = 1 << 63, e + 1
    return extended(sign | (e + 16383), significand)


# The long double thresholds: gamma's overflow near 1755.455 and its check
# from 1756 on (and the road between them, which once gave a NaN), expm1's
# overflow at ln of the largest long double, erfc's subnormal results, zero
# and silent zero, lgamma's overflow, gamma next to 0, the largest value
# below 1 (atanh's pole within 2^-63), and the reflected gamma's subnormal
# results below -1755.
LONG_DOUBLE_THRESHOLDS = [
    extended_of("1755.455"), extended_of("1755.8"), extended_of("1756"),
    extended_of("11356.5234"), extended_of("106.53"), extended_of("106.76"), extended_of("110"),
    extended_of("1.0492e4928"), extended(0x0000, (1 << 61) + 1),
    extended(0x3FFE, (1 << 64) - 1), extended(0x8000 | 0x3FFE, (1 << 64) - 1),
    extended_of("-1755.5"), extended_of("-1763.25"), extended(0x0001, 1 << 63),
    extended(0x0000, (1 << 63) - 1),
]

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
    extended(0x8000 | 0x3FFF, 1 << 62),          # negative unnormal
    extended(0x8000, (1 << 63) | 12345),         # negative pseudo-denormal
    extended(0x8000 | 0x7FFF, 0),                # negative pseudo-infinity
] + LONG_DOUBLE_THRESHOLDS


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "corpus")
    os.makedirs(out, exist_ok=True)
    values = []
    for m in MAGNITUDES + FLOAT_MAGNITUDES:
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
