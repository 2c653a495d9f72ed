// Compiled with the library's numeric flags (no contraction, no fast-math),
// so that the routines run the same code as inside the library. Each
// routine stands behind a function kept out of line (out_of_line below):
// the routine is inlined into it, and the benchmark reaches it through a
// pointer, as it reaches the platform's.
#include "own_routines.hpp"

#include "vorna/math/elementary/extended.hpp"

// The routing header as the default build reads it, whichever build this
// is: the table of what that build calls is taken from it.
#undef VORNA_MATH_PLATFORM_ROUTINES
#include "vorna/math/elementary/routines.hpp"

#include "vorna/math/elementary/exp.hpp"
#include "vorna/math/elementary/log.hpp"
#include "vorna/math/elementary/log1p.hpp"
#include "vorna/math/elementary/log1p_double.hpp"
#include "vorna/math/elementary/pow.hpp"
#include "vorna/math/elementary/sin.hpp"

namespace vorna_bench {
namespace {

namespace el = vorna::math::elementary;

// The routine F of signature R(A...) behind a function of its own, kept
// out of line; F is inlined into it.
template <class Signature, Signature* F>
struct out_of_line;
template <class R, class... A, R (*F)(A...)>
struct out_of_line<R(A...), F> {
  __attribute__((noinline, noclone)) static R call(A... a) { return F(a...); }
};

using ld_ld = long double(long double);

own_routines make_table() {
  own_routines t;
  t.exp = out_of_line<ld_ld, &el::exp>::call;
  t.expm1 = out_of_line<ld_ld, &el::expm1>::call;
  t.sin = out_of_line<ld_ld, &el::sin>::call;
  t.log = out_of_line<ld_ld, &el::log>::call;
  t.log1p = out_of_line<ld_ld, &el::log1p>::call;
  t.log1p_double = out_of_line<double(double), &el::log1p>::call;
  t.pow = out_of_line<long double(long double, long double), &el::pow>::call;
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
  own_routines t = make_table();
  if (routed_to_platform<ld_ld*>(rt::exp, rt::platform::exp)) t.exp = nullptr;
  if (routed_to_platform<ld_ld*>(rt::expm1, rt::platform::expm1)) t.expm1 = nullptr;
  if (routed_to_platform<ld_ld*>(rt::log, rt::platform::log)) t.log = nullptr;
  if (routed_to_platform<ld_ld*>(rt::log1p, rt::platform::log1p)) t.log1p = nullptr;
  if (routed_to_platform<double (*)(double)>(rt::log1p, rt::platform::log1p))
    t.log1p_double = nullptr;
  if (routed_to_platform<LD (*)(LD, LD)>(rt::pow, rt::platform::pow)) t.pow = nullptr;
  if (routed_to_platform<ld_ld*>(rt::sin, rt::platform::sin)) t.sin = nullptr;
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
