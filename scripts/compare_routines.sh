#!/usr/bin/env bash
# How many results of each of the library's own elementary routines differ
# between git revision REV and the current tree (uncommitted changes
# included), with a few examples and the errors of both sides against MPFR.
#
#   scripts/compare_routines.sh REV [N]
#
# N arguments per routine (default 200000), drawn with a fixed seed from the
# accuracy report's sets: the ranges the kernels pass and the whole domain.
# The program programs/vorna-routine-values/main.cpp of the current tree is
# compiled twice with the library's numeric flags (read from CMakeLists.txt):
# once against REV's headers, taken from git into a temporary folder, and
# once against the current tree's; each writes the result bits, and the
# current tree's build compares the two records. A routine REV does not have
# is reported absent.
# Environment: ROUTINES_AGAINST (a second revision whose headers take the
# current tree's place, to compare two commits), ROUTINES_SEED (default 1),
# ROUTINES_EXAMPLES (examples per routine, default 5), ROUTINES_CPU (run
# pinned to this CPU, default unpinned).
# Needs g++ and MPFR (with GMP).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] && [ $# -le 2 ] || { sed -n '6p' "$0" >&2; exit 2; }
rev=$1
samples=${2:-200000}
seed=${ROUTINES_SEED:-1}
examples=${ROUTINES_EXAMPLES:-5}
commit=$(git rev-parse --short --verify "$rev^{commit}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/rev"
git archive "$commit" include | tar -x -C "$work/rev"
other_include=include
if [ -n "${ROUTINES_AGAINST:-}" ]; then
  other=$(git rev-parse --short --verify "$ROUTINES_AGAINST^{commit}")
  mkdir "$work/other"
  git archive "$other" include | tar -x -C "$work/other"
  other_include=$work/other/include
fi

# The library's numeric flags, as one line of CMakeLists.txt sets them.
read -r -a numeric_flags < <(sed -n 's/^set(VORNA_MATH_NUMERIC_FLAGS \(.*\))$/\1/p' CMakeLists.txt)
[ ${#numeric_flags[@]} -gt 0 ] || { echo "no VORNA_MATH_NUMERIC_FLAGS in CMakeLists.txt" >&2; exit 1; }

build() {  # build OUTPUT INCLUDE_DIR
  g++ -std=c++17 "${numeric_flags[@]}" -w -I"$2" -Ilibs/support \
    programs/vorna-routine-values/main.cpp libs/support/routine_arguments.cpp \
    libs/support/mpfr_reference.cpp -lmpfr -lgmp -pthread -o "$1"
}
echo "Building against the headers of $commit and of ${other:-the current tree}..." >&2
build "$work/values-rev" "$work/rev/include" &
rev_build=$!
build "$work/values-current" "$other_include"
wait "$rev_build"

run=()
[ -n "${ROUTINES_CPU:-}" ] && run=(taskset -c "$ROUTINES_CPU")
echo "Writing the results..." >&2
"${run[@]}" "$work/values-rev" write "$work/rev.values" --samples "$samples" --seed "$seed"
"${run[@]}" "$work/values-current" write "$work/current.values" --samples "$samples" --seed "$seed"

if [ -n "${other:-}" ]; then
  echo "Own elementary routines: $commit against $other"
  label=$other
else
  dirty=""
  git diff --quiet HEAD -- include || dirty=" with uncommitted changes"
  echo "Own elementary routines: $commit against the current tree ($(git rev-parse --short HEAD)$dirty)"
  label=current
fi
"${run[@]}" "$work/values-current" compare "$work/rev.values" "$work/current.values" \
  --examples "$examples" --labels "$commit,$label"
