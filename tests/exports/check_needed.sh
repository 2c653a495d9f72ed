#!/usr/bin/env bash
# The library needs the C library and nothing else: its dynamic section
# names libc.so.6 (and libm.so.6 where it calls the platform's routines) as
# its only NEEDED entries, and no undefined symbol asks for a version of the
# C++ run time or of libgcc (CXXABI_*, GLIBCXX_*, GCC_*), which a C program
# would otherwise have to load.
#
#   check_needed.sh LIBRARY ALLOWED...     e.g. check_needed.sh lib.so libc.so.6
set -euo pipefail
lib=$1
shift
allowed=$(printf '%s\n' "$@" | sort)
needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p' | sort)
status=0
if [ "$needed" != "$allowed" ]; then
  echo "NEEDED is '$(echo $needed)', expected '$(echo $allowed)'"
  status=1
fi
runtime=$(nm -D --undefined-only "$lib" | awk '{ print $NF }' | grep -E '@(CXXABI|GLIBCXX|GCC)_' || true)
if [ -n "$runtime" ]; then
  echo "undefined symbols of the C++ run time or libgcc:"; echo "$runtime" | sed 's/^/  /'
  status=1
fi
[ "$status" -eq 0 ] && echo "NEEDED: $(echo $needed)"
exit "$status"
