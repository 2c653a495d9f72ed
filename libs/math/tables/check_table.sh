#!/usr/bin/env bash
# Runs one table program into the build tree and compares what it writes,
# byte for byte, with the committed header.
#
#   check_table.sh PROGRAM COMMITTED_HEADER OUTPUT
set -euo pipefail
program=$1 committed=$2 output=$3
"$program" >"$output"
if ! cmp -s "$output" "$committed"; then
  echo "$(basename "$program") does not write $committed as committed:"
  diff "$committed" "$output" | head -40 || true
  echo "(the program's output is $output; \`cmake --build <build> --target regenerate-tables\` rewrites the headers)"
  exit 1
fi
echo "$(basename "$program"): $(wc -l <"$output") lines, the same as $(basename "$committed")"
