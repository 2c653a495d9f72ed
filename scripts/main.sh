#!/usr/bin/env bash
# Builds the library and its command-line program, then prints the table of
# every exported function on a few telling arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target vorna-math
./build/programs/vorna-math
