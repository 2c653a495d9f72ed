#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T round(T const& x) {
  return vorna::math::round<T, c_call_policy>(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// The double form works on the bit pattern and its error report tests the
// sign on the bits too: the result is the same in every floating-point
// mode and no exception is raised, so the export runs without the mode
// guard.
extern "C" double vorna_round(double x) { return vorna::math::c_policies::round<double>(x); }
