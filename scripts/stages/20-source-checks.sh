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

python3 - scripts/mutants.txt <<'PY'
import sys
def unescape(t):
    out, i = [], 0
    while i < len(t):
        if t[i] == '\\' and i + 1 < len(t):
            out.append({'n': '\n', 't': '\t', '\\': '\\'}.get(t[i + 1], t[i:i + 2])); i += 2
        else:
            out.append(t[i]); i += 1
    return ''.join(out)
bad, rows = [], 0
for line in open(sys.argv[1]):
    line = line.rstrip('\n')
    if not line.strip() or line.startswith('#'):
        continue
    fields = line.split('\t')
    if len(fields) != 5:
        bad.append('malformed row: %s' % line[:60]); continue
    name, path, old = fields[0], fields[1], unescape(fields[2])
    rows += 1
    try:
        n = open(path).read().count(old)
    except OSError as e:
        bad.append('%s: %s' % (name, e)); continue
    if n != 1:
        bad.append('%s: its text occurs %d times in %s' % (name, n, path))
print('\n'.join(bad) if bad else 'mutation table: all %d rows apply' % rows)
sys.exit(1 if bad else 0)
PY
