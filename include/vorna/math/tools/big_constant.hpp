// Coefficients given as decimal text.
//
// Each coefficient of a long double table is written once, as its decimal
// text: the macro makes of it a literal with an L suffix, which the
// compiler rounds to the nearest long double, and a string of the same
// digits. make_big_value returns the value and never reads the string, so
// the compiler drops it: the decimal text is in the source only, and no
// trace of it reaches the library.
#ifndef VORNA_MATH_TOOLS_BIG_CONSTANT_HPP
#define VORNA_MATH_TOOLS_BIG_CONSTANT_HPP

#include <type_traits>

namespace vorna {
namespace math {
namespace tools {

template <class T>
inline T make_big_value(T v, const char* /*text*/, std::true_type, std::false_type) {
  return v;
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

// VORNA_MATH_BIG_CONSTANT(1.25) is the long double nearest 1.25.
#define VORNA_MATH_BIG_CONSTANT(x) \
  ::vorna::math::tools::make_big_value<long double>(x##L, #x, std::true_type(), std::false_type())

#endif
