#!/usr/bin/env bash
# The results do not depend on the processor's features: every export's
# results and errno on a fixed draw of inputs are the same when glibc is
# told to ignore AVX2 and FMA (so that it picks its routines' generic
# variants) as when it uses them.
#
#   check_same_bits_any_cpu.sh DIGEST LIBRARY [PLATFORM_ROUTINES_LIBRARY]
#
# With the third argument the same is run on the library built with the
# platform's routines, whose results do change on a processor with FMA:
# if they do not, the setting had no effect here and the check showed
# nothing (reported as skipped). VORNA_DIGEST_SAMPLES sets the inputs per
# export (200000: the platform's log1p changes on about 30 of them).
set -euo pipefail
digest=$1 lib=$2 platform=${3:-}
samples=${VORNA_DIGEST_SAMPLES:-200000}
tunables=glibc.cpu.hwcaps=-AVX2,-FMA
with=$("$digest" "$lib" "$samples")
without=$(GLIBC_TUNABLES=$tunables "$digest" "$lib" "$samples")
if [ "$with" != "$without" ]; then
  echo "results change with GLIBC_TUNABLES=$tunables (export, inputs, digest):"
  diff <(echo "$with") <(echo "$without") || true
  exit 1
fi
echo "$(echo "$with" | wc -l) exports: the same results and errno with and without AVX2 and FMA"
if [ -n "$platform" ]; then
  p_with=$("$digest" "$platform" "$samples")
  p_without=$(GLIBC_TUNABLES=$tunables "$digest" "$platform" "$samples")
  changed=$(diff <(echo "$p_with") <(echo "$p_without") | grep -c '^<' || true)
  if [ "$changed" -eq 0 ]; then
    echo "skipped: the build with the platform's routines does not change either, so the setting had no effect here"
    exit 77
  fi
  echo "the build with the platform's routines changes in $changed of them: $(diff <(echo "$p_with") <(echo "$p_without") | awk '/^</ { printf "%s ", $2 }')"
fi
