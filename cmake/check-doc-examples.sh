#!/usr/bin/env bash
# Runs the vorna-math commands that the documents show and compares what they
# print with the text under them, so a shown example is always one the
# program gives. In a fenced block, a line "$ vorna-math ..." (or a printf
# piped into vorna-math) is a command; the lines after it, up to the next
# "$ " line or the end of the block, are its output (stdout and stderr).
#
#   check-doc-examples.sh DIR_OF_VORNA_MATH FILE...
set -uo pipefail
tooldir=$(cd "$1" && pwd)
shift
export PATH="$tooldir:$PATH"
# The documents show --compare as built with MPFR, with its three columns of
# the correctly rounded value and the errors; a build without MPFR cannot
# print them, so the test is skipped there (exit status 77).
if ! vorna-math --help | grep -q MPFR; then
  echo "skipped: vorna-math was built without MPFR, and the examples show its MPFR columns"
  exit 77
fi
source "$(dirname "$0")/doc-check-common.sh"
for doc in "$@"; do
  dir=$(doc_dir "$doc")
  awk -v dir="$dir" '
    /^```/ { out = ""; fence = !fence; next }
    fence && (/^\$ vorna-math( |$)/ || /^\$ printf .*\| *vorna-math( |$)/) {
      n++; out = sprintf("%s/%03d", dir, n)
      print substr($0, 3) > (out ".cmd"); close(out ".cmd")
      printf "" > (out ".want"); next
    }
    fence && /^\$ / { out = ""; next }
    fence && out != "" { print >> (out ".want") }
  ' "$doc"
  for cmd in "$dir"/*.cmd; do
    [ -e "$cmd" ] || continue
    checked=$((checked + 1))
    base=${cmd%.cmd}
    (cd "$tmp" && bash -c "$(cat "$cmd")" </dev/null >"$base.got" 2>&1)
    differs "$doc: \$ $(cat "$cmd")" "$base.want" "$base.got" || true
  done
done
summary "vorna-math examples" differ "$@"
