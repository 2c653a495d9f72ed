#!/usr/bin/env bash
# Packaging: what a user of the library gets from `cmake --install` and from
# the Debian packages, checked the way a user would use it.
#
#  1. Install into a temporary prefix; build the C example with pkg-config and
#     the C++ example with find_package against it, and run both.
#  2. Build the Debian packages with CPack, install them with dpkg, build and
#     run both examples against the system installation, then purge the
#     packages so that the machine is left as it was found. Without root the
#     packages are unpacked into a directory and checked there instead.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${VORNA_BUILD_DIR:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-packaging.XXXXXX")
packages=(vorna-math-tools libvorna-math-c99-dev libvorna-math-c99-0)
installed_debs=0
# What the caller's environment would add to the search paths is not part of
# an installation.
unset LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH

cleanup() {
  if [ "$installed_debs" = 1 ]; then
    dpkg --purge "${packages[@]}" >/dev/null || echo "packaging: could not purge ${packages[*]}" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "packaging: $*" >&2; exit 1; }

# Builds and runs both examples, copied from the installation's documentation
# as a user would copy them. $1 names the installation in messages, $2 is its
# prefix, $3 the directory the library must be loaded from; the rest of the
# arguments go to pkg-config before the package name.
check_consumers() {
  local label=$1 prefix=$2 libdir=$3 out=$work/consumers-$1
  shift 3
  rm -rf "$out" && cp -r "$prefix/share/doc/vorna_math_c99/examples" "$out"
  local pkg_config=(pkg-config "$@")
  local version
  version=$("${pkg_config[@]}" --modversion vorna_math_c99) || fail "$label: pkg-config does not find vorna_math_c99"

  echo "-- $label: C example with pkg-config"
  make -s -C "$out/c" PKG_CONFIG="${pkg_config[*]}" LDFLAGS="-Wl,-rpath,$libdir" >/dev/null
  run_consumer "$label" "$out/c/errno_contract" "$libdir" "$version"

  echo "-- $label: C++ example with find_package"
  cmake -S "$out/cmake" -B "$out/cmake/build" -DCMAKE_PREFIX_PATH="$prefix" >"$out/configure.log" ||
    { cat "$out/configure.log"; fail "$label: find_package(vorna_math_c99) failed"; }
  grep -q "Found vorna_math_c99 $version in $prefix/" "$out/configure.log" ||
    { cat "$out/configure.log"; fail "$label: CMake found another package than version $version under $prefix"; }
  cmake --build "$out/cmake/build" >/dev/null
  run_consumer "$label" "$out/cmake/build/error_contract" "$libdir" "$version"
}

# Runs one example: it must load the library from the expected directory,
# report the packaged version, and find every call as documented.
run_consumer() {
  local label=$1 program=$2 libdir=$3 version=$4 output loaded
  loaded=$(ldd "$program" | awk '$1 == "libvorna_math_c99.so.0" { print $3 }')
  # Compared as real paths: on a merged /usr, /lib is /usr/lib.
  [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$libdir/libvorna_math_c99.so.0")" ] ||
    { ldd "$program"; fail "$label: $program does not load the library from $libdir"; }
  output=$("$program") || { echo "$output"; fail "$label: $program found a call not as documented"; }
  echo "$output" | sed 's/^/   /'
  [ "$(echo "$output" | head -1)" = "libvorna_math_c99 $version" ] ||
    fail "$label: the header says '$(echo "$output" | head -1)', the package $version"
}

# The files of an installation, with the shared library's SONAME links.
check_layout() {
  local label=$1 root=$2 lib=$3
  local f
  for f in "$lib/libvorna_math_c99.so.0" "$lib/libvorna_math_c99.so" "$root/include/vorna/math_c99.h" \
           "$lib/cmake/vorna_math_c99/vorna_math_c99-config.cmake" \
           "$lib/cmake/vorna_math_c99/vorna_math_c99-config-version.cmake" \
           "$lib/pkgconfig/vorna_math_c99.pc" "$root/bin/vorna-math" "$root/share/man/man1/vorna-math.1" \
           "$root/share/doc/vorna_math_c99/reference.md" "$root/share/doc/vorna_math_c99/examples/c/Makefile"; do
    [ -e "$f" ] || fail "$label: $f is missing"
  done
  [ "$(readlink "$lib/libvorna_math_c99.so")" = libvorna_math_c99.so.0 ] || fail "$label: bad development link"
  [ "$(readlink "$lib/libvorna_math_c99.so.0")" = "libvorna_math_c99.so.$version_full" ] ||
    fail "$label: bad SONAME link"
  readelf -d "$lib/libvorna_math_c99.so.$version_full" | grep -q 'Library soname: \[libvorna_math_c99.so.0\]' ||
    fail "$label: the library's SONAME is not libvorna_math_c99.so.0"
  # vorna-accuracy is built where MPFR is, and then installed with the tools.
  if [ -x "$build/tools/vorna-accuracy/vorna-accuracy" ] && [ ! -x "$root/bin/vorna-accuracy" ]; then
    fail "$label: vorna-accuracy was built but is not installed"
  fi
  "$root/bin/vorna-math" --version | grep -qx "vorna-math $version_full" || fail "$label: vorna-math --version"
  [ "$("$root/bin/vorna-math" cbrt -27)" = "-3  (-0x1.8p+1)  errno=0" ] || fail "$label: vorna-math does not run"
}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
version_full=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

echo "-- cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check_layout prefix "$prefix" "$prefix/lib"
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" check_consumers prefix "$prefix" "$prefix/lib"

echo "-- Debian packages"
cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=()
for p in "${packages[@]}"; do
  deb=$work/deb/${p}_${version_full}-1_amd64.deb
  [ -f "$deb" ] || fail "cpack made no $deb"
  debs+=("$deb")
done
dpkg-deb -f "$work/deb/libvorna-math-c99-0_${version_full}-1_amd64.deb" Depends | grep -q 'libstdc++6' ||
  fail "the runtime package does not depend on libstdc++6"

if [ "$(id -u)" -eq 0 ]; then
  # Several checkouts may run this stage on one machine: one at a time.
  exec 9>/var/lock/vorna-math-packaging.lock
  flock 9
  for p in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'installed'; then
      fail "$p is already installed; this stage installs and purges it, so remove it first (dpkg --purge $p)"
    fi
  done
  echo "-- dpkg -i ${debs[*]##*/}"
  installed_debs=1
  dpkg -i "${debs[@]}" >/dev/null
  check_layout dpkg /usr /usr/lib
  check_consumers dpkg /usr /usr/lib
  dpkg --purge "${packages[@]}" >/dev/null
  installed_debs=0
  [ ! -e /usr/lib/libvorna_math_c99.so.0 ] || fail "dpkg --purge left /usr/lib/libvorna_math_c99.so.0"
  if ldconfig -p | grep -q libvorna_math_c99; then
    fail "the loader cache still names libvorna_math_c99 after the purge"
  fi
  echo "-- packages purged"
else
  echo "-- not root: unpacking the packages instead of installing them"
  unpacked=$work/unpacked
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$unpacked"; done
  check_layout unpacked "$unpacked/usr" "$unpacked/usr/lib"
  PKG_CONFIG_PATH="$unpacked/usr/lib/pkgconfig" check_consumers unpacked "$unpacked/usr" "$unpacked/usr/lib" --define-prefix
fi
