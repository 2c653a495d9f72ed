#!/usr/bin/env bash
# The classification templates of vorna::math::tr1 are exported for double
# only. A call with any other argument type must stop the compilation with
# a message that names the predicate and double, not compile and then fail
# to link. A double argument, in each form a caller writes it, compiles.
#
#   tr1_argument_types.sh CXX INCLUDE_DIR
set -uo pipefail
cxx=$1
include=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
predicates="signbit fpclassify isfinite isinf isnan isnormal"
failures=0

compile() {  # compile SOURCE_TEXT: the compiler's exit status, its messages in $tmp/err
  printf '#include <vorna/math_c99.h>\n%s\n' "$1" >"$tmp/t.cpp"
  "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$include" "$tmp/t.cpp" 2>"$tmp/err"
}

# Other types are refused, each with its own message.
for p in $predicates; do
  for type in float 'long double' int 'unsigned long long' bool; do
    if compile "int main() { $type v = 1; return static_cast<int>(vorna::math::tr1::$p(v)); }"; then
      echo "tr1::$p($type) compiles; it must be refused"
      failures=$((failures + 1))
    elif ! grep -q "vorna::math::tr1::$p takes a double" "$tmp/err"; then
      echo "tr1::$p($type) is refused, but not with a message naming double:"
      sed 's/^/    /' "$tmp/err" | head -20
      failures=$((failures + 1))
    fi
  done
done

# The same harness accepts double: a value, a const lvalue, a reference, and
# the explicit template argument; and another type converted explicitly.
for p in $predicates; do
  src="int main() {
  double d = 0.5; const double c = -0.0; double& r = d;
  return static_cast<int>(vorna::math::tr1::$p(d)) + static_cast<int>(vorna::math::tr1::$p(c)) +
         static_cast<int>(vorna::math::tr1::$p(r)) + static_cast<int>(vorna::math::tr1::$p<double>(1.0)) +
         static_cast<int>(vorna::math::tr1::$p(static_cast<double>(1.0f)));
}"
  if ! compile "$src"; then
    echo "tr1::$p(double) does not compile:"
    sed 's/^/    /' "$tmp/err" | head -20
    failures=$((failures + 1))
  fi
done

echo "tr1 argument types: $failures failures"
[ "$failures" -eq 0 ]
