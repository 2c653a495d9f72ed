/* The public header and the library used from plain C99: results and errno
 * of a few calls on each export that exists for C callers. */
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "vorna/math_c99.h"

static int failures = 0;

static int same_bits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

static void check(const char* what, int ok) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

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
