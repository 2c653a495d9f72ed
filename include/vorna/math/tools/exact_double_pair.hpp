// Long double constants held as two doubles, for tables on a hot path of
// the x87 unit.
#ifndef VORNA_MATH_TOOLS_EXACT_DOUBLE_PAIR_HPP
#define VORNA_MATH_TOOLS_EXACT_DOUBLE_PAIR_HPP

namespace vorna {
namespace math {
namespace tools {

// A long double constant held as two doubles whose sum is exactly the
// constant: hi is the constant rounded to 53 bits and lo the rest, which
// has at most 11 significant bits. The x87 unit loads a double in one fast
// operation, where a ten-byte load is microcoded and holds the decoder for
// several cycles (several times the pair and its sum, docs/performance.md);
// the 17-term Lanczos sums load 17 such coefficients each and the fits of log
// gamma up to 15. hi + lo is exact at the 64-bit precision, so the
// coefficient formed from the pair has the same value as the constant, and
// every result that uses it is the same.
struct exact_double_pair {
  double hi;
  double lo;
  operator long double() const { return static_cast<long double>(hi) + lo; }
};

// The pair of c, checked when the table is compiled: a constant that two
// doubles do not hold exactly stops the compilation at the throw.
constexpr exact_double_pair split_exactly(long double c) {
  return static_cast<long double>(static_cast<double>(c)) +
                     static_cast<double>(c - static_cast<double>(c)) ==
                 c
             ? exact_double_pair{static_cast<double>(c),
                                 static_cast<double>(c - static_cast<double>(c))}
             : throw "not the sum of two doubles";
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
