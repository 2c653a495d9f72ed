/* The public header and the library used from plain C99: results and errno
 * of a few calls on each export that exists for C callers. */
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "vorna/math_c99.h"

static int failures = 0;

/* Compares representations, since == would take 0.0 for -0.0 and so could not check the sign of
   zero that fmin(-0.0, 0.0) and trunc(-0.5) must return. */
static int same_bits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

static void check(const char* what, int ok) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

/* Evaluates the call once, after clearing errno, because a successful call need not reset an old
   error. */
#define CHECK_CALL(call, expected, expected_errno)    \
  do {                                                \
    double r_;                                        \
    errno = 0;                                        \
    r_ = (call);                                      \
    check(#call " value", same_bits(r_, (expected))); \
    check(#call " errno", errno == (expected_errno)); \
  } while (0)

int main(void) {
  CHECK_CALL(vorna_copysign(3.0, -0.0), -3.0, 0);
  CHECK_CALL(vorna_fmax(NAN, 2.0), 2.0, 0);
  CHECK_CALL(vorna_fmin(-0.0, 0.0), -0.0, 0);
  CHECK_CALL(vorna_round(-2.5), -3.0, 0);
  CHECK_CALL(vorna_round(INFINITY), 1.7976931348623157e308, ERANGE);
  CHECK_CALL(vorna_trunc(-0.5), -0.0, 0);
  CHECK_CALL(vorna_log1p(-1.0), -INFINITY, ERANGE);
  CHECK_CALL(vorna_log1p(0.0), 0.0, 0);

  errno = 0;
  check("log1p(-2) is NaN", isnan(vorna_log1p(-2.0)));
  check("log1p(-2) sets EDOM", errno == EDOM);

  errno = 0;
  check("lround(2.5) == 3", vorna_lround(2.5) == 3L);
  check("lround(NaN) is the smallest long", vorna_lround(NAN) == -9223372036854775807L - 1);
  check("lround(NaN) sets ERANGE", errno == ERANGE);
  errno = 0;
  check("llround(-0x1p63) is in range", vorna_llround(-0x1p63) == -9223372036854775807LL - 1);
  check("llround(-0x1p63) reports nothing", errno == 0);

  /* The float and long double companions, declared for C with the C99
   * signatures: their own types' results and limits. */
  {
    float f;
    long double l;
    int sign = 0;
    errno = 0;
    f = vorna_erff(0.5f);
    check("erff(0.5) is the float nearest erf(0.5)", f == 0x1.0a7ef6p-1f);
    check("tgammaf(36) overflows float", vorna_tgammaf(36.0f) == INFINITY && errno == ERANGE);
    errno = 0;
    check("roundf(-2.5) == -3", vorna_roundf(-2.5f) == -3.0f && errno == 0);
    check("lroundf(1e19) is out of range", vorna_lroundf(1e19f) == 9223372036854775807L);
    check("lroundf(1e19) sets ERANGE", errno == ERANGE);
    errno = 0;
    check("nexttowardf steps toward a long double",
          vorna_nexttowardf(1.0f, 1.0L + 0x1p-40L) == 0x1.000002p0f && errno == 0);
    l = vorna_nextafterl(1.0L, 2.0L);
    check("nextafterl(1, 2) is 1 + 2^-63", l == 1.0L + 0x1p-63L);
    check("hypotl(3, 4) == 5", vorna_hypotl(3.0L, 4.0L) == 5.0L);
    check("lgammaf_r(-0.5) is log(2 sqrt(pi)) with the sign -1",
          fabsf(vorna_lgammaf_r(-0.5f, &sign) - 1.2655121f) < 1e-6f && sign == -1);
    errno = 0;
    sign = 0;
    check("lgamma_r(-2) is a pole", isnan(vorna_lgamma_r(-2.0, &sign)) && errno == EDOM);
    check("lgamma_r(-2) gives the sign +1", sign == 1);
    check("lgammal_r takes a null sign", vorna_lgammal_r(3.0L, 0) > 0.69L);
  }

  /* The library loaded is the release of the header it was built with, and
   * asking sets no errno. */
  errno = 0;
  check("vorna_math_version() is the header's version",
        strcmp(vorna_math_version(), VORNA_MATH_C99_VERSION_STRING) == 0);
  check("vorna_math_version() reports nothing", errno == 0);
  {
    /* The one-number form names the same release as the string. */
    long major = -1, minor = -1, patch = -1;
    check("vorna_math_version() is major.minor.patch",
          sscanf(vorna_math_version(), "%ld.%ld.%ld", &major, &minor, &patch) == 3);
    check("VORNA_MATH_VERSION_NUMBER is the version string's number",
          VORNA_MATH_VERSION_NUMBER == major * 1000000L + minor * 1000L + patch);
  }

  printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
  return failures == 0 ? 0 : 1;
}
