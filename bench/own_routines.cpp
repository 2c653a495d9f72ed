// Compiled with the library's numeric flags (no contraction, no fast-math),
// so that the routines run the same code as inside the library. Each
// wrapper is kept out of line: the routine is inlined into it, and the
// benchmark reaches it through a pointer, as it reaches the platform's.
#include "own_routines.hpp"

#include "vorna/math/elementary/extended.hpp"

// The routing header as the default build reads it, whichever build this
// is: the table of what that build calls is taken from it.
#undef VORNA_MATH_PLATFORM_ROUTINES
#include "vorna/math/elementary/routines.hpp"

#if __has_include("vorna/math/elementary/exp.hpp")
#include "vorna/math/elementary/exp.hpp"
#define VORNA_BENCH_HAVE_EXP 1
#endif
#if __has_include("vorna/math/elementary/sin.hpp")
#include "vorna/math/elementary/sin.hpp"
#define VORNA_BENCH_HAVE_SIN 1
#endif
#if __has_include("vorna/math/elementary/log.hpp")
#include "vorna/math/elementary/log.hpp"
#define VORNA_BENCH_HAVE_LOG 1
#endif
#if __has_include("vorna/math/elementary/pow.hpp")
#include "vorna/math/elementary/pow.hpp"
#define VORNA_BENCH_HAVE_POW 1
#endif

namespace vorna_bench {
namespace {

namespace el = vorna::math::elementary;
#define VORNA_BENCH_OUT_OF_LINE __attribute__((noinline, noclone))

#ifdef VORNA_BENCH_HAVE_EXP
VORNA_BENCH_OUT_OF_LINE long double own_exp(long double x) { return el::exp(x); }
VORNA_BENCH_OUT_OF_LINE long double own_expm1(long double x) { return el::expm1(x); }
#endif
#ifdef VORNA_BENCH_HAVE_SIN
VORNA_BENCH_OUT_OF_LINE long double own_sin(long double x) { return el::sin(x); }
#endif
#ifdef VORNA_BENCH_HAVE_LOG
VORNA_BENCH_OUT_OF_LINE long double own_log(long double x) { return el::log(x); }
VORNA_BENCH_OUT_OF_LINE long double own_log1p(long double x) { return el::log1p(x); }
VORNA_BENCH_OUT_OF_LINE double own_log1p_double(double x) { return el::log1p(x); }
#endif
#ifdef VORNA_BENCH_HAVE_POW
VORNA_BENCH_OUT_OF_LINE long double own_pow(long double x, long double y) { return el::pow(x, y); }
#endif

own_routines make_table() {
  own_routines t;
#ifdef VORNA_BENCH_HAVE_EXP
  t.exp = own_exp;
  t.expm1 = own_expm1;
#endif
#ifdef VORNA_BENCH_HAVE_SIN
  t.sin = own_sin;
#endif
#ifdef VORNA_BENCH_HAVE_LOG
  t.log = own_log;
  t.log1p = own_log1p;
  t.log1p_double = own_log1p_double;
#endif
#ifdef VORNA_BENCH_HAVE_POW
  t.pow = own_pow;
#endif
  return t;
}

namespace rt = vorna::math::routines;

// Whether the default build's routing sends a call to the platform's
// routine: the name it calls is then the platform wrapper itself.
template <class F>
bool routed_to_platform(F routed, F platform) {
  return routed == platform;
}

own_routines make_default_build_table() {
  using LD = long double;
  using ld_ld = LD (*)(LD);
  own_routines t = make_table();
  if (routed_to_platform<ld_ld>(rt::exp, rt::platform::exp)) t.exp = nullptr;
  if (routed_to_platform<ld_ld>(rt::expm1, rt::platform::expm1)) t.expm1 = nullptr;
  if (routed_to_platform<ld_ld>(rt::log, rt::platform::log)) t.log = nullptr;
  if (routed_to_platform<ld_ld>(rt::log1p, rt::platform::log1p)) t.log1p = nullptr;
  if (routed_to_platform<double (*)(double)>(rt::log1p, rt::platform::log1p))
    t.log1p_double = nullptr;
  if (routed_to_platform<LD (*)(LD, LD)>(rt::pow, rt::platform::pow)) t.pow = nullptr;
  if (routed_to_platform<ld_ld>(rt::sin, rt::platform::sin)) t.sin = nullptr;
  return t;
}

}  // namespace

const own_routines& own_routine_table() {
  static const own_routines table = make_table();
  return table;
}

const own_routines& default_build_routines() {
  static const own_routines table = make_default_build_table();
  return table;
}

}  // namespace vorna_bench
