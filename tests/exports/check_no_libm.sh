#!/usr/bin/env bash
# The library links no libm: the dynamic section names no libm.so.6, no
# undefined dynamic symbol is a routine that the system's libm defines (the
# square roots included), and the square roots are there as the hardware
# instructions: sqrtsd for hypot's double, fsqrt for the long double kernels.
set -euo pipefail
lib=$1
if readelf -d "$lib" | grep -E 'NEEDED' | grep -q 'libm\.so'; then
  echo "the library needs libm:"; readelf -d "$lib" | grep NEEDED; exit 1
fi
# The system's libm, from the loader's cache (ldconfig may live outside a
# user's PATH) or from the compiler's search path.
libm=$( { ldconfig -p 2>/dev/null || /sbin/ldconfig -p 2>/dev/null || true; } |
  awk '/libm\.so\.6 .*x86-64/ { print $NF; exit }')
if [ -z "$libm" ]; then libm=$(cc -print-file-name=libm.so.6 2>/dev/null || true); fi
if [ -z "$libm" ] || [ ! -e "$libm" ]; then
  echo "cannot find the system's libm.so.6 to compare with"; exit 1
fi
undefined=$(nm -D --undefined-only "$lib" | awk '{ print $NF }' | sed 's/@.*//' | sort -u)
math=$(nm -D --defined-only "$libm" | awk '{ print $NF }' | sed 's/@.*//' | sort -u)
taken=$(comm -12 <(echo "$undefined") <(echo "$math"))
if [ -n "$taken" ]; then
  echo "undefined symbols that libm defines:"; echo "$taken"; exit 1
fi
code=$(objdump -d "$lib")
for instruction in sqrtsd fsqrt; do
  if ! grep -qE "\s$instruction(\s|$)" <<<"$code"; then
    echo "no $instruction instruction found: where did the square roots go?"; exit 1
  fi
done
echo "no libm: $(echo "$undefined" | wc -w) undefined symbols, none of them from libm"
