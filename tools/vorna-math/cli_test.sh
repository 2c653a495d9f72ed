#!/usr/bin/env bash
# The command-line behaviour of vorna-math that the documents do not show:
# usage errors, standard input with a bad line, and that --compare, --help
# and the manual page know every function of the table.
#
#   cli_test.sh VORNA_MATH MAN_PAGE VERSION
set -uo pipefail
tool=$1 man_page=$2 version=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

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
)
for case in "${usage_errors[@]}"; do
  args=${case%%|*} want=${case#*|}
  # shellcheck disable=SC2086
  "$tool" $args >"$out" 2>"$err" </dev/null
  status=$?
  [ "$status" -eq 2 ] || fail "vorna-math $args: exit status $status, not 2"
  [ ! -s "$out" ] || fail "vorna-math $args: printed on stdout: $(cat "$out")"
  [ "$(wc -l <"$err")" -eq 1 ] || fail "vorna-math $args: stderr is not one line: $(cat "$err")"
  grep -qF "vorna-math: $want" "$err" || fail "vorna-math $args: stderr '$(cat "$err")' lacks '$want'"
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

[ "$("$tool" --version)" = "vorna-math $version" ] || fail "--version: '$("$tool" --version)', not $version"

[ "$failures" -eq 0 ] && echo "vorna-math command line: all checks passed"
[ "$failures" -eq 0 ]
