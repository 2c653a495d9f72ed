#!/usr/bin/env bash
# Builds the library and runs the whole test suite: the unit and accuracy
# tests through CTest, in the default build (the library's own elementary
# routines, in build/) and in the build that calls the platform's routines
# instead (build-platform/), then every stage in scripts/stages/ in name
# order (sanitizer builds, fuzzing, packaging checks). Stops at the first
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
echo "== platform routines"
cmake -S . -B build-platform -DCMAKE_BUILD_TYPE=Release -DVORNA_MATH_PLATFORM_ROUTINES=ON
cmake --build build-platform -j"$jobs"
ctest --test-dir build-platform --output-on-failure -j"$jobs"
# The tests that have nothing to check in this build say why.
grep -h '^skipped: ' build-platform/Testing/Temporary/LastTest.log || true
for stage in scripts/stages/*.sh; do
  [ -e "$stage" ] || continue
  echo "== $(basename "$stage" .sh)"
  bash "$stage"
done
echo "All tests passed."
