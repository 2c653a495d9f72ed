#!/usr/bin/env bash
# The one-argument float exports of the list are correctly rounded on a
# fixed sample of the floats: every 4096th bit pattern, the ends of every
# binade, and each point of thresholds.txt and each edge of the catalogue
# (where a result leaves its range, which make_reference prints) with its
# four neighbours either side. The results that differ from MPFR's correctly rounded float must be
# the two the error contract fixes, and nothing else: erff(-0) is +0, and
# the underflow of tgammaf below -38.5 returns +0 where the rounded value
# is -0. The full runs over all 2^32 floats are in docs/accuracy.md.
#
#   correctly_rounded_sample.sh VORNA_EXHAUSTIVE LIBRARY THRESHOLDS EXPORTS_DEF MAKE_REFERENCE
set -euo pipefail
check=$1 library=$2 thresholds=$3 exports=$4 make_reference=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$make_reference" edges float >"$tmp/edges"
[ "$(grep -c -v '^#' "$tmp/edges")" -ge 5 ] || { echo "few edges from $make_reference"; exit 1; }
# The float functions of one float argument, from the list's rows; roundf
# and truncf are exact and have tests of their own (their ERANGE fallback
# at the infinities and NaN is the type's largest value, not a rounding).
mapfile -t functions < <(sed -n 's/^VORNA_MATH_EXPORT(c, \([a-z0-9_]*\), f_f, .*/\1/p' "$exports" |
  grep -v -x -E 'roundf|truncf')
[ "${#functions[@]}" -ge 10 ] || { echo "only ${#functions[@]} float functions in $exports"; exit 1; }
python3 - "$thresholds" "$tmp/edges" >"$tmp/inputs" <<'PY'
import struct, sys
def bits(v): return struct.unpack("<I", struct.pack("<f", v))[0]
def value(b): return struct.unpack("<f", struct.pack("<I", b & 0xffffffff))[0]
for line in (l for name in sys.argv[1:] for l in open(name)):
    line = line.split("#")[0].strip()
    if not line:
        continue
    v = float.fromhex(line) if "0x" in line else float(line)
    b = bits(struct.unpack("<f", struct.pack("<f", v))[0])
    for k in range(-4, 5):
        n = b + k if v >= 0 else b - k
        print(value(n).hex())
PY
status=0
"$check" --library="$library" --stride=4096 --binade-ends --inputs="$tmp/inputs" --threads=4 \
  --list="$tmp/wrong" "${functions[@]}" || status=$?
[ "$status" -le 1 ] || { echo "vorna-exhaustive failed with status $status"; exit 1; }
touch "$tmp/wrong"
python3 - "$tmp/wrong" <<'PY'
import sys
bad = []
for line in open(sys.argv[1]):
    name, x, got, want, _ = line.rstrip("\n").split("\t")
    x, got, want = float.fromhex(x), float.fromhex(got), float.fromhex(want)
    signed_zero = got == 0 and want == 0 and str(got) == "0.0" and str(want) == "-0.0"
    if name == "erff" and x == 0 and signed_zero:
        continue
    if name == "tgammaf" and x < -38.5 and signed_zero:
        continue
    bad.append(line.strip())
if bad:
    print("%d results are not correctly rounded:" % len(bad))
    print("\n".join(bad[:20]))
    sys.exit(1)
PY
echo "every compared result is correctly rounded, or the contract's signed zero"
