#!/usr/bin/env bash
# Builds the library with its benchmarks and prints, as Markdown, every
# export against the platform libm's function of the same name on the same
# inputs (throughput and latency, ns per call, and their ratio), split into
# the elementary routines the library's path calls and the rest of its work,
# with the machine it ran on; the trace of the default build (platform
# routines called, errno accesses, table fills); the routines the kernels
# call in the build with VORNA_MATH_PLATFORM_ROUTINES=ON, replayed against
# the platform's and the library's own; then the library's own elementary
# routines against the platform's of the same names, on the arguments the
# kernels pass them; last, what the floating-point mode guards cost (the
# instructions they use or could use, and each guard around an empty kernel
# against no guard, with the caller in default and in other modes).
#
#   scripts/bench.sh [FILTER]
#
# FILTER is a regular expression on "export|range" (and, for the routines,
# on "routine|kernel path", and for the guards on "instruction|name|how" and
# "guard|name|kernel|caller modes") that selects the cases, e.g. '^erf\|' or '^pow';
# the default runs them all.
# Environment: BENCH_BUILD_DIR (default build-bench), BENCH_PLATFORM_BUILD_DIR
# (the build with the platform routines, default BENCH_BUILD_DIR-platform), BENCH_CPU (the CPU to
# pin to, default the last one), BENCH_REPETITIONS (default 7; the table
# shows the best of them), BENCH_MIN_TIME (seconds per repetition, 0.02),
# BENCH_JOBS (parallel build jobs, default 6).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}
platform_build=${BENCH_PLATFORM_BUILD_DIR:-$build-platform}
cpu=${BENCH_CPU:-$(($(nproc) - 1))}
reps=${BENCH_REPETITIONS:-7}
min_time=${BENCH_MIN_TIME:-0.02}
jobs=${BENCH_JOBS:-6}
filter=${1:-.}

configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DVORNA_MATH_BUILD_BENCHMARKS=ON \
    -DVORNA_MATH_BUILD_TESTS=OFF -DVORNA_MATH_BUILD_TOOLS=OFF "${@:2}" >/dev/null
}
configure "$build" -DVORNA_MATH_PLATFORM_ROUTINES=OFF
cmake --build "$build" -j"$jobs" --target vorna_bench vorna_bench_trace vorna_bench_routines \
  vorna_bench_modes >/dev/null
# The build whose kernels call the platform's routines: the trace records
# there the arguments the kernels pass, the same in both builds.
configure "$platform_build" -DVORNA_MATH_PLATFORM_ROUTINES=ON
cmake --build "$platform_build" -j"$jobs" --target vorna_bench_trace >/dev/null

share=$(mktemp)
checks=$(mktemp)
routines=$(mktemp)
trap 'rm -f "$share" "$checks" "$routines"' EXIT
flags=(--cases="$filter" --benchmark_repetitions="$reps"
       --benchmark_min_time="$min_time" --benchmark_enable_random_interleaving=true)

echo "Tracing the default build..." >&2
taskset -c "$cpu" "$build/bench/vorna_bench_trace" "${flags[@]}" >"$checks"
echo "Tracing the build with the platform routines and replaying their calls..." >&2
taskset -c "$cpu" "$platform_build/bench/vorna_bench_trace" "${flags[@]}" --share-out="$share" >"$routines"
echo "Timing the exports against the platform..." >&2
result=$(taskset -c "$cpu" "$build/bench/vorna_bench" "${flags[@]}" --share="$share")
echo "Timing the library's own routines against the platform's..." >&2
own=$(taskset -c "$cpu" "$build/bench/vorna_bench_routines" "${flags[@]}")
echo "Timing the floating-point mode guards..." >&2
modes=$(taskset -c "$cpu" "$build/bench/vorna_bench_modes" "${flags[@]}")

echo "Command: scripts/bench.sh${1:+ '$1'} (best of $reps repetitions of ${min_time} s, pinned to CPU $cpu)"
echo
echo "$result"
echo
echo "Default build: the platform routines it calls, errno accesses and table fills:"
echo
cat "$checks"
echo
echo "Build with VORNA_MATH_PLATFORM_ROUTINES=ON: the routines its kernels call, replayed"
echo "against the platform's and the library's own:"
echo
cat "$routines"
echo
echo "The library's own routines against the platform's, on the arguments the kernels pass:"
echo
echo "$own"
echo
echo "The floating-point mode guards: the instructions (ns each, and beyond the loop without"
echo "them), and each guard around an empty kernel against no guard (ns per call):"
echo
echo "$modes"
