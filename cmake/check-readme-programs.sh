#!/usr/bin/env bash
# Builds every C and C++ program that a document shows and runs it, so that
# what a reader copies compiles as it stands and does what the text says.
# A fenced block marked c or cpp is one complete program. When the next
# fenced block is marked text (nothing but prose between), it is the
# program's output and must be printed exactly; otherwise the program must
# exit with status 0.
#
# Each is compiled with its own language's compiler and linked with the C++
# one, so that the shared and the static library serve alike.
#
# VORNA_PROGRAM_FLAGS, when set, is added to every compile and link: the
# sanitizer flags of an instrumented library, whose runtime the program
# must load first.
#
#   check-readme-programs.sh CC CXX INCLUDE_DIR LIBRARY_FILE FILE...
set -uo pipefail
cc=$1 cxx=$2 include=$3 library=$4
read -r -a extra <<<"${VORNA_PROGRAM_FLAGS:-}"
libdir=$(cd "$(dirname "$library")" && pwd)
shift 4
source "$(dirname "$0")/doc-check-common.sh"
for doc in "$@"; do
  dir=$(doc_dir "$doc")
  # Each program to NNN.c or NNN.cpp, its shown output to NNN.want.
  awk -v dir="$dir" '
    /^```/ {
      if (!fence) {
        fence = 1; lang = substr($0, 4); sub(/[ \t].*/, "", lang)
        if (lang == "c" || lang == "cpp") {
          n++; out = sprintf("%s/%03d.%s", dir, n, lang); printf "" > out; last = n
        } else if (lang == "text" && last) {
          out = sprintf("%s/%03d.want", dir, last); printf "" > out; last = 0
        } else { out = ""; last = 0 }
      } else { fence = 0; out = "" }
      next
    }
    fence && out != "" { print >> out }
  ' "$doc"
  for src in "$dir"/*.c "$dir"/*.cpp; do
    [ -e "$src" ] || continue
    checked=$((checked + 1))
    base=${src%.*}
    where="$doc: program $(basename "$src")"
    case $src in
      *.c) build=("$cc" -std=c99 -pedantic) ;;
      *) build=("$cxx" -std=c++17) ;;
    esac
    if ! { "${build[@]}" "${extra[@]}" -Wall -Wextra -Werror -I"$include" -c "$src" -o "$base.o" &&
           "$cxx" "${extra[@]}" "$base.o" -o "$base.bin" "$library" -Wl,-rpath,"$libdir" -lm; } >"$base.log" 2>&1; then
      echo "$where does not build:"; sed 's/^/    /' "$base.log"
      failures=$((failures + 1)); continue
    fi
    "$base.bin" >"$base.got" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
      echo "$where exits with status $status"; sed 's/^/    /' "$base.got"
      failures=$((failures + 1))
    elif [ -e "$base.want" ]; then
      differs "$where prints something else than the text shows:" "$base.want" "$base.got" || true
    fi
  done
done
summary "C or C++ programs" fail "$@"
