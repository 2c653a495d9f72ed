#!/usr/bin/env bash
# The shared library exports the boundary and nothing else: every defined
# dynamic symbol is one of the 26 functions, and every C function declared
# in the public header is exported.
set -euo pipefail
lib=$1
header=$2
expected=$3
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort -u)
unexpected=$(comm -23 <(echo "$actual") <(sort -u "$expected"))
if [ -n "$unexpected" ]; then
  echo "exported but not part of the boundary:"; echo "$unexpected"; exit 1
fi
declared=$(grep -oE '\bvorna_[a-z0-9_]+\s*\(' "$header" | tr -d ' (' | sort -u)
missing=$(comm -23 <(echo "$declared") <(echo "$actual"))
if [ -n "$missing" ]; then
  echo "declared in the header but not exported:"; echo "$missing"; exit 1
fi
tr1=$(echo "$actual" | grep -c '^_ZN5vorna4math3tr1' || true)
if [ "$tr1" -ne 6 ]; then
  echo "expected the six classification templates for double, found $tr1"; exit 1
fi
echo "exports: $(echo "$actual" | wc -l) symbols, all on the boundary"
