#!/usr/bin/env bash
# The shared library's dynamic symbol table is the boundary and nothing else:
# the defined symbols are exactly the exports of the list, each carrying
# the version node the list gives as its default version (name@@node), and
# the only other defined entries are the version nodes themselves. Every C
# function declared in the public header is on the list.
#
#   check_exports.sh LIBRARY HEADER BOUNDARY_LIST
set -euo pipefail
lib=$1
header=$2
list=$3

# "name node" lines of the list, as name@@node.
expected=$(awk '!/^#/ && NF == 2 { print $1 "@@" $2 }' "$list" | sort -u)
nodes=$(awk '!/^#/ && NF == 2 { print $2 }' "$list" | sort -u)
[ -n "$expected" ] || { echo "$list lists no exports"; exit 1; }

# Defined dynamic symbols: readelf prints the version after the name, @@ for
# the default version and @ for an older one; an unversioned symbol has none.
defined=$(readelf -W --dyn-syms "$lib" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $8 != "" { print $7, $8 }')
# A version node defines an absolute symbol of its own name.
version_symbols=$(echo "$defined" | awk '$1 == "ABS" { print $2 }' | sort -u)
actual=$(echo "$defined" | awk '$1 != "ABS" { print $2 }' | sort -u)

status=0
report() {
  local what=$1 lines=$2
  if [ -n "$lines" ]; then
    echo "$what:"; echo "$lines" | sed 's/^/  /'; status=1
  fi
}
report "exported, but not as the list says (unlisted, unversioned or another version)" \
  "$(comm -23 <(echo "$actual") <(echo "$expected"))"
report "on the list, but not exported with that default version" \
  "$(comm -13 <(echo "$actual") <(echo "$expected"))"
report "version nodes defined by the library but not on the list" \
  "$(comm -23 <(echo "$version_symbols" | sed 's/@.*//' | sort -u) <(echo "$nodes"))"

declared=$(grep -oE '\bvorna_[a-z0-9_]+\s*\(' "$header" | tr -d ' (' | sort -u)
listed=$(echo "$expected" | sed 's/@@.*//' | sort -u)
report "declared in the header but not on the list" "$(comm -23 <(echo "$declared") <(echo "$listed"))"

[ "$status" -eq 0 ] || exit 1
echo "exports: $(echo "$actual" | wc -l) symbols, all on the boundary, versions $(echo $nodes)"
