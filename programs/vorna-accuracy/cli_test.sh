#!/usr/bin/env bash
# The command line of vorna-accuracy as a Unix program: GNU option forms,
# --help on stdout with exit status 0, --version, a usage error or an
# unreadable hard-case folder with exit status 2, output that cannot be
# written with exit status 1, and the one column set of --format tsv for
# both tables.
#
#   cli_test.sh VORNA_ACCURACY VERSION
set -uo pipefail
tool=$1 version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=$tmp/out err=$tmp/err
small=(--threads 2 --function=erf,hypot)

"$tool" --help >"$out" 2>"$err"
[ $? -eq 0 ] && [ -s "$out" ] && [ ! -s "$err" ] || fail "--help is not on stdout with exit status 0"
[ "$("$tool" --version | head -1)" = "vorna-accuracy $version" ] || fail "--version: $("$tool" --version | head -1)"
[ "$("$tool" --version | sed -n 2p)" = "libvorna_math_c99 $version (built with $version)" ] ||
  fail "--version does not name the library loaded: $("$tool" --version | sed -n 2p)"

# Usage errors: exit status 2, the reason on stderr, nothing on stdout.
for args in "--bogus" "--samples" "--samples=0" "--format=xml" "--hard-cases=$tmp" "stray" \
            "--format=tsv --routines" "-- stray"; do
  # shellcheck disable=SC2086
  "$tool" $args >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 2 ] || fail "vorna-accuracy $args: exit status $status, not 2"
  [ ! -s "$out" ] || fail "vorna-accuracy $args: wrote to stdout: $(head -2 "$out")"
  grep -q '^vorna-accuracy: ' "$err" || fail "vorna-accuracy $args: no reason on stderr"
done

# A hard-case folder that is named but not there is an error, not a table
# measured without it.
"$tool" --maxima "${small[@]}" -n 20 --hard-cases "$tmp/none" >"$out" 2>"$err"
status=$?
[ "$status" -eq 2 ] || fail "--hard-cases of a missing folder: exit status $status, not 2"
grep -qF "$tmp/none" "$err" || fail "--hard-cases of a missing folder: stderr does not name it: $(cat "$err")"

# --samples=N and --samples N are one option; the tables in tsv: a header,
# then two lines (vorna, libm) per function and row, eight cells each.
header=$(printf 'function\trow\tlibrary\tmax_ulps\tfrom\tworst_input\tmean_ulps\tcr_percent')
"$tool" "${small[@]}" --samples=300 --format=tsv >"$tmp/a" 2>/dev/null || fail "tsv table: exit status $?"
"$tool" "${small[@]}" --samples 300 --format tsv >"$tmp/b" 2>/dev/null
cmp -s "$tmp/a" "$tmp/b" || fail "--samples=300 --format=tsv and --samples 300 --format tsv differ"
[ "$(head -1 "$tmp/a")" = "$header" ] || fail "tsv table header: $(head -1 "$tmp/a")"
[ "$(tail -n +2 "$tmp/a" | cut -f1-3 | tr '\t' ' ')" = "$(printf 'erf all vorna\nerf all libm\nhypot all vorna\nhypot all libm')" ] ||
  fail "tsv table rows: $(cat "$tmp/a")"
awk -F'\t' 'NF != 8 { exit 1 }' "$tmp/a" || fail "tsv table: a line without eight cells"
# The cells are the text table's numbers, to its three decimals.
"$tool" "${small[@]}" --samples 300 >"$tmp/text" 2>/dev/null
text_max=$(awk -F'|' '$1 ~ /^erf / { split($2, c, " "); print c[1] }' "$tmp/text")
tsv_max=$(awk -F'\t' '$1 == "erf" && $3 == "vorna" { printf "%.3f", $4 }' "$tmp/a")
[ -n "$text_max" ] && [ "$text_max" = "$tsv_max" ] || fail "erf's maximum: text '$text_max', tsv '$tsv_max'"

"$tool" --maxima "${small[@]}" -n 50 --format=tsv >"$tmp/m" 2>/dev/null || fail "tsv maxima: exit status $?"
[ "$(head -1 "$tmp/m")" = "$header" ] || fail "tsv maxima header: $(head -1 "$tmp/m")"
[ "$(wc -l <"$tmp/m")" -eq 5 ] || fail "tsv maxima: 5 lines expected: $(cat "$tmp/m")"
awk -F'\t' 'NR > 1 && !($5 == "sample" || $5 == "thresholds" || $5 == "hard cases") { exit 1 }' "$tmp/m" ||
  fail "tsv maxima: a 'from' cell that is no measurement: $(cat "$tmp/m")"

if [ -w /dev/full ]; then
  for args in "--help" "--version" "-n 20 --function=erf"; do
    # shellcheck disable=SC2086
    "$tool" $args >/dev/full 2>"$err"
    status=$?
    [ "$status" -eq 1 ] || fail "vorna-accuracy $args >/dev/full: exit status $status, not 1"
  done
fi

[ "$failures" -eq 0 ] && echo "vorna-accuracy command line: all checks passed"
[ "$failures" -eq 0 ]
