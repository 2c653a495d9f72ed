// The library's long double kernels as the long double companions will
// compute them, for the long double measurements (vorna-long-double and the
// benchmark vorna_bench_long_double) before their exports exist: each is
// the policy template with a long double argument and the C policy, e.g.
// math::erf(x, c_call_policy()), run in the library's modes behind the
// guard of the x87 control word alone, as the double exports of the same
// kernels are. They are compiled with the library's numeric flags into a
// shared object of their own, so that a call reaches them as it reaches an
// export: through the dynamic linker, never inlined.
#ifndef VORNA_DEVTOOLS_LONG_DOUBLE_TEMPLATES_HPP
#define VORNA_DEVTOOLS_LONG_DOUBLE_TEMPLATES_HPP

extern "C" {
long double vorna_ld_template_acosh(long double x);
long double vorna_ld_template_asinh(long double x);
long double vorna_ld_template_atanh(long double x);
long double vorna_ld_template_cbrt(long double x);
long double vorna_ld_template_erf(long double x);
long double vorna_ld_template_erfc(long double x);
long double vorna_ld_template_expm1(long double x);
long double vorna_ld_template_log1p(long double x);
long double vorna_ld_template_tgamma(long double x);
long double vorna_ld_template_lgamma(long double x);
}

#endif
