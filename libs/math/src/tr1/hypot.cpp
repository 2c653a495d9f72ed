#include "vorna/math/special_functions/hypot.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
// The tests on the bits in the caller's modes, the arithmetic in the
// library's (the list of exports gives hypot the mode handling that says
// so). The tests read copies of the arguments that the compiler cannot
// tie to them, so that the arithmetic takes the arguments from their SSE
// registers and not back from the integer ones the tests used: that move
// would lengthen the path of every call.
inline double hypot(double x, double y) {
  double x_bits = x, y_bits = y;
  asm("" : "+x"(x_bits), "+x"(y_bits));
  double decided;
  if (detail::hypot_decided_by_bits(x_bits, y_bits, &decided, c_call_policy())) return decided;
  return tools::in_library_modes(
      [](double a, double b) { return detail::hypot_past_the_bit_tests(a, b, c_call_policy()); }, x,
      y);
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_hypot(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::hypot, c_policies::hypot>(x, y);
}
