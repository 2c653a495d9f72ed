// Functions guarded for the x87 control word alone, for the test of
// x87_only_check: three whose code keeps to what is allowed (the x87 unit;
// the caller's MXCSR read with stmxcsr; recorded exact SSE sums), and one for
// each way an MXCSR-reading or MXCSR-loading instruction or unchecked code
// can hide behind the guard, the allowed read beside some of them. The
// check must pass the first two and name every other; the last, without a
// guard, is not its business.
#include <cmath>
#include <cstdint>

#include "vorna/math/tools/floating_point_modes.hpp"
#include "vorna/math/tools/promotion.hpp"

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A comparison of doubles, whose outcome is an integer: GCC makes it a
// comisd (or a cmpsd).
__attribute__((noinline)) int below_one(double x) { return x < 1.0; }

// Double arithmetic kept off the hot path, as GCC places error reports.
__attribute__((noinline, cold)) double rare_square(double x) { return x * x + 0.5; }

}  // namespace

// Long double arithmetic on the widened argument, narrowed by a store.
FIXTURE_EXPORT double fixture_x87_arithmetic(double x) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v) {
        const long double w = vorna::math::tools::widened_on_x87(v);
        return static_cast<double>(w * 3.0L + 1.0L);
      },
      x);
}

// The caller's flush-to-zero read with stmxcsr picks between two x87 sums.
FIXTURE_EXPORT double fixture_reads_flush_mode(double x) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v) {
        const long double w = vorna::math::tools::widened_on_x87(v);
        const bool flushing = (vorna::math::tools::caller_mxcsr() & 0x8000u) != 0;
        return static_cast<double>(flushing ? w + 1.0L : w + 2.0L);
      },
      x);
}

// The same read, then a double comparison on the same path: the read
// allows nothing beside it.
FIXTURE_EXPORT double fixture_flush_mode_then_compare(double x, double y) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v, double t) {
        if ((vorna::math::tools::caller_mxcsr() & 0x8000u) == 0) return v;
        return v < t ? t : v;
      },
      x, y);
}

// The read, and the register loaded with flush-to-zero cleared and loaded
// back: a change of the caller's MXCSR, however brief.
FIXTURE_EXPORT double fixture_loads_mxcsr(double x) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v) {
        const std::uint32_t caller = vorna::math::tools::caller_mxcsr();
        const std::uint32_t gradual = caller & ~0x8000u;
        asm volatile("ldmxcsr %0" : : "m"(gradual));
        const long double w = vorna::math::tools::widened_on_x87(v);
        const double r = static_cast<double>(w * 0.5L);
        asm volatile("ldmxcsr %0" : : "m"(caller));
        return r;
      },
      x);
}

// The double comparison sits in another function, reached by a call.
FIXTURE_EXPORT double fixture_double_compare(double x) {
  return vorna::math::tools::in_library_x87_modes([](double v) { return below_one(v) ? 1.0 : v; },
                                                  x);
}

// The double arithmetic lies on a branch that is rarely taken.
FIXTURE_EXPORT double fixture_rare_branch(double x) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v) {
        const long double w = vorna::math::tools::widened_on_x87(v);
        if (__builtin_expect(w > 1e300L, 0)) return rare_square(v);
        return static_cast<double>(w + 2.0L);
      },
      x);
}

// A routine of another library, whose code the check does not follow.
FIXTURE_EXPORT double fixture_external_call(double x) {
  return vorna::math::tools::in_library_x87_modes([](double v) { return std::cbrt(v); }, x);
}

// A call through a pointer, which the check cannot follow.
FIXTURE_EXPORT double fixture_indirect_call(double x, double (*f)(double)) {
  return vorna::math::tools::in_library_x87_modes([f](double v) { return f(v); }, x);
}

// One recorded exact SSE sum and one difference, the allowed use of addsd
// and subsd.
FIXTURE_EXPORT double fixture_recorded_sum(double x, double y) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v, double t) {
        const double s = vorna::math::tools::exact_normal_sum(v, t);
        return vorna::math::tools::exact_normal_difference(s, 0.25);
      },
      x, y);
}

// The recorded sum, and an addsd on the same path that records nothing:
// the record allows its own instruction and no other.
FIXTURE_EXPORT double fixture_unrecorded_sum(double x, double y) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v, double t) {
        const double s = vorna::math::tools::exact_normal_sum(v, t);
        double u = s;
        asm("addsd %1, %0" : "+x"(u) : "x"(t));
        return u;
      },
      x, y);
}

// A record of an exact sum that stands at a multiplication: the record
// itself is a fault, and the mulsd is not allowed by it.
FIXTURE_EXPORT double fixture_recorded_product(double x, double y) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v, double t) {
        asm("1: mulsd %1, %0\n\t"
            ".pushsection " VORNA_MATH_EXACT_SSE_SUM_SECTION
            ",\"\",@progbits\n\t.quad 1b\n\t.popsection"
            : "+x"(v)
            : "x"(t));
        return v;
      },
      x, y);
}

// Double arithmetic with no guard at all: not marked, so not checked.
FIXTURE_EXPORT double fixture_unguarded(double x) { return x * 0.25 + 1.0; }
