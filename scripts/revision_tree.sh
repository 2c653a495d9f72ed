# The steps the comparison scripts share, sourced by compare_routines.sh
# and compare_exports.sh from the top of the source tree: a revision's
# files in a temporary folder, the library's numeric flags, and the label
# of the working tree.

# The short hash of revision $1, or a message and exit status 1.
revision_commit() {
  git rev-parse --short --verify "$1^{commit}"
}

# A temporary folder in $work, removed when the script exits.
revision_workdir() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# revision_extract COMMIT FOLDER [PATH...]: the files of COMMIT (those
# below each PATH, or all) into FOLDER, without touching the working tree
# or git's state.
revision_extract() {
  local commit=$1 folder=$2
  shift 2
  mkdir -p "$folder"
  git archive "$commit" "$@" | tar -x -C "$folder"
}

# The library's numeric flags into the array numeric_flags, as one line of
# CMakeLists.txt sets them.
read_numeric_flags() {
  read -r -a numeric_flags < <(sed -n 's/^set(VORNA_MATH_NUMERIC_FLAGS \(.*\))$/\1/p' CMakeLists.txt)
  [ ${#numeric_flags[@]} -gt 0 ] || { echo "no VORNA_MATH_NUMERIC_FLAGS in CMakeLists.txt" >&2; exit 1; }
}

# "the current tree (HASH)" or "the current tree (HASH with uncommitted
# changes)", the changes counted below the paths given (all where none).
current_tree_label() {
  local dirty=""
  git diff --quiet HEAD -- "$@" || dirty=" with uncommitted changes"
  echo "the current tree ($(git rev-parse --short HEAD)$dirty)"
}
