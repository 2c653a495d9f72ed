#!/usr/bin/env bash
# vorna-exhaustive finds every planted wrong result and nothing else, and a
# run stopped and resumed from its state file gives the totals of one run.
#
#   exhaustive_test.sh VORNA_EXHAUSTIVE FIXTURE_LIBRARY
set -uo pipefail
check=$1 fixture=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Every 256th bit pattern: 2^24 inputs, of which those with the low 16 bits
# 0x4500 below +inf are planted: j * 256 with j = 0x45 + 256 k < 0x7f8000.
planted=32640

"$check" --library="$fixture" --stride=256 --threads=4 --format=tsv sqrtf >"$tmp/right"
status=$?
[ "$status" = 0 ] || fail "a correctly rounded square root: exit status $status"
read -r _ inputs agreeing not _ < <(sed -n 2p "$tmp/right")
[ "$inputs" = 16777216 ] && [ "$agreeing" = 16777216 ] && [ "$not" = 0 ] ||
  fail "a correctly rounded square root: $(sed -n 2p "$tmp/right")"

"$check" --library="$fixture" --stride=256 --threads=4 --format=tsv --reference=sqrt \
  --list="$tmp/list" planted_sqrtf >"$tmp/planted"
status=$?
[ "$status" = 1 ] || fail "planted faults: exit status $status, not 1"
read -r _ inputs agreeing not _ max_ulps _ < <(sed -n 2p "$tmp/planted")
[ "$not" = "$planted" ] || fail "planted faults: $not found, $planted planted"
[ "$(wc -l <"$tmp/list")" = "$planted" ] || fail "the list has $(wc -l <"$tmp/list") lines"
python3 - "$tmp/list" "$max_ulps" <<'PY' || fail "the list names inputs that were not planted, or wrong errors"
import struct, sys
for line in open(sys.argv[1]):
    name, x, got, want, ulps = line.split("\t")
    b = struct.unpack("<I", struct.pack("<f", float.fromhex(x)))[0]
    assert name == "planted_sqrtf" and b & 0xffff == 0x4500 and b < 0x7f800000, line
    assert 0.5 < float(ulps) <= 1.5, line
assert 0.5 < float(sys.argv[2]) <= 1.5, sys.argv[2]
PY

# Stopped after 100 chunks, then resumed: the totals of the run above.
"$check" --library="$fixture" --stride=256 --threads=4 --format=tsv --reference=sqrt \
  --state="$tmp/state" --stop-after=100 planted_sqrtf >"$tmp/first"
grep -q "(partial)" "$tmp/first" || fail "a stopped run is not marked partial"
[ "$(grep -c '^chunk ' "$tmp/state")" = 100 ] || fail "the state file does not record 100 chunks"
"$check" --library="$fixture" --stride=256 --threads=4 --format=tsv --reference=sqrt \
  --state="$tmp/state" planted_sqrtf >"$tmp/resumed"
[ "$(sed -n 2p "$tmp/resumed" | cut -f2-5)" = "$(sed -n 2p "$tmp/planted" | cut -f2-5)" ] ||
  fail "resumed: $(sed -n 2p "$tmp/resumed"), one run: $(sed -n 2p "$tmp/planted")"

# The ends of the binades are added to the inputs: 4 per binade, 255 binades
# (subnormals included) per sign, the infinities and a NaN.
"$check" --library="$fixture" --stride=4294967296 --binade-ends --format=tsv sqrtf >"$tmp/ends"
read -r _ inputs _ < <(sed -n 2p "$tmp/ends")
[ "$inputs" = $((1 + 2 * (255 * 4 + 1) + 1)) ] || fail "binade ends: $inputs inputs"

# Usage errors exit 2.
"$check" --stride=3 --library="$fixture" sqrtf >/dev/null 2>&1
[ $? = 2 ] || fail "a stride that is not a power of two is accepted"
"$check" --library="$fixture" no_such_f >/dev/null 2>&1
[ $? = 2 ] || fail "a missing symbol is accepted"

[ "$failures" = 0 ] && echo "vorna-exhaustive: all checks passed"
exit $((failures > 0))
