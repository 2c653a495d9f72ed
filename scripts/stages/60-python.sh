#!/usr/bin/env bash
# Python: the vorna_math package built from this tree as a user installs it
# (pip without build isolation, into a new virtual environment that sees
# Debian's NumPy, pytest, hypothesis, mpmath and dask), then its tests run
# against the installed package: every ufunc element by element against the
# shared library of build/ through ctypes, the ufunc features, the error
# mapping, accuracy against mpmath, threads, dask threaded and distributed,
# and the README's example.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build=${VORNA_BUILD_DIR:-build}
jobs=${VORNA_JOBS:-$(nproc)}
# Debian's interpreter, whose site packages hold Debian's NumPy, whatever
# python3 comes first on PATH.
python=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-python.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The reference of the element-by-element test: the shared library of the
# same tree (scripts/test.sh has built it; a stage run alone builds it).
if [ ! -e "$build/libvorna_math_c99.so" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$jobs" --target vorna_math_c99 >/dev/null
fi

echo "-- pip install --no-build-isolation ./python into a new environment"
"$python" -m venv --system-site-packages "$work/venv"
# --no-index: everything comes from this tree and Debian's packages.
CMAKE_BUILD_PARALLEL_LEVEL=$jobs "$work/venv/bin/python" -m pip install -q --no-index \
  --no-build-isolation ./python
cd "$work"
installed=$("$work/venv/bin/python" -c 'import vorna_math; print(vorna_math.__file__)')
case "$installed" in
  "$work"/venv/*) ;;
  *) echo "python: vorna_math imported from $installed, not the installed package" >&2; exit 1 ;;
esac
# The extension must not need the library's shared object.
if ldd "$(dirname "$installed")"/_ufuncs*.so | grep -q libvorna_math_c99; then
  echo "python: the extension loads libvorna_math_c99.so instead of containing the library" >&2
  exit 1
fi
VORNA_MATH_SHARED_LIBRARY=$source_dir/$build/libvorna_math_c99.so \
  "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$source_dir/python/tests"
