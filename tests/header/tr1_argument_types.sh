#!/usr/bin/env bash
# The classification templates of vorna::math::tr1 are exported for float,
# double and long double. A call with any other argument type must stop the
# compilation with a message that names the predicate and the three types,
# not compile and then fail to link. A floating argument, in each form a
# caller writes it, compiles.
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
  for type in int 'unsigned long long' bool char 'long'; do
    if compile "int main() { $type v = 1; return static_cast<int>(vorna::math::tr1::$p(v)); }"; then
      echo "tr1::$p($type) compiles; it must be refused"
      failures=$((failures + 1))
    elif ! grep -q "vorna::math::tr1::$p takes a float, double or long double" "$tmp/err"; then
      echo "tr1::$p($type) is refused, but not with a message naming double:"
      sed 's/^/    /' "$tmp/err" | head -20
      failures=$((failures + 1))
    fi
  done
done

# The same harness accepts double: a value, a const lvalue, a reference, and
# the explicit template argument; another type converted explicitly; and a
# float and a long double, as values and as the template argument.
for p in $predicates; do
  src="int main() {
  double d = 0.5; const double c = -0.0; double& r = d;
  float f = 0.5f; const long double l = -0.0L;
  return static_cast<int>(vorna::math::tr1::$p(d)) + static_cast<int>(vorna::math::tr1::$p(c)) +
         static_cast<int>(vorna::math::tr1::$p(r)) + static_cast<int>(vorna::math::tr1::$p<double>(1.0)) +
         static_cast<int>(vorna::math::tr1::$p(static_cast<double>(1))) +
         static_cast<int>(vorna::math::tr1::$p(f)) + static_cast<int>(vorna::math::tr1::$p(l)) +
         static_cast<int>(vorna::math::tr1::$p<float>(1.0f)) +
         static_cast<int>(vorna::math::tr1::$p<long double>(1.0L));
}"
  if ! compile "$src"; then
    echo "tr1::$p(float, double, long double) does not compile:"
    sed 's/^/    /' "$tmp/err" | head -20
    failures=$((failures + 1))
  fi
done

echo "tr1 argument types: $failures failures"
[ "$failures" -eq 0 ]
