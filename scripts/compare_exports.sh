#!/usr/bin/env bash
# Which results and errno values of the 26 exports differ between the
# library built from git revision REV and the one built from the current
# tree (uncommitted changes included), under the caller modes chosen.
#
#   scripts/compare_exports.sh REV [N] [MODES]
#
# N arguments per export (default 1000000), drawn with a fixed seed from the
# result digests' inputs and the accuracy catalogue's ranges (see
# devtools/vorna-compare-exports/main.cpp). MODES is vorna-compare-exports'
# --modes list (default "default"; e.g. "default,x87-53,ftz+daz,unmasked",
# or "all"). REV's files are taken from git into a temporary folder and its
# library built there; the current tree's library and the program are
# built in another (or taken from EXPORTS_BUILD); the program loads both
# libraries and prints, per mode and export, the arguments compared and how
# many differ, with the first few differing calls and both outcomes. Exits
# 1 when any result or errno differs.
# Environment: EXPORTS_AGAINST (a second revision whose library takes the
# current tree's place, to compare two commits), EXPORTS_BUILD (a configured
# build folder of the current tree to build in, in place of a temporary
# one), EXPORTS_CMAKE_ARGS (more configure arguments for both libraries,
# e.g. -DVORNA_MATH_PLATFORM_ROUTINES=ON), EXPORTS_SEED (default 0),
# EXPORTS_EXAMPLES (default 5), EXPORTS_THREADS (default 3), EXPORTS_JOBS
# (build jobs, default 3), EXPORTS_CPU (run pinned to this CPU list),
# EXPORTS_OPTIONS (more options of the program, e.g. "--exports log1p
# --range -0x1p-24,0x1p-24" to search one export's region closely).
# Needs CMake, g++ and MPFR (with GMP).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/revision_tree.sh
[ $# -ge 1 ] && [ $# -le 3 ] || { sed -n '6p' "$0" >&2; exit 2; }
rev=$1
samples=${2:-1000000}
modes=${3:-default}
jobs=${EXPORTS_JOBS:-3}
read -r -a cmake_args <<<"${EXPORTS_CMAKE_ARGS:-}"
read -r -a options <<<"${EXPORTS_OPTIONS:-}"
commit=$(revision_commit "$rev")
revision_workdir

# configure SOURCE BUILD TOOLS: a Release configuration without the tests.
# What CMake prints goes to one log in the temporary folder, shown where a
# step fails.
log=$work/build.log
configure() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DVORNA_MATH_BUILD_TESTS=OFF \
    -DVORNA_MATH_BUILD_TOOLS="$3" "${cmake_args[@]}" >>"$log" 2>&1 ||
    { tail -20 "$log" >&2; exit 1; }
}
# build BUILD TARGET...
build() {
  local folder=$1
  shift
  cmake --build "$folder" -j"$jobs" --target "$@" >>"$log" 2>&1 ||
    { tail -20 "$log" >&2; exit 1; }
}
library_of() { readlink -f "$1/libvorna_math_c99.so"; }

echo "Building the library of $commit..." >&2
revision_extract "$commit" "$work/rev"
configure "$work/rev" "$work/rev-build" OFF
build "$work/rev-build" vorna_math_c99
rev_library=$(library_of "$work/rev-build")

current=${EXPORTS_BUILD:-$work/current-build}
if [ -z "${EXPORTS_BUILD:-}" ]; then
  echo "Building the current tree's library and vorna-compare-exports..." >&2
  configure . "$current" ON
fi
build "$current" vorna_math_c99 vorna-compare-exports
compare=$current/devtools/vorna-compare-exports/vorna-compare-exports

if [ -n "${EXPORTS_AGAINST:-}" ]; then
  other=$(revision_commit "$EXPORTS_AGAINST")
  echo "Building the library of $other..." >&2
  revision_extract "$other" "$work/other"
  configure "$work/other" "$work/other-build" OFF
  build "$work/other-build" vorna_math_c99
  other_library=$(library_of "$work/other-build")
  echo "Exports: $commit against $other"
  label=$other
else
  other_library=$(library_of "$current")
  echo "Exports: $commit against $(current_tree_label)"
  label=current
fi

run=()
[ -n "${EXPORTS_CPU:-}" ] && run=(taskset -c "$EXPORTS_CPU")
"${run[@]}" "$compare" "$rev_library" "$other_library" --samples "$samples" --modes "$modes" \
  --seed "${EXPORTS_SEED:-0}" --examples "${EXPORTS_EXAMPLES:-5}" \
  --threads "${EXPORTS_THREADS:-3}" --labels "$commit,$label" "${options[@]}"
