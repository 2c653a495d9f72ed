#include "vorna/math/special_functions/round.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T round(const T& x) {
  return math::round(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// The double form works on the bit pattern and its error report tests the
// sign on the bits too: the result is the same in every floating-point
// mode and no exception is raised, so its row of the list of exports asks
// for no mode guard.
extern "C" double vorna_round(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::round, c_policies::round<double>>(x);
}

// The companions on their own bit patterns, as the double form: no mode
// guard.
extern "C" float vorna_roundf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::roundf, c_policies::round<float>>(x);
}

extern "C" long double vorna_roundl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::roundl, c_policies::round<long double>>(x);
}
