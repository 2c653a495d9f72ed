#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, or only
# the packages named as arguments (scripts/main.sh names what the table
# needs). As root it installs what is missing; otherwise it names the
# command to run.
set -euo pipefail
packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libmpfr-dev gnuplot-nox pkg-config binutils dpkg-dev file
          git gzip lintian clang-format debhelper
          python3-dev python3-numpy python3-setuptools python3-pip python3-venv
          python3-pytest python3-hypothesis python3-mpmath python3-dask python3-distributed)
[ $# -eq 0 ] || packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
