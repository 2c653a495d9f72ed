#!/usr/bin/env bash
# What the floating-point mode guards cost on the exports themselves: the
# library of the current tree against the same tree built with every export
# calling its adapter directly, without a guard, timed in one run by
# vorna_bench_builds (ns per call, this build minus the unguarded one, and
# both against glibc). The unguarded library is for this measurement only:
# it is configured with -DVORNA_MATH_UNGUARDED_EXPORTS=ON in
# BENCH_BUILD_DIR-unguarded, where the call frame
# (libs/math/export_frame.hpp), which places every guard, places none.
#
#   scripts/bench_guard_cost.sh [FILTER]
#
# FILTER is a regular expression on "export|range", as for scripts/bench.sh
# (default: every case). Environment: BENCH_BUILD_DIR (default build-bench),
# BENCH_CPU (default the last CPU), BENCH_REPETITIONS (default 15),
# BENCH_MIN_TIME (default 0.02), BENCH_JOBS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}
cpu=${BENCH_CPU:-$(($(nproc) - 1))}
reps=${BENCH_REPETITIONS:-15}
min_time=${BENCH_MIN_TIME:-0.02}
jobs=${BENCH_JOBS:-3}
filter=${1:-.}

configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DVORNA_MATH_BUILD_TESTS=OFF \
    -DVORNA_MATH_BUILD_TOOLS=OFF "${@:2}" >/dev/null
}
echo "Building the library without guards and the benchmark..." >&2
# Configured as the benchmark's build is (the benchmarks' build keeps the
# run time's guard of statics), so that the two libraries differ in the
# mode guards alone.
configure "$build-unguarded" -DVORNA_MATH_BUILD_BENCHMARKS=ON -DVORNA_MATH_PLATFORM_ROUTINES=OFF \
  -DVORNA_MATH_UNGUARDED_EXPORTS=ON
cmake --build "$build-unguarded" -j"$jobs" --target vorna_math_c99 >/dev/null
configure "$build" -DVORNA_MATH_BUILD_BENCHMARKS=ON -DVORNA_MATH_PLATFORM_ROUTINES=OFF \
  -DVORNA_MATH_UNGUARDED_EXPORTS=OFF
cmake --build "$build" -j"$jobs" --target vorna_bench_builds >/dev/null
unguarded=$(readlink -f "$build-unguarded/libvorna_math_c99.so")

echo "Timing the exports against the build without guards..." >&2
echo "Command: scripts/bench_guard_cost.sh${1:+ '$1'} (best of $reps repetitions of ${min_time} s," \
  "pinned to CPU $cpu; other = the same tree without guards)"
echo
taskset -c "$cpu" "$build/bench/vorna_bench_builds" --other="$unguarded" --cases="$filter" \
  --benchmark_repetitions="$reps" --benchmark_min_time="$min_time" \
  --benchmark_enable_random_interleaving=true
