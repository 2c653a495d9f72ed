/*
 * A C99 program using libvorna_math_c99, built with pkg-config (see the
 * Makefile beside it). It shows the error contract: a call that fails sets
 * errno to EDOM or ERANGE and returns a fixed value; a call that succeeds
 * leaves errno as it was, so the caller clears it before the call.
 */
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vorna/math_c99.h>

static int failures = 0;

static const char* errno_name(int e) {
  return e == 0 ? "0" : e == EDOM ? "EDOM" : e == ERANGE ? "ERANGE" : strerror(e);
}

/* Prints one call and checks it against what the contract promises. A NaN
   expectation matches any NaN; otherwise the values must be equal. */
static void show(const char* call, double got, int got_errno, double want, int want_errno) {
  int ok = (isnan(want) ? isnan(got) : got == want) && got_errno == want_errno;
  printf("%-22s = %-24.17g errno = %s%s\n", call, got, errno_name(got_errno),
         ok ? "" : "   <-- not as documented");
  if (!ok) ++failures;
}

int main(void) {
  double r;
  long n;

  printf("libvorna_math_c99 %s\n", VORNA_MATH_C99_VERSION_STRING);

  /* Inside the domain: a result, and errno untouched. */
  errno = 0;
  r = vorna_cbrt(27.0);
  show("vorna_cbrt(27)", r, errno, 3.0, 0);

  errno = 0;
  r = vorna_tgamma(5.0);
  show("vorna_tgamma(5)", r, errno, 24.0, 0);

  /* Outside the domain and at poles: NaN with EDOM. */
  errno = 0;
  r = vorna_tgamma(-2.0);
  show("vorna_tgamma(-2)", r, errno, NAN, EDOM);

  errno = 0;
  r = vorna_acosh(0.5);
  show("vorna_acosh(0.5)", r, errno, NAN, EDOM);

  /* A result that does not fit: ERANGE with the documented fallback. */
  errno = 0;
  r = vorna_log1p(-1.0);
  show("vorna_log1p(-1)", r, errno, -INFINITY, ERANGE);

  errno = 0;
  r = vorna_expm1(1000.0);
  show("vorna_expm1(1000)", r, errno, INFINITY, ERANGE);

  errno = 0;
  r = vorna_round(INFINITY);
  show("vorna_round(inf)", r, errno, DBL_MAX, ERANGE);

  errno = 0;
  n = vorna_lround(NAN);
  printf("%-22s = %-24ld errno = %s%s\n", "vorna_lround(nan)", n, errno_name(errno),
         n == LONG_MIN && errno == ERANGE ? "" : "   <-- not as documented");
  if (!(n == LONG_MIN && errno == ERANGE)) ++failures;

  /* errno is never cleared by the library: an earlier error stays visible
     after later calls that succeed. */
  errno = 0;
  (void)vorna_tgamma(0.0); /* a pole: EDOM */
  r = vorna_cbrt(27.0);    /* succeeds, and leaves EDOM in place */
  show("tgamma(0), cbrt(27)", r, errno, 3.0, EDOM);

  return failures == 0 ? 0 : 1;
}
