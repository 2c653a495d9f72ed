#include "vorna/math/special_functions/fpclassify.hpp"
#include "export_frame.hpp"
#include "vorna/math_c99.h"

// The predicates read the bit pattern (the sign bit, the exponent field and
// the significand): no floating-point operation, so their rows of the list
// of exports ask for no mode guard. They report nothing and have no
// adapter: each export calls the classification function itself.
namespace vorna {
namespace math {
namespace detail {
// signbit as the predicate's bool; the classification's signbit gives 0 or 1.
inline bool signbit_is_set(double x) { return math::signbit(x) != 0; }
inline bool float_signbit_is_set(float x) { return (tools::bits_of(x) >> 31) != 0; }

// The long double predicates, from the fields of the x87 format.
inline bool signbit_of_fields(long double x) {
  return (tools::bits_of(x).sign_exponent & 0x8000u) != 0;
}
inline bool isfinite_of_fields(long double x) {
  const int c = fpclassify_of_fields(x);
  return c != FP_NAN && c != FP_INFINITE;
}
inline bool isinf_of_fields(long double x) { return fpclassify_of_fields(x) == FP_INFINITE; }
inline bool isnan_of_fields(long double x) { return fpclassify_of_fields(x) == FP_NAN; }
inline bool isnormal_of_fields(long double x) { return fpclassify_of_fields(x) == FP_NORMAL; }
}  // namespace detail

namespace tr1 {
// The double instances keep the weak binding they had as explicit
// instantiations, so the dynamic symbol table is the same as before, name
// and binding alike; the float and long double instances, added later,
// are bound the same way. The header declares the three as
// specialisations of templates that refuse every other type.
#define VORNA_MATH_TR1_EXPORT(result, name, type, row, function) \
  template <>                                                    \
  __attribute__((weak)) result name<type>(type x) {              \
    return exports::call<exports::id::row, function>(x);         \
  }
VORNA_MATH_TR1_EXPORT(bool, signbit, double, signbit, &detail::signbit_is_set)
VORNA_MATH_TR1_EXPORT(int, fpclassify, double, fpclassify, &math::fpclassify<double>)
VORNA_MATH_TR1_EXPORT(bool, isfinite, double, isfinite, &math::isfinite<double>)
VORNA_MATH_TR1_EXPORT(bool, isinf, double, isinf, &math::isinf<double>)
VORNA_MATH_TR1_EXPORT(bool, isnan, double, isnan, &math::isnan<double>)
VORNA_MATH_TR1_EXPORT(bool, isnormal, double, isnormal, &math::isnormal<double>)
VORNA_MATH_TR1_EXPORT(bool, signbit, float, signbitf, &detail::float_signbit_is_set)
VORNA_MATH_TR1_EXPORT(int, fpclassify, float, fpclassifyf, &math::fpclassify<float>)
VORNA_MATH_TR1_EXPORT(bool, isfinite, float, isfinitef, &math::isfinite<float>)
VORNA_MATH_TR1_EXPORT(bool, isinf, float, isinff, &math::isinf<float>)
VORNA_MATH_TR1_EXPORT(bool, isnan, float, isnanf, &math::isnan<float>)
VORNA_MATH_TR1_EXPORT(bool, isnormal, float, isnormalf, &math::isnormal<float>)
VORNA_MATH_TR1_EXPORT(bool, signbit, long double, signbitl, &detail::signbit_of_fields)
VORNA_MATH_TR1_EXPORT(int, fpclassify, long double, fpclassifyl, &detail::fpclassify_of_fields)
VORNA_MATH_TR1_EXPORT(bool, isfinite, long double, isfinitel, &detail::isfinite_of_fields)
VORNA_MATH_TR1_EXPORT(bool, isinf, long double, isinfl, &detail::isinf_of_fields)
VORNA_MATH_TR1_EXPORT(bool, isnan, long double, isnanl, &detail::isnan_of_fields)
VORNA_MATH_TR1_EXPORT(bool, isnormal, long double, isnormall, &detail::isnormal_of_fields)
#undef VORNA_MATH_TR1_EXPORT
}  // namespace tr1

}  // namespace math
}  // namespace vorna
