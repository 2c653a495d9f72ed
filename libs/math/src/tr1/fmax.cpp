#include "export_frame.hpp"
#include "vorna/math/special_functions/fmax_fmin.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
// No policy: the operation reports nothing.
template <class T>
inline T fmax(T x, T y) {
  return math::fmax(x, y);
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// Bit comparisons only (fmax_fmin.hpp): the same result in every
// floating-point mode and no exception raised.
extern "C" double vorna_fmax(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::fmax, c_policies::fmax<double>>(x, y);
}
