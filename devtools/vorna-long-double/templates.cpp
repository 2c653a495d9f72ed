#include "templates.hpp"

#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/acosh.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/atanh.hpp"
#include "vorna/math/special_functions/cbrt.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"

namespace {

namespace math = vorna::math;
namespace fp_modes = vorna::math::tools::fp_modes;

// compute(x) in the library's modes with the x87 control word alone read
// and, where it differs, switched and handed back: the guard of the
// library_x87 exports (tools::in_library_x87_modes) with a long double
// argument and result.
template <class F>
inline long double in_library_x87_modes(F compute, long double x) {
  std::uint16_t x87;
  fp_modes::read_x87_control_word(x87);
  fp_modes::caller_x87_modes saved;
  return fp_modes::run<long double>(compute, fp_modes::x87_in_library_modes_already(x87), saved, x);
}

}  // namespace

#define VORNA_LD_TEMPLATE(name)                                                                    \
  extern "C"                                                                                       \
      __attribute__((visibility("default"))) long double vorna_ld_template_##name(long double x) { \
    return in_library_x87_modes(                                                                   \
        [](long double v) { return math::name(v, math::c_call_policy()); }, x);                    \
  }

VORNA_LD_TEMPLATE(acosh)
VORNA_LD_TEMPLATE(asinh)
VORNA_LD_TEMPLATE(atanh)
VORNA_LD_TEMPLATE(cbrt)
VORNA_LD_TEMPLATE(erf)
VORNA_LD_TEMPLATE(erfc)
VORNA_LD_TEMPLATE(expm1)
VORNA_LD_TEMPLATE(log1p)
VORNA_LD_TEMPLATE(tgamma)
VORNA_LD_TEMPLATE(lgamma)
