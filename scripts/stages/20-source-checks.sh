#!/usr/bin/env bash
# Source checks that need no build:
#  1. Every C and C++ file follows .clang-format. The generated table
#     headers are left as their generators write them (regenerating one must
#     give the committed bytes) and are not checked.
#  2. Every row of the mutation table (scripts/mutants.txt) still applies: its
#     text occurs exactly once in its file, so that scripts/mutants.sh tests
#     the fault it names and not a stale line.
#  3. The call frame (libs/math/export_frame.hpp) places every mode guard: no
#     entry source names one. And every empty asm statement of the library,
#     which only changes what the compiler knows, is one of the barriers of
#     include/vorna/math/tools/barriers.hpp, where each has its reason.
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

if git grep -nE 'in_library_(x87_)?modes' -- 'libs/math/src/tr1/*.cpp'; then
  echo "an entry source places a mode guard; the call frame places every one" >&2
  exit 1
fi
if git grep -nE '(__)?asm(__)?( volatile(__)?)?\s*\(\s*""' -- include libs |
  grep -v '^include/vorna/math/tools/barriers.hpp:'; then
  echo "an empty asm outside include/vorna/math/tools/barriers.hpp; make it a barrier there" >&2
  exit 1
fi
echo "mode guards: placed by the call frame alone; empty asm statements: the barriers' header alone"
