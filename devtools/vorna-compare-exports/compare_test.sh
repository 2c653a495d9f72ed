#!/usr/bin/env bash
# vorna-compare-exports: a build compared with itself agrees in every export
# and every mode; a build that changes one export's result bits, another's
# errno and makes a third trap under unmasked exceptions is reported with
# exactly those, at arguments that carry the change, and the comparison
# fails.
#
#   compare_test.sh VORNA_COMPARE_EXPORTS LIBRARY CHANGED_FIXTURE
set -uo pipefail
compare=$1
library=$2
changed=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
modes=default,x87-24+x87-up+sse-down+ftz+daz+unmasked
samples=20000

"$compare" "$library" "$library" --samples $samples --modes $modes --threads 2 >"$tmp/same"
status=$?
[ $status = 0 ] || fail "a build against itself: exit status $status"
same=$(grep -c " $samples compared, 0 differ$" "$tmp/same")
[ "$same" = 162 ] || fail "a build against itself: $same of 81 exports x 2 modes agree"
grep -q '^\[x87 24 bits up, SSE down, FTZ, DAZ, x87 exceptions unmasked, SSE exceptions unmasked\]$' \
  "$tmp/same" || fail "the mode compared is not named"

"$compare" "$library" "$changed" --samples $samples --modes $modes --examples 4 \
  --labels built,changed >"$tmp/diff"
status=$?
[ $status = 1 ] || fail "against the changed build: exit status $status, not 1"
for f in log1p erfc; do
  n=$(grep -c "^  $f  *$samples compared, [1-9][0-9]* differ$" "$tmp/diff")
  [ "$n" = 2 ] || fail "$f: its differences are not reported in both modes"
done
# trunc traps on NaNs only where exceptions are unmasked, and the exports
# after it are still compared.
sed -n '/^\[x87 24 bits/,$p' "$tmp/diff" | grep -q "^  trunc  *$samples compared, [1-9][0-9]* differ$" ||
  fail "trunc's trap under unmasked exceptions is not reported"
others=$(grep -c " $samples compared, 0 differ$" "$tmp/diff")
[ "$others" = 157 ] || fail "the unchanged exports: $others of 79 + 78 without differences"

# The examples: log1p's differ in the last bit only, at arguments whose
# last bit is 1; erfc's in errno only (0 against ERANGE), at arguments
# whose last two bits are 1; trunc's are traps on NaNs.
python3 - "$tmp/diff" <<'PY' || fail "the examples are not the changed calls"
import re, struct, sys
def bits(text):
    return struct.unpack("<Q", struct.pack("<d", float.fromhex(text)))[0]
seen = {"log1p": 0, "erfc": 0, "trunc": 0}
trap = re.compile(r"^    trunc\((\S+)\): built 0x[0-9a-f]{16} \S+ errno \S+; changed SIGFPE$")
line = re.compile(r"^    (log1p|erfc)\((\S+)\): built (0x[0-9a-f]{16}) \S+ errno (\S+); "
                  r"changed (0x[0-9a-f]{16}) \S+ errno (\S+)$")
for text in open(sys.argv[1]):
    t = trap.match(text)
    if t:
        assert "nan" in t.group(1), text
        seen["trunc"] += 1
    m = line.match(text)
    if not m:
        continue
    f, x, a, ea, b, eb = m.groups()
    a, b = int(a, 16), int(b, 16)
    if f == "log1p":
        assert bits(x) & 1 == 1 and a ^ b == 1 and ea == eb, text
    else:
        assert bits(x) & 3 == 3 and a == b and ea == "0" and eb == "ERANGE", text
    seen[f] += 1
assert seen == {"log1p": 8, "erfc": 8, "trunc": 4}, seen
PY

# A chosen list of exports, and a name the list of exports lacks.
"$compare" "$library" "$changed" --samples 1000 --exports fmax,log1p >"$tmp/chosen"
[ $? = 1 ] || fail "the chosen exports: the changed log1p does not fail the comparison"
[ "$(grep -c ' 1000 compared, ' "$tmp/chosen")" = 2 ] || fail "not exactly the two chosen exports"
"$compare" "$library" "$library" --exports log1q >/dev/null 2>&1
[ $? = 2 ] || fail "an unknown export is not refused"

[ "$failures" = 0 ] && echo "all checks passed"
exit $((failures != 0))
