#!/usr/bin/env bash
# x87_only_check on the fixture library: it must fail, name each function
# whose guard hides an MXCSR-reading or MXCSR-loading instruction or code it
# cannot follow, pass the three that keep to what is allowed (the x87 unit,
# the caller's MXCSR read with stmxcsr, recorded exact SSE sums), and
# leave the unguarded one unchecked.
#
#   x87_only_check_test.sh CHECKER FIXTURE_LIBRARY
set -uo pipefail
checker=$1
fixture=$2
out=$("$checker" "$fixture")
status=$?
echo "$out"
fail=0
if [ "$status" -ne 1 ]; then
  echo "expected exit status 1 (faults found), got $status"; fail=1
fi
expect() {
  local name=$1 pattern=$2
  if ! grep -qE "^$name +$pattern" <<<"$out"; then
    echo "expected a line for $name matching: $pattern"; fail=1
  fi
}
expect fixture_x87_arithmetic 'x87 only: reaches no MXCSR-reading instruction'
expect fixture_reads_flush_mode \
  'x87 only: reaches no MXCSR-reading instruction .*the plain store stmxcsr at [0-9]+ place'
expect fixture_recorded_sum \
  'x87 only: reaches no MXCSR-reading instruction .*the recorded exact sum at [0-9]+ places'
expect fixture_unrecorded_sum 'x87 only, FAULT'
expect fixture_recorded_product 'x87 only, FAULT'
expect fixture_flush_mode_then_compare 'x87 only, FAULT'
expect fixture_loads_mxcsr 'x87 only, FAULT'
expect fixture_double_compare 'x87 only, FAULT'
expect fixture_rare_branch 'x87 only, FAULT'
expect fixture_external_call 'x87 only, FAULT'
expect fixture_indirect_call 'x87 only, FAULT'
# What each fault is: the compare in the called function, the arithmetic on
# the rare branch, the call out of the library, the call through a pointer.
grep -qE '(u?comisd|cmp[a-z]*sd) .* via fixture_double_compare > .*below_one' <<<"$out" ||
  { echo "the double comparison in below_one was not found"; fail=1; }
grep -qE '(mulsd|addsd) .* via fixture_rare_branch.* > .*rare_square' <<<"$out" ||
  { echo "the double arithmetic in rare_square was not found"; fail=1; }
grep -qE 'a call of cbrt outside the library' <<<"$out" ||
  { echo "the call of cbrt was not reported"; fail=1; }
grep -qE 'an indirect call' <<<"$out" ||
  { echo "the indirect call was not reported"; fail=1; }
# The allowance is narrow: beside the read, the comparison and the loads of
# the register are still faults, and the read itself never is one.
grep -qE '(u?comisd|cmp[a-z]*sd) .* via fixture_flush_mode_then_compare' <<<"$out" ||
  { echo "the double comparison after the read of MXCSR was not found"; fail=1; }
[ "$(grep -cE 'ldmxcsr .*\(loads MXCSR\) +via fixture_loads_mxcsr' <<<"$out")" -eq 2 ] ||
  { echo "the two loads of MXCSR in fixture_loads_mxcsr were not both found"; fail=1; }
# The unrecorded addsd is the one fault of fixture_unrecorded_sum: the
# recorded one beside it is allowed.
[ "$(grep -cE '^ +[0-9a-f]+ +addsd .* via fixture_unrecorded_sum' <<<"$out")" -eq 1 ] ||
  { echo "expected exactly the unrecorded addsd in fixture_unrecorded_sum"; fail=1; }
grep -qE '^fixture_unrecorded_sum +x87 only, FAULT: reaches 1 MXCSR' <<<"$out" ||
  { echo "fixture_unrecorded_sum must have one finding"; fail=1; }
# A record that names another instruction is a fault of its own and
# allows nothing.
grep -qE '^FAULT: an exact SSE sum recorded at 0x[0-9a-f]+, where the instruction is mulsd$' \
  <<<"$out" || { echo "the record at a mulsd was not reported"; fail=1; }
grep -qE '^ +[0-9a-f]+ +mulsd .* via fixture_recorded_product' <<<"$out" ||
  { echo "the recorded mulsd was allowed"; fail=1; }
if grep -qE '^ +[0-9a-f]+ +v?stmxcsr' <<<"$out"; then
  echo "a plain stmxcsr was reported as a fault"; fail=1
fi
if grep -q '^fixture_unguarded' <<<"$out"; then
  echo "fixture_unguarded has no guard and must not be checked"; fail=1
fi
# The compiler may copy the misplaced record's asm onto both paths of the
# guard, each copy with its own record: each is one fault more.
misplaced=$(grep -cE '^FAULT: an exact SSE sum recorded at' <<<"$out")
grep -qE "^11 exports with the x87-only guard checked in .*, $((8 + misplaced)) faults\$" <<<"$out" ||
  { echo "expected 11 guarded exports and 8 faults besides the misplaced records"; fail=1; }
exit $fail
