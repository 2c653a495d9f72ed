#include "functions.hpp"

#include "vorna/math_c99.h"

namespace vorna_math_tool {
namespace {

result real(double v) {
  result r;
  r.real_value = v;
  return r;
}
result integer(long long v) {
  result r;
  r.kind = result::integer;
  r.integer_value = v;
  return r;
}
result boolean(bool v) {
  result r;
  r.kind = result::boolean;
  r.integer_value = v;
  return r;
}
result classification(int v) {
  result r;
  r.kind = result::integer;
  r.integer_value = v;
  return r;
}

const char* const rounding_samples[] = {"2.5", "-2.5", "0.49999999999999994", "-0.3",
                                        "inf", "nan", "1e19", nullptr};
const char* const sign_samples[] = {"3", "-0", "-3", "0", "nan", "-1", nullptr};
const char* const minmax_samples[] = {"nan", "2", "0", "-0", "-inf", "1", "2", "nan", nullptr};
const char* const log1p_samples[] = {"1e-300", "-1", "-1.5", "1", "inf", "nan", nullptr};
const char* const expm1_samples[] = {"0.5", "0.5000000000000001", "-0", "1e-310",
                                     "709.782712893384", "709.7827128933841", "-1000", "inf",
                                     "-inf", "nan", nullptr};
const char* const acosh_samples[] = {"1", "1.0000000000000002", "1.5", "4e9", "0.999",
                                     "inf", "nan", nullptr};
const char* const asinh_samples[] = {"-0", "1e-310", "1e-5", "0.49999999999999994", "0.5",
                                     "-3", "-inf", "nan", nullptr};
const char* const atanh_samples[] = {"1e-310", "0.5", "0.9999999999999999", "1", "-1", "1.5",
                                     "nan", nullptr};
const char* const erf_samples[] = {"-0", "1e-11", "4.9e-324", "0.5", "-1.5", "5.8",
                                   "5.800000190734863", "-inf", "nan", nullptr};
const char* const erfc_samples[] = {"-0", "0.49999999999999994", "-0.5", "4.5", "27", "27.5",
                                    "28", "-inf", "nan", nullptr};
const char* const tgamma_samples[] = {"0.5", "5", "169", "170", "171", "172", "-0.5",
                                     "-19.5", "-20.5", "-200.5", "1e-5", "4.9e-324", "0", "-0",
                                     "-1", "inf", "-inf", "nan", nullptr};
const char* const lgamma_samples[] = {"1", "2", "0.5", "2.5", "1.25", "1.75", "14.5", "15", "100",
                                     "1e306", "-0.5", "-2.5", "1e-10", "-1e-10", "0", "-1",
                                     "inf", "-inf", "nan", nullptr};
const char* const classify_samples[] = {"-0", "4.9e-324", "2.2250738585072014e-308", "inf",
                                        "nan", nullptr};
const char* const cbrt_samples[] = {"27", "-8", "0.3", "-0", "4.9e-324", "1.7976931348623157e308",
                                    "-inf", "nan", nullptr};
const char* const hypot_samples[] = {"3", "4", "1e-200", "1e-200", "1.5e308", "1.5e308",
                                     "1", "1e-17", "inf", "nan", "nan", "1", nullptr};
const char* const next_samples[] = {"1", "2", "1", "0", "0", "-0", "-0", "1", "1e-300", "1",
                                    "2.2250738585072014e-308", "0", "1.7976931348623157e308",
                                    "inf", "inf", "0", "1", "nan", "nan", "1", nullptr};
const char* const nexttoward_samples[] = {"1", "1.0000000000000000001", "1", "1", "0",
                                          "1e-4000", "-0", "-1e-4000", "nan", "0", nullptr};

const function_entry entries[] = {
    {"copysign", 2, [](const arguments& a) { return real(vorna_copysign(a.x, a.y)); },
     sign_samples},
    {"fmax", 2, [](const arguments& a) { return real(vorna_fmax(a.x, a.y)); }, minmax_samples},
    {"fmin", 2, [](const arguments& a) { return real(vorna_fmin(a.x, a.y)); }, minmax_samples},
    {"llround", 1, [](const arguments& a) { return integer(vorna_llround(a.x)); },
     rounding_samples},
    {"log1p", 1, [](const arguments& a) { return real(vorna_log1p(a.x)); }, log1p_samples},
    {"lround", 1, [](const arguments& a) { return integer(vorna_lround(a.x)); },
     rounding_samples},
    {"round", 1, [](const arguments& a) { return real(vorna_round(a.x)); }, rounding_samples},
    {"trunc", 1, [](const arguments& a) { return real(vorna_trunc(a.x)); }, rounding_samples},
    {"fpclassify", 1,
     [](const arguments& a) { return classification(vorna::math::tr1::fpclassify(a.x)); },
     classify_samples},
    {"isfinite", 1, [](const arguments& a) { return boolean(vorna::math::tr1::isfinite(a.x)); },
     classify_samples},
    {"isinf", 1, [](const arguments& a) { return boolean(vorna::math::tr1::isinf(a.x)); },
     classify_samples},
    {"isnan", 1, [](const arguments& a) { return boolean(vorna::math::tr1::isnan(a.x)); },
     classify_samples},
    {"isnormal", 1, [](const arguments& a) { return boolean(vorna::math::tr1::isnormal(a.x)); },
     classify_samples},
    {"signbit", 1, [](const arguments& a) { return boolean(vorna::math::tr1::signbit(a.x)); },
     classify_samples},
    {"cbrt", 1, [](const arguments& a) { return real(vorna_cbrt(a.x)); }, cbrt_samples},
    {"hypot", 2, [](const arguments& a) { return real(vorna_hypot(a.x, a.y)); }, hypot_samples},
    {"nextafter", 2, [](const arguments& a) { return real(vorna_nextafter(a.x, a.y)); },
     next_samples},
    {"nexttoward", 2, [](const arguments& a) { return real(vorna_nexttoward(a.x, a.y_long)); },
     nexttoward_samples, true},
    {"expm1", 1, [](const arguments& a) { return real(vorna_expm1(a.x)); }, expm1_samples},
    {"acosh", 1, [](const arguments& a) { return real(vorna_acosh(a.x)); }, acosh_samples},
    {"asinh", 1, [](const arguments& a) { return real(vorna_asinh(a.x)); }, asinh_samples},
    {"atanh", 1, [](const arguments& a) { return real(vorna_atanh(a.x)); }, atanh_samples},
    {"erf", 1, [](const arguments& a) { return real(vorna_erf(a.x)); }, erf_samples},
    {"erfc", 1, [](const arguments& a) { return real(vorna_erfc(a.x)); }, erfc_samples},
    {"tgamma", 1, [](const arguments& a) { return real(vorna_tgamma(a.x)); }, tgamma_samples},
    {"lgamma", 1, [](const arguments& a) { return real(vorna_lgamma(a.x)); }, lgamma_samples},
    {nullptr, 0, nullptr, nullptr, false},
};

}  // namespace

const function_entry* functions() { return entries; }

}  // namespace vorna_math_tool
