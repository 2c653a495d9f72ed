// Properties that every export keeps whatever its argument, checked on one
// call at a time. The bad-input sweep, the fuzz target and the replay of the
// fuzz corpus all go through check_call, so an input that breaks a property
// is reported the same way wherever it was found.
//
// The properties are deliberately ones that hold for any correct result,
// not a transcription of the kernels:
//   - errno is untouched, EDOM or ERANGE; it is never cleared, and a call
//     that reports nothing leaves whatever value the caller had;
//   - the result does not depend on the errno value the call starts with;
//   - a NaN argument gives a NaN (or the fixed fallback) with the report the
//     error tables give for that function;
//   - ranges (erf in [-1, 1], erfc in [0, 2], acosh >= 0, tgamma > 0 for
//     positive arguments, lgamma above its minimum), symmetries (the odd
//     functions, erfc(-x) = 2 - erfc(x), hypot in its arguments), rounding
//     results integral and within reach of the argument, nextafter and
//     nexttoward moving by exactly one representable step (checked against
//     a step computed on the bit pattern), monotonicity at one-step
//     distance, and the classification predicates against the bit pattern.
// They assume the default SSE mode (no flush-to-zero, no
// denormals-are-zero), which is what the callers of check_call run in.
#ifndef VORNA_TESTS_SUPPORT_INVARIANTS_HPP
#define VORNA_TESTS_SUPPORT_INVARIANTS_HPP

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "export_table.hpp"
#include "tolerances.hpp"

namespace vorna_reliability {

// One call's result and the errno it left.
struct outcome {
  std::uint64_t bits;
  int error;
  double value() const { return from_bits(bits); }
  bool operator==(const outcome& o) const { return bits == o.bits && error == o.error; }
  bool operator!=(const outcome& o) const { return !(*this == o); }
};

// Calls e with errno preset to `prior` and returns what it gives back.
inline outcome probe(const entry& e, const args& a, int prior) {
  errno = prior;
  const std::uint64_t r = e.call(a);
  const int err = errno;
  return {r, err};
}

// Errno values a test presets to see that a call keeps them: the two codes
// the library uses, and one it never writes.
constexpr int errno_sentinels[] = {EDOM, ERANGE, 0x5a5a};

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

// The neighbours of a finite double, found on its bit pattern: an
// independent way to the result nextafter computes with frexp and ldexp.
inline double bit_next_up(double x) {
  if (x == 0) return kDenormMin;
  const std::uint64_t b = bits_of(x);
  return from_bits(x > 0 ? b + 1 : b - 1);
}
inline double bit_next_down(double x) { return -bit_next_up(-x); }

// Distance from |v| to the next double above it; the unit used by the
// tolerances below.
inline double ulp_of(double v) {
  v = std::fabs(v);
  if (!(v < kMax)) return kMax - bit_next_down(kMax);
  return bit_next_up(v) - v;
}

inline bool is_integral(double v) { return std::floor(v) == v; }

// Three-way sign of a non-NaN value, zeros counting as 0.
inline int sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

class checker {
 public:
  // Failures found so far, one line each.
  const std::vector<std::string>& failures() const { return failures_; }
  bool clean() const { return failures_.empty(); }
  void clear() { failures_.clear(); }

  // Checks one call of e with arguments a. `sentinel` is the errno value the
  // second of the two calls starts with.
  void check_call(const entry& e, const args& a, int sentinel = EDOM) {
    entry_ = &e;
    args_ = a;
    const outcome first = probe(e, a, 0);
    if (first.error != 0 && first.error != EDOM && first.error != ERANGE)
      fail("errno %d is neither EDOM nor ERANGE", first.error);
    if (!e.may_set_errno && first.error != 0) fail("errno set to %d", first.error);
    const outcome again = probe(e, a, sentinel);
    const int kept = first.error != 0 ? first.error : sentinel;
    if (again.error != kept)
      fail("with errno %d before the call, errno %d after it (expected %d)", sentinel, again.error,
           kept);
    if (again.bits != first.bits)
      fail("result 0x%016llx with errno %d before the call, 0x%016llx with errno 0", u(again.bits),
           sentinel, u(first.bits));
    properties(e, a, first);
  }

 private:
  static unsigned long long u(std::uint64_t b) { return static_cast<unsigned long long>(b); }

  __attribute__((format(printf, 2, 3))) void fail(const char* format, ...) {
    char head[256];
    const entry& e = *entry_;
    if (e.id == fn::nexttoward)
      std::snprintf(head, sizeof head, "%s(%a [0x%016llx], %La): ", e.name, args_.x,
                    u(bits_of(args_.x)), args_.toward);
    else if (e.arity == 2)
      std::snprintf(head, sizeof head, "%s(%a [0x%016llx], %a [0x%016llx]): ", e.name, args_.x,
                    u(bits_of(args_.x)), args_.y, u(bits_of(args_.y)));
    else
      std::snprintf(head, sizeof head, "%s(%a [0x%016llx]): ", e.name, args_.x,
                    u(bits_of(args_.x)));
    char body[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(body, sizeof body, format, list);
    va_end(list);
    failures_.push_back(std::string(head) + body);
  }

  // The result of e at x with errno 0 before the call (for the symmetry and
  // monotonicity checks, which look at a second argument).
  outcome at(const entry& e, double x) {
    args b = args_;
    b.x = x;
    return probe(e, b, 0);
  }

  void expect_report(const outcome& o, int error, const char* what) {
    if (o.error != error) fail("%s: errno %d, expected %d", what, o.error, error);
  }
  void expect_nan(const outcome& o, int error, const char* what) {
    if (!std::isnan(o.value())) fail("%s: result %a is not a NaN", what, o.value());
    expect_report(o, error, what);
  }
  void expect_value(const outcome& o, double v, int error, const char* what) {
    if (!(o.value() == v)) fail("%s: result %a, expected %a", what, o.value(), v);
    expect_report(o, error, what);
  }

  // f(-x) is -f(x) as values (zeros of either sign equal), with the same
  // report, within `ulps` units of the larger magnitude.
  void expect_odd(const entry& e, double x, const outcome& o, int ulps) {
    if (std::isnan(x) || x == 0) return;
    const outcome m = at(e, -x);
    const double r = o.value(), s = m.value();
    if (std::isnan(r) && std::isnan(s)) return;
    const double gap = std::fabs(r + s);
    if (!(gap <= ulps * ulp_of(std::fmax(std::fabs(r), std::fabs(s)))) &&
        !(std::isinf(r) && s == -r))
      fail("f(x) = %a but f(-x) = %a: not odd", r, s);
    if (m.error != o.error) fail("errno %d for x but %d for -x", o.error, m.error);
  }

  // f at the next double above x is not below f(x) (increasing == true) or
  // not above it, allowing one unit of the result.
  void expect_monotone(const entry& e, double x, const outcome& o, bool increasing) {
    if (!std::isfinite(x) || x >= kMax) return;
    const double r = o.value();
    const double s = at(e, bit_next_up(x)).value();
    if (!std::isfinite(r) || !std::isfinite(s)) return;
    const double slack = ulp_of(r);
    if (increasing ? s < r - slack : s > r + slack)
      fail("f(x) = %a but f(next above x) = %a: not %s", r, s,
           increasing ? "increasing" : "decreasing");
  }

  // The step of nextafter and nexttoward once the direction is decided:
  // up (+1), none (0) or down (-1, also for an unordered comparison).
  void expect_step(double x, int direction, const outcome& o) {
    if (direction == 0) {
      if (o.bits != bits_of(x) || o.error != 0)
        fail("equal direction: result %a, errno %d", o.value(), o.error);
      return;
    }
    const bool up = direction > 0;
    if (std::isnan(x) || x == (up ? kInf : -kInf))
      return expect_nan(o, EDOM, "step from NaN or beyond infinity");
    if (std::isinf(x)) return expect_value(o, up ? -kMax : kMax, 0, "step in from infinity");
    if (x == (up ? kMax : -kMax))
      return expect_value(o, up ? kInf : -kInf, ERANGE, "step past the largest");
    expect_value(o, up ? bit_next_up(x) : bit_next_down(x), 0, "one step");
  }

  void properties(const entry& e, const args& a, const outcome& o) {
    const double x = a.x, y = a.y, r = o.value();
    const bool nan_in = std::isnan(x);
    switch (e.id) {
      case fn::acosh:
        if (nan_in || x < 1) return expect_nan(o, EDOM, "outside [1, inf]");
        if (std::isinf(x)) return expect_value(o, kInf, ERANGE, "acosh(inf)");
        if (!(r >= 0) || std::isinf(r)) fail("acosh is %a", r);
        expect_report(o, 0, "finite argument");
        return expect_monotone(e, x, o, true);
      case fn::asinh:
        if (nan_in) return expect_nan(o, EDOM, "NaN argument");
        if (std::isinf(x)) return expect_value(o, x, ERANGE, "asinh(+-inf)");
        if (sign_of(r) != sign_of(x) || !(std::fabs(r) <= std::fabs(x)))
          fail("asinh(x) = %a is not between 0 and x", r);
        expect_odd(e, x, o, 0);
        return expect_monotone(e, x, o, true);
      case fn::atanh:
        if (nan_in || std::fabs(x) > 1) return expect_nan(o, EDOM, "outside [-1, 1]");
        if (std::fabs(x) == 1) return expect_value(o, x * kInf, ERANGE, "pole");
        if (sign_of(r) != sign_of(x) || !(std::fabs(r) >= std::fabs(x)) || std::isinf(r))
          fail("atanh(x) = %a is not finite and beyond x", r);
        expect_odd(e, x, o, 1);
        return expect_monotone(e, x, o, true);
      case fn::cbrt: {
        if (nan_in) return expect_nan(o, EDOM, "NaN argument");
        expect_report(o, 0, "non-NaN argument");
        if (x == 0 || std::isinf(x)) {
          if (o.bits != bits_of(x)) fail("cbrt of %a is %a", x, r);
          return;
        }
        // A result within t ulps (at most t 2^-52 relative) cubes to within
        // 3t 2^-52 of x, plus the two long double roundings of the cube.
        const long double cube = static_cast<long double>(r) * r * r;
        const long double rel = std::fabs((cube - x) / static_cast<long double>(x));
        const double t = vorna::testing::largest_declared_ulps(vorna::testing::function::cbrt);
        if (!(rel <= (3 * t + 0.001) * 0x1p-52))
          fail("cube of the result %a is %La, relative error %Lg", r, cube, rel);
        expect_odd(e, x, o, 0);
        return expect_monotone(e, x, o, true);
      }
      case fn::erf:
        if (nan_in) return expect_nan(o, ERANGE, "NaN argument");
        if (!(r >= -1 && r <= 1)) fail("erf outside [-1, 1]: %a", r);
        expect_odd(e, x, o, 0);
        return expect_monotone(e, x, o, true);
      case fn::erfc: {
        if (nan_in) return expect_nan(o, ERANGE, "NaN argument");
        if (!(r >= 0 && r <= 2)) fail("erfc outside [0, 2]: %a", r);
        const double s = at(e, -x).value();
        if (!(std::fabs(r + s - 2) <= 4 * ulp_of(2.0))) fail("erfc(x) + erfc(-x) = %a", r + s);
        return expect_monotone(e, x, o, false);
      }
      case fn::expm1:
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (sign_of(r) != sign_of(x) || !(r >= -1)) fail("expm1(x) = %a", r);
        return expect_monotone(e, x, o, true);
      case fn::log1p:
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (x < -1) return expect_nan(o, EDOM, "below -1");
        if (x == -1) return expect_value(o, -kInf, ERANGE, "log1p(-1)");
        if (sign_of(r) != sign_of(x) || !(r <= x)) fail("log1p(x) = %a", r);
        expect_report(o, 0, "argument above -1");
        return expect_monotone(e, x, o, true);
      case fn::tgamma: {
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (x <= 0 && is_integral(x)) return expect_nan(o, EDOM, "pole");
        if (x > 0 && !(r > 0)) fail("tgamma of a positive argument is %a", r);
        const entry* lg = find_export(fn::lgamma);
        if (lg && x > 0 && x < 170 && std::isfinite(r) && r >= kMinNormal) {
          // tgamma's relative error, at most t_g 2^-52, is the absolute
          // error it passes to log(r); lgamma's t_l ulps and the rounding of
          // the platform's log (under one ulp) add on the scale of l.
          const double l = at(*lg, x).value();
          const double t_g =
              vorna::testing::largest_declared_ulps(vorna::testing::function::tgamma);
          const double t_l =
              vorna::testing::largest_declared_ulps(vorna::testing::function::lgamma);
          const double gap = std::fabs(std::log(r) - l);
          if (!(gap <= t_g * 0x1p-52 +
                           (t_l + 1) * ulp_of(std::fmax(std::fabs(l), std::fabs(std::log(r))))))
            fail("log(tgamma(x)) = %a but lgamma(x) = %a", std::log(r), l);
        }
        return;
      }
      case fn::lgamma:
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (x <= 0 && is_integral(x)) return expect_nan(o, EDOM, "pole");
        if (x == kInf) return expect_value(o, kInf, ERANGE, "lgamma(inf)");
        if (x > 0 && !(r >= -0.12148629053584961)) fail("lgamma below its minimum: %a", r);
        return;
      case fn::hypot: {
        if (std::isinf(x) || std::isinf(y)) return expect_value(o, kInf, ERANGE, "infinite side");
        if (nan_in || std::isnan(y)) return expect_nan(o, 0, "NaN side");
        // Finite sides report exactly one thing: a hypotenuse beyond DBL_MAX.
        expect_report(o, std::isinf(r) ? ERANGE : 0, "finite sides");
        if (!(r >= std::fmax(std::fabs(x), std::fabs(y)))) fail("shorter than a side: %a", r);
        args swapped = a;
        swapped.x = -y;
        swapped.y = x;
        if (probe(e, swapped, 0) != o) fail("hypot(-y, x) differs");
        return;
      }
      case fn::copysign:
        if (o.bits != ((bits_of(x) & ~(1ull << 63)) | (bits_of(y) & (1ull << 63))))
          fail("result 0x%016llx is not |x| with the sign of y", u(o.bits));
        return;
      case fn::fmax:
      case fn::fmin: {
        const bool max = e.id == fn::fmax;
        if (nan_in || std::isnan(y)) {
          if (o.bits != bits_of(nan_in ? y : x)) fail("a NaN operand is not passed over");
          return;
        }
        if (o.bits != bits_of(x) && o.bits != bits_of(y)) fail("result %a is neither operand", r);
        if (max ? (r < x || r < y) : (r > x || r > y))
          fail("result %a is not the %s", r, max ? "maximum" : "minimum");
        if (x == y && o.bits != bits_of(x)) fail("equal operands: the first is not returned");
        return;
      }
      case fn::round:
      case fn::trunc: {
        if (!std::isfinite(x))
          return expect_value(o, x > 0 ? kMax : -kMax, ERANGE, "non-finite argument");
        expect_report(o, 0, "finite argument");
        if (!is_integral(r)) fail("result %a is not integral", r);
        const double gap = std::fabs(r - x);
        if (e.id == fn::round) {
          if (!(gap <= 0.5) || (gap == 0.5 && std::fabs(r) < std::fabs(x)))
            fail("round(x) = %a is not the nearest integer, ties away from zero", r);
          if (r == 0 && std::signbit(r)) fail("round gives -0");
          expect_odd(e, x, o, 0);
        } else {
          if (!(gap < 1 && std::fabs(r) <= std::fabs(x)) || std::signbit(r) != std::signbit(x))
            fail("trunc(x) = %a is not x cut toward zero", r);
          expect_odd(e, x, o, 0);
        }
        return;
      }
      case fn::lround:
      case fn::llround: {
        const long long v = static_cast<long long>(o.bits);
        const double two63 = 9223372036854775808.0;
        const entry* rd = find_export(fn::round);
        if (!rd) return;
        const double nearest = at(*rd, x).value();
        if (std::isfinite(x) && nearest < two63 && nearest >= -two63) {
          if (static_cast<double>(v) != nearest) fail("%lld is not round(x) = %a", v, nearest);
          expect_report(o, 0, "in range");
        } else {
          const long long bound =
              x > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
          if (v != bound) fail("out of range: %lld, expected %lld", v, bound);
          expect_report(o, ERANGE, "out of range");
        }
        return;
      }
      case fn::nextafter:
        return expect_step(x, x < y ? 1 : (x == y ? 0 : -1), o);
      case fn::nexttoward: {
        const long double w = x;
        return expect_step(x, w < a.toward ? 1 : (w == a.toward ? 0 : -1), o);
      }
      case fn::signbit:
      case fn::fpclassify:
      case fn::isfinite:
      case fn::isinf:
      case fn::isnan:
      case fn::isnormal: {
        const std::uint64_t b = bits_of(x);
        const unsigned exponent = static_cast<unsigned>(b >> 52) & 0x7ff;
        const bool fraction = (b & ((1ull << 52) - 1)) != 0;
        const int cls = exponent == 0x7ff ? (fraction ? FP_NAN : FP_INFINITE)
                        : exponent == 0   ? (fraction ? FP_SUBNORMAL : FP_ZERO)
                                          : FP_NORMAL;
        std::uint64_t expected = 0;
        switch (e.id) {
          case fn::signbit:
            expected = b >> 63;
            break;
          case fn::fpclassify:
            expected = static_cast<std::uint64_t>(cls);
            break;
          case fn::isfinite:
            expected = exponent != 0x7ff;
            break;
          case fn::isinf:
            expected = cls == FP_INFINITE;
            break;
          case fn::isnan:
            expected = cls == FP_NAN;
            break;
          default:
            expected = cls == FP_NORMAL;
            break;
        }
        if (o.bits != expected)
          fail("gives %llu, the bit pattern says %llu", u(o.bits), u(expected));
        return;
      }
      default:
        // The float and long double companions, called on the input
        // converted to their type: no properties of theirs are written here
        // yet, so the sanitizers alone watch their calls.
        return;
    }
  }

  const entry* entry_ = nullptr;
  args args_;
  std::vector<std::string> failures_;
};

}  // namespace vorna_reliability

#endif
