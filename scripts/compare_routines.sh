#!/usr/bin/env bash
# How many results of each of the library's own elementary routines differ
# between git revision REV and the current tree (uncommitted changes
# included), with a few examples and the errors of both sides against MPFR.
#
#   scripts/compare_routines.sh REV [N]
#
# N arguments per routine (default 200000), drawn with a fixed seed from the
# accuracy report's sets: the ranges the kernels pass and the whole domain.
# The program devtools/vorna-routine-values/main.cpp of the current tree is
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
. scripts/revision_tree.sh
[ $# -ge 1 ] && [ $# -le 2 ] || { sed -n '6p' "$0" >&2; exit 2; }
rev=$1
samples=${2:-200000}
seed=${ROUTINES_SEED:-1}
examples=${ROUTINES_EXAMPLES:-5}
commit=$(revision_commit "$rev")

revision_workdir
revision_extract "$commit" "$work/rev" include
other_include=include
if [ -n "${ROUTINES_AGAINST:-}" ]; then
  other=$(revision_commit "$ROUTINES_AGAINST")
  revision_extract "$other" "$work/other" include
  other_include=$work/other/include
fi
read_numeric_flags

build() {  # build OUTPUT INCLUDE_DIR
  g++ -std=c++17 "${numeric_flags[@]}" -w -I"$2" -Isupport \
    devtools/vorna-routine-values/main.cpp support/routine_arguments.cpp \
    support/mpfr_reference.cpp -lmpfr -lgmp -pthread -o "$1"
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
  echo "Own elementary routines: $commit against $(current_tree_label include)"
  label=current
fi
"${run[@]}" "$work/values-current" compare "$work/rev.values" "$work/current.values" \
  --examples "$examples" --labels "$commit,$label"
