#!/usr/bin/env bash
# Builds the library and runs the whole test suite: the unit and accuracy
# tests through CTest in build/, then every stage in scripts/stages/ in name
# order (sanitizer builds, fuzzing, packaging checks). Stops at the first
# failure. The same build also makes the library with the platform's
# routines (VORNA_MATH_PLATFORM_ROUTINES) as the agreement tests' second
# library and checks it there: every export against the library's own on
# the same inputs, its mode guards and its link to libm.
# It ends with a summary of what did not run: every skipped CTest test with
# the reason it gave, and what configuring found of the hard-case lists.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
mkdir -p build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release | tee build/configure.log
cmake --build build -j"$jobs"

# The summary of skips, from CTest's JUnit report: a skipped test carries
# status "notrun"; its reason is GoogleTest's "Skipped" message in the
# test's output, or CTest's own reason when the test could not start.
summary() {
  echo "== Skipped tests"
  grep -h "Hard-case lists" build/configure.log 2>/dev/null | sed 's/^-- /   /' || true
  [ -f build/ctest-junit.xml ] || { echo "   (no CTest report: the suite did not run)"; return; }
  python3 - build/ctest-junit.xml <<'PY'
import sys, xml.etree.ElementTree as ET
skipped = []
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") not in ("notrun", "disabled"):
        continue
    out = (case.findtext("system-out") or "").splitlines()
    reason = ""
    for i, line in enumerate(out):
        if line.rstrip().endswith(": Skipped"):
            reason = " ".join(l.strip() for l in out[i + 1:i + 3] if l.strip() and not l.startswith("["))
            break
    if not reason:
        s = case.find("skipped")
        reason = s.get("message", "") if s is not None else case.get("status")
    skipped.append((case.get("name").split("  #")[0], reason))
for name, reason in skipped:
    print("   %s: %s" % (name, reason))
print("   %d skipped" % len(skipped) if skipped else "   none: every CTest test ran")
PY
}
trap summary EXIT

rm -f build/ctest-junit.xml
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs" --output-junit ctest-junit.xml
for stage in scripts/stages/*.sh; do
  [ -e "$stage" ] || continue
  echo "== $(basename "$stage" .sh)"
  bash "$stage"
done
echo "All tests passed."
