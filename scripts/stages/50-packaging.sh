#!/usr/bin/env bash
# Packaging: what a user of the library gets from `cmake --install`, from
# another project's build and from the Debian packages, checked the way a
# user would use it. Each consumer starts from a fresh prefix or build tree.
#
#  0. A plain configure on a machine without GoogleTest (a prefix path
#     where GTest's package is hidden) builds the library and programs and
#     says what the tests need.
#  1. The shared library installed into a temporary prefix: its files, the
#     links of the installed documentation, its NEEDED entries (libc alone),
#     the pkg-config file's Libs.private against what the library links;
#     the C example built with pkg-config, the C++ example with find_package
#     and the C example from a C-only CMake project, and run.
#  2. The static library (BUILD_SHARED_LIBS=OFF) installed into another
#     prefix: the same three consumers, the C example with a plain
#     `pkg-config --libs`; none may load a shared libvorna_math_c99.
#  3. The library inside another project's build: with add_subdirectory
#     (shared) and with FetchContent from this repository's file:// URL
#     (static), each also in a project that enables C alone. Neither builds the tests or programs, looks for GoogleTest,
#     changes the parent's cache (its build type stays empty) or installs
#     anything with the parent's `cmake --install`.
#  4. The Debian packages, built from a copy of the tree with
#     `dpkg-buildpackage -us -uc -b`: `lintian -EvIL +pedantic` reports
#     nothing that debian/*.lintian-overrides does not override with a
#     reason; no program carries a RUNPATH; dpkg installs them, the three
#     consumers build and run against the system installation, and the
#     packages are purged again so that the machine is left as it was
#     found. Without root the packages are unpacked into a directory and
#     checked there instead.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
build=${VORNA_BUILD_DIR:-build}
build_static=$build-static
build_deb=$build-deb
jobs=${VORNA_JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-packaging.XXXXXX")
packages=(vorna-math-tools libvorna-math-c99-doc libvorna-math-c99-dev libvorna-math-c99-0)
installed_debs=0
# What the caller's environment would add to the search paths is not part of
# an installation.
unset LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH

installed_local=""
cleanup() {
  if [ "$installed_debs" = 1 ]; then
    dpkg --purge "${packages[@]}" >/dev/null || echo "packaging: could not purge ${packages[*]}" >&2
  fi
  [ -z "$installed_local" ] || remove_local_install "$installed_local" "$work/local-folders.txt"
  rm -rf "$work"
}
# Removes the files of a `cmake --install` listed in the manifest $1 and the
# folders the install made (those not in the list $2 of folders there
# before it), deepest first, and updates the loader's cache.
remove_local_install() {
  local f
  while IFS= read -r f; do rm -f "$f"; done <"$1"
  find /usr/local -depth -type d | grep -vxF -f "$2" | while IFS= read -r f; do
    rmdir "$f" 2>/dev/null || true
  done
  ldconfig
  installed_local=""
}
trap cleanup EXIT

fail() { echo "packaging: $*" >&2; exit 1; }
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

# Builds and runs both examples, copied from the installation's documentation
# as a user would copy them. $1 names the installation in messages, $2 is its
# prefix, $3 the directory the shared library must be loaded from, or
# "static" for a program that must not load it at all; the rest of the
# arguments go to pkg-config before the package name.
check_consumers() {
  local label=$1 prefix=$2 libdir=$3 out=$work/consumers-$1
  shift 3
  rm -rf "$out" && cp -r "$prefix/share/doc/vorna_math_c99/examples" "$out"
  local pkg_config=(pkg-config "$@")
  local version
  version=$("${pkg_config[@]}" --modversion vorna_math_c99) || fail "$label: pkg-config does not find vorna_math_c99"
  [ "$version" = "$version_full" ] || fail "$label: pkg-config finds version $version, not $version_full"

  echo "-- $label: C example with ${pkg_config[*]}"
  local ldflags=""
  [ "$libdir" = static ] || ldflags="-Wl,-rpath,$libdir"
  make -s -C "$out/c" PKG_CONFIG="${pkg_config[*]}" LDFLAGS="$ldflags" >/dev/null ||
    fail "$label: the C example does not build with ${pkg_config[*]}"
  run_consumer "$label" "$out/c/errno_contract" "$libdir"

  echo "-- $label: C++ example with find_package"
  cmake -S "$out/cmake" -B "$out/cmake/build" -DCMAKE_PREFIX_PATH="$prefix" >"$out/configure.log" ||
    { cat "$out/configure.log"; fail "$label: find_package(vorna_math_c99) failed"; }
  grep -q "Found vorna_math_c99 $version in $prefix/" "$out/configure.log" ||
    { cat "$out/configure.log"; fail "$label: CMake found another package than version $version under $prefix"; }
  cmake --build "$out/cmake/build" >/dev/null
  run_consumer "$label" "$out/cmake/build/error_contract" "$libdir"

  echo "-- $label: C example from a C-only CMake project"
  cmake -S "$source_dir/tests/consumers/c_only" -B "$out/c_only" -DCMAKE_PREFIX_PATH="$prefix" \
    -DVORNA_MATH_EXAMPLE="$out/c/errno_contract.c" >"$out/c_only.log" 2>&1 ||
    { cat "$out/c_only.log"; fail "$label: a C-only project does not configure against the package"; }
  grep -q "Found vorna_math_c99 $version in $prefix/" "$out/c_only.log" ||
    { cat "$out/c_only.log"; fail "$label: the C-only project found another package than version $version under $prefix"; }
  local ldflags_cmake=()
  [ "$libdir" = static ] || ldflags_cmake=(-DCMAKE_EXE_LINKER_FLAGS="-Wl,-rpath,$libdir")
  cmake "${ldflags_cmake[@]}" "$out/c_only" >/dev/null
  cmake --build "$out/c_only" >"$out/c_only-build.log" 2>&1 ||
    { cat "$out/c_only-build.log"; fail "$label: the C example does not link from a C-only CMake project"; }
  run_consumer "$label" "$out/c_only/errno_contract" "$libdir"
}

# Runs one example: it must load the library from the expected directory (or,
# linked statically, no shared libvorna_math_c99 at all), report the
# packaged version, and find every call as documented.
run_consumer() {
  local label=$1 program=$2 libdir=$3 output loaded
  loaded=$(ldd "$program" | awk '$1 ~ /^libvorna_math_c99\.so/ { print $3 }')
  if [ "$libdir" = static ]; then
    [ -z "$loaded" ] || { ldd "$program"; fail "$label: $program loads $loaded, but should hold the static library"; }
  else
    # Compared as real paths: on a merged /usr, /lib is /usr/lib.
    [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$libdir/libvorna_math_c99.so.0")" ] ||
      { ldd "$program"; fail "$label: $program does not load the library from $libdir"; }
  fi
  output=$("$program") || { echo "$output"; fail "$label: $program found a call not as documented"; }
  echo "$output" | sed 's/^/   /'
  [ "$(echo "$output" | head -1)" = "libvorna_math_c99 $version_full" ] ||
    fail "$label: the header says '$(echo "$output" | head -1)', the package $version_full"
}

# The files of an installation. $4 is "shared" (the library with its SONAME
# links, and the programs) or "static" (the archive alone, no programs).
check_layout() {
  local label=$1 root=$2 lib=$3 kind=$4
  local doc=$root/share/doc/vorna_math_c99 f
  for f in "$root/include/vorna/math_c99.h" \
           "$lib/cmake/vorna_math_c99/vorna_math_c99-config.cmake" \
           "$lib/cmake/vorna_math_c99/vorna_math_c99-config-version.cmake" \
           "$lib/pkgconfig/vorna_math_c99.pc" "$doc/README.md" "$doc/LICENSE" "$doc/CHANGELOG.md" \
           "$doc/examples/c/Makefile" "$doc/examples/cmake/CMakeLists.txt"; do
    [ -e "$f" ] || fail "$label: $f is missing"
  done
  # Every document is installed as it is, where it is in the source tree.
  for f in README.md CHANGELOG.md LICENSE docs/*.md docs/accuracy/*.png; do
    cmp -s "$f" "$doc/$f" || fail "$label: $f is not installed as $doc/$f"
  done
  check_links "$label" "$doc"
  # The library's manual pages go with the header, compressed.
  for f in docs/man/*.3; do
    [ -e "$f" ] || continue
    check_man_page "$label" "$root" "$f"
  done

  if [ "$kind" = static ]; then
    [ -f "$lib/libvorna_math_c99.a" ] || fail "$label: $lib/libvorna_math_c99.a is missing"
    [ ! -e "$lib/libvorna_math_c99.so" ] || fail "$label: a static build installed a shared library"
    return
  fi
  for f in "$lib/libvorna_math_c99.so.0" "$lib/libvorna_math_c99.so" "$root/bin/vorna-math"; do
    [ -e "$f" ] || fail "$label: $f is missing"
  done
  [ "$(readlink "$lib/libvorna_math_c99.so")" = libvorna_math_c99.so.0 ] || fail "$label: bad development link"
  [ "$(readlink "$lib/libvorna_math_c99.so.0")" = "libvorna_math_c99.so.$version_full" ] ||
    fail "$label: bad SONAME link"
  readelf -d "$lib/libvorna_math_c99.so.$version_full" | grep -q 'Library soname: \[libvorna_math_c99.so.0\]' ||
    fail "$label: the library's SONAME is not libvorna_math_c99.so.0"
  check_libs_private "$label" "$lib"
  bash tests/exports/check_needed.sh "$lib/libvorna_math_c99.so.$version_full" libc.so.6 >/dev/null ||
    { bash tests/exports/check_needed.sh "$lib/libvorna_math_c99.so.$version_full" libc.so.6 || true
      fail "$label: the library needs more than libc"; }
  # vorna-accuracy is built where MPFR is, and then installed with the tools.
  if [ -x "$build/programs/vorna-accuracy/vorna-accuracy" ]; then
    [ -x "$root/bin/vorna-accuracy" ] || fail "$label: vorna-accuracy was built but is not installed"
  fi
  # Each installed program has its manual page, where the source has one.
  for f in programs/*/*.1; do
    [ -e "$f" ] || continue
    [ -x "$root/bin/$(basename "$(dirname "$f")")" ] || continue
    check_man_page "$label" "$root" "$f"
  done
  [ -z "$(find "$root/share/man" -type f ! -name '*.gz')" ] ||
    fail "$label: uncompressed manual pages: $(find "$root/share/man" -type f ! -name '*.gz')"
  "$root/bin/vorna-math" --version | grep -qx "vorna-math $version_full" || fail "$label: vorna-math --version"
  [ "$("$root/bin/vorna-math" cbrt -27)" = "-3  (-0x1.8p+1)  errno=0" ] || fail "$label: vorna-math does not run"
}

# The manual page $3 of the source tree is installed under $2, compressed
# with gzip and in the section its name ends with.
check_man_page() {
  local label=$1 root=$2 page=$3 name installed
  name=$(basename "$page")
  installed=$root/share/man/man${name##*.}/$name.gz
  [ -f "$installed" ] || fail "$label: the manual page $page is not installed as $installed"
  zcat "$installed" | cmp -s - "$page" || fail "$label: $installed is not $page"
  # Its .TH line carries the release's date from the change log.
  local date
  date=$(zcat "$installed" | awk '$1 == ".TH" { print $4; exit }' | tr -d '"')
  [ "$date" = "$release_date" ] || fail "$label: $installed is dated '$date', the release $release_date"
}

# Every relative link of the installed documents (Markdown [text](target)
# and [label]: target) names a file or folder that is installed.
check_links() {
  local label=$1 doc=$2
  bash cmake/check-doc-links.sh "$doc" >"$work/links.log" ||
    { cat "$work/links.log"; fail "$label: links of the installed documentation lead nowhere"; }
}

# Libs.private names exactly the libraries the shared library was linked
# with (its NEEDED entries), less those every C program's link brings anyway.
check_libs_private() {
  local label=$1 lib=$2 needed private
  needed=$(readelf -d "$lib/libvorna_math_c99.so.$version_full" |
           sed -n 's/.*(NEEDED).*\[lib\([^].]*\)\.so[^]]*\].*/-l\1/p' |
           { grep -vxE -- '-l(c|gcc_s)' || true; } | sort)
  private=$(sed -n 's/^Libs.private://p' "$lib/pkgconfig/vorna_math_c99.pc" | tr ' ' '\n' | { grep . || true; } | sort)
  [ "$needed" = "$private" ] ||
    fail "$label: Libs.private is '$(echo $private)', the library links '$(echo $needed)'"
}

# A project that builds the library inside its own build must get the
# library and nothing else of this project.
check_subproject() {
  local label=$1 tree=$2 inner=$3
  [ ! -e "$inner/programs/vorna-math/vorna-math" ] || fail "$label: the programs were built"
  [ ! -e "$inner/tests" ] || fail "$label: the tests were configured"
  ! grep -qi '^GTEST' "$tree/CMakeCache.txt" || fail "$label: GoogleTest was looked for"
  [ ! -e "$tree/CPackConfig.cmake" ] || fail "$label: this project set up CPack in the outer project"
  [ ! -e "$inner/man" ] || fail "$label: manual pages were compressed in the outer project's build"
  # The outer project's install installs nothing of the library's.
  cmake --install "$tree" --prefix "$work/$label-install" >"$work/$label-install.log" ||
    { cat "$work/$label-install.log"; fail "$label: cmake --install of the outer project failed"; }
  [ -z "$(find "$work/$label-install" -type f 2>/dev/null)" ] ||
    fail "$label: the outer project's install installed $(find "$work/$label-install" -type f | head -3)"
}

echo "-- a plain configure and build where GoogleTest is not found"
tree=$work/no-gtest
cmake -S . -B "$tree" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/no-gtest.log" 2>&1 ||
  { cat "$work/no-gtest.log"; fail "configuring without GoogleTest failed"; }
grep -q 'The tests are not built: they need GoogleTest' "$work/no-gtest.log" ||
  { cat "$work/no-gtest.log"; fail "configuring without GoogleTest does not say what the tests need"; }
[ ! -e "$tree/tests" ] || fail "the tests were configured without GoogleTest"
cmake --build "$tree" -j"$jobs" >/dev/null || fail "building without GoogleTest failed"
[ -x "$tree/programs/vorna-math" ] || fail "the plain build without GoogleTest did not build vorna-math"
# CTest's BUILD_TESTING=OFF turns the tests off too.
cmake -S . -B "$work/no-testing" -DBUILD_TESTING=OFF >/dev/null
[ ! -e "$work/no-testing/tests" ] || fail "BUILD_TESTING=OFF configured the tests"
rm -rf "$tree" "$work/no-testing"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
version_full=$(cache_value "$build" CMAKE_PROJECT_VERSION)
release_date=$(sed -n "s/^## $version_full - \([0-9-]*\)$/\1/p" CHANGELOG.md)
[ -n "$release_date" ] || fail "CHANGELOG.md has no heading '## $version_full - <date>'"
libdir=$(cache_value "$build" CMAKE_INSTALL_LIBDIR)

echo "-- shared library: cmake --install into a fresh prefix"
prefix=$work/prefix-shared
cmake --install "$build" --prefix "$prefix" >/dev/null
check_layout shared "$prefix" "$prefix/$libdir" shared
PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" check_consumers shared "$prefix" "$prefix/$libdir"

echo "-- static library: BUILD_SHARED_LIBS=OFF, cmake --install into a fresh prefix"
cmake -S . -B "$build_static" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DVORNA_MATH_BUILD_TESTS=OFF -DVORNA_MATH_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build_static" -j"$jobs" >/dev/null
prefix=$work/prefix-static
cmake --install "$build_static" --prefix "$prefix" >/dev/null
check_layout static "$prefix" "$prefix/$libdir" static
PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" check_consumers static "$prefix" static

echo "-- add_subdirectory, shared, in a project with no build type"
tree=$work/subdirectory
# The same project configured first without the library: adding it must
# leave every entry of the project's cache as it was (CMake's own
# bookkeeping, the INTERNAL entries, aside).
cache_entries() { grep -vE '^(#|//|$)' "$1/CMakeCache.txt" | grep -v ':INTERNAL=' | grep -v '^WITHOUT_VORNA_MATH:' | sort; }
cmake -S tests/consumers/subdirectory -B "$tree" -DWITHOUT_VORNA_MATH=ON \
  -DVORNA_MATH_SOURCE_DIR="$source_dir" >/dev/null 2>&1
cache_entries "$tree" >"$work/subdirectory-alone.cache"
cmake -S tests/consumers/subdirectory -B "$tree" -DWITHOUT_VORNA_MATH=OFF \
  -DVORNA_MATH_SOURCE_DIR="$source_dir" >"$work/subdirectory.log" ||
  { cat "$work/subdirectory.log"; fail "add_subdirectory: configuring failed"; }
[ -z "$(cache_value "$tree" CMAKE_BUILD_TYPE)" ] ||
  fail "add_subdirectory: the outer project's build type became '$(cache_value "$tree" CMAKE_BUILD_TYPE)'"
changed=$(comm -23 "$work/subdirectory-alone.cache" <(cache_entries "$tree"))
[ -z "$changed" ] || fail "add_subdirectory changed the outer project's cache entries: $changed"
cmake --build "$tree" -j"$jobs" >/dev/null
check_subproject add_subdirectory "$tree" "$tree/vorna_math_c99"
run_consumer add_subdirectory "$tree/error_contract" "$tree/vorna_math_c99"
run_consumer add_subdirectory "$tree/errno_contract" "$tree/vorna_math_c99"

echo "-- add_subdirectory, shared, in a project that enables C alone"
tree=$work/subdirectory-c
cmake -S tests/consumers/subdirectory -B "$tree" -DC_ONLY=ON \
  -DVORNA_MATH_SOURCE_DIR="$source_dir" >"$work/subdirectory-c.log" 2>&1 ||
  { cat "$work/subdirectory-c.log"; fail "add_subdirectory, C alone: configuring failed"; }
cmake --build "$tree" -j"$jobs" >"$work/subdirectory-c-build.log" 2>&1 ||
  { tail -20 "$work/subdirectory-c-build.log"; fail "add_subdirectory, C alone: the build failed"; }
run_consumer add_subdirectory-C "$tree/errno_contract" "$tree/vorna_math_c99"

echo "-- FetchContent from file://$source_dir, static"
git -C "$source_dir" rev-parse --verify HEAD >/dev/null 2>&1 ||
  fail "FetchContent: $source_dir is not a git checkout with a commit to fetch"
commit=$(git -C "$source_dir" rev-parse HEAD)
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
  echo "   (FetchContent takes the commit $commit; uncommitted changes are not part of it)"
fi
tree=$work/fetchcontent
cmake -S tests/consumers/fetchcontent -B "$tree" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DVORNA_MATH_GIT_URL="file://$source_dir" -DVORNA_MATH_GIT_TAG="$commit" >"$work/fetchcontent.log" 2>&1 ||
  { cat "$work/fetchcontent.log"; fail "FetchContent: configuring failed"; }
cmake --build "$tree" -j"$jobs" >/dev/null
check_subproject FetchContent "$tree" "$tree/_deps/vorna_math_c99-build"
run_consumer FetchContent "$tree/error_contract" static
run_consumer FetchContent "$tree/errno_contract" static

echo "-- FetchContent, static, in a project that enables C alone"
tree=$work/fetchcontent-c
cmake -S tests/consumers/fetchcontent -B "$tree" -DC_ONLY=ON -DBUILD_SHARED_LIBS=OFF \
  -DVORNA_MATH_GIT_URL="file://$source_dir" -DVORNA_MATH_GIT_TAG="$commit" >"$work/fetchcontent-c.log" 2>&1 ||
  { cat "$work/fetchcontent-c.log"; fail "FetchContent, C alone: configuring failed"; }
cmake --build "$tree" -j"$jobs" >"$work/fetchcontent-c-build.log" 2>&1 ||
  { tail -20 "$work/fetchcontent-c-build.log"; fail "FetchContent, C alone: the static library does not link into a C program"; }
run_consumer FetchContent-C "$tree/errno_contract" static

echo "-- Debian packages: dpkg-buildpackage -us -uc -b in a copy of the tree"
multiarch=$(gcc -print-multiarch)
changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "$changelog_version" = "$version_full-1" ] ||
  fail "debian/changelog begins with $changelog_version, the packages are $version_full-1"
# The tree as committed and as changed, without build directories; the
# packages and the .changes file land beside the copy, in $work/deb.
mkdir -p "$work/deb/src"
git ls-files -co --exclude-standard | grep -vE '^(build|debian/(build-|tmp/))' |
  tar -cf - -T - | tar -xf - -C "$work/deb/src"
(cd "$work/deb/src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
  >"$work/dpkg-buildpackage.log" 2>&1 ||
  { tail -50 "$work/dpkg-buildpackage.log"; fail "dpkg-buildpackage failed"; }
changes=$work/deb/libvorna-math-c99_${version_full}-1_amd64.changes
debs=()
for p in "${packages[@]}"; do
  deb=$(ls "$work/deb/${p}_${version_full}-1_"*.deb 2>/dev/null | head -1)
  [ -n "$deb" ] || fail "dpkg-buildpackage made no package $p"
  debs+=("$deb")
done
for p in libvorna-math-c99-0 libvorna-math-c99-dev; do
  [ "$(dpkg-deb -f "$work/deb/${p}_${version_full}-1_amd64.deb" Multi-Arch)" = same ] ||
    fail "$p is not Multi-Arch: same"
done
! grep -qE 'libstdc|libgcc' <<<"$(dpkg-deb -f "$work/deb/libvorna-math-c99-0_${version_full}-1_amd64.deb" Depends)" ||
  fail "the runtime package depends on the C++ run time"
synopses=$(for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Description | head -1; done | sort | uniq -d)
[ -z "$synopses" ] || fail "packages share the synopsis '$synopses'"
dev_files=$(dpkg-deb -c "$work/deb/libvorna-math-c99-dev_${version_full}-1_amd64.deb")
grep -q "libvorna_math_c99\.a$" <<<"$dev_files" || fail "the -dev package holds no static library"
! grep -q '\.png$' <<<"$dev_files" || fail "the -dev package holds the plots, which belong to -doc"
rm -rf "$work/deb/x" && dpkg-deb -x "$work/deb/vorna-math-tools_${version_full}-1_amd64.deb" "$work/deb/x"
for f in "$work/deb/x/usr/bin/"*; do
  ! readelf -d "$f" | grep -qE 'RUNPATH|RPATH' || fail "$(basename "$f") carries a search path: $(readelf -d "$f" | grep -E 'RUNPATH|RPATH')"
  readelf -d "$f" | grep -q BIND_NOW || fail "$(basename "$f") is not linked with BIND_NOW (hardening)"
  ! readelf -S "$f" | grep -q '\.comment' || fail "$(basename "$f") keeps its .comment section"
done
echo "-- lintian -EvIL +pedantic $(basename "$changes")"
lint=$(lintian -EvIL +pedantic "$changes" 2>&1 | grep -v -e '^N: ' -e 'running with root privileges') || true
echo "$lint" | sed 's/^/   /'
[ -z "$lint" ] || fail "lintian reports tags that debian/*.lintian-overrides does not override (above)"

usr_lib=/usr/lib/$multiarch
if [ "$(id -u)" -eq 0 ]; then
  # Several checkouts may run this stage on one machine: one at a time.
  exec 9>/var/lock/vorna-math-packaging.lock
  flock 9
  for p in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'installed'; then
      fail "$p is already installed; this stage installs and purges it, so remove it first (dpkg --purge $p)"
    fi
  done
  # The README's steps for a source install: into /usr/local, then
  # ldconfig; a C program linked with plain `pkg-config --libs` (no search
  # path of its own) then starts and loads the library from there.
  if compgen -G "/usr/local/lib/libvorna_math_c99*" >/dev/null || [ -e /usr/local/include/vorna ]; then
    echo "-- /usr/local already holds libvorna_math_c99 (not this stage's to remove): its install is not tried"
  else
    echo "-- the README's install: sudo cmake --install build; sudo ldconfig"
    find /usr/local -type d >"$work/local-folders.txt"
    installed_local=$work/local-manifest.txt
    : >"$installed_local"
    cmake --install "$build" >/dev/null
    cp "$build/install_manifest.txt" "$installed_local"
    ldconfig
    out=$work/consumers-local
    cp -r /usr/local/share/doc/vorna_math_c99/examples "$out"
    make -s -C "$out/c" >/dev/null || fail "local install: the C example does not build with pkg-config"
    readelf -d "$out/c/errno_contract" | grep -qE 'RUNPATH|RPATH' && fail "local install: the example carries a search path"
    run_consumer local-install "$out/c/errno_contract" /usr/local/lib
    remove_local_install "$installed_local" "$work/local-folders.txt"
    [ ! -e /usr/local/lib/libvorna_math_c99.so.0 ] || fail "the local install was not removed"
  fi

  echo "-- dpkg -i ${debs[*]##*/}"
  installed_debs=1
  dpkg -i "${debs[@]}" >/dev/null
  # dpkg's ldconfig trigger has rebuilt the loader's cache (compared as real
  # paths: on a merged /usr the cache names /lib/...).
  cached=$(ldconfig -p | awk '$1 == "libvorna_math_c99.so.0" { print $NF }')
  [ -n "$cached" ] && [ "$(readlink -f "$cached")" = "$(readlink -f "$usr_lib/libvorna_math_c99.so.0")" ] ||
    fail "the loader cache does not name $usr_lib/libvorna_math_c99.so.0 after the install"
  check_layout dpkg /usr "$usr_lib" shared
  check_consumers dpkg /usr "$usr_lib"
  dpkg --purge "${packages[@]}" >/dev/null
  installed_debs=0
  [ ! -e "$usr_lib/libvorna_math_c99.so.0" ] || fail "dpkg --purge left $usr_lib/libvorna_math_c99.so.0"
  if ldconfig -p | grep -q libvorna_math_c99; then
    fail "the loader cache still names libvorna_math_c99 after the purge"
  fi
  echo "-- packages purged"
else
  echo "-- not root: unpacking the packages instead of installing them"
  unpacked=$work/unpacked
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$unpacked"; done
  check_layout unpacked "$unpacked/usr" "$unpacked$usr_lib" shared
  PKG_CONFIG_PATH="$unpacked$usr_lib/pkgconfig" check_consumers unpacked "$unpacked/usr" "$unpacked$usr_lib" --define-prefix
fi
