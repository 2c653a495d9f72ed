#include "libm_counterparts.hpp"

#include <math.h>

#include <cmath>
#include <cstring>

namespace vorna_math_tool {
namespace {

result real(double v) { return {result::real, v, 0}; }
result integer(long long v) { return {result::integer, 0, v}; }
result boolean(bool v) { return {result::boolean, 0, v}; }

struct platform_entry {
  const char* name;
  call_type call;
};

// The C99 functions of <math.h> as the platform's C library has them; the
// classification macros through their C++ forms, which expand to the same.
const platform_entry platform[] = {
    {"acosh", [](const arguments& a) { return real(::acosh(a.x)); }},
    {"asinh", [](const arguments& a) { return real(::asinh(a.x)); }},
    {"atanh", [](const arguments& a) { return real(::atanh(a.x)); }},
    {"cbrt", [](const arguments& a) { return real(::cbrt(a.x)); }},
    {"copysign", [](const arguments& a) { return real(::copysign(a.x, a.y)); }},
    {"erf", [](const arguments& a) { return real(::erf(a.x)); }},
    {"erfc", [](const arguments& a) { return real(::erfc(a.x)); }},
    {"expm1", [](const arguments& a) { return real(::expm1(a.x)); }},
    {"fmax", [](const arguments& a) { return real(::fmax(a.x, a.y)); }},
    {"fmin", [](const arguments& a) { return real(::fmin(a.x, a.y)); }},
    {"hypot", [](const arguments& a) { return real(::hypot(a.x, a.y)); }},
    {"lgamma", [](const arguments& a) { return real(::lgamma(a.x)); }},
    {"llround", [](const arguments& a) { return integer(::llround(a.x)); }},
    {"log1p", [](const arguments& a) { return real(::log1p(a.x)); }},
    {"lround", [](const arguments& a) { return integer(::lround(a.x)); }},
    {"nextafter", [](const arguments& a) { return real(::nextafter(a.x, a.y)); }},
    {"nexttoward", [](const arguments& a) { return real(::nexttoward(a.x, a.y_long)); }},
    {"round", [](const arguments& a) { return real(::round(a.x)); }},
    {"tgamma", [](const arguments& a) { return real(::tgamma(a.x)); }},
    {"trunc", [](const arguments& a) { return real(::trunc(a.x)); }},
    {"fpclassify", [](const arguments& a) { return integer(std::fpclassify(a.x)); }},
    {"isfinite", [](const arguments& a) { return boolean(std::isfinite(a.x)); }},
    {"isinf", [](const arguments& a) { return boolean(std::isinf(a.x)); }},
    {"isnan", [](const arguments& a) { return boolean(std::isnan(a.x)); }},
    {"isnormal", [](const arguments& a) { return boolean(std::isnormal(a.x)); }},
    {"signbit", [](const arguments& a) { return boolean(std::signbit(a.x)); }},
};

}  // namespace

call_type platform_function(const char* name) {
  for (const platform_entry& e : platform)
    if (std::strcmp(e.name, name) == 0) return e.call;
  return nullptr;
}

}  // namespace vorna_math_tool
