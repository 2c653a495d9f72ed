#!/usr/bin/env bash
# Source checks that need no build:
#  1. Every C and C++ file follows .clang-format. The generated table
#     headers are left as their generators write them (regenerating one must
#     give the committed bytes) and are not checked.
#  2. Every row of the mutation table (scripts/mutants.txt) still applies: its
#     text occurs exactly once in its file, so that scripts/mutants.sh tests
#     the fault it names and not a stale line.
set -euo pipefail
cd "$(dirname "$0")/../.."

format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t sources < <(git ls-files '*.c' '*.h' '*.cpp' '*.hpp' | grep -v '_tables\.hpp$')
if ! "$format" --dry-run --Werror "${sources[@]}"; then
  echo "formatting differs from .clang-format; run: $format -i <file>" >&2
  exit 1
fi
echo "formatting: ${#sources[@]} files as .clang-format says"

python3 scripts/mutant_texts.py check scripts/mutants.txt
