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
//   - a finite argument reports ERANGE exactly where the result leaves the
//     normal range of its type (either way at the largest and the smallest
//     normal value, which the narrowing reports from the value the kernel
//     computed);
//   - ranges (erf in [-1, 1], erfc in [0, 2], acosh >= 0, tgamma > 0 for
//     positive arguments and of the sign of gamma for negative ones, lgamma
//     above its minimum), symmetries (the odd functions, erfc(-x) = 2 -
//     erfc(x), hypot in its arguments), rounding results integral and within
//     reach of the argument, nextafter and nexttoward moving by exactly one
//     representable step (checked against a step computed on the bit
//     pattern), monotonicity at one-step distance, and the classification
//     predicates against the bit pattern.
// The float and long double companions keep the same properties, written
// once for the three types: the rules below take the type from the list's
// signature and the function from the double export the companion belongs
// to. Their limits are the type's: a float result is correctly rounded, a
// long double one within the contract of long_double_contract_ulps. Each
// companion is also held to the double export on the same argument: a float
// result is the double result rounded to float unless the exact value lies
// so near a midpoint between two floats that the double result, within its
// declared ulps, may fall on the other side; a long double result lies
// within the double's declared error of the double result where that is
// normal.
// They assume the default SSE mode (no flush-to-zero, no
// denormals-are-zero), which is what the callers of check_call run in.
#ifndef VORNA_TESTS_SUPPORT_INVARIANTS_HPP
#define VORNA_TESTS_SUPPORT_INVARIANTS_HPP

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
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

// The fields of a long double, and the one made of them.
inline vorna::math::tools::extended_bits fields_of(long double v) {
  return vorna::math::tools::bits_of(v);
}
inline long double of_fields(std::uint16_t sign_exponent, std::uint64_t significand) {
  return vorna::math::tools::long_double_of({significand, sign_exponent});
}

// The neighbour above a finite value, found on its bit pattern: an
// independent way to the result nextafter computes with frexp and ldexp.
// For long double the significand carries its leading bit: a step past the
// largest significand of a binade moves to the next exponent with the
// leading bit alone, and a step from the largest subnormal reaches the
// smallest normal value. A pseudo-denormal (exponent field 0 with the
// leading bit set) steps from the normal value it equals.
inline float bit_next_up(float x) {
  if (x == 0) return std::numeric_limits<float>::denorm_min();
  const std::uint32_t b = vorna::math::tools::bits_of(x);
  return vorna::math::tools::float_of(x > 0 ? b + 1 : b - 1);
}
inline double bit_next_up(double x) {
  if (x == 0) return kDenormMin;
  const std::uint64_t b = bits_of(x);
  return from_bits(x > 0 ? b + 1 : b - 1);
}
inline long double magnitude_step(long double x, bool up) {
  const vorna::math::tools::extended_bits b = fields_of(x);
  const std::uint16_t sign = b.sign_exponent & 0x8000u;
  unsigned field = b.sign_exponent & 0x7fffu;
  std::uint64_t s = b.significand;
  const std::uint64_t lead = 1ULL << 63;
  if (field == 0 && (s & lead)) field = 1;  // a pseudo-denormal: its normal value
  if (up) {
    if (s == ~0ULL) {
      s = lead;
      ++field;
    } else {
      ++s;
      if (field == 0 && s == lead) field = 1;
    }
  } else if (field > 0 && s == lead) {
    s = field == 1 ? lead - 1 : ~0ULL;
    --field;
  } else {
    --s;
  }
  return of_fields(static_cast<std::uint16_t>(sign | field), s);
}
inline long double bit_next_up(long double x) {
  if (x == 0) return std::numeric_limits<long double>::denorm_min();
  return magnitude_step(x, x > 0);
}
template <class T>
inline T bit_next_down(T x) {
  return -bit_next_up(-x);
}

// Distance from |v| to the next value of its type above it; the unit used
// by the tolerances below.
template <class T>
inline T ulp_of(T v) {
  const T max = std::numeric_limits<T>::max();
  v = std::fabs(v);
  if (!(v < max)) return max - bit_next_down(max);
  return bit_next_up(v) - v;
}

template <class T>
inline bool is_integral(T v) {
  return std::floor(v) == v;
}

// Three-way sign of a non-NaN value, zeros counting as 0.
template <class T>
inline int sign_of(T v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The classification of a value from its bit pattern, the platform's FP_*
// codes. For long double, the x87 unit's own reading of its fields: the
// exponent field all ones is infinity with the significand 1.0 and a NaN
// with anything else (the pseudo-infinity without the leading bit among
// them); any other nonzero exponent field without the leading bit (an
// unnormal) is no number either; the exponent field 0 with the leading bit
// set (a pseudo-denormal) is the normal value it equals.
inline int class_of_bits(float v) {
  const std::uint32_t b = vorna::math::tools::bits_of(v);
  const unsigned exponent = (b >> 23) & 0xff;
  const bool fraction = (b & 0x7fffffu) != 0;
  return exponent == 0xff ? (fraction ? FP_NAN : FP_INFINITE)
         : exponent == 0  ? (fraction ? FP_SUBNORMAL : FP_ZERO)
                          : FP_NORMAL;
}
inline int class_of_bits(double v) {
  const std::uint64_t b = bits_of(v);
  const unsigned exponent = static_cast<unsigned>(b >> 52) & 0x7ff;
  const bool fraction = (b & ((1ull << 52) - 1)) != 0;
  return exponent == 0x7ff ? (fraction ? FP_NAN : FP_INFINITE)
         : exponent == 0   ? (fraction ? FP_SUBNORMAL : FP_ZERO)
                           : FP_NORMAL;
}
inline int class_of_bits(long double v) {
  const vorna::math::tools::extended_bits b = fields_of(v);
  const unsigned exponent = b.sign_exponent & 0x7fffu;
  const bool lead = (b.significand >> 63) != 0;
  const bool fraction = (b.significand << 1) != 0;
  if (exponent == 0x7fff) return lead && !fraction ? FP_INFINITE : FP_NAN;
  if (exponent == 0) return lead ? FP_NORMAL : (b.significand != 0 ? FP_SUBNORMAL : FP_ZERO);
  return lead ? FP_NORMAL : FP_NAN;
}
inline bool sign_bit_of(float v) { return vorna::math::tools::bits_of(v) >> 31; }
inline bool sign_bit_of(double v) { return bits_of(v) >> 63; }
inline bool sign_bit_of(long double v) { return fields_of(v).sign_exponent >> 15; }
template <class T>
inline bool is_nan_bits(T v) {
  return class_of_bits(v) == FP_NAN;
}

inline bool same_value_bits(float a, float b) {
  return vorna::math::tools::bits_of(a) == vorna::math::tools::bits_of(b);
}
inline bool same_value_bits(double a, double b) { return bits_of(a) == bits_of(b); }
inline bool same_value_bits(long double a, long double b) {
  const vorna::math::tools::extended_bits p = fields_of(a), q = fields_of(b);
  return p.significand == q.significand && p.sign_exponent == q.sign_exponent;
}

namespace detail {

using vorna::math::exports::real_type;
namespace vt = vorna::testing;

// The row of the list an entry calls, its type and the double export whose
// function it computes (itself for a double export); a stand-in entry of a
// test takes the row of its id.
inline const vorna::math::exports::row& row_of(const entry& e) {
  return vorna::math::exports::list[static_cast<std::size_t>(e.id)];
}
inline real_type type_of(const entry& e) {
  return vorna::math::exports::argument_type(row_of(e).signature);
}
inline fn family_of(const entry& e) {
  const std::size_t d = vorna::math::exports::double_index_of(row_of(e));
  return d < vorna::math::exports::count ? static_cast<fn>(d) : e.id;
}

// The export of `family` in type t (the float companion of round, say).
inline const entry* export_of(fn family, real_type t) {
  for (const entry& e : exports)
    if (family_of(e) == family && type_of(e) == t) return &e;
  return nullptr;
}

template <class T>
constexpr real_type real_type_of() {
  return std::is_same<T, float>::value    ? real_type::float_type
         : std::is_same<T, double>::value ? real_type::double_type
                                          : real_type::long_double_type;
}

// The function of the MPFR reference and of the catalogue for a family,
// where it has one.
inline bool measured(fn family, vt::function& f) {
  switch (family) {
    case fn::acosh:
      return f = vt::function::acosh, true;
    case fn::asinh:
      return f = vt::function::asinh, true;
    case fn::atanh:
      return f = vt::function::atanh, true;
    case fn::cbrt:
      return f = vt::function::cbrt, true;
    case fn::erf:
      return f = vt::function::erf, true;
    case fn::erfc:
      return f = vt::function::erfc, true;
    case fn::expm1:
      return f = vt::function::expm1, true;
    case fn::log1p:
      return f = vt::function::log1p, true;
    case fn::hypot:
      return f = vt::function::hypot, true;
    case fn::tgamma:
      return f = vt::function::tgamma, true;
    case fn::lgamma:
    case fn::lgamma_r:
      return f = vt::function::lgamma, true;
    default:
      return false;
  }
}

// The error a result of type T may have, in ulps of its type: the double
// exports' largest declared figure, half an ulp for the correctly rounded
// floats, the contract for long double.
template <class T>
inline double contract_ulps(vt::function f) {
  if (std::is_same<T, float>::value) return 0.5;
  if (std::is_same<T, double>::value) return vt::largest_declared_ulps(f);
  return vt::long_double_contract_ulps(f);
}

// How far a result may fall below its value at the previous argument of a
// monotone function, in ulps of the result: a correctly rounded float keeps
// the order exactly; a double result, within about half an ulp, one ulp; a
// long double result the room its contract leaves on both sides.
template <class T>
inline double monotone_slack_ulps(vt::function f) {
  if (std::is_same<T, float>::value) return 0;
  if (std::is_same<T, double>::value) return 1;
  return 2 * vt::long_double_contract_ulps(f);
}

// Units of f(-x) + f(x) allowed for an odd function: `exact_ulps` for the
// double kernels, which are odd by construction (0 but for atanh's two
// logarithms); 0 for the correctly rounded floats; the contract's room on
// both sides for long double.
template <class T>
inline double odd_ulps(vt::function f, double exact_ulps) {
  if (std::is_same<T, float>::value) return 0;
  if (std::is_same<T, double>::value) return exact_ulps;
  return std::ceil(2 * vt::long_double_contract_ulps(f));
}

// Whether a subnormal result is reported: by every function whose result
// passes the narrowing, not by hypot, whose result is formed in its own
// type, nor by the double and long double log1p, whose result is the
// routine's own in that type.
template <class T>
inline bool reports_subnormal_results(fn family) {
  if (family == fn::hypot) return false;
  if (family == fn::log1p) return std::is_same<T, float>::value;
  return true;
}

}  // namespace detail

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
    extended_ = false;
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
    switch (detail::type_of(e)) {
      case detail::real_type::double_type:
        return typed_properties<double>(a.x, first);
      case detail::real_type::float_type:
        return typed_properties<float>(float_argument(a.x), first);
      case detail::real_type::long_double_type:
        return typed_properties<long double>(long_double_argument(a.x), first);
    }
  }

  // Checks one call of a long double export of one argument on x, any
  // 80-bit pattern: the formats no double converts to (the long double
  // values between and beyond the doubles, the unnormals, pseudo-denormals,
  // pseudo-infinities and pseudo-NaNs) reach the export only this way.
  void check_extended_call(const entry& e, long double x, int sentinel = EDOM) {
    if (detail::type_of(e) != detail::real_type::long_double_type || e.arity != 1 || !e.wide)
      return;
    entry_ = &e;
    args_ = args{};
    args_.toward = x;
    extended_ = true;
    errno = 0;
    const wide_result first = e.wide(x, 0.0L);
    const int error = errno;
    if (error != 0 && error != EDOM && error != ERANGE)
      fail("errno %d is neither EDOM nor ERANGE", error);
    if (!e.may_set_errno && error != 0) fail("errno set to %d", error);
    errno = sentinel;
    const wide_result again = e.wide(x, 0.0L);
    const int kept = error != 0 ? error : sentinel;
    if (errno != kept)
      fail("with errno %d before the call, errno %d after it (expected %d)", sentinel, errno, kept);
    if (!same_value_bits(again.value, first.value) || again.sign != first.sign)
      fail("result %La with errno %d before the call, %La with errno 0", again.value, sentinel,
           first.value);
    typed_properties<long double>(x, outcome{0, error}, &first);
  }

 private:
  static unsigned long long u(std::uint64_t b) { return static_cast<unsigned long long>(b); }

  __attribute__((format(printf, 2, 3))) void fail(const char* format, ...) {
    char head[256];
    const entry& e = *entry_;
    const detail::real_type t = detail::type_of(e);
    if (extended_) {
      const vorna::math::tools::extended_bits b = fields_of(args_.toward);
      std::snprintf(head, sizeof head, "%s(%La [0x%04x %016llx]): ", e.name, args_.toward,
                    b.sign_exponent, u(b.significand));
    } else if (detail::family_of(e) == fn::nexttoward ||
               (t == detail::real_type::long_double_type && e.arity == 2)) {
      std::snprintf(head, sizeof head, "%s(%a [0x%016llx], %La): ", e.name, args_.x,
                    u(bits_of(args_.x)), args_.toward);
    } else if (e.arity == 2) {
      std::snprintf(head, sizeof head, "%s(%a [0x%016llx], %a [0x%016llx]): ", e.name, args_.x,
                    u(bits_of(args_.x)), args_.y, u(bits_of(args_.y)));
    } else {
      std::snprintf(head, sizeof head, "%s(%a [0x%016llx]): ", e.name, args_.x,
                    u(bits_of(args_.x)));
    }
    char body[320];
    va_list list;
    va_start(list, format);
    std::vsnprintf(body, sizeof body, format, list);
    va_end(list);
    failures_.push_back(std::string(head) + body);
  }

  // One call's result in the export's own type, with the errno it left and,
  // for the _r forms, the sign of gamma.
  template <class T>
  struct result {
    T value;
    long long integer;  // the result of lround, llround and the predicates
    int sign;
    int error;
  };

  // The result of T of an outcome of `call`, whose 64 bits hold a float or
  // double result whole; a long double one comes from the wide call.
  template <class T>
  static T value_of_bits(std::uint64_t bits) {
    if constexpr (std::is_same<T, float>::value)
      return vorna::math::tools::float_of(static_cast<std::uint32_t>(bits));
    else
      return static_cast<T>(from_bits(bits));
  }

  // The second operand of the call being checked, bits and all, as the
  // export of type T received it.
  template <class T>
  T second_operand() const {
    if constexpr (std::is_same<T, float>::value)
      return float_argument(args_.y);
    else if constexpr (std::is_same<T, double>::value)
      return args_.y;
    else
      return args_.toward;
  }

  static bool writes_sign(const entry& e) {
    return vorna::math::exports::writes_sign(detail::row_of(e).signature);
  }

  // e on x of type T, the other arguments those of the call being checked,
  // with errno `prior` before the call.
  template <class T>
  result<T> call_at(const entry& e, T x, int prior = 0) {
    result<T> r{};
    if (std::is_same<T, long double>::value || writes_sign(e)) {
      if (!e.wide) {
        fail("%s has no full call", e.name);
        return r;
      }
      errno = prior;
      const wide_result w = e.wide(x, args_.toward);
      r.error = errno;
      r.sign = w.sign;
      if (e.kind == result_kind::real)
        r.value = static_cast<T>(w.value);
      else
        r.integer = static_cast<long long>(w.value);
      return r;
    }
    args b = args_;
    // The argument of the call itself keeps its bits (a signalling NaN
    // stays one); another is a value of T, which a double holds.
    T own;
    if constexpr (std::is_same<T, float>::value)
      own = float_argument(args_.x);
    else
      own = static_cast<T>(args_.x);
    if (!same_value_bits(x, own)) b.x = static_cast<double>(x);
    const outcome o = probe(e, b, prior);
    r.error = o.error;
    r.value = value_of_bits<T>(o.bits);
    r.integer = static_cast<long long>(o.bits);
    return r;
  }

  void expect_report(int error, int expected, const char* what) {
    if (error != expected) fail("%s: errno %d, expected %d", what, error, expected);
  }
  template <class T>
  void expect_nan(const result<T>& o, int error, const char* what) {
    if (!std::isnan(o.value)) fail("%s: result %La is not a NaN", what, (long double)o.value);
    expect_report(o.error, error, what);
  }
  template <class T>
  void expect_value(const result<T>& o, T v, int error, const char* what) {
    if (!(o.value == v))
      fail("%s: result %La, expected %La", what, (long double)o.value, (long double)v);
    expect_report(o.error, error, what);
  }

  // The report of a finite argument: ERANGE where the result overflows,
  // underflows to zero from a nonzero value (`exact_zero` says where the
  // value itself is 0) or is subnormal (where the function reports that),
  // nothing where it is normal; either at the ends of the normal range,
  // which the narrowing judges on the value the kernel computed before its
  // rounding.
  template <class T>
  void expect_range_report(fn family, const result<T>& o, bool exact_zero,
                           bool zero_either_way = false) {
    const T r = o.value, a = std::fabs(r);
    const T max = std::numeric_limits<T>::max(), min = std::numeric_limits<T>::min();
    if (std::isnan(r)) return;
    if (a == max || a == min || (r == 0 && zero_either_way)) {
      if (o.error != 0 && o.error != ERANGE)
        fail("result %La at the end of the range: errno %d", (long double)r, o.error);
      return;
    }
    const bool out = std::isinf(r) || (r == 0 && !exact_zero) ||
                     (r != 0 && a < min && detail::reports_subnormal_results<T>(family));
    expect_report(o.error, out ? ERANGE : 0,
                  out ? "result out of the normal range" : "result in the normal range");
  }

  // f(-x) is -f(x) as values (zeros of either sign equal), with the same
  // report, within `ulps` units of the larger magnitude.
  template <class T>
  void expect_odd(const entry& e, T x, const result<T>& o, double ulps) {
    if (std::isnan(x) || x == 0) return;
    const result<T> m = call_at(e, T(-x));
    const T r = o.value, s = m.value;
    if (std::isnan(r) && std::isnan(s)) return;
    const long double gap = std::fabs(static_cast<long double>(r) + s);
    if (!(gap <= ulps * ulp_of(std::fmax(std::fabs(r), std::fabs(s)))) &&
        !(std::isinf(r) && s == -r))
      fail("f(x) = %La but f(-x) = %La: not odd", (long double)r, (long double)s);
    if (m.error != o.error) fail("errno %d for x but %d for -x", o.error, m.error);
  }

  // f at the next value above x is not below f(x) (increasing == true) or
  // not above it, allowing `slack` units of the result.
  template <class T>
  void expect_monotone(const entry& e, T x, const result<T>& o, bool increasing, double slack) {
    if (!std::isfinite(x) || x >= std::numeric_limits<T>::max()) return;
    const T r = o.value;
    const T s = call_at(e, bit_next_up(x)).value;
    if (!std::isfinite(r) || !std::isfinite(s)) return;
    const long double room = slack * static_cast<long double>(ulp_of(r));
    if (increasing ? s < r - room : s > r + room)
      fail("f(x) = %La but f(next above x) = %La: not %s", (long double)r, (long double)s,
           increasing ? "increasing" : "decreasing");
  }

  // The step of nextafter and nexttoward once the direction is decided:
  // up (+1), none (0) or down (-1, also for an unordered comparison).
  template <class T>
  void expect_step(T x, int direction, const result<T>& o) {
    const T max = std::numeric_limits<T>::max(), inf = std::numeric_limits<T>::infinity();
    if (direction == 0) {
      if (!same_value_bits(o.value, x) || o.error != 0)
        fail("equal direction: result %La, errno %d", (long double)o.value, o.error);
      return;
    }
    const bool up = direction > 0;
    if (std::isnan(x) || x == (up ? inf : -inf))
      return expect_nan(o, EDOM, "step from NaN or beyond infinity");
    if (std::isinf(x)) return expect_value(o, up ? -max : max, 0, "step in from infinity");
    if (x == (up ? max : -max))
      return expect_value(o, up ? inf : -inf, ERANGE, "step past the largest");
    // As values: the step from the smallest subnormal toward zero may give
    // either zero.
    const T want = up ? bit_next_up(x) : bit_next_down(x);
    if (!(o.value == want) || o.error != 0)
      fail("one step: result %La, errno %d, expected %La", (long double)o.value, o.error,
           (long double)want);
  }

  // The companion against the double export on the same argument (see the
  // head of the file): the double result `d` of declared region `t`.
  template <class T>
  void expect_agreement(fn family, T x, T y, const result<T>& o) {
    if constexpr (std::is_same<T, double>::value) {
      return;
    } else {
      vt_function f{};
      if (!detail::measured(family, f)) return;
      const entry* de = find_export(family == fn::lgamma_r ? fn::lgamma : family);
      if (!de || std::isnan(x) || std::isnan(y)) return;
      // A long double argument that no double holds has no double result.
      if (!holds_double(x) || !holds_double(y)) return;
      args b;
      b.x = static_cast<double>(x);
      b.y = static_cast<double>(y);
      const outcome d = probe(*de, b, 0);
      const double rd = d.value();
      const T r = o.value;
      if (d.error == EDOM) {
        if (o.error != EDOM || !std::isnan(r))
          fail("the double export reports a domain error here, the companion %La with errno %d",
               (long double)r, o.error);
        return;
      }
      if (std::isnan(rd) || std::isnan(r)) {
        if (std::isnan(rd) != std::isnan(r))
          fail("%La where the double export gives %a", (long double)r, rd);
        return;
      }
      const vorna::testing::tolerance& t = vorna::testing::tolerance_for(f, b.x, b.y, 0);
      if constexpr (std::is_same<T, float>::value) {
        const float rounded = static_cast<float>(rd);
        if (r == rounded) return;
        // Adjacent floats, and the double result next to the midpoint
        // between them (infinity standing for 2^128 there).
        const float toward = rounded > r ? bit_next_up(r) : bit_next_down(r);
        const long double top = 0x1p128L;
        const auto finite = [&](float v) {
          return std::isinf(v) ? (v > 0 ? top : -top) : static_cast<long double>(v);
        };
        const long double mid = (finite(r) + finite(toward)) / 2;
        const long double room =
            t.ulps * static_cast<long double>(vorna::testing::ulp_of(rd)) + t.absolute;
        if (toward != rounded || !(std::fabs(rd - mid) <= room))
          fail(
              "%a, where the double export gives %a (%a rounded): not within its %.3f ulps of "
              "a midpoint",
              r, rd, rounded, t.ulps);
      } else {
        if (!std::isfinite(rd) || !(std::fabs(rd) >= kMinNormal)) return;
        const long double gap = std::fabs(r - static_cast<long double>(rd));
        const double ld_ulps = vorna::testing::long_double_contract_ulps(f) * 0x1p-11;
        const long double room =
            (t.ulps + ld_ulps) * vorna::testing::ulp_of(
                                     std::fmax(std::fabs(rd), static_cast<double>(std::fabs(r)))) +
            2 * t.absolute;
        if (!(gap <= room))
          fail("%La, where the double export gives %a: %Lg apart, more than %Lg", r, rd, gap, room);
      }
    }
  }
  using vt_function = vorna::testing::function;

  // The side of a rounding error's fallback: the largest value for an
  // argument above zero, the lowest for the rest, the NaNs included. An
  // unnormal of either sign, no number to the x87 unit and a NaN to the
  // classification, takes the side of its sign bit, as the rounding
  // companions' contract has it.
  template <class T>
  static bool rounding_fallback_positive(T x) {
    if constexpr (std::is_same<T, long double>::value) {
      const vorna::math::tools::extended_bits b = fields_of(x);
      const unsigned field = b.sign_exponent & 0x7fffu;
      if (field != 0 && field != 0x7fff && !(b.significand >> 63)) return !sign_bit_of(x);
    }
    return x > 0;
  }

  // Whether a value of T is a double's (conversions of larger long
  // doubles are not made at all).
  template <class T>
  static bool holds_double(T v) {
    if (std::isinf(v)) return true;
    return std::fabs(v) <= static_cast<T>(kMax) && static_cast<T>(static_cast<double>(v)) == v;
  }

  template <class T>
  void typed_properties(T x, const outcome& first, const wide_result* extended = nullptr) {
    const entry& e = *entry_;
    result<T> o{};
    if (extended) {
      o.error = first.error;
      o.sign = extended->sign;
      if (e.kind == result_kind::real)
        o.value = static_cast<T>(extended->value);
      else
        o.integer = static_cast<long long>(extended->value);
    } else if (std::is_same<T, long double>::value || writes_sign(e)) {
      // The full result, called once more: it must be the one `call` gave.
      o = call_at(e, x);
      if (o.error != first.error)
        fail("errno %d from the full call, %d from the call of the table", o.error, first.error);
      const std::uint64_t folded = e.kind != result_kind::real
                                       ? static_cast<std::uint64_t>(o.integer)
                                   : writes_sign(e) ? with_sign(o.value, o.sign)
                                                    : result_bits(o.value);
      if (folded != first.bits) fail("the full call and the call of the table differ");
    } else {
      o.value = value_of_bits<T>(first.bits);
      o.integer = static_cast<long long>(first.bits);
      o.error = first.error;
    }
    // The second argument in the export's type: y of float as float, of
    // long double (and every direction of nexttoward) the long double.
    const fn family = detail::family_of(e);
    long double y = args_.y;
    if (family == fn::nexttoward || std::is_same<T, long double>::value)
      y = args_.toward;
    else if (std::is_same<T, float>::value)
      y = float_argument(args_.y);
    properties<T>(family, x, y, o);
  }

  template <class T>
  void properties(fn family, T x, long double y_wide, const result<T>& o) {
    const entry& e = *entry_;
    const T r = o.value;
    const T max = std::numeric_limits<T>::max(), inf = std::numeric_limits<T>::infinity();
    const T min = std::numeric_limits<T>::min();
    const bool nan_in = std::isnan(x);
    // y in the export's type; nexttoward's direction stays a long double.
    const T y = family == fn::nexttoward ? T(0) : static_cast<T>(y_wide);
    vt_function f{};
    const bool has_function = detail::measured(family, f);
    const double t = has_function ? detail::contract_ulps<T>(f) : 0;
    const double slack = has_function ? detail::monotone_slack_ulps<T>(f) : 0;
    constexpr int p = std::numeric_limits<T>::digits;
    const long double rel_ulp = std::ldexp(1.0L, 1 - p);  // an ulp relative, at most
    if (has_function && family != fn::hypot) expect_agreement<T>(family, x, 0, o);
    switch (family) {
      case fn::acosh:
        if (nan_in || x < 1) return expect_nan(o, EDOM, "outside [1, inf]");
        if (std::isinf(x)) return expect_value(o, inf, ERANGE, "acosh(inf)");
        if (!(r >= 0) || std::isinf(r)) fail("acosh is %La", (long double)r);
        expect_report(o.error, 0, "finite argument");
        return expect_monotone(e, x, o, true, slack);
      case fn::asinh:
        if (nan_in) return expect_nan(o, EDOM, "NaN argument");
        if (std::isinf(x)) return expect_value(o, x, ERANGE, "asinh(+-inf)");
        if (sign_of(r) != sign_of(x) || !(std::fabs(r) <= std::fabs(x)))
          fail("asinh(x) = %La is not between 0 and x", (long double)r);
        expect_range_report(family, o, x == 0);
        expect_odd(e, x, o, detail::odd_ulps<T>(f, 0));
        return expect_monotone(e, x, o, true, slack);
      case fn::atanh:
        if (nan_in || std::fabs(x) > 1) return expect_nan(o, EDOM, "outside [-1, 1]");
        // A long double kernel may take the largest long doubles below 1 in
        // magnitude, 1 - 2^-64 and its negative, as poles (today's does:
        // it forms 1 - |x| only to 2^-63).
        if (std::fabs(x) == 1 ||
            (std::is_same<T, long double>::value && 1 - std::fabs(x) < 0x1p-63L && std::isinf(r)))
          return expect_value(o, std::copysign(inf, x), ERANGE, "pole");
        if (sign_of(r) != sign_of(x) || !(std::fabs(r) >= std::fabs(x)) || std::isinf(r))
          fail("atanh(x) = %La is not finite and beyond x", (long double)r);
        expect_range_report(family, o, x == 0);
        expect_odd(e, x, o, detail::odd_ulps<T>(f, 1));
        return expect_monotone(e, x, o, true, slack);
      case fn::cbrt: {
        if (nan_in) return expect_nan(o, EDOM, "NaN argument");
        expect_report(o.error, 0, "non-NaN argument");
        if (x == 0 || std::isinf(x)) {
          if (!same_value_bits(r, x)) fail("cbrt of %La is %La", (long double)x, (long double)r);
          return;
        }
        // A result within t ulps (at most t 2^(1-p) relative) cubes to
        // within 3t 2^(1-p) of x, plus the two long double roundings of the
        // cube and the one of the quotient. A cube below the long double
        // normal range has lost bits of its own: not judged.
        const long double cube = static_cast<long double>(r) * r * r;
        const long double rel = std::fabs((cube - x) / static_cast<long double>(x));
        if (std::fabs(cube) >= 0x1p-16300L && !(rel <= 3 * t * rel_ulp + 0x1p-62L))
          fail("cube of the result %La is %La, relative error %Lg", (long double)r, cube, rel);
        expect_odd(e, x, o, detail::odd_ulps<T>(f, 0));
        return expect_monotone(e, x, o, true, slack);
      }
      case fn::erf:
        if (nan_in) return expect_nan(o, ERANGE, "NaN argument");
        if (!(r >= -1 && r <= 1)) fail("erf outside [-1, 1]: %La", (long double)r);
        if (sign_of(r) != sign_of(x) && r != 0)
          fail("erf(x) = %La has the wrong sign", (long double)r);
        expect_range_report(family, o, x == 0);
        expect_odd(e, x, o, detail::odd_ulps<T>(f, 0));
        return expect_monotone(e, x, o, true, slack);
      case fn::erfc: {
        if (nan_in) return expect_nan(o, ERANGE, "NaN argument");
        if (!(r >= 0 && r <= 2)) fail("erfc outside [0, 2]: %La", (long double)r);
        // Far in the tail erfc returns 0 without computing it and without a
        // report: the double export from 28 on, as its contract row says;
        // the companions from where their kernel's method stops, a point
        // the contract does not fix (110 today, for both): there a zero
        // may come with either report.
        if (std::isfinite(x))
          expect_range_report(family, o, std::is_same<T, double>::value && x >= 28,
                              !std::is_same<T, double>::value);
        const T s = call_at(e, T(-x)).value;
        // Each of the two within t ulps of its value, the larger below 2.
        const long double gap = std::fabs(static_cast<long double>(r) + s - 2);
        if (!(gap <= (2 * t + 1) * static_cast<long double>(ulp_of(T(1)))))
          fail("erfc(x) + erfc(-x) = %La", static_cast<long double>(r) + s);
        return expect_monotone(e, x, o, false, slack);
      }
      case fn::expm1:
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (sign_of(r) != sign_of(x) || !(r >= -1)) fail("expm1(x) = %La", (long double)r);
        if (std::isfinite(x)) expect_range_report(family, o, x == 0);
        return expect_monotone(e, x, o, true, slack);
      case fn::log1p:
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (x < -1) return expect_nan(o, EDOM, "below -1");
        if (x == -1) return expect_value(o, -inf, ERANGE, "log1p(-1)");
        if (x == inf) return expect_value(o, inf, 0, "log1p(inf)");
        if (sign_of(r) != sign_of(x) || !(r <= x)) fail("log1p(x) = %La", (long double)r);
        expect_range_report(family, o, x == 0);
        return expect_monotone(e, x, o, true, slack);
      case fn::tgamma: {
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (x <= 0 && is_integral(x)) return expect_nan(o, EDOM, "pole");
        if (x == inf) return expect_value(o, inf, ERANGE, "tgamma(inf)");
        if (x > 0 && !(r > 0)) fail("tgamma of a positive argument is %La", (long double)r);
        // Below 0 gamma is negative on (-1, 0), (-3, -2), ...: where floor(x)
        // is odd. An underflow's fallback +0 carries no sign.
        if (x < 0 && r != 0 && std::isfinite(r) &&
            sign_of(r) != (std::fmod(std::floor(x), T(2)) != 0 ? -1 : 1))
          fail("tgamma(x) = %La has the wrong sign", (long double)r);
        expect_range_report(family, o, false);
        const entry* lg = detail::export_of(fn::lgamma, detail::real_type_of<T>());
        if (lg && x > 0 && std::isfinite(r) && r >= min) {
          // tgamma's relative error, at most t_g 2^(1-p), is the absolute
          // error it passes to log(r); lgamma's t_l ulps and the rounding of
          // the platform's log (under one ulp) add on the scale of l.
          const long double l = call_at(*lg, x).value;
          const long double log_r = std::log(static_cast<long double>(r));
          const double t_l = detail::contract_ulps<T>(vt_function::lgamma);
          const long double gap = std::fabs(log_r - l);
          if (!(gap <= t * rel_ulp + (t_l + 1) * static_cast<long double>(ulp_of(static_cast<T>(
                                                     std::fmax(std::fabs(l), std::fabs(log_r)))))))
            fail("log(tgamma(x)) = %La but lgamma(x) = %La", log_r, l);
        }
        return;
      }
      case fn::lgamma:
      case fn::lgamma_r: {
        if (family == fn::lgamma_r) {
          // The sign of gamma, as the C library's lgamma_r gives it: -1 at
          // -0 and on the intervals where gamma is negative, +1 elsewhere,
          // the poles, the infinities and the NaNs included.
          const int want = nan_in || std::isinf(x) ? 1
                           : x == 0                ? (std::signbit(x) ? -1 : 1)
                           : x < 0 && !is_integral(x) && std::fmod(std::floor(x), T(2)) != 0 ? -1
                                                                                             : 1;
          if (o.sign != want) fail("sign of gamma %d, expected %d", o.sign, want);
          // The value and the report are lgamma's.
          const entry* lg = detail::export_of(fn::lgamma, detail::real_type_of<T>());
          if (lg) {
            const result<T> l = call_at(*lg, x);
            if (!same_value_bits(l.value, r) || l.error != o.error)
              fail("%La with errno %d where lgamma gives %La with errno %d", (long double)r,
                   o.error, (long double)l.value, l.error);
          }
          const entry* tg = detail::export_of(fn::tgamma, detail::real_type_of<T>());
          if (tg && !nan_in && !(x <= 0 && is_integral(x))) {
            const T g = call_at(*tg, x).value;
            if (g != 0 && std::isfinite(g) && sign_of(g) != o.sign)
              fail("sign %d, but tgamma(x) = %La", o.sign, (long double)g);
          }
        }
        if (nan_in) return expect_nan(o, 0, "NaN argument");
        if (x <= 0 && is_integral(x)) return expect_nan(o, EDOM, "pole");
        if (x == inf) return expect_value(o, inf, ERANGE, "lgamma(inf)");
        // The minimum of lgamma on the positive axis, at 1.4616...
        const long double lowest = -0.12148629053584960809551455717769158L;
        if (x > 0 && !(r >= lowest - t * static_cast<long double>(ulp_of(T(0.12)))))
          fail("lgamma below its minimum: %La", (long double)r);
        if (std::isfinite(x)) expect_range_report(family, o, x == 1 || x == 2);
        return;
      }
      case fn::hypot: {
        if (std::isinf(x) || std::isinf(y)) return expect_value(o, inf, ERANGE, "infinite side");
        if (nan_in || std::isnan(y)) return expect_nan(o, 0, "NaN side");
        // Finite sides report exactly one thing: a hypotenuse beyond the
        // largest value (a subnormal one is formed in the type itself).
        expect_range_report(family, o, x == 0 && y == 0);
        if (!(r >= std::fmax(std::fabs(x), std::fabs(y))))
          fail("shorter than a side: %La", (long double)r);
        if constexpr (std::is_same<T, long double>::value) {
          errno = 0;
          const wide_result s = e.wide(-y, x);
          if (!same_value_bits(s.value, r) || errno != o.error) fail("hypot(-y, x) differs");
        } else {
          args swapped = args_;
          swapped.x = -args_.y;
          swapped.y = args_.x;
          if (probe(e, swapped, 0) != outcome{static_cast<std::uint64_t>(o.integer), o.error})
            fail("hypot(-y, x) differs");
        }
        expect_agreement<T>(family, x, y, o);
        return;
      }
      case fn::copysign: {
        // |x| with the sign bit of y, on the bits (a NaN's sign included).
        const T second = second_operand<T>();
        T expected;
        if constexpr (std::is_same<T, long double>::value) {
          const vorna::math::tools::extended_bits b = fields_of(x);
          expected =
              of_fields(static_cast<std::uint16_t>((b.sign_exponent & 0x7fffu) |
                                                   (fields_of(second).sign_exponent & 0x8000u)),
                        b.significand);
        } else if constexpr (std::is_same<T, float>::value) {
          expected =
              vorna::math::tools::float_of((vorna::math::tools::bits_of(x) & 0x7fffffffu) |
                                           (vorna::math::tools::bits_of(second) & 0x80000000u));
        } else {
          expected = from_bits((bits_of(x) & ~(1ull << 63)) | (bits_of(second) & (1ull << 63)));
        }
        if (!same_value_bits(r, expected))
          fail("result %La is not |x| with the sign of y", (long double)r);
        return;
      }
      case fn::fmax:
      case fn::fmin: {
        const bool is_max = family == fn::fmax;
        // The operands as the export received them, bits and all.
        const T first = x, second = second_operand<T>();
        const bool nan_x = is_nan_bits(first), nan_y = is_nan_bits(second);
        if (nan_x || nan_y) {
          if (!same_value_bits(r, nan_x ? second : first)) fail("a NaN operand is not passed over");
          return;
        }
        if (!same_value_bits(r, first) && !same_value_bits(r, second))
          fail("result %La is neither operand", (long double)r);
        if (is_max ? (r < first || r < second) : (r > first || r > second))
          fail("result %La is not the %s", (long double)r, is_max ? "maximum" : "minimum");
        if (first == second && !same_value_bits(r, first))
          fail("equal operands: the first is not returned");
        return;
      }
      case fn::round:
      case fn::trunc: {
        if (!std::isfinite(x))
          return expect_value(o, rounding_fallback_positive(x) ? max : -max, ERANGE,
                              "non-finite argument");
        expect_report(o.error, 0, "finite argument");
        if (!is_integral(r)) fail("result %La is not integral", (long double)r);
        const long double gap = std::fabs(static_cast<long double>(r) - x);
        if (family == fn::round) {
          if (!(gap <= 0.5) || (gap == 0.5 && std::fabs(r) < std::fabs(x)))
            fail("round(x) = %La is not the nearest integer, ties away from zero", (long double)r);
          if (r == 0 && std::signbit(r)) fail("round gives -0");
        } else {
          if (!(gap < 1 && std::fabs(r) <= std::fabs(x)) || std::signbit(r) != std::signbit(x))
            fail("trunc(x) = %La is not x cut toward zero", (long double)r);
        }
        return expect_odd(e, x, o, 0);
      }
      case fn::lround:
      case fn::llround: {
        const long long v = o.integer;
        const long double two63 = 9223372036854775808.0L;
        const entry* rd = detail::export_of(fn::round, detail::real_type_of<T>());
        if (!rd) return;
        const long double nearest = call_at(*rd, x).value;
        if (std::isfinite(x) && nearest < two63 && nearest >= -two63) {
          if (static_cast<long double>(v) != nearest)
            fail("%lld is not round(x) = %La", v, nearest);
          expect_report(o.error, 0, "in range");
        } else {
          const long long bound = rounding_fallback_positive(x)
                                      ? std::numeric_limits<long long>::max()
                                      : std::numeric_limits<long long>::min();
          if (v != bound) fail("out of range: %lld, expected %lld", v, bound);
          expect_report(o.error, ERANGE, "out of range");
        }
        return;
      }
      case fn::nextafter:
      case fn::nexttoward: {
        // The direction as the export compares it: in its own type for
        // nextafter of float and double, in long double otherwise.
        const long double w = x;
        const long double toward = family == fn::nextafter && !std::is_same<T, long double>::value
                                       ? static_cast<long double>(y)
                                       : y_wide;
        return expect_step(x, w < toward ? 1 : (w == toward ? 0 : -1), o);
      }
      case fn::signbit:
      case fn::fpclassify:
      case fn::isfinite:
      case fn::isinf:
      case fn::isnan:
      case fn::isnormal: {
        const int cls = class_of_bits(x);
        long long expected = 0;
        switch (family) {
          case fn::signbit:
            expected = sign_bit_of(x);
            break;
          case fn::fpclassify:
            expected = cls;
            break;
          case fn::isfinite:
            expected = cls != FP_INFINITE && cls != FP_NAN;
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
        if (o.integer != expected)
          fail("gives %lld, the bit pattern says %lld", o.integer, expected);
        return;
      }
      default:
        return;
    }
  }

  const entry* entry_ = nullptr;
  args args_;
  bool extended_ = false;
  std::vector<std::string> failures_;
};

}  // namespace vorna_reliability

#endif
