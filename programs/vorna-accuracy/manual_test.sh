#!/usr/bin/env bash
# The manual page of vorna-accuracy documents every option that --help
# names, and formats without a warning.
#
#   manual_test.sh VORNA_ACCURACY MAN_PAGE
set -uo pipefail
tool=$1 page=$2
failures=0
options=$("$tool" --help 2>&1 | grep -oE -- '--[a-z-]+' | sort -u)
[ -n "$options" ] || { echo "vorna-accuracy --help names no option"; exit 1; }
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for o in $options; do
  grep -qF -- "$o" <<<"$text" || { echo "the manual page does not document $o"; failures=$((failures + 1)); }
done
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man warns about the page:"; echo "$warnings"; failures=$((failures + 1)); }
echo "vorna-accuracy manual: $failures failures"
[ "$failures" -eq 0 ]
