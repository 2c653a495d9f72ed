#include "vorna/math/special_functions/hypot.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
// hypot's two adapters: the tests on the bits, which no mode can change,
// and the arithmetic past them (the list of exports gives hypot the mode
// handling library_past_bit_tests: the frame makes the first in the
// caller's modes and runs the second through the guard).
inline bool hypot_decided_by_bits(double x, double y, double* result) {
  return detail::hypot_decided_by_bits(x, y, result, c_call_policy());
}
inline double hypot_past_the_bit_tests(double x, double y) {
  return detail::hypot_past_the_bit_tests(x, y, c_call_policy());
}
// The companions, both correctly rounded from the exact sum of the squares
// of the significands, formed on the integer unit: one x87 square root
// gives the rounded significand or a neighbour, and integer arithmetic
// decides which (detail::hypot_of_floats, detail::hypot_of_longs). Integer
// instructions and x87 arithmetic only.
inline float hypotf(float x, float y) { return detail::hypot_of_floats(x, y, c_call_policy()); }
inline long double hypotl(long double x, long double y) {
  return detail::hypot_of_longs(x, y, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_hypot(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::hypot, c_policies::hypot_decided_by_bits,
                       c_policies::hypot_past_the_bit_tests>(x, y);
}

extern "C" float vorna_hypotf(float x, float y) {
  using namespace vorna::math;
  return exports::call<exports::id::hypotf, c_policies::hypotf>(x, y);
}

extern "C" long double vorna_hypotl(long double x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::hypotl, c_policies::hypotl>(x, y);
}
