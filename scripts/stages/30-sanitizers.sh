#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan), then the tests that run threads under ThreadSanitizer
# (build-tsan). Every sanitizer aborts at its first report, so any report
# fails the stage. The instrumented builds keep the library's numeric flags
# and are Debug builds otherwise, so the internal assertions are live too.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
prefix=${VORNA_BUILD_PREFIX:-build}  # the build folders are $prefix-asan and $prefix-tsan
asan=$prefix-asan
tsan=$prefix-tsan
compilers=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/stages/lsan.supp:print_suppressions=0
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug "${compilers[@]}" \
  -DVORNA_MATH_SANITIZE=address,undefined,float-cast-overflow
cmake --build "$asan" -j"$jobs"
ctest --test-dir "$asan" --output-on-failure -j"$jobs"

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=Debug "${compilers[@]}" \
  -DVORNA_MATH_SANITIZE=thread -DVORNA_MATH_BUILD_TOOLS=OFF
# The tests that run threads: the soak, and the kernels' own tests of
# threads in different SSE modes and of simultaneous first calls, where
# their targets exist.
available=$(cmake --build "$tsan" --target help)
targets=()
for t in concurrency_test next_test table_fill_test; do
  grep -q "\.\.\. $t\$" <<<"$available" && targets+=("$t")
done
cmake --build "$tsan" -j"$jobs" --target "${targets[@]}"
VORNA_SOAK_SECONDS=${VORNA_SOAK_SECONDS:-5} \
  ctest --test-dir "$tsan" --output-on-failure \
  -R '^(Concurrency|FirstCalls)\.|^Nextafter\.ThreadsWithDifferentModesAtOnce$'
