// A C++ program using libvorna_math_c99 through its CMake package. The
// C functions and the C++ classification functions come from one header.
//
// Every function reports an error the way C does, never by throwing: errno
// becomes EDOM (outside the domain, or at a pole) or ERANGE (the result does
// not fit), and the function returns a fixed value. Nothing clears errno,
// so a caller sets it to 0 before the call it wants to check.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include <vorna/math_c99.h>

namespace {

int failures = 0;

const char* errno_name(int e) {
  return e == 0 ? "0" : e == EDOM ? "EDOM" : e == ERANGE ? "ERANGE" : "other";
}

// Calls f with errno cleared and checks the result and errno against the
// documented contract; a NaN expectation matches any NaN.
template <class F>
void expect(const char* call, F f, double want, int want_errno) {
  errno = 0;
  const double got = f();
  const int got_errno = errno;
  const bool ok = (std::isnan(want) ? std::isnan(got) : got == want) && got_errno == want_errno;
  std::printf("%-26s = %-24.17g errno = %s%s\n", call, got, errno_name(got_errno),
              ok ? "" : "   <-- not as documented");
  if (!ok) ++failures;
}

}  // namespace

int main() {
  std::printf("libvorna_math_c99 %s\n", VORNA_MATH_C99_VERSION_STRING);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();

  expect(
      "vorna_hypot(3, 4)", [] { return vorna_hypot(3.0, 4.0); }, 5.0, 0);
  expect(
      "vorna_lgamma(1)", [] { return vorna_lgamma(1.0); }, 0.0, 0);
  expect(
      "vorna_erfc(inf)", [&] { return vorna_erfc(inf); }, 0.0, 0);
  // Poles and domain errors: NaN and EDOM.
  expect(
      "vorna_lgamma(0)", [] { return vorna_lgamma(0.0); }, nan, EDOM);
  expect(
      "vorna_atanh(2)", [] { return vorna_atanh(2.0); }, nan, EDOM);
  // Results too large or too small: ERANGE and the fallback.
  expect(
      "vorna_tgamma(172)", [] { return vorna_tgamma(172.0); }, inf, ERANGE);
  expect(
      "vorna_atanh(1)", [] { return vorna_atanh(1.0); }, inf, ERANGE);
  expect(
      "vorna_trunc(nan)", [&] { return vorna_trunc(nan); }, -std::numeric_limits<double>::max(),
      ERANGE);

  // The classification functions are C++ only and report nothing.
  const bool classified = vorna::math::tr1::isnan(nan) && vorna::math::tr1::isinf(-inf) &&
                          vorna::math::tr1::signbit(-0.0) &&
                          vorna::math::tr1::fpclassify(5e-324) == FP_SUBNORMAL &&
                          !vorna::math::tr1::isnormal(0.0) && vorna::math::tr1::isfinite(1.0);
  std::printf("%-26s   %s\n", "tr1 classification",
              classified ? "as documented" : "<-- not as documented");
  if (!classified) ++failures;

  return failures == 0 ? 0 : 1;
}
