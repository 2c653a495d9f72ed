#!/usr/bin/env bash
# What the floating-point mode guards cost on the exports themselves: the
# library of the current tree against the same tree built with every export
# calling its adapter directly, without a guard (also where hypot's
# adapter takes one), timed in one run by
# vorna_bench_builds (ns per call, this build minus the unguarded one, and
# both against glibc). The unguarded copy is for this measurement only:
# it is built in a temporary folder from the working tree, with the call
# frame's choice of guard (libs/math/export_frame.hpp) forced to "none" and
# the guard in hypot's adapter (libs/math/src/tr1/hypot.cpp) taken out.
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The working tree as it is, tracked and untracked files alike.
git ls-files -co --exclude-standard -z | tar --null -T - -cf - | tar -x -C "$work"
# replace_once FILE TEXT REPLACEMENT: TEXT (which holds no character that
# sed reads specially) must stand once in FILE.
replace_once() {
  [ "$(grep -cF "$2" "$1")" = 1 ] || { echo "${1##*/} no longer reads '$2' once" >&2; exit 1; }
  sed -i "s/$2/$3/" "$1"
}
replace_once "$work/libs/math/export_frame.hpp" 'if constexpr (r.modes == mode_handling::none' \
  'if constexpr (true || r.modes == mode_handling::none'
# hypot enters the library's modes in its adapter, past its tests on the
# bits; there the guard is replaced by a plain call of the same lambda.
replace_once "$work/libs/math/src/tr1/hypot.cpp" 'return tools::in_library_modes(' \
  'return [](auto f, auto... v) { return f(v...); }('

configure() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DVORNA_MATH_BUILD_TESTS=OFF \
    -DVORNA_MATH_BUILD_TOOLS=OFF "${@:3}" >/dev/null
}
echo "Building the library without guards and the benchmark..." >&2
configure "$work" "$work/build"
cmake --build "$work/build" -j"$jobs" --target vorna_math_c99 >/dev/null
configure . "$build" -DVORNA_MATH_BUILD_BENCHMARKS=ON -DVORNA_MATH_PLATFORM_ROUTINES=OFF
cmake --build "$build" -j"$jobs" --target vorna_bench_builds >/dev/null
unguarded=$(readlink -f "$work/build/libvorna_math_c99.so")

echo "Timing the exports against the build without guards..." >&2
echo "Command: scripts/bench_guard_cost.sh${1:+ '$1'} (best of $reps repetitions of ${min_time} s," \
  "pinned to CPU $cpu; other = the same tree without guards)"
echo
taskset -c "$cpu" "$build/bench/vorna_bench_builds" --other="$unguarded" --cases="$filter" \
  --benchmark_repetitions="$reps" --benchmark_min_time="$min_time" \
  --benchmark_enable_random_interleaving=true
