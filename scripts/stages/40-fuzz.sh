#!/usr/bin/env bash
# A bounded libFuzzer run over every export (VORNA_FUZZ_SECONDS, 120 by
# default), starting from the committed seed corpus and the inputs of
# earlier findings. New inputs go to build-fuzz/corpus, never into the
# committed folders. A finding stops the run and fails the stage; its input
# is in build-fuzz/artifacts/ and belongs, once the fault is fixed, in
# tests/fuzz/regressions/, where every build replays it.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
fuzz=${VORNA_BUILD_PREFIX:-build}-fuzz
seconds=${VORNA_FUZZ_SECONDS:-120}

cmake -S . -B "$fuzz" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVORNA_MATH_FUZZ=ON -DVORNA_MATH_BUILD_TESTS=OFF \
  -DVORNA_MATH_BUILD_TOOLS=OFF
cmake --build "$fuzz" -j"$jobs" --target vorna_math_fuzz

rm -rf "$fuzz"/corpus "$fuzz"/artifacts
mkdir -p "$fuzz"/corpus "$fuzz"/artifacts
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if ! "$fuzz"/tests/fuzz/vorna_math_fuzz -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz"/artifacts/ \
    "$fuzz"/corpus tests/fuzz/corpus tests/fuzz/regressions; then
  echo "The fuzzer found a fault; the input is in $fuzz/artifacts/:" >&2
  ls -l "$fuzz"/artifacts/ >&2
  exit 1
fi
