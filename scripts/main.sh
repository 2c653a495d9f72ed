#!/usr/bin/env bash
# Builds the library and its command-line program, then prints the table of
# every exported function on a few telling arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
# The table needs a compiler and CMake alone (scripts/test.sh installs the rest).
scripts/install-deps.sh cmake make g++ gzip
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORNA_MATH_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)" --target vorna-math
./build/programs/vorna-math
