#!/usr/bin/env bash
# Every relative link of the documents in DIR (README.md, CHANGELOG.md and
# docs/*.md: Markdown [text](target) and [label]: target) names a file or
# folder that is there. The test docs.links runs it on the source tree, the
# packaging stage on each installation, whose documentation folder is laid
# out the same way.
#
#   check-doc-links.sh DIR
set -uo pipefail
dir=$1
checked=0 broken=""
for md in "$dir"/*.md "$dir"/docs/*.md; do
  [ -e "$md" ] || continue
  while IFS= read -r target; do
    target=${target%%#*}
    [ -n "$target" ] || continue
    checked=$((checked + 1))
    [ -e "$(dirname "$md")/$target" ] || broken+="  ${md#"$dir"/}: $target"$'\n'
  done < <({ grep -oE '\]\([^)[:space:]]+' "$md" | cut -c3-
             grep -oE '^\[[^]]+\]:[[:space:]]*[^[:space:]]+' "$md" | sed 's/^[^:]*:[[:space:]]*//'; } |
           grep -vE '^(https?|mailto|file):' || true)
done
if [ -n "$broken" ]; then
  echo "links that lead nowhere in $dir:"; printf '%s' "$broken"; exit 1
fi
[ "$checked" -gt 0 ] || { echo "found no links in $dir/*.md and $dir/docs/*.md"; exit 1; }
echo "links: $checked relative links, all resolve"
