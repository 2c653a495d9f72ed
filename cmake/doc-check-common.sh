# What the checks of the documents' blocks share (sourced by
# check-readme-programs.sh and check-doc-examples.sh): a scratch folder with
# one subfolder per document, the count of blocks and of failures, the
# comparison of a block's shown text with what was printed, and the
# closing summary.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
checked=0
failures=0

# The scratch subfolder of a document, created.
doc_dir() {
  local dir=$tmp/$(basename "$1")
  mkdir -p "$dir"
  echo "$dir"
}

# Counts a failure, with the unified diff, when GOT differs from WANT.
#   differs HEADLINE WANT GOT
differs() {
  if ! diff -u "$2" "$3" >"$3.diff"; then
    echo "$1"; sed 's/^/    /' "$3.diff"
    failures=$((failures + 1))
    return 0
  fi
  return 1
}

# The summary line; fails when nothing was found or something failed.
#   summary WHAT FAILED_WORD FILE...
summary() {
  local what=$1 failed=$2
  shift 2
  if [ "$checked" -eq 0 ]; then
    echo "no $what found in $*" >&2
    exit 1
  fi
  echo "$checked $what, $failures $failed"
  [ "$failures" -eq 0 ]
}
