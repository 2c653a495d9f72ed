#!/usr/bin/env bash
# The command-line behaviour of vorna-math that the documents do not show:
# usage errors, standard input with a bad line, white space and parentheses
# around the arguments, the warning for a decimal beyond the range of its
# type, the 'errno only' mark and the manual's recipe that lists it, and that
# --compare, --help and the manual page know every function of the table.
#
#   cli_test.sh VORNA_MATH MAN_PAGE VERSION
set -uo pipefail
tool=$1 man_page=$2 version=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# After a run that wrote "$out" and "$err" and ended with STATUS: a usage
# error is exit status 2, ROWS lines on stdout and one line on stderr that
# holds "vorna-math: WANT".
expect_usage_error() {
  local what=$1 status=$2 rows=$3 want=$4
  [ "$status" -eq 2 ] || fail "$what: exit status $status, not 2"
  [ "$(wc -l <"$out")" -eq "$rows" ] || fail "$what: $rows lines expected on stdout: $(cat "$out")"
  [ "$(wc -l <"$err")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$err")"
  grep -qF "vorna-math: $want" "$err" || fail "$what: stderr '$(cat "$err")' lacks '$want'"
}

# Each usage error: exit status 2, one line on stderr, nothing on stdout.
usage_errors=(
  "foo 1|unknown function 'foo'"
  "erf|erf takes 1 argument, got 0"
  "erf 1 2|erf takes 1 argument, got 2"
  "hypot 1|hypot takes 2 arguments, got 1"
  "erf x|not a number: 'x'"
  "hypot 1 2y|not a number: '2y'"
  "erf 0.5junk|not a number: '0.5junk'"
  "--bogus|unknown option '--bogus'"
  "--help extra|--help takes no arguments"
  "--compare foo 1|unknown function 'foo'"
  "--compare erf 1 2|erf takes 1 argument, got 2"
  "erf(0.5|no ')' closes the '(' in 'erf(0.5'"
  "--compare hypot(3)4|text after ')' in 'hypot(3)4'"
  "--format=xml --compare erf 1|unknown --format 'xml'"
  "--format tsv erf 1|--format applies to --compare"
  "-27|unknown option '-2'"
)
for case in "${usage_errors[@]}"; do
  args=${case%%|*} want=${case#*|}
  # shellcheck disable=SC2086
  "$tool" $args >"$out" 2>"$err" </dev/null
  expect_usage_error "vorna-math $args" $? 0 "$want"
done

# Standard input: the good lines still run around a bad one, which is
# reported with its line number and makes the exit status 2.
printf 'erf 0.5\n\n# a comment\nbogus 1\nhypot(3, 4)\n' | "$tool" --compare >"$out" 2>"$err"
status=$?
[ "$status" -eq 2 ] || fail "--compare with a bad line: exit status $status, not 2"
grep -q '^erf(0.5) ' "$out" && grep -q '^hypot(3, 4) ' "$out" ||
  fail "--compare with a bad line: the good lines are missing: $(cat "$out")"
[ "$(wc -l <"$out")" -eq 3 ] || fail "--compare with a bad line: expected header and two rows: $(cat "$out")"
grep -qx "vorna-math: line 4: unknown function 'bogus' (vorna-math --help lists them)" "$err" ||
  fail "--compare with a bad line: stderr is '$(cat "$err")'"

# White space around a number is no part of it: each spelling gives the
# output of the bare one, on the command line and on standard input.
want=$("$tool" hypot 3 0.5)
for spelling in "3|0.5 " "3| 0.5" " 3 |	0.5	" "3|0.5
"; do
  x=${spelling%%|*} y=${spelling#*|}
  got=$("$tool" hypot "$x" "$y" 2>&1)
  [ "$got" = "$want" ] || fail "vorna-math hypot '$x' '$y': '$got', not '$want'"
done
for call in "hypot(3, 0.5)" "hypot(3,0.5)" "hypot 3,0.5"; do
  got=$("$tool" "$call" 2>&1)
  [ "$got" = "$want" ] || fail "vorna-math '$call': '$got', not '$want'"
done
want=$("$tool" --compare hypot 3 0.5 | tail -n 1)
for line in "hypot 3 0.5 " "  hypot(3, 0.5)" "hypot( 3 , 0.5 )	" "hypot (3,0.5) "; do
  got=$(printf '%s\n' "$line" | "$tool" --compare 2>&1 | tail -n 1)
  [ "$got" = "$want" ] || fail "--compare reading '$line': '$got', not '$want'"
done

# Parentheses on standard input: one pair after the name, closed, with
# nothing after it. Each bad line is a usage error naming its line.
bad_lines=(
  "erf(0.5|no ')' closes the '(' in 'erf(0.5'"
  "erf 0.5)|misplaced ')' in 'erf 0.5)'"
  "erf(0.5))|misplaced ')' in 'erf(0.5))'"
  "erf((0.5)|misplaced '(' in 'erf((0.5)'"
  "(erf 0.5)|misplaced '(' in '(erf 0.5)'"
  "hypot(3) 4|text after ')' in 'hypot(3) 4'"
)
for case in "${bad_lines[@]}"; do
  line=${case%%|*} want=${case#*|}
  printf '%s\n' "$line" | "$tool" --compare >"$out" 2>"$err"
  expect_usage_error "--compare reading '$line'" $? 1 "line 1: $want"
done

# A decimal beyond the range of the type it is read in becomes an infinity
# or a zero: the call is made, with a warning naming the value it became.
# A subnormal is a value of the type and gets none; nexttoward reads its
# direction as a long double, whose range is wider, and the long double
# functions read both arguments so.
range_cases=(
  "erf 1e999|'1e999' is beyond the range of double: read as inf"
  "erf -1e999|'-1e999' is beyond the range of double: read as -inf"
  "erf 1e-5000|'1e-5000' is below the range of double: read as 0"
  "erf -1e-400|'-1e-400' is below the range of double: read as -0"
  "hypot 1 1e999|'1e999' is beyond the range of double: read as inf"
  "nexttoward 1e999 0|'1e999' is beyond the range of double: read as inf"
  "nexttoward 1 1e-5000|'1e-5000' is below the range of long double: read as 0"
  "erf 1e-310|"
  "nexttoward 1 1e999|"
  "erfl 1e-4000|"
  "erfl 1e-5000|'1e-5000' is below the range of long double: read as 0"
  "hypotl 1e4000 1e-5000|'1e-5000' is below the range of long double: read as 0"
  "nexttowardl 1e999 0|"
)
for case in "${range_cases[@]}"; do
  args=${case%%|*} want=${case#*|}
  # shellcheck disable=SC2086
  "$tool" $args >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 0 ] || fail "vorna-math $args: exit status $status, not 0"
  grep -q 'errno=' "$out" || fail "vorna-math $args: no result: $(cat "$out")"
  if [ -z "$want" ]; then
    [ ! -s "$err" ] || fail "vorna-math $args: a warning for a value in range: $(cat "$err")"
  else
    grep -qxF "vorna-math: warning: $want" "$err" || fail "vorna-math $args: stderr is '$(cat "$err")', not '$want'"
  fi
done
# A float or long double result is shown in its own type: the shortest
# decimal of that type and its own hexadecimal form.
for case in "erff 0.5|0.5204999  (0x1.0a7ef6p-1)  errno=0" \
  "erfl 1e-4000|1.1283791670955125739e-4000  (0xb.04c4a6e744904f2p-13291)  errno=0"; do
  args=${case%%|*} want=${case#*|}
  # shellcheck disable=SC2086
  got=$("$tool" $args 2>&1)
  [ "$got" = "$want" ] || fail "vorna-math $args: '$got', not '$want'"
done
printf 'erf 0.5\nerf 1e999\n' | "$tool" --compare >"$out" 2>"$err"
[ "$?" -eq 0 ] && [ "$(wc -l <"$out")" -eq 3 ] &&
  grep -qxF "vorna-math: line 2: warning: '1e999' is beyond the range of double: read as inf" "$err" ||
  fail "--compare reading 1e999: '$(cat "$out")' '$(cat "$err")'"

# The last column: 'errno only' where the results agree and errno does not
# (erf(nan) reports ERANGE here, nothing in glibc), and the manual's recipe
# for listing differences keeps those rows and drops the equal ones.
recipe=$(grep -o "awk '[^']*'" "$man_page" | head -n 1)
[ -n "$recipe" ] || fail "the manual page shows no awk recipe"
printf 'erf nan\nhypot 3 4\nround 2.5\n' | "$tool" --compare >"$out"
[ "$(awk 'NR == 2' "$out" | sed 's/  */ /g' | rev | cut -d' ' -f1-2 | rev)" = "errno only" ] ||
  fail "erf(nan) is not marked 'errno only': $(awk 'NR == 2' "$out")"
listed=$(eval "$recipe" <"$out" | tail -n +2 | cut -d' ' -f1)
[ "$listed" = "erf(nan)" ] || fail "the manual's recipe lists '$listed', not erf(nan) alone"

# Every function of the table, compared on every sample: each has the
# platform's counterpart, and every row is printed.
mapfile -t samples < <("$tool" --samples)
[ "${#samples[@]}" -gt 0 ] || fail "--samples printed nothing"
printf '%s\n' "${samples[@]}" | "$tool" --compare >"$out" 2>"$err"
status=$?
[ "$status" -eq 0 ] || fail "--samples | --compare: exit status $status: $(cat "$err")"
[ "$(wc -l <"$out")" -eq $((${#samples[@]} + 1)) ] || fail "--samples | --compare: rows missing"
if grep -q '(none)' "$out"; then
  fail "functions without a platform counterpart: $(grep '(none)' "$out" | cut -d'(' -f1 | sort -u | tr '\n' ' ')"
fi

# --help and the manual page name every function.
functions=$(printf '%s\n' "${samples[@]}" | cut -d' ' -f1 | sort -u)
help=$("$tool" --help)
for f in $functions; do
  grep -qw -- "$f" <<<"$help" || fail "--help does not list $f"
  sed -n '/^\.SH FUNCTIONS/,/^\.SH EXIT/p' "$man_page" | grep -qw -- "$f" ||
    fail "the manual page does not list $f"
done

[ "$("$tool" --version | head -1)" = "vorna-math $version" ] ||
  fail "--version: '$("$tool" --version | head -1)', not vorna-math $version"
# The second line is the library's own answer, vorna_math_version().
[ "$("$tool" --version | sed -n 2p)" = "libvorna_math_c99 $version (built with $version)" ] ||
  fail "--version does not name the library loaded: '$("$tool" --version | sed -n 2p)'"

# GNU option forms: --opt=value and --opt value alike, "--" ends the options
# (a negative first argument then reads), and --help goes to stdout with
# exit status 0.
[ "$("$tool" --compare --format=tsv erf 0.5)" = "$("$tool" --format tsv --compare erf 0.5)" ] ||
  fail "--format=tsv and --format tsv differ"
[ "$("$tool" -- cbrt -8)" = "-2  (-0x1p+1)  errno=0" ] || fail "'-- cbrt -8' does not call cbrt(-8)"
"$tool" --help >"$out" 2>"$err"
[ $? -eq 0 ] && [ -s "$out" ] && [ ! -s "$err" ] || fail "--help is not on stdout with exit status 0"

# --format tsv: a header and one line a call, nine tab-separated cells each,
# the same columns in every build; a cell may hold spaces ("errno only"),
# never a tab.
printf 'erf 0.5\nlround 2.5\nhypot(3, 4)\nlog1p -2\n' | "$tool" --compare --format=tsv >"$out" 2>"$err"
[ "$(head -1 "$out")" = "$(printf 'call\tvorna_math\terrno\tlibm\tlibm_errno\tcorrectly_rounded\tvorna_err\tlibm_err\tulps')" ] ||
  fail "--format tsv header: $(head -1 "$out")"
[ "$(wc -l <"$out")" -eq 5 ] || fail "--format tsv: 5 lines expected: $(cat "$out")"
awk -F'\t' 'NF != 9 { exit 1 }' "$out" || fail "--format tsv: a line without nine cells: $(cat "$out")"
[ "$(awk -F'\t' 'NR == 5 { print $1, $3 }' "$out")" = "log1p(-2) EDOM" ] ||
  fail "--format tsv: the errno cell of log1p(-2): $(sed -n 5p "$out")"

# Output that cannot be written is an error, with exit status 1.
if [ -w /dev/full ]; then
  for args in "" "erf 0.5" "--compare erf 0.5" "--help" "--samples"; do
    # shellcheck disable=SC2086
    "$tool" $args >/dev/full 2>"$err"
    status=$?
    [ "$status" -eq 1 ] || fail "vorna-math $args >/dev/full: exit status $status, not 1"
    grep -q "cannot write" "$err" || fail "vorna-math $args >/dev/full: says nothing: $(cat "$err")"
  done
fi

[ "$failures" -eq 0 ] && echo "vorna-math command line: all checks passed"
[ "$failures" -eq 0 ]
