#!/usr/bin/env bash
# vorna-accuracy --maxima: the largest error of each library over the sample,
# the neighbours of the branch thresholds and the hard cases, with the
# measurement it comes from and its input. Checked against the plain table
# of the same sample, against vorna-math's own error columns at each worst
# input, and with a folder of hard cases made here.
#
#   maxima_test.sh VORNA_ACCURACY VORNA_MATH
set -uo pipefail
accuracy=$1 math=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run=(--samples 2000 --threads 4)

# Two numbers as the programs print them (0.123, 1.2e-05, inf) agree to
# the three decimals shown.
agree() { awk -v a="$1" -v b="$2" 'BEGIN { exit !((a == "inf" && b == "inf") || (a != "inf" && b != "inf" && a - b <= 0.0015 && b - a <= 0.0015)) }'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a == "inf" || (b != "inf" && a + 0.0005 >= b + 0)) }'; }

# One hard case: the pair at which this library's hypot was worst in a
# sample of 10^6, far worse than anything in a sample of 2000. The
# environment names a folder that does not exist: --hard-cases wins.
hard_pair=0x1.441c1dd97156dp-612,0x1.fc2ac08ab941dp-594
mkdir "$tmp/hard"
printf '# a pair x,y\n%s\n' "$hard_pair" >"$tmp/hard/hypot.wc"
VORNA_HARDCASES_DIR=$tmp/none "$accuracy" --maxima "${run[@]}" --hard-cases "$tmp/hard" >"$tmp/maxima" 2>/dev/null ||
  fail "--maxima: exit status $?"
"$accuracy" "${run[@]}" >"$tmp/plain" 2>/dev/null || fail "the plain table: exit status $?"
grep -qF "hard cases: $tmp/hard." "$tmp/maxima" || fail "--maxima does not name the folder given: $(tail -n 2 "$tmp/maxima")"

rows=0
while IFS='|' read -r _ f vmax vfrom vat _ _ lmax lfrom lat _; do
  f=$(echo $f) vmax=$(echo $vmax) vfrom=$(echo $vfrom) vat=$(echo $vat) lmax=$(echo $lmax) lfrom=$(echo $lfrom) lat=$(echo $lat)
  rows=$((rows + 1))
  for from in "$vfrom" "$lfrom"; do
    case $from in sample | thresholds | "hard cases") ;; *) fail "$f: the maximum comes from '$from'" ;; esac
  done
  # The sample is one of the measurements: its maximum is a lower bound.
  read -r pv pl < <(awk -F'|' -v f="$f" '$1 ~ "^"f" " { split($2, a, " "); split($3, b, " "); print a[1], b[1] }' "$tmp/plain")
  at_least "$vmax" "$pv" || fail "$f: vorna max $vmax below the sample's $pv"
  at_least "$lmax" "$pl" || fail "$f: libm max $lmax below the sample's $pl"
  # The error at the input named is the maximum, as vorna-math measures it.
  for who in vorna libm; do
    if [ $who = vorna ]; then at=$vat max=$vmax column=6; else at=$lat max=$lmax column=7; fi
    err=$(printf '%s %s\n' "$f" "$at" | "$math" --compare 2>/dev/null | tail -n 1 | sed 's/^[^)]*)//' | awk -v c=$column '{ print $c }')
    agree "$err" "$max" || fail "$f: $who max $max at $at, where vorna-math measures '$err'"
  done
done < <(grep -E '^\| [a-z0-9]+ +\|' "$tmp/maxima" | grep -v '^| function')
[ "$rows" -eq 11 ] || fail "--maxima printed $rows rows, not 11"

# erf: the neighbours of the thresholds hold 0x1.733334p+2 (5.80000019),
# where this library's erf is worse than anywhere in the sample.
threshold_err=$(printf 'erf 0x1.733334p+2\n' | "$math" --compare | tail -n 1 | sed 's/^[^)]*)//' | awk '{ print $6 }')
erf_max=$(awk -F'|' '$2 ~ /^ erf / { print $3 + 0 }' "$tmp/maxima")
at_least "$erf_max" "$threshold_err" || fail "erf: max $erf_max below the error $threshold_err at 5.80000019"

# hypot: the one hard case is its maximum.
row=$(awk -F'|' '$2 ~ /^ hypot / { print $4 "|" $5 }' "$tmp/maxima" | sed 's/ *| */|/; s/^ *//; s/ *$//')
[ "$row" = "hard cases|$hard_pair" ] || fail "hypot: the maximum is '$row', not the hard case $hard_pair"

# Without a folder the hard cases are not measured, and the table says so.
(unset VORNA_HARDCASES_DIR; "$accuracy" --maxima --function erf "${run[@]}") >"$tmp/none" 2>/dev/null
grep -qF "hard cases: none" "$tmp/none" || fail "without a folder: $(tail -n 2 "$tmp/none")"
! grep -q 'hard cases |' "$tmp/none" || fail "without a folder, a maximum comes from hard cases"

"$accuracy" --hard-cases "$tmp/hard" >/dev/null 2>&1
[ $? -eq 2 ] || fail "--hard-cases without --maxima is not a usage error"

echo "vorna-accuracy --maxima: $failures failures"
[ "$failures" -eq 0 ]
