#!/usr/bin/env bash
# vorna-routine-values: two records of the same tree agree; a record with
# chosen result bits changed differs in exactly those, with the errors of
# both sides measured on the right arguments; records of other arguments
# are refused.
#
#   values_test.sh VORNA_ROUTINE_VALUES
set -uo pipefail
values=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$values" write "$tmp/a" --samples 3000 || fail "write: exit status $?"
"$values" write "$tmp/b" --samples 3000 || fail "write: exit status $?"
"$values" compare "$tmp/a" "$tmp/b" >"$tmp/same" || fail "compare of equal records: exit status $?"
lines=$(grep -c ' 0 of 3000 results differ$' "$tmp/same")
[ "$lines" = 9 ] || fail "two records of one tree: $lines of 9 routines without differences"

# Change the last significand bit of the hi part of result 7 of sin and of
# the lo part of result 11 of log_extended.
python3 - "$tmp/b" "$tmp/changed" <<'PY' || fail "the record's layout is not the one this test reads"
import sys
data = bytearray(open(sys.argv[1], "rb").read())
pos = data.index(b"\n") + 1
while pos < len(data):
    end = data.index(b"\n", pos)
    count, name = data[pos:end].decode().split(" ", 1)
    pos = end + 1
    if name == "sin":
        data[pos + 20 * 7] ^= 1
    if name == "log_extended":
        data[pos + 20 * 11 + 10] ^= 1
    pos += 20 * int(count)
assert pos == len(data)
open(sys.argv[2], "wb").write(data)
PY
"$values" compare "$tmp/a" "$tmp/changed" --labels old,new >"$tmp/diff" ||
  fail "compare of changed records: exit status $?"
for r in sin log_extended; do
  grep -q "^$r  *1 of 3000 results differ; largest error on those: old " "$tmp/diff" ||
    fail "$r: the changed result is not reported: $(grep "^$r " "$tmp/diff")"
done
others=$(grep -c ' 0 of 3000 results differ$' "$tmp/diff")
[ "$others" = 7 ] || fail "the unchanged routines: $others of 7 without differences"
# sin's own result is within 0.51 ulp; one unit in the last place away, the
# changed one is 0.49 to 1.51 ulp off. Both are measured at the argument
# the result belongs to, or the figures would be far larger.
read -r old new < <(sed -n 's/^sin .*: old \([0-9.]*\), new \([0-9.]*\) ulp$/\1 \2/p' "$tmp/diff")
awk -v a="${old:-9}" -v b="${new:-9}" 'BEGIN { exit !(a <= 0.51 && b >= 0.49 && b <= 1.51) }' ||
  fail "sin's errors on the changed result: old ${old:-?}, new ${new:-?}"
grep -q '^    (0x.*): old .* ulp; new .* ulp$' "$tmp/diff" || fail "no example lines"

"$values" write "$tmp/c" --samples 3000 --seed 2 || fail "write: exit status $?"
"$values" compare "$tmp/a" "$tmp/c" >/dev/null 2>&1 && fail "records of other seeds were compared"

[ "$failures" = 0 ] && echo "all checks passed"
exit $((failures != 0))
