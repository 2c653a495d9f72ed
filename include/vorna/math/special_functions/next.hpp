// Neighbouring representable values: float_next(x) is the least value
// above x, float_prior(x) the greatest below it, nextafter(x, y) the
// neighbour of x in the direction of y.
//
// The step is computed arithmetically: x = f * 2^e with 0.5 <= |f| < 1, so
// the spacing of the binade of x is 2^(e - digits) and x plus or minus that
// spacing is exact. Below a power of two the spacing halves, which the
// exponent adjustment takes care of. Normal values so small that their
// spacing would be subnormal are scaled up by 2^(2 digits), stepped and
// scaled back, both scalings exact. frexp and ldexp are the exact
// operations of elementary/routines.hpp.
//
// A thread that flushes subnormals (flush-to-zero or denormals-are-zero in
// its MXCSR) holds only zero and the normal values, and its neighbours are
// taken among those: the step from a zero or from a subnormal away from
// zero is the smallest normal value, and the step from a subnormal or from
// the smallest normal value toward zero is the zero of the argument's
// sign. Every other step is the same in every mode.
//
// The exports run with the caller's SSE register untouched, where an SSE
// comparison would read a subnormal as zero under denormals-are-zero and
// an SSE sum would follow the caller's rounding direction and
// flush-to-zero. So the comparisons of doubles are made on their ordered
// integer keys (tools/bits.hpp), exact for every value that is not a NaN,
// and the sum x + d or x - d, and the comparison with a long double
// direction, on the x87 unit, on the exact long double widening of the
// doubles (tools::widened_on_x87), except where the spacing is a normal
// double: x, the spacing and their sum are then normal and the sum is
// exact, so one SSE addsd or subsd depends on no mode of the caller's
// (tools::exact_normal_sum). Every sum here is exact (its result is
// the neighbour, a double), so the long double sum narrowed to double is
// the same bits, and a zero sum is +0 in round to nearest as in double:
// -2^-1074 + 2^-1074 gives +0 on either unit.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_NEXT_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_NEXT_HPP

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/first_use.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"
#include "vorna/math/tools/table_probe.hpp"

namespace vorna {
namespace math {

template <class T, class Policy>
typename tools::promote_args<T>::type float_next(const T& val, const Policy& pol);
template <class T, class Policy>
typename tools::promote_args<T>::type float_prior(const T& val, const Policy& pol);

namespace detail {

template <class T>
T get_min_shift_value();

// Fills the shift threshold while the library is loaded, so that no
// caller's first step pays for it.
template <class T>
struct min_shift_initializer {
  struct init {
    init() { do_init(); }
    static void do_init() { get_min_shift_value<T>(); }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};
template <class T>
const typename min_shift_initializer<T>::init min_shift_initializer<T>::initializer;

// The value as the stepping arithmetic takes it. A format in which one
// value has several encodings would first be brought to a canonical one;
// every finite double has exactly one, so the value passes unchanged (the
// false tag: double is no such format).
template <class T>
inline T normalize_value(const T& val, const false_tag&) {
  return val;
}

// Bits of the calling thread's SSE control and status register: subnormal
// results are flushed to zero (bit 15), subnormal operands are read as zero
// (bit 6). Under either, the least positive value the arithmetic can
// produce or use is the smallest normal one.
constexpr unsigned mxcsr_flush_to_zero = 1u << 15;
constexpr unsigned mxcsr_denormals_are_zero = 1u << 6;

// Whether the calling thread flushes subnormals, in its results or in its
// operands. The register is read (never written) on every call that asks:
// the mode belongs to the thread and may differ between threads at the
// same time. It is the caller's register as it was on entry
// (tools::caller_mxcsr, tools/floating_point_modes.hpp).
inline bool caller_flushes_subnormals() {
  return (tools::caller_mxcsr() & (mxcsr_flush_to_zero | mxcsr_denormals_are_zero)) != 0;
}

// The least positive value, as the calling thread's floating-point mode
// sees it.
template <class T>
T get_smallest_value() {
  static const T m = std::numeric_limits<T>::denorm_min();
  VORNA_MATH_NOTE_TABLE_FILLED("next.smallest_value");
  if (caller_flushes_subnormals()) return tools::min_value<T>();
  return m;
}

// a < b and a == b for doubles that are not NaNs, on their ordered keys.
inline bool is_below(double a, double b) { return tools::ordered_key(a) < tools::ordered_key(b); }
inline bool is_same_value(double a, double b) {
  return tools::ordered_key(a) == tools::ordered_key(b);
}
// a < b and a == b for floats that are not NaNs, on their ordered keys.
inline bool is_below(float a, float b) { return tools::ordered_key(a) < tools::ordered_key(b); }
inline bool is_same_value(float a, float b) {
  return tools::ordered_key(a) == tools::ordered_key(b);
}

// 2^(min_exponent + digits): below this magnitude the spacing of a normal
// value, 2^(e - digits), is no longer normal, so the step is taken on a
// scaled copy.
template <class T>
T calc_min_shifted() {
  return routines::ldexp(tools::min_value<T>(), tools::digits<T>() + 1);
}

// Reached through a first-use gate, so that a first fill that other
// threads wait for leaves their errno alone, also before the load-time
// entry has run.
template <class T>
struct min_shift_table {};

template <class T>
T get_min_shift_value() {
  const T val = tools::first_use_gate<min_shift_table<T>>::pass([] {
    static const T cached = calc_min_shifted<T>();
    VORNA_MATH_NOTE_TABLE_FILLED("next.min_shift_value");
    return cached;
  });
  min_shift_initializer<T>::force_instantiate();
  return val;
}

// The spacing 2^(e - digits) of the binade with exponent e, as ldexp
// gives it: exact down to the smallest subnormal, 0 below it.
template <class T>
inline T spacing_of_binade(int e) {
  return routines::ldexp(T(1), e - tools::digits<T>());
}

// A thread that flushes subnormals holds only zero and the normal values,
// so the neighbour of x is the nearest of those strictly beyond x: from a
// subnormal away from zero, the smallest normal value; from a subnormal or
// the smallest normal value toward zero, the zero of x's sign (+0 from
// above, -0 from below). The steps from a zero, which get_smallest_value
// already gives, and every step between normal values are the same rule.
template <class T>
inline T flushed_neighbour(const T& val, bool upward) {
  const bool negative = is_below(val, 0);
  if (negative == upward) return negative ? -T(0) : T(0);
  return negative ? -tools::min_value<T>() : tools::min_value<T>();
}

// Whether the step from val in the given direction leaves the values of a
// flushing thread: val is subnormal, or the smallest normal value stepped
// toward zero.
template <class T>
inline bool step_meets_subnormals(const T& val, int fpclass, bool upward) {
  return fpclass == FP_SUBNORMAL ||
         is_same_value(val, upward ? -tools::min_value<T>() : tools::min_value<T>());
}

// The step from val in the binade with exponent e whose spacing is not a
// normal double: the step from a subnormal and those from the smallest
// normal values. A thread that flushes subnormals gets flushed_neighbour's
// where the step meets them; any other takes the sum on the x87 unit, where
// the caller's modes cannot reach it, with the binade's spacing, or, below
// the smallest subnormal where that is not representable, the smallest
// subnormal itself (the flushing thread, for which get_smallest_value would
// say otherwise, never gets there). The mode is read once.
template <class T>
inline T step_below_normal_spacing(const T& val, int fpclass, int e, bool upward) {
  if (step_meets_subnormals(val, fpclass, upward) && caller_flushes_subnormals())
    return flushed_neighbour(val, upward);
  T d = spacing_of_binade<T>(e);
  if (is_same_value(d, 0)) d = std::numeric_limits<T>::denorm_min();
  const long double wide = tools::widened_on_x87(val);
  return static_cast<T>(upward ? wide + d : wide - d);
}

// Whether the spacing 2^(e - digits) of the binade with exponent e (as
// frexp gives it, 2^(e-1) <= |x| < 2^e, one less for a power of two
// stepped toward zero) is a normal double. Then so are x, with |x| >=
// 2^(e-1) >= 2^(min_exponent + digits - 2), and its neighbour x + d or
// x - d, whose magnitude is at least |x| - d > |x| / 2; the neighbour of a
// finite value below the largest one is finite. So the step is one exact
// SSE sum of normal doubles with a normal result (tools::exact_normal_sum),
// which no mode of the caller's MXCSR can change. This holds on the general
// step for every normal x outside the scaled band except the two powers of
// two +-2^(min_exponent - 1), whose neighbours toward zero are subnormal.
template <class T>
inline bool has_normal_spacing(int e) {
  return e - tools::digits<T>() >= std::numeric_limits<T>::min_exponent - 1;
}

// The true tag of float_next_imp and float_prior_imp says that the limits of T (digits, smallest
// and largest values) are known, which the step is built from; double, the only T here, always has
// them, so the tag selects nothing else.
template <class T, class Policy>
T float_next_imp(const T& val, const true_tag&, const Policy& pol) {
  static const char* const function = "float_next<%1%>(%1%)";

  const int fpclass = math::fpclassify(val);
  if (fpclass == FP_NAN || fpclass == FP_INFINITE) {
    if (tools::widened_on_x87(val) < 0) return -tools::max_value<T>();
    return policies::raise_domain_error<T>(function, "Argument must be finite, but got %1%", val,
                                           pol);
  }
  // val is finite from here on, so the ordered keys compare it exactly.
  if (!is_below(val, tools::max_value<T>()))
    return policies::raise_overflow_error<T>(function, nullptr, pol);
  if (is_same_value(val, 0)) return get_smallest_value<T>();

  // -min_value is left to the general step: its neighbour above is
  // subnormal, which the scaled step could not give back exactly.
  if (fpclass == FP_NORMAL && is_below(std::fabs(val), get_min_shift_value<T>()) &&
      !is_same_value(val, -tools::min_value<T>()))
    return routines::ldexp(float_next(T(routines::ldexp(val, 2 * tools::digits<T>())), pol),
                           -2 * tools::digits<T>());

  int expon;
  const T f = routines::frexp(val, &expon);
  // Above a negative power of two lies the finer binade below it in
  // magnitude.
  if (is_same_value(f, -0.5)) --expon;
  if (has_normal_spacing<T>(expon))
    return tools::exact_normal_sum(val, spacing_of_binade<T>(expon));
  return step_below_normal_spacing(val, fpclass, expon, true);
}

template <class T, class Policy>
T float_prior_imp(const T& val, const true_tag&, const Policy& pol) {
  static const char* const function = "float_prior<%1%>(%1%)";

  const int fpclass = math::fpclassify(val);
  if (fpclass == FP_NAN || fpclass == FP_INFINITE) {
    if (tools::widened_on_x87(val) > 0) return tools::max_value<T>();
    return policies::raise_domain_error<T>(function, "Argument must be finite, but got %1%", val,
                                           pol);
  }
  if (!is_below(-tools::max_value<T>(), val))
    return -policies::raise_overflow_error<T>(function, nullptr, pol);
  if (is_same_value(val, 0)) return -get_smallest_value<T>();

  // +min_value is left to the general step: its neighbour below is
  // subnormal.
  if (fpclass == FP_NORMAL && is_below(std::fabs(val), get_min_shift_value<T>()) &&
      !is_same_value(val, tools::min_value<T>()))
    return routines::ldexp(float_prior(T(routines::ldexp(val, 2 * tools::digits<T>())), pol),
                           -2 * tools::digits<T>());

  int expon;
  const T f = routines::frexp(val, &expon);
  // Below a positive power of two lies the finer binade.
  if (is_same_value(f, 0.5)) --expon;
  if (has_normal_spacing<T>(expon))
    return tools::exact_normal_difference(val, spacing_of_binade<T>(expon));
  return step_below_normal_spacing(val, fpclass, expon, false);
}

// Where y lies from x: above, at the same value, or else (below, or a NaN
// on either side). Two doubles compare on their ordered keys, which make
// +0 and -0 the same value; a long double direction compares on the x87
// unit, where x widens exactly.
enum class direction { up, stay, down };

inline direction direction_toward(double x, double y) {
  if (math::isnan(x) || math::isnan(y)) return direction::down;
  if (is_below(x, y)) return direction::up;
  return is_same_value(x, y) ? direction::stay : direction::down;
}

inline direction direction_toward(double x, long double y) {
  const long double wide = tools::widened_on_x87(x);
  if (wide < y) return direction::up;
  return wide == y ? direction::stay : direction::down;
}

// The float and long double steps, on the bit pattern: the neighbour of a
// finite nonzero value is the pattern one unit away in magnitude, which
// holds across the binades and between the subnormals and the normal
// values, so no arithmetic and no mode is involved. The cases at the ends
// are those of the double step above: a NaN is a domain error, the step in
// from an infinity is the largest value of its sign and the step out of the
// largest an overflow; the step from a zero is the least value of the
// direction's sign, and a step onto zero from the least subnormal gives +0,
// as the double step's exact sum does. A float thread that flushes
// subnormals takes its neighbours among zero and the normal values, by the
// double step's rule (flushed_neighbour); the x87 unit has no such mode, so
// the long double step has no such rule.
template <class Policy>
inline float float_step(float x, bool upward, const Policy& pol) {
  static const char* const function = "float_next<%1%>(%1%)";
  const std::uint32_t b = tools::bits_of(x);
  const std::uint32_t magnitude = b & 0x7fffffffu;
  const std::uint32_t sign = b & 0x80000000u;
  if (magnitude >= 0x7f800000u) {
    if (magnitude == 0x7f800000u && (sign != 0) == upward) return tools::float_of(b - 1);
    return policies::raise_domain_error<float>(function, "Argument must be finite, but got %1%", x,
                                               pol);
  }
  const bool away = (sign == 0) == upward;
  if (away && magnitude == 0x7f7fffffu) {
    const float inf = policies::raise_overflow_error<float>(function, nullptr, pol);
    return upward ? inf : -inf;
  }
  if (magnitude <= 0x00800000u && (magnitude != 0x00800000u || !away) &&
      caller_flushes_subnormals()) {
    if (magnitude == 0) return upward ? tools::min_value<float>() : -tools::min_value<float>();
    return flushed_neighbour(x, upward);
  }
  if (magnitude == 0) return tools::float_of((upward ? 0u : 0x80000000u) | 1u);
  const std::uint32_t next = away ? magnitude + 1 : magnitude - 1;
  return tools::float_of(next == 0 ? 0u : sign | next);
}

inline direction direction_toward(float x, float y) {
  if (math::isnan(x) || math::isnan(y)) return direction::down;
  if (is_below(x, y)) return direction::up;
  return is_same_value(x, y) ? direction::stay : direction::down;
}

inline direction direction_toward(float x, long double y) {
  const long double wide = tools::widened_on_x87(x);
  if (wide < y) return direction::up;
  return wide == y ? direction::stay : direction::down;
}

template <class Policy>
inline long double long_double_step(long double x, bool upward, const Policy& pol) {
  static const char* const function = "float_next<%1%>(%1%)";
  constexpr std::uint64_t leading = 0x8000000000000000ULL;
  const int fpclass = fpclassify_of_fields(x);
  tools::extended_bits b = tools::bits_of(x);
  const std::uint16_t sign = b.sign_exponent & 0x8000u;
  if (fpclass == FP_NAN || fpclass == FP_INFINITE) {
    if (fpclass == FP_INFINITE && (sign != 0) == upward)
      return sign ? -tools::max_value<long double>() : tools::max_value<long double>();
    return policies::raise_domain_error<long double>(
        function, "Argument must be finite, but got %1%", x, pol);
  }
  if (fpclass == FP_ZERO) {
    const long double least = std::numeric_limits<long double>::denorm_min();
    return upward ? least : -least;
  }
  unsigned field = b.sign_exponent & 0x7fffu;
  if (field == 0 && (b.significand & leading)) field = 1;  // a pseudo-subnormal's own value
  const bool away = (sign == 0) == upward;
  if (away) {
    if (field == 0x7ffeu && b.significand == ~std::uint64_t(0)) {
      const long double inf = policies::raise_overflow_error<long double>(function, nullptr, pol);
      return upward ? inf : -inf;
    }
    if (b.significand == ~std::uint64_t(0)) {
      b.significand = leading;
      ++field;
    } else {
      ++b.significand;
      if (field == 0 && b.significand == leading) field = 1;
    }
  } else if (b.significand == leading && field >= 1) {
    b.significand = field == 1 ? leading - 1 : ~std::uint64_t(0);
    --field;
  } else if (--b.significand == 0) {
    return 0.0L;
  }
  b.sign_exponent = static_cast<std::uint16_t>(sign | field);
  return tools::long_double_of(b);
}

inline direction direction_toward(long double x, long double y) {
  if (x < y) return direction::up;
  return x == y ? direction::stay : direction::down;
}

// One step from x toward y in float or long double, as step_toward below.
template <class T, class U, class Policy>
inline T step_toward_bits(const T& x, const U& y, const Policy& pol) {
  const direction d = direction_toward(x, y);
  if (d == direction::stay) return x;
  if constexpr (std::is_same<T, float>::value)
    return float_step(x, d == direction::up, pol);
  else
    return long_double_step(x, d == direction::up, pol);
}

// One step from x toward y. Equal values give x itself, so a step from +0
// toward -0 stays +0; a NaN on either side steps down, where a NaN x is
// reported.
template <class T, class U, class Policy>
inline T step_toward(const T& x, const U& y, const Policy& pol) {
  const direction d = direction_toward(x, y);
  if (d == direction::up) return float_next(x, pol);
  if (d == direction::stay) return x;
  return float_prior(x, pol);
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type float_next(const T& val, const Policy& pol) {
  using result_type = typename tools::promote_args<T>::type;
  return detail::float_next_imp(detail::normalize_value(static_cast<result_type>(val), false_tag()),
                                true_tag(), pol);
}

template <class T, class Policy>
inline typename tools::promote_args<T>::type float_prior(const T& val, const Policy& pol) {
  using result_type = typename tools::promote_args<T>::type;
  return detail::float_prior_imp(
      detail::normalize_value(static_cast<result_type>(val), false_tag()), true_tag(), pol);
}

template <class T, class U, class Policy>
inline typename tools::promote_args<T, U>::type nextafter(const T& val, const U& direction,
                                                          const Policy& pol) {
  using result_type = typename tools::promote_args<T, U>::type;
  return detail::step_toward(static_cast<result_type>(val), static_cast<result_type>(direction),
                             pol);
}

}  // namespace math
}  // namespace vorna

#endif
