#!/usr/bin/env bash
# The mutation check: applies each single-fault mutant of scripts/mutants.txt
# in turn to a scratch copy of the tree, rebuilds it, runs the CTest suite
# and reports whether some test failed (caught) or none did (missed). The
# working tree itself is never modified. Run on request, not by
# scripts/test.sh; it takes a while (a rebuild and a suite per mutant).
#
#   scripts/mutants.sh [-j N] [-k] [-o FILE] [NAME...]
#
#   -j N     parallel jobs for the builds and for ctest (default 6)
#   -k       keep the scratch copy (its path is printed)
#   -o FILE  also write the result table (Markdown) to FILE
#   NAME     run only the named mutants (default: all)
#
# Exit status: 0 when every mutant not named equivalent was caught, 1 when
# one was missed or did not apply, 2 on a usage or baseline failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs=6 keep=0 out=""
while getopts "j:ko:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    k) keep=1 ;;
    o) out=$OPTARG ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
table="$root/scripts/mutants.txt"

# The hard-case folder as the worktree's own configuration would find it, so
# that the scratch copy runs the same hard-case tests.
hardcases=${VORNA_HARDCASES_DIR:-$(cd "$root/.." && pwd)/shared/data/hardcases}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorna-mutants.XXXXXX")
cleanup() { if [ "$keep" = 1 ]; then echo "scratch copy kept in $scratch"; else rm -rf "$scratch"; fi; }
trap cleanup EXIT

# The tree as it stands (tracked and new files, without build folders).
echo "== copying the tree to $scratch/src"
mkdir -p "$scratch/src"
git ls-files -co --exclude-standard -z | grep -zv '^build' | xargs -0 cp --parents -t "$scratch/src"
src="$scratch/src" build="$scratch/build"

build_and_test() {  # $1: log file; prints "ok", "build" or the first failing test
  if ! cmake --build "$build" -j"$jobs" >"$1" 2>&1; then echo build; return; fi
  if ctest --test-dir "$build" -j"$jobs" --timeout 600 --stop-on-failure >>"$1" 2>&1; then echo ok; return; fi
  local failed
  failed=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|SEGFAULT\|Subprocess aborted\|Exception\|Not Run\|Child aborted\|OTHER_FAULT\|ILLEGAL\|BAD_COMMAND\|INTERRUPT\|NUMERICAL\|SYSTEM\)).*$/\1/p' "$1" | head -3 | sed 's/  *#.*//' | paste -sd ';' -)
  echo "${failed:-ctest failed}"
}

echo "== baseline build and suite"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNA_HARDCASES_DIR="$hardcases" >"$scratch/configure.log" 2>&1 \
  || { cat "$scratch/configure.log"; exit 2; }
base=$(build_and_test "$scratch/baseline.log")
if [ "$base" != ok ]; then
  echo "the unmutated tree does not pass ($base); see $scratch/baseline.log"
  keep=1
  exit 2
fi

# Applies one mutant to the scratch copy; fails when the text is not there
# exactly once.
apply() {  # file, old, new (escaped as in the table)
  python3 "$root/scripts/mutant_texts.py" apply "$src/$1" "$2" "$3"
}

# The table is read whole before the first mutant, so that editing it while
# the check runs cannot change what is applied.
mapfile -t rows < <(grep -v '^#' "$table" | grep -v '^[[:space:]]*$')

results=() missed=0 caught=0 equivalent=0 total=0
for row in "${rows[@]}"; do
  IFS=$'\t' read -r name file old new what <<<"$row"
  if [ -z "$file" ] || [ ! -f "$src/$file" ]; then
    echo "mutants.txt: malformed row for '$name'" >&2
    exit 2
  fi
  if [ $# -gt 0 ]; then
    wanted=0
    for n in "$@"; do [ "$n" = "$name" ] && wanted=1; done
    [ $wanted = 1 ] || continue
  fi
  total=$((total + 1))
  cp "$src/$file" "$scratch/original"
  start=$(date +%s)
  if ! apply "$file" "$old" "$new" 2>"$scratch/apply.log"; then
    verdict="NOT APPLIED ($(cat "$scratch/apply.log"))"
    missed=$((missed + 1))
  else
    outcome=$(build_and_test "$scratch/$name.log")
    case $outcome in
      ok)
        if [[ $what == EQUIVALENT:* ]]; then verdict="equivalent"; equivalent=$((equivalent + 1))
        else verdict="MISSED"; missed=$((missed + 1)); fi ;;
      build) verdict="MISSED (does not build)"; missed=$((missed + 1)) ;;
      *) verdict="caught by $outcome"; caught=$((caught + 1)) ;;
    esac
  fi
  # Restore with a new time stamp, so that the next build recompiles it.
  cp "$scratch/original" "$src/$file"
  touch "$src/$file"
  secs=$(( $(date +%s) - start ))
  printf '%-32s %-70s %4ss\n' "$name" "$verdict" "$secs"
  results+=("| \`$name\` | \`$file\` | ${what//|/\\|} | $verdict |")  # a | of the text escaped for Markdown
done

summary="$total mutants: $caught caught, $equivalent equivalent, $missed missed or not applied"
echo "== $summary"
if [ -n "$out" ]; then
  {
    echo "| Mutant | File | Fault | Result |"
    echo "|---|---|---|---|"
    printf '%s\n' "${results[@]}"
    echo
    echo "$summary ($(date -u +%Y-%m-%d), $(git -C "$root" rev-parse --short HEAD))."
  } >"$out"
fi
[ $missed = 0 ]
