// The gamma function and the logarithm of its absolute value, evaluated in
// long double.
//
// tgamma: poles at zero and the negative integers; below -20 the reflection
// formula gamma(-z) gamma(z) = -pi / (z sin(pi z)) brings the argument to
// the positive side; between -20 and 0 the recurrence gamma(z) =
// gamma(z + 1) / z steps up to a positive argument; small integers come from
// a table of factorials; next to zero gamma(z) = 1/z - euler + O(z); all
// else uses the Lanczos approximation, with the power split in two where it
// would overflow on its own.
//
// lgamma: the same reflection for negative arguments, the expansion at zero,
// rational fits on three intervals between 1 and 3 (the recurrence brings
// every argument below 15 there), log(tgamma) up to 100 and the logarithmic
// form of the Lanczos approximation beyond. A long double result takes
// polynomial pieces on [1/2, 15) (with the exact factor x - 1 or x - 2
// below 3), the pieces of [1, 1.5) and a logarithm below 1/2, and
// Stirling's series with ln x in two parts from 15 on.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_GAMMA_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_GAMMA_HPP

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vorna/math/constants/constants.hpp"
#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/lanczos_tables.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/special_functions/lanczos.hpp"
#include "vorna/math/special_functions/lgammal_tables.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math/special_functions/sign.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/big_constant.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_double_pair.hpp"
#include "vorna/math/tools/first_use.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"
#include "vorna/math/tools/rational.hpp"
#include "vorna/math/tools/table_probe.hpp"

namespace vorna {
namespace math {

namespace detail {

// A constant table whose element access asserts that the index is in
// range. Like every assertion, the check is compiled only where NDEBUG is
// not defined: the Release library carries no such test.
template <class T, std::size_t N>
struct checked_array {
  T elems[N];
  const T& operator[](std::size_t i) const {
    assert((i < N) && ("out of range"));
    return elems[i];
  }
};

}  // namespace detail

template <class T>
T unchecked_factorial(unsigned i);

// n! for n = 0 ... 170, each the exact factorial rounded once to the nearest
// long double (ties to even); exact up to 25!. 171! exceeds the largest
// double, so the table ends at 170!.
template <>
inline long double unchecked_factorial<long double>(unsigned i) {
  static constexpr detail::checked_array<long double, 171> factorials = {{
      1L,                        // 0!
      1L,                        // 1!
      2L,                        // 2!
      6L,                        // 3!
      24L,                       // 4!
      120L,                      // 5!
      720L,                      // 6!
      5040L,                     // 7!
      40320L,                    // 8!
      362880L,                   // 9!
      3628800L,                  // 10!
      39916800L,                 // 11!
      479001600L,                // 12!
      6227020800L,               // 13!
      87178291200L,              // 14!
      1307674368000L,            // 15!
      20922789888000L,           // 16!
      355687428096000L,          // 17!
      6402373705728000L,         // 18!
      121645100408832000L,       // 19!
      2432902008176640000L,      // 20!
      0xB141DF4DAE310000p+2L,    // 21!
      0xF3BA930ACF836000p+6L,    // 22!
      0xAF2E19AFC5266D00p+11L,   // 23!
      0x83629343D3DCD1C0p+16L,   // 24!
      0xCD4A0619FB0907BCp+20L,   // 25!
      0xA6CC24F51BF75649p+25L,   // 26!
      0x8CBC3F2ECF98B0CDp+30L,   // 27!
      0xF6496E91EB4B3567p+34L,   // 28!
      0xDF328C343D3C2866p+39L,   // 29!
      0xD13F6370F96865DFp+44L,   // 30!
      0xCAB56855719D22B0p+49L,   // 31!
      0xCAB56855719D22B0p+54L,   // 32!
      0xD10B13981D2A0BC6p+59L,   // 33!
      0xDE1BC4D19EFCAC82p+64L,   // 34!
      0xF2EE5F4545E45CAEp+69L,   // 35!
      0x88A61596F7507422p+75L,   // 36!
      0x9E0008F68DF50647p+80L,   // 37!
      0xBBA00AA4C892F775p+85L,   // 38!
      0xE4AB0CF8D4731D96p+90L,   // 39!
      0x8EEAE81B84C7F27Ep+96L,   // 40!
      0xB71CF96342202EB1p+101L,  // 41!
      0xF056075246CA3D49p+106L,  // 42!
      0xA179CCEB478FE12Dp+112L,  // 43!
      0xDE0779C38265D59Ep+117L,  // 44!
      0x9C1D419D77AF9A33p+123L,  // 45!
      0xE06A0E525C0C6DA9p+128L,  // 46!
      0xA4CDE2847B992088p+134L,  // 47!
      0xF734D3C6B965B0CDp+139L,  // 48!
      0xBD44722425F1DB5Dp+145L,  // 49!
      0x93DD792C3DA4F360p+151L,  // 50!
      0xEBA8F91E823EE3E2p+156L,  // 51!
      0xBF794A68C9D31927p+162L,  // 52!
      0x9E90719EC722D0D5p+168L,  // 53!
      0x85C9DFDDF8056033p+174L,  // 54!
      0xE5F2F8C582493D58p+179L,  // 55!
      0xC93499ACD20015ADp+185L,  // 56!
      0xB332D8DDEB08134Ep+191L,  // 57!
      0xA26614891CFF517Fp+197L,  // 58!
      0x95B61AEE66BB5F21p+203L,  // 59!
      0x8C5AB93F804FA92Fp+209L,  // 60!
      0x85C67890864BED41p+215L,  // 61!
      0x819844CC02198DD7p+221L,  // 62!
      0xFF23C771A4224F3Fp+226L,  // 63!
      0xFF23C771A4224F3Fp+232L,  // 64!
      0x81902B47B5596C3Ep+239L,  // 65!
      0x859CACA1F30437A0p+245L,  // 66!
      0x8BE004B98A686A3Bp+251L,  // 67!
      0x949E0505230EF0DFp+257L,  // 68!
      0xA03A5D6989CC1BB0p+263L,  // 69!
      0xAF3FD62B6EB73E49p+269L,  // 70!
      0xC26AD1982ED34919p+275L,  // 71!
      0xDAB82BCB34ADB23Cp+281L,  // 72!
      0xF97A11F3C8161F4Cp+287L,  // 73!
      0x903A9260EFACCA18p+294L,  // 74!
      0xA904A38998DE7CD4p+300L,  // 75!
      0xC8B582336588343Cp+306L,  // 76!
      0xF17A60A5D627DED8p+312L,  // 77!
      0x932692E50E804BCCp+319L,  // 78!
      0xB5A39D52BDE65D90p+325L,  // 79!
      0xE30C84A76D5FF4F4p+331L,  // 80!
      0x8FADEBF1F336B902p+338L,  // 81!
      0xB816D64DFF9E1D0Bp+344L,  // 82!
      0xEEBD9DED27810DAAp+350L,  // 83!
      0x9CAC6FA3A1ECB0F7p+357L,  // 84!
      0xD0150445530E5B09p+363L,  // 85!
      0x8BCE1EDE93CDA52Ap+370L,  // 86!
      0xBE0C31F690EB8C85p+376L,  // 87!
      0x82A8625983A1F09Bp+383L,  // 88!
      0xB5B228C47B0D3298p+389L,  // 89!
      0xFF8289544D0A8F26p+395L,  // 90!
      0xB5A6CDA1EEC581C5p+402L,  // 91!
      0x828FE3CC639DF545p+409L,  // 92!
      0xBDB9170500C18869p+415L,  // 93!
      0x8B53ECE7AC8E202Dp+422L,  // 94!
      0xCED093A7E422F7C3p+428L,  // 95!
      0x9B1C6EBDEB1A39D2p+435L,  // 96!
      0xEB1717D7D853BFA3p+441L,  // 97!
      0xB3FDAE4141A01EB8p+448L,  // 98!
      0x8B3634C678C1D7C3p+455L,  // 99!
      0xD984B2761CAEE120p+461L,  // 100!
      0xABA2B4D132A1FDA3p+468L,  // 101!
      0x88C5A816B459161Ep+475L,  // 102!
      0xDC1E1A848A3F5F99p+481L,  // 103!
      0xB2D8758BB0537DACp+488L,  // 104!
      0x92B5906C96A47D17p+495L,  // 105!
      0xF2FCB733D9806F2Ep+501L,  // 106!
      0xCB1F412557D15CF1p+508L,  // 107!
      0xAB625EF78218A66Bp+515L,  // 108!
      0x91F1C4DEC4C8FDB7p+522L,  // 109!
      0xFAD78A5EE2397413p+528L,  // 110!
      0xD986E9FE482DD2A8p+535L,  // 111!
      0xBE560CBE7F281853p+542L,  // 112!
      0xA807F7402C41657Ap+549L,  // 113!
      0x95A71835276A3E60p+556L,  // 114!
      0x86741FBFC169740Ap+563L,  // 115!
      0xF3B2798B8E8F2253p+569L,  // 116!
      0xDEC12319904ED560p+576L,  // 117!
      0xCD5A0C5B9108ACB4p+583L,  // 118!
      0xBEE9B77D20D61090p+590L,  // 119!
      0xB2FB1C054EC8AF87p+597L,  // 120!
      0xA931607D0479B5EDp+604L,  // 121!
      0xA1430FF728440166p+611L,  // 122!
      0x9AF6715780B15958p+618L,  // 123!
      0x961EBDCCC4ABCE8Dp+625L,  // 124!
      0x929A0559F80FC7B6p+632L,  // 125!
      0x904F9D44902F8897p+639L,  // 126!
      0x8F2EFE0A070F2986p+646L,  // 127!
      0x8F2EFE0A070F2986p+653L,  // 128!
      0x904D5C061B1D47D9p+660L,  // 129!
      0x928E91763389BCF9p+667L,  // 130!
      0x95FDE8DEF8BEF766p+674L,  // 131!
      0x9AADD825F084EF22p+681L,  // 132!
      0xA0B8A2976BEA2079p+688L,  // 133!
      0xA8414A3684F919FFp+695L,  // 134!
      0xB174DC45803EB96Ap+702L,  // 135!
      0xBC8C2A09D842A501p+709L,  // 136!
      0xC9CE04FE8977549Bp+716L,  // 137!
      0xD9921D626C34A737p+723L,  // 138!
      0xEC44ABE8E1812D96p+730L,  // 139!
      0x81358E035B52A4EEp+738L,  // 140!
      0x8E54FE6FB29909AEp+745L,  // 141!
      0x9DE64A43EA21C6BDp+752L,  // 142!
      0xB06746F7DF91BC08p+759L,  // 143!
      0xC6742FD6DB83F388p+766L,  // 144!
      0xE0CF9E3164AB79E1p+773L,  // 145!
      0x803668382B69CB82p+781L,  // 146!
      0x933E7BB081DB7FB7p+788L,  // 147!
      0xAA403F041625CBACp+795L,  // 148!
      0xC62EC95AC1C7FF16p+802L,  // 149!
      0xE83ED3F65B165EEEp+809L,  // 150!
      0x88FD0F064FBA31FEp+817L,  // 151!
      0xA2AC81D77EAD1B5Ep+824L,  // 152!
      0xC2723333956AEAB7p+831L,  // 153!
      0xE9F1659A0FC4A264p+838L,  // 154!
      0x8DA52884478C0E52p+846L,  // 155!
      0xACA149613732B174p+853L,  // 156!
      0xD3BDD4013DB42DA9p+860L,  // 157!
      0x82AF28D8C415342Ep+868L,  // 158!
      0xA25594BD439256D1p+875L,  // 159!
      0xCAEAF9EC9476EC86p+882L,  // 160!
      0xFF3B8E5B92BD9580p+889L,  // 161!
      0xA183B015F2DBF89Bp+897L,  // 162!
      0xCDADB23BF3441E95p+904L,  // 163!
      0x83C3462E67D7A398p+912L,  // 164!
      0xA9D9B877D1DBF8E2p+919L,  // 165!
      0xDC465B3B642946C5p+926L,  // 166!
      0x8FB1E583BE56ED2Ap+934L,  // 167!
      0xBC997D3CE9D21747p+941L,  // 168!
      0xF902A75A6CB762BCp+948L,  // 169!
      0xA55BC3220C31C791p+956L,  // 170!
  }};
  return factorials[i];
}

namespace detail {

// Parity of an integral value. Every long double of magnitude 2^64 or more
// is a multiple of 2, and below that the magnitude converts exactly to a
// 64-bit unsigned integer, so the answer is right for every input (and
// false for NaN) without an out-of-range conversion. The true tag says that
// v is of a floating type, whose integral values this test is written for;
// the one-argument form below is the one the kernels call.
template <class T>
inline bool is_odd(T v, const true_tag&) {
  const T a = v < 0 ? -v : v;
  if (!(a < static_cast<T>(18446744073709551616.0L))) return false;
  return (static_cast<unsigned long long>(a) & 1u) != 0;
}

template <class T>
inline bool is_odd(T v) {
  return detail::is_odd(v, true_tag());
}

// z sin(pi z) for finite z that is not an integer. The sine is taken of the
// distance to the nearest integer (at most 1/2), which keeps full relative
// accuracy close to the integers where pi z itself would lose it; the sign
// is that of sin(pi z), which flips on every unit interval. The result is
// even in z.
template <class T>
struct sinpx_reduction {
  T z;     // |z|
  T dist;  // the distance to the nearest integer, at most 1/2
  int sgn;
};
template <class T>
inline sinpx_reduction<T> sinpx_reduced(T z) {
  int sgn = 1;
  if (z < 0) z = -z;
  T fl = routines::floor(z);
  T dist;
  if (detail::is_odd(fl)) {
    fl += 1;
    dist = fl - z;
    sgn = -sgn;
  } else {
    dist = z - fl;
  }
  assert(fl >= 0);
  if (dist > 0.5) dist = 1 - dist;
  return {z, dist, sgn};
}

template <class T>
inline T sinpx(T z) {
  const sinpx_reduction<T> r = detail::sinpx_reduced(z);
  const T result = routines::sin(r.dist * constants::pi<T>());
  return (static_cast<T>(r.sgn) * r.z) * result;
}

// The same for a long double result, with the product dist pi carried as
// hi + lo (pi in two parts): rounded, it would move the sine by up to half
// an ulp and pi's own rounding by another. sin(hi + lo) = sin hi + lo cos hi
// to first order, which is all there is (lo is below 2^-63 hi), with
// cos hi = sqrt(1 - sin^2 hi) on [0, pi/2].
template <class T>
inline T sinpx_extended(T z) {
  constexpr T pi_hi = 0xc.90fdaa22168c235p-2L;
  constexpr T pi_lo = -0xe.ce675d1fc8f8cbbp-68L;
  const sinpx_reduction<T> r = detail::sinpx_reduced(z);
  const elementary::extended a = elementary::two_product(r.dist, pi_hi);
  const T lo = a.lo + r.dist * pi_lo;
  const T s = routines::sin(a.hi);
  const T result = s + lo * routines::sqrt(1 - s * s);
  return (static_cast<T>(r.sgn) * r.z) * result;
}

// z sin(pi z) in the form of the result precision.
template <class T>
inline T sinpx_for(T z, const precision_tag<53>&) {
  return detail::sinpx(z);
}
template <class T>
inline T sinpx_for(T z, const precision_tag<64>&) {
  return detail::sinpx_extended(z);
}

template <class T, class Policy, class Lanczos, int Bits>
T gamma_imp(T z, const Policy& pol, const Lanczos& l, const precision_tag<Bits>& tag);

// gamma(z) for z <= -20, z not an integer, by the reflection formula
//
//   gamma(z) = -pi / (gamma(-z) * z sin(pi z)),
//
// with gamma(-z) from the Lanczos path and z sin(pi z) from sinpx. Where
// the product in the denominator is too small, pi over it overflows; where
// gamma(-z) itself overflowed (to infinity), or pi over the product lies
// below the subnormal range, the quotient is 0 and underflows; a quotient
// in the subnormal range is reported as such.
// A reflected result as the reflection reports it: zero underflows, a
// subnormal result is reported as denormal.
template <class T, class Policy>
T gamma_reported_if_small(T result, const Policy& pol, const char* function) {
  if (result == 0)
    return policies::raise_underflow_error<T>(function,
                                              "Result of tgamma is too small to represent.", pol);
  if (math::fpclassify(result) == FP_SUBNORMAL)
    return policies::raise_denorm_error<T>(function, "Result of tgamma is denormalized.", result,
                                           pol);
  return result;
}

template <class T, class Policy, class Lanczos, int Bits>
T gamma_reflected(T z, const Policy& pol, const Lanczos& l, const char* function,
                  const precision_tag<Bits>& tag) {
  T result = detail::gamma_imp(T(-z), pol, l, tag) * detail::sinpx_for(z, tag);
  if ((std::fabs(result) < 1) && (tools::max_value<T>() * std::fabs(result) < constants::pi<T>()))
    return -math::sign(result) * policies::raise_overflow_error<T>(
                                     function, "Result of tgamma is too large to represent.", pol);
  result = -constants::pi<T>() / result;
  return detail::gamma_reported_if_small(result, pol, function);
}

// scale * gamma(z) for 0 < z < root_epsilon: gamma(z) = 1/z - euler + O(z),
// and the O(z) term is below the rounding error here. 1/z itself overflows
// below 1 / max_value, where the overflow report takes the place of the
// scale.
template <class T, class Policy>
T gamma_near_zero(T z, T scale, const Policy& pol, const char* function) {
  T result = scale;
  if (z < 1 / tools::max_value<T>())
    result = policies::raise_overflow_error<T>(function, nullptr, pol);
  result *= 1 / z - constants::euler<T>();
  return result;
}

// scale * gamma(z) for every other z (also +infinity, which overflows
// below, and NaN, which propagates), by the Lanczos approximation
//
//   gamma(z) ~= L(z) * zgh^(z - 1/2) / e^zgh,   zgh = z + g - 1/2.
//
// Where z log(zgh) exceeds log_max_value the power alone would overflow
// even when the quotient does not: it is then taken as two factors
// zgh^(z/2 - 1/4), with the division by e^zgh in between, and the overflow
// is declared where half of z log(zgh) already exceeds log_max_value or the
// second factor would take the partial result past max_value.
//
// L(z), log, pow and exp of zgh are independent of each other. The sum is
// one chain of 32 dependent x87 operations in few instructions; the
// routines are many integer instructions with shorter chains
// (docs/performance.md, "Where the time goes"). Evaluated in one piece
// before them, the sum held the processor's reorder window while it ran,
// and the routines could start only as it retired; its steps are therefore
// taken in four groups, between the routines, and each group runs beside
// the routine that follows it. The operations are the same, so is the
// value. Flattened: the routines are built in, so that the values live
// across them stay in the x87 registers instead of passing through memory
// as 80-bit stores and loads.
template <class T, class Policy, class Lanczos>
__attribute__((flatten)) T gamma_lanczos(T z, T scale, const Policy& pol, const Lanczos&,
                                         const char* function) {
  auto sum = Lanczos::lanczos_sum_in_steps(z);
  const T zgh = (z + static_cast<T>(Lanczos::g())) - constants::half<T>();
  sum.take(4);
  const T lzgh = routines::log(zgh);
  sum.take(4);
  if (z * lzgh > tools::log_max_value<T>()) {
    sum.take(8);
    T result = scale;
    result *= sum.value();
    if (lzgh * z / 2 > tools::log_max_value<T>())
      return math::sign(result) * policies::raise_overflow_error<T>(
                                      function, "Result of tgamma is too large to represent.", pol);
    const T hp = routines::pow(zgh, (z / 2) - T(0.25));
    result *= hp / routines::exp(zgh);
    if (tools::max_value<T>() / hp < result)
      return math::sign(result) * policies::raise_overflow_error<T>(
                                      function, "Result of tgamma is too large to represent.", pol);
    result *= hp;
    return result;
  }
  const T power = routines::pow(zgh, z - constants::half<T>());
  sum.take(4);
  const T exponential = routines::exp(zgh);
  sum.take(4);
  T result = scale;
  result *= sum.value();
  result *= power / exponential;
  return result;
}

// One polynomial of the Lanczos sum evaluated by Horner's rule with its
// rounding errors carried along (the compensated Horner scheme): each step
// r <- r x + a is split exactly into its rounded value and the errors of
// the product and of the sum, and the errors are evaluated by the same rule
// beside it, with x_lo (the part of the argument that x leaves out) entering
// as r x_lo. The value r + c is as accurate as Horner's rule in twice the
// precision, within a few 2^-120 relative for these sums, whose terms are
// all of one sign. x is split once into halves of 32 bits for the exact
// products; the halves are exact as doubles, and x_lo needs no more than a
// double, so that all three are memory operands and the x87 registers hold
// only x, r, c and the step's own values.
// coefficient(i) gives the i-th coefficient as hi + lo (lo enters the
// error term as it is).
template <class T, class Coefficient>
inline elementary::extended compensated_polynomial(Coefficient coefficient, int first, int stride,
                                                   T x, double x_lo) {
  const elementary::extended xs = elementary::split(x);
  const double x_hi = static_cast<double>(xs.hi);
  const double x_split_lo = static_cast<double>(xs.lo);
  const elementary::extended a0 = coefficient(first);
  T r = a0.hi, c = a0.lo;
  for (int k = 1, i = first + stride; k <= 16; ++k, i += stride) {
    const elementary::extended a = coefficient(i);
    const T p = r * x;
    const elementary::extended rs = elementary::split(r);
    const T product_error =
        ((rs.hi * x_hi - p) + rs.hi * x_split_lo + rs.lo * x_hi) + rs.lo * x_split_lo;
    const elementary::extended s = elementary::two_sum(p, a.hi);
    c = (c * x + ((product_error + s.lo) + a.lo)) + r * x_lo;
    r = s.hi;
  }
  return elementary::fast_two_sum(r, c);
}

// Whether the two-part numerator's first parts are lanczos17m64's own.
template <class Lanczos>
constexpr bool same_numerator_heads() {
  for (int k = 0; k < 17; ++k)
    if (static_cast<long double>(Lanczos::sum_numerator[k].hi) + Lanczos::sum_numerator[k].lo !=
        elementary::lanczos_tables::numerator_hi[k])
      return false;
  return true;
}

// L(z) = num(z) / denom(z) of lanczos17m64 as hi + lo, within about 2^-100
// relative: the numerator's coefficients in two parts
// (elementary/lanczos_tables.hpp; their roundings to 64 bits alone would
// leave about 2^-65), the same orders as the plain sum (Horner's rule in z
// from the top coefficient for z <= 1, in w = 1/z from the constant term
// otherwise, w = w_hi + w_lo with w_lo from the exact remainder
// 1 - z w_hi), each polynomial by the compensated scheme, and the quotient
// with the remainder of its division. Where the plain sum loses up to
// about 7 ulps in its 32 roundings and 1/z, this keeps the sum's share of
// gamma's error well below one ulp.
template <class Lanczos, class T>
__attribute__((noinline)) elementary::extended lanczos_sum_extended(T z) {
  static_assert(same_numerator_heads<Lanczos>(), "the two-part numerator is the sum's own");
  const long double(&num_hi)[17] = tools::opaque_table(elementary::lanczos_tables::numerator_hi);
  const long double(&num_lo)[17] = tools::opaque_table(elementary::lanczos_tables::numerator_lo);
  const double(&denom)[17] = tools::opaque_table(Lanczos::denom_doubles);
  T x = z;
  double x_lo = 0;
  int first = 16, stride = -1;
  if (!(z <= 1)) {
    x = 1 / z;
    const elementary::extended zx = elementary::two_product(z, x);
    x_lo = static_cast<double>(((1 - zx.hi) - zx.lo) / z);
    first = 0;
    stride = 1;
  }
  const elementary::extended nn = detail::compensated_polynomial(
      [&](int i) {
        return elementary::extended{num_hi[i], num_lo[i]};
      },
      first, stride, x, x_lo);
  const elementary::extended dd = detail::compensated_polynomial(
      [&](int i) {
        return elementary::extended{static_cast<T>(denom[i]), 0};
      },
      first, stride, x, x_lo);
  const T q = nn.hi / dd.hi;
  const elementary::extended qd = elementary::two_product(q, dd.hi);
  const T remainder = (((nn.hi - qd.hi) - qd.lo) + nn.lo) - q * dd.lo;
  return {q, remainder / dd.hi};
}

// E = (z - 1/2) ln zgh - zgh, zgh = z + g - 1/2, as hi + lo (not
// normalised) to about 2^-80 absolute for 0 < z < 1756: zgh exact as a
// sum, its logarithm extended with the first-order part of zgh's low half,
// the product with z - 1/2 (exact below 2^62) exact, and the sums exact.
template <class Lanczos, class T>
inline elementary::extended lanczos_exponent(T z) {
  const elementary::extended zgh =
      elementary::two_sum(z, static_cast<T>(Lanczos::g()) - constants::half<T>());
  elementary::extended lz = routines::log_extended(zgh.hi);
  lz.lo = lz.lo + zgh.lo / zgh.hi;
  const T zm = z - constants::half<T>();
  const elementary::extended p = elementary::two_product(zm, lz.hi);
  const elementary::extended e = elementary::two_sum(p.hi, -zgh.hi);
  return {e.hi, ((p.lo + zm * lz.lo) - zgh.lo) + e.lo};
}

// scale * gamma(z) * 2^-shift for a long double result: z > 0 not below
// root_epsilon, +infinity or NaN, as gamma_lanczos takes them; shift is 0,
// or 16384 for the reflection below -1700 (gamma_reflected_far).
//
// In gamma_lanczos the power and the exponential are long double values of
// their own, and zgh itself is rounded: an error d in zgh moves
// zgh^(z - 1/2) / e^zgh by g d / zgh relative, which with zgh's rounding
// alone is up to 6 ulps on [1, 20], and pow and exp each add their own
// rounding. Here
//
//   zgh^(z - 1/2) / e^zgh = e^E,   E = (z - 1/2) ln zgh - zgh,
//
// is formed with zgh exact as the sum z + (g - 1/2) = zgh_hi + zgh_lo,
// ln zgh from the extended logarithm (about 2^-87 relative) and its first
// order correction zgh_lo / zgh_hi, the product with z - 1/2 (exact below
// 2^62) as an exact product plus the low part, and the sums as exact sums:
// E carries about 2^-80 absolute for every z up to the overflow near
// 1755.5, and e^E is rounded once by exp_extended (0.51 ulp). What is left
// is the Lanczos sum's own rounding and the two products with it. E - shift
// ln 2 takes ln 2 in two parts, and 16384 times each is exact.
//
// The overflow is where the product is infinite: L(z) is above 1 there
// (it tends to sqrt(2 pi)), so e^E is finite wherever gamma(z) is. Above
// 1756, where gamma overflows at any scale the callers pass, the overflow
// is declared before any of it is formed (the exact product needs its
// factors below 2^16350).
template <class T, class Policy, class Lanczos>
__attribute__((flatten)) T gamma_lanczos_extended(T z, T scale, const Policy& pol, const Lanczos&,
                                                  const char* function, int shift) {
  if (shift == 0 && z >= 1756)
    return policies::raise_overflow_error<T>(function,
                                             "Result of tgamma is too large to represent.", pol);
  const elementary::extended e = detail::lanczos_exponent<Lanczos>(z);
  T hi = e.hi, lo = e.lo;
  if (shift != 0) {
    // 16384 ln 2 in two parts: ln 2 rounded to 64 bits and the rest.
    constexpr T ln2_hi = 0xb.17217f7d1cf79acp-4L;
    constexpr T ln2_lo = -0xd.871319ff0342543p-70L;
    const elementary::extended d = elementary::two_sum(hi, -(ln2_hi * shift));
    hi = d.hi;
    lo = (lo + d.lo) - ln2_lo * shift;
  }
  const elementary::extended E = elementary::fast_two_sum(hi, lo);
  const T power = routines::exp_extended(E.hi, E.lo);
  // The plain sum's rounding costs up to about 7 ulps on (1, 20], 5 up to
  // 172, and under 4.5 on (0, 1] (Horner's rule in z itself, without the
  // rounding of 1/z) and 3.5 beyond 172, where the compensated sum, three
  // times as slow, is not needed.
  const elementary::extended sum = z > 1 && z < 172
                                       ? detail::lanczos_sum_extended<Lanczos>(z)
                                       : elementary::extended{Lanczos::lanczos_sum(z), 0};
  // Between the overflow near 1755.46 and 1756 e^E itself may overflow;
  // beyond 172 the sum has no low part, and infinity times that 0 would
  // make the product a NaN. Without the low part the product is the same
  // wherever it is finite (adding +0 to it changes nothing).
  T result = scale;
  result *= sum.lo == 0 ? sum.hi * power : sum.hi * power + sum.lo * power;
  if (math::isinf(result))
    return math::sign(result) * policies::raise_overflow_error<T>(
                                    function, "Result of tgamma is too large to represent.", pol);
  return result;
}

// gamma(z) for z <= -1700 and a long double result, where gamma(-z) comes
// within a factor 1755 of the largest long double and from 1755.46 on
// overflows, while gamma(z) is still normal or subnormal down to about
// -1765: the reflection takes gamma(-z) 2^-16384 instead, divides -pi /
// (z sin(pi z)) by it, and scales the quotient back by 2^-16384 in two
// exact halves of which the second rounds once where the result is
// subnormal. Below -1800 the result is below half the least subnormal.
template <class T, class Policy, class Lanczos>
T gamma_reflected_far(T z, const Policy& pol, const Lanczos& l, const char* function) {
  if (z < -1800)
    return policies::raise_underflow_error<T>(function,
                                              "Result of tgamma is too small to represent.", pol);
  const T scaled_gamma = detail::gamma_lanczos_extended(T(-z), T(1), pol, l, function, 16384);
  constexpr T half_scale = 0x1p-8192L;
  const T result =
      ((-constants::pi<T>() / detail::sinpx_extended(z)) / scaled_gamma * half_scale) * half_scale;
  return detail::gamma_reported_if_small(result, pol, function);
}

// The Lanczos path for each result precision: as above for a double
// result, extended for a long double one.
template <class T, class Policy, class Lanczos>
T gamma_lanczos_for(T z, T scale, const Policy& pol, const Lanczos& l, const char* function,
                    const precision_tag<53>&) {
  return detail::gamma_lanczos(z, scale, pol, l, function);
}
template <class T, class Policy, class Lanczos>
T gamma_lanczos_for(T z, T scale, const Policy& pol, const Lanczos& l, const char* function,
                    const precision_tag<64>&) {
  return detail::gamma_lanczos_extended(z, scale, pol, l, function, 0);
}

// gamma(z): the poles at zero, the negative integers and -infinity; the
// reflection below -20; between -20 and 0 the recurrence
// gamma(z) = gamma(z + n) / (z (z + 1) ... (z + n - 1)), which leaves the
// factor 1 / (z (z + 1) ...) as the scale of one of the paths for z > 0:
// the factorials for the integers below 170, the expansion at zero, and the
// Lanczos approximation for everything else.
//
// The precision tag is the result type's: 53 for a double result, whose
// bits are those of the paths above, 64 for a long double one, which takes
// the extended Lanczos path and, below -1700, the scaled reflection.
template <class T, class Policy, class Lanczos, int Bits>
T gamma_imp(T z, const Policy& pol, const Lanczos& l, const precision_tag<Bits>& tag) {
  static const char* const function = "vorna::math::tgamma<%1%>(%1%)";
  T result = 1;

  if (z <= 0) {
    if (routines::floor(z) == z)
      return policies::raise_pole_error<T>(
          function, "Evaluation of tgamma at a negative integer %1%.", z, pol);
    if constexpr (Bits == 64) {
      if (z <= -1700) return detail::gamma_reflected_far(z, pol, l, function);
    }
    if (z <= -20) return detail::gamma_reflected(z, pol, l, function, tag);
    if constexpr (Bits == 64) {
      // The product z (z + 1) ... (z + n - 1) carried as hi + lo and
      // divided into 1 once, where the divisions one by one would round up
      // to 20 times. Each negative factor z + k is exact: a multiple of
      // z's ulp, and smaller than z in magnitude.
      elementary::extended product{z, 0};
      for (z += 1; z < 0; z += 1) {
        const elementary::extended p = elementary::two_product(product.hi, z);
        product = elementary::fast_two_sum(p.hi, p.lo + product.lo * z);
      }
      result = 1 / product.hi;
    } else {
      while (z < 0) {
        result /= z;
        z += 1;
      }
    }
  }

  if ((routines::floor(z) == z) && (z < 170)) {
    // gamma(n) = (n - 1)!; 170 itself is left to the Lanczos path.
    result *= unchecked_factorial<T>(math::itrunc(z, pol) - 1);
  } else if (z < tools::root_epsilon<T>()) {
    result = detail::gamma_near_zero(z, result, pol, function);
  } else {
    result = detail::gamma_lanczos_for(z, result, pol, l, function, tag);
  }
  return result;
}

// gamma(z) with the paths of a double result.
template <class T, class Policy, class Lanczos>
T gamma_imp(T z, const Policy& pol, const Lanczos& l) {
  return detail::gamma_imp(z, pol, l, precision_tag<53>());
}

// Names the tables of one interval (1 to 3) of lgamma_small_imp for its
// first-use gate: each interval's tables are reached through the gate, so
// that a first fill that other threads wait for leaves their errno alone,
// also before the load-time entries have run.
template <class T, int Interval>
struct lgamma_small_table {};

// The fits of log gamma on the three intervals between 1 and 3. Each is of
// the form
//
//   log gamma(z) = (z - a)(z - b)(Y + R(x)),   R = P(x) / Q(x),
//
// whose prefix vanishes exactly at the zeros of log gamma, 1 and 2, that
// bound the interval, and keeps the relative accuracy near them. Y is a short constant near the
// mean of the bracket on the interval, so the rational part R only carries a small correction and
// its rounding errors are damped. Each function returns the product of the prefix and the bracket,
// formed as prefix * Y + R * prefix.

// log gamma(z) on [2, 3), with zm2 = z - 2: (z - 2)(z + 1)(Y + R(z - 2)).
template <class T>
T lgamma_fit_2_to_3(T z, T zm2) {
  static constexpr float Y = 0.158963680267333984375f;
  const T r = zm2 * (z + 1);
  const T R = tools::first_use_gate<lgamma_small_table<T, 1>>::pass([&] {
    static constexpr tools::exact_double_pair P[7] = {
        tools::split_exactly(-0.180355685678449379109e-1L),
        tools::split_exactly(0.25126649619989678683e-1L),
        tools::split_exactly(0.494103151567532234274e-1L),
        tools::split_exactly(0.172491608709613993966e-1L),
        tools::split_exactly(-0.259453563205438108893e-3L),
        tools::split_exactly(-0.541009869215204396339e-3L),
        tools::split_exactly(-0.324588649825948492091e-4L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("lgamma64.P1");
    static constexpr tools::exact_double_pair Q[8] = {
        tools::split_exactly(0.1e1L),
        tools::split_exactly(0.196202987197795200688e1L),
        tools::split_exactly(0.148019669424231326694e1L),
        tools::split_exactly(0.541391432071720958364e0L),
        tools::split_exactly(0.988504251128010129477e-1L),
        tools::split_exactly(0.82130967464889339326e-2L),
        tools::split_exactly(0.224936291922115757597e-3L),
        tools::split_exactly(-0.223352763208617092964e-6L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("lgamma64.Q1");
    return tools::evaluate_polynomial(tools::opaque_table(P), zm2) /
           tools::evaluate_polynomial(tools::opaque_table(Q), zm2);
  });
  return (r * Y) + (R * r);
}

// log gamma(z) on (1, 1.5], with zm1 = z - 1 and zm2 = z - 2:
// (z - 1)(z - 2)(Y + R(z - 1)).
template <class T>
T lgamma_fit_1_to_1_5(T zm1, T zm2) {
  static constexpr float Y = 0.52815341949462890625f;
  const T R = tools::first_use_gate<lgamma_small_table<T, 2>>::pass([&] {
    static constexpr tools::exact_double_pair P[7] = {
        tools::split_exactly(0.490622454069039543534e-1L),
        tools::split_exactly(-0.969117530159521214579e-1L),
        tools::split_exactly(-0.414983358359495381969e0L),
        tools::split_exactly(-0.406567124211938417342e0L),
        tools::split_exactly(-0.158413586390692192217e0L),
        tools::split_exactly(-0.240149820648571559892e-1L),
        tools::split_exactly(-0.100346687696279557415e-2L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("lgamma64.P2");
    static constexpr tools::exact_double_pair Q[7] = {
        tools::split_exactly(0.1e1L),
        tools::split_exactly(0.302349829846463038743e1L),
        tools::split_exactly(0.348739585360723852576e1L),
        tools::split_exactly(0.191415588274426679201e1L),
        tools::split_exactly(0.507137738614363510846e0L),
        tools::split_exactly(0.577039722690451849648e-1L),
        tools::split_exactly(0.195768102601107189171e-2L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("lgamma64.Q2");
    return tools::evaluate_polynomial(tools::opaque_table(P), zm1) /
           tools::evaluate_polynomial(tools::opaque_table(Q), zm1);
  });
  const T prefix = zm1 * zm2;
  return (prefix * Y) + (R * prefix);
}

// log gamma(z) on (1.5, 2), with zm1 = z - 1 and zm2 = z - 2:
// (z - 1)(z - 2)(Y + R(2 - z)).
template <class T>
T lgamma_fit_1_5_to_2(T zm1, T zm2) {
  static constexpr float Y = 0.452017307281494140625f;
  const T r = zm1 * zm2;
  const T R = tools::first_use_gate<lgamma_small_table<T, 3>>::pass([&] {
    static constexpr tools::exact_double_pair P[6] = {
        tools::split_exactly(-0.292329721830270012337e-1L),
        tools::split_exactly(0.144216267757192309184e0L),
        tools::split_exactly(-0.142440390738631274135e0L),
        tools::split_exactly(0.542809694055053558157e-1L),
        tools::split_exactly(-0.850535976868336437746e-2L),
        tools::split_exactly(0.431171342679297331241e-3L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("lgamma64.P3");
    static constexpr tools::exact_double_pair Q[7] = {
        tools::split_exactly(0.1e1L),
        tools::split_exactly(-0.150169356054485044494e1L),
        tools::split_exactly(0.846973248876495016101e0L),
        tools::split_exactly(-0.220095151814995745555e0L),
        tools::split_exactly(0.25582797155975869989e-1L),
        tools::split_exactly(-0.100666795539143372762e-2L),
        tools::split_exactly(-0.827193521891290553639e-6L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("lgamma64.Q3");
    return tools::evaluate_polynomial(tools::opaque_table(P), T(-zm2)) /
           tools::evaluate_polynomial(tools::opaque_table(Q), T(-zm2));
  });
  return (r * Y) + (R * r);
}

// log gamma(x) for 1/2 <= x < 15 and a long double result, from the pieces
// of lgammal_tables.hpp (generated by libs/math/tables/
// make_lgammal_tables.cpp):
//
//   log gamma(x) = (x - s) Q(x) below 3,  log gamma(x) = Q(x) from 3 on,
//   Q(x) = c0 + c1 t + ... + c9 t^9,
//
// t = x - centre, s the zero nearer x (1 below 3/2, 2 from 3/2 on), Q
// fitted on each piece within 2^-68.9 relative. The factor x - s and t are
// exact, so the zeros at 1 and 2 are exact and the relative error holds
// next to them; from 3 on log gamma is at least ln 2 and has no zero. Q is
// taken as c0_hi + (c0_lo + (t c1 + t^2 (c2 + t H(t)))), H the seven
// doubles of the tail in Estrin's form: on every piece the terms after c0
// are at most 2^-4.5 of it, so their roundings stay below about 2^-68 of Q,
// and c0, held to about 106 bits, enters in the last addition alone. That
// addition is the one rounding from 3 on (within about 0.51 ulp); below 3
// the product with x - s is a second one (within about 1 ulp). No
// division, no logarithm and no recurrence.

// The piece of x in [1/2, 15) by its bits: the exponent and the top
// key_bits bits of the significand after the leading one (which is bit 63).
inline const lgammal_tables::piece& lgamma_piece_of(std::uint64_t significand, int sign_exponent) {
  static_assert(lgammal_tables::key_bits == 5 && lgammal_tables::piece_count == 156,
                "32 pieces in each binade from 1/2 to 8, 28 in [8, 15)");
  // (exponent + 1) << key_bits, with exponent + 1 = sign_exponent - 16382 >= 0, plus the
  // top bits, read with the leading one (2^key_bits more).
  const int key = ((sign_exponent - 16382) << lgammal_tables::key_bits) +
                  static_cast<int>(significand >> (63 - lgammal_tables::key_bits)) -
                  (1 << lgammal_tables::key_bits);
  return lgammal_tables::pieces[key];
}

// Q(centre + t) on the piece p.
template <class T>
__attribute__((always_inline)) inline T lgamma_piece_quotient(const lgammal_tables::piece& p, T t) {
  static_assert(lgammal_tables::degree == 9, "the tail is c3 ... c9");
  const double* c = p.tail;
  const T t2 = t * t;
  const T t4 = t2 * t2;
  const T h = ((c[0] + c[1] * t) + (c[2] + c[3] * t) * t2) + t4 * ((c[4] + c[5] * t) + c[6] * t2);
  const T c1 = static_cast<T>(p.c1_hi) + p.c1_lo;  // exact
  const T c2 = static_cast<T>(p.c2_hi) + p.c2_lo;  // exact
  return p.c0_hi + (p.c0_lo + (t * c1 + t2 * (c2 + t * h)));
}

// log gamma(x) for an argument x in [1/2, 15) but 1 (where Q is negative
// and the product -0). Its bits are read from x's own image, by an 8-byte
// load of the significand and a 2-byte load of the exponent's word (written
// out, so that the compiler cannot widen it past the ten bytes), which a
// pending ten-byte store of x (the compiler's copy of the argument) can
// serve; stored_bits, which takes x by value, made the compiler store
// another copy for its loads.
template <class T>
__attribute__((always_inline)) inline T lgamma_pieces(const T& x) {
  std::uint64_t significand;
  unsigned word;
  asm("movq %2, %0\n\tmovzwl 8+%2, %1" : "=r"(significand), "=r"(word) : "m"(x));
  const lgammal_tables::piece& p = detail::lgamma_piece_of(significand, static_cast<int>(word));
  const T q = detail::lgamma_piece_quotient(p, T(x - p.centre));
  return x < 3 ? (x - p.zero) * q : q;
}

// log gamma(x) for 2^-31.5 <= x < 1/2 and a long double result:
// log gamma(x) = log gamma(1 + x) - log x, the first x Q(1 + x) from the
// pieces of [1, 1.5) without forming 1 + x: the piece is that of
// floor(32 x), read off the bits of x, and t = x - (centre - 1), exact but
// in the first piece below 1/128, where its rounding (at most 2^-71) moves
// Q by less than 2^-72 of it. The logarithm is taken as hi + lo, and
// log gamma(1 + x), at most a fifth of the result, joins its low part
// before the last rounding: within about 0.6 ulp.
template <class T>
__attribute__((noinline)) T lgamma_shifted_pieces(T x) {
  std::uint64_t significand;
  int exponent;  // and the sign, which is 0
  tools::stored_bits(x, significand, exponent);
  // 32 x = significand 2^(exponent - 16383 - 58): its integer part is 0 below 2^-5.
  const int shift = (16383 + 58) - exponent;
  const std::uint64_t j = shift > 63 ? 0 : significand >> shift;
  const lgammal_tables::piece& p =
      lgammal_tables::pieces[(1 << lgammal_tables::key_bits) + static_cast<int>(j)];
  const T shifted_centre = static_cast<T>(p.centre) - 1;  // exact
  const T q = detail::lgamma_piece_quotient(p, T(x - shifted_centre));
  const T g = x * q;
  const elementary::extended l = routines::log_parts(x);
  return (-l.hi) + (g - l.lo);
}

// log gamma(z) for 0 < z < 15, with zm1 = z - 1 and zm2 = z - 2 formed by
// the caller. Below 2^-63 it is -log z (gamma(z) = 1/z to working
// precision); at the zeros 1 and 2 it is exactly 0. Above 3 the recurrence
// log gamma(z) = log gamma(z - 1) + log(z - 1) brings z down into [2, 3);
// below 1, log gamma(z) = log gamma(z + 1) - log z brings it up into (1, 2),
// where the new z - 1 is the old z itself, exact, rather than a difference
// formed after the shift. The logarithms the recurrence collects are added
// to the fit last.
//
// The precision tag names the fits above, the only ones (designed for the
// 64-bit significand); the policy and the Lanczos selector are those of the
// caller, lgamma_imp. Nothing here reports an error or uses the Lanczos
// sums, so neither is read.
//
// Flattened, for the recurrence: with log built into the loop, z and the
// sum stay in registers from one step to the next, where a call would store
// both as 80-bit values before it and load them after.
template <class T, class Policy, class Lanczos>
__attribute__((flatten)) T lgamma_small_imp(T z, T zm1, T zm2, const precision_tag<64>&,
                                            const Policy&, const Lanczos&) {
  T result = 0;
  if (z < tools::epsilon<T>()) {
    result = -routines::log(z);
  } else if ((zm1 == 0) || (zm2 == 0)) {
    // gamma(1) = gamma(2) = 1.
  } else if (z > 2) {
    if (z >= 3) {
      do {
        z -= 1;
        result += routines::log(z);
      } while (z >= 3);
      zm2 = z - 2;
    }
    result = detail::lgamma_fit_2_to_3(z, zm2) + result;
  } else {
    if (z < 1) {
      result = result - routines::log(z);
      zm2 = zm1;
      zm1 = z;
      z = z + 1;
    }
    if (z <= 1.5)
      result = detail::lgamma_fit_1_to_1_5(zm1, zm2) + result;
    else
      result = detail::lgamma_fit_1_5_to_2(zm1, zm2) + result;
  }
  return result;
}

// log |gamma(x)| for -20 < x < -2, x not an integer, for a long double
// result where the reflection's value is small. Next to each zero of
// lgamma (two in every interval (-n-1, -n) from n = 2 on) the reflection's
// terms, of size 1 to 40, cancel down to the result, and their rounding
// errors of a few 2^-64 stay: up to thousands of ulps of a result near
// 1e-5. Here the recurrence
//
//   lgamma(x) = lgamma(y) - log |x (x + 1) ... (x + n)|,  y = x + n + 1,
//
// brings x to y in (0, 1), exactly (each x + k is a multiple of x's ulp,
// not larger than x), and every term is carried to about 2^-80 absolute:
// the product in two parts by exact products, lgamma(y) = log L(y) + E(y)
// from the compensated Lanczos sum and the extended exponent, and the
// logarithms extended with the first-order parts of their arguments' low
// halves. The result is then within about 2^-79 absolute, a few ulps of
// any result above 1e-5.
template <class T, class Lanczos>
__attribute__((noinline)) T lgamma_negative_extended(T x) {
  elementary::extended product{x, 0};
  T y = x + 1;
  for (; y < 0; y += 1) {
    const elementary::extended p = elementary::two_product(product.hi, y);
    product = elementary::fast_two_sum(p.hi, p.lo + product.lo * y);
  }
  const elementary::extended sum = detail::lanczos_sum_extended<Lanczos>(y);
  const elementary::extended e = detail::lanczos_exponent<Lanczos>(y);
  const elementary::extended log_sum = routines::log_extended(sum.hi);
  const T magnitude = product.hi < 0 ? -product.hi : product.hi;
  const elementary::extended log_product = routines::log_extended(magnitude);
  const elementary::extended a = elementary::two_sum(log_sum.hi, e.hi);
  const elementary::extended b = elementary::two_sum(a.hi, -log_product.hi);
  const T lo = ((((a.lo + b.lo) + e.lo) + (log_sum.lo + sum.lo / sum.hi)) -
                (log_product.lo + product.lo / product.hi));
  return b.hi + lo;
}

// log gamma(x) for x >= 15 (+infinity and NaN too) and a long double
// result, by Stirling's series
//
//   log gamma(x) = (x - 1/2) ln x - x + ln(2 pi)/2 + S(x),
//   S(x) = sum_{k=1..10} B_2k / (2k (2k - 1) x^(2k - 1)),
//
// where the first omitted term (k = 11, 854513/63756 x^-21) bounds the
// truncation, as the series alternates: at most 2^-78 at x = 15, falling
// fast above. The coefficients are the exact rationals of the Bernoulli
// numbers, rounded once (below), and S is at most 1/180, so they and the
// rounding of 1/x and of the polynomial leave about 2^-71 absolute. With
//
//   (x - 1/2) ln x - x = x (ln x - 1) - (ln x)/2,
//
// ln x is taken as hi + lo from the fixed sum of log before its rounding
// (about 2^-76 relative, which x (ln x - 1) keeps), hi - 1 is exact (hi is
// a multiple of 2^-48 between ln 15 and 2^14), the product x (hi - 1) is an
// exact product, and what is left (the product's low part, x lo, -(ln x)/2,
// the constant ln(2 pi)/2 in two parts and S) is at most a tenth of
// the product for x >= 15 and joins it in one last rounding. The result is
// within about 0.52 ulp. Near the top of the range the product would
// overflow in the exact product's splitting: x is scaled by 2^-64 there
// (exactly), the
// terms other than x (ln x - 1) are far below its last bit and dropped, and
// the sum is scaled back, which overflows exactly where the result does.
// Where the Lanczos sum took the logarithm of a long double gamma up to 100
// and two logarithms and the scaled sum above, this is one logarithm, one
// division and a short polynomial.
template <class T>
T lgamma_stirling_extended(T x) {
  if (!(x - x == 0)) return x + x;  // +infinity and NaN
  const elementary::extended l = routines::log_parts(x);
  const T lm1 = l.hi - 1;
  if (l.hi > 11000) {  // x above e^11000, about 2^15870
    const T xs = x * 0x1p-64L;
    const elementary::extended p = elementary::two_product(xs, lm1);
    return (p.hi + (p.lo + xs * l.lo)) * 0x1p64L;
  }
  // B_2k / (2k (2k - 1)), k = 1 ... 10: the first as the long double
  // nearest 1/12 in two doubles, the others (their terms at most 2^-20 of
  // the result) rounded to double. Doubles load as one instruction where
  // 80-bit constants take several.
  static constexpr tools::exact_double_pair c1 = tools::split_exactly(1.0L / 12);
  constexpr double c2 = -1.0 / 360, c3 = 1.0 / 1260, c4 = -1.0 / 1680, c5 = 1.0 / 1188,
                   c6 = -691.0 / 360360, c7 = 1.0 / 156, c8 = -3617.0 / 122400,
                   c9 = 43867.0 / 244188, c10 = -174611.0 / 125400;
  // ln(2 pi)/2 in three parts: the long double nearest it as two doubles,
  // and the rest.
  static constexpr tools::exact_double_pair half_log_two_pi =
      tools::split_exactly(0xe.b3f8e4325f5a535p-4L);
  constexpr double half_log_two_pi_rest = -0xd.686dffd77cdbfb8p-69;
  const T w = 1 / x;
  T series;
  if (x < 0x1p32L) {
    const T u = w * w;
    const T u2 = u * u;
    // S / w = A(u^2) + u B(u^2), the two halves of the polynomial in u side
    // by side.
    const T a = (c1.hi + (c1.lo + u2 * (c3 + u2 * (c5 + u2 * (c7 + u2 * c9)))));
    const T b = c2 + u2 * (c4 + u2 * (c6 + u2 * (c8 + u2 * c10)));
    series = w * (a + u * b);
  } else {
    // From 2^32 on the terms after the first are below 2^-104 of it, and
    // it is itself below 2^-66 of the result.
    series = w * (c1.hi + c1.lo);
  }
  const elementary::extended p = elementary::two_product(x, lm1);
  const T constant = static_cast<T>(half_log_two_pi.hi) + half_log_two_pi.lo;  // exact
  const T rest =
      ((constant - l.hi / 2) + (series + half_log_two_pi_rest)) + (p.lo + (x * l.lo - l.lo / 2));
  return p.hi + rest;
}

// log |gamma(z)|; the sign of gamma(z) is stored through `sign` unless it
// is null or the call ends at a pole. The precision tag is the result
// type's, as for gamma_imp: 64 takes lgamma_negative_extended next to the
// zeros on (-20, -2).
template <class T, class Policy, class Lanczos, int Bits>
T lgamma_imp(T z, const Policy& pol, const Lanczos& l, int* sign, const precision_tag<Bits>&);

template <class T, class Policy, class Lanczos>
T lgamma_imp(T z, const Policy& pol, const Lanczos& l, int* sign) {
  return detail::lgamma_imp(z, pol, l, sign, precision_tag<53>());
}

template <class T, class Policy, class Lanczos, int Bits>
T lgamma_imp(T z, const Policy& pol, const Lanczos& l, int* sign, const precision_tag<Bits>&) {
  static const char* const function = "vorna::math::lgamma<%1%>(%1%)";
  if constexpr (Bits == 64) {
    // The positive paths from 1 up first, each told from the next by one
    // compare with a short constant, where the chain below compares with
    // -root_epsilon and root_epsilon first, 80-bit loads both. The paths
    // and their operations are those the chain reaches.
    if (z > 1) {
      if (sign) *sign = 1;
      if (z >= 15) return detail::lgamma_stirling_extended(z);
      return detail::lgamma_pieces(z);
    }
    if (z >= 0.5f && z < 1) {
      if (sign) *sign = 1;
      return detail::lgamma_pieces(z);
    }
  }
  T result = 0;
  int sresult = 1;
  if (z <= -tools::root_epsilon<T>()) {
    // Negative integers and -infinity.
    if (routines::floor(z) == z)
      return policies::raise_pole_error<T>(
          function, "Evaluation of lgamma at a negative integer %1%.", z, pol);
    // log |gamma(z)| = log pi - log |gamma(-z)| - log |z sin(pi z)|.
    T t = detail::sinpx(z);
    z = -z;
    if (t < 0)
      t = -t;
    else
      sresult = -sresult;
    result = (routines::log(constants::pi<T>()) -
              detail::lgamma_imp(z, pol, l, static_cast<int*>(nullptr))) -
             routines::log(t);
    if constexpr (Bits == 64) {
      // Below 4 in magnitude the cancellation has taken bits (z is -x now).
      if (z > 2 && z < 20 && std::fabs(result) < 4)
        result = detail::lgamma_negative_extended<T, Lanczos>(T(-z));
    }
  } else if (z < tools::root_epsilon<T>()) {
    if (0 == z)
      return policies::raise_pole_error<T>(function, "Evaluation of lgamma at %1%.", z, pol);
    // gamma(z) = 1/z - euler + O(z); where 1/z would overflow, the
    // constant no longer matters.
    if (std::fabs(z) < 1 / tools::max_value<T>())
      result = -routines::log(std::fabs(z));
    else
      result = routines::log(std::fabs(1 / z - constants::euler<T>()));
    if (z < 0) sresult = -1;
  } else if (z < 15) {
    bool taken = false;
    if constexpr (Bits == 64) {
      // Only (2^-31.5, 1/2) and 1 come here (the rest of (0, 15) above).
      if (z < 0.5f) {
        result = detail::lgamma_shifted_pieces(z);
        taken = true;
      }
    }
    if (!taken)
      result = detail::lgamma_small_imp(z, T(z + (-1)), T(z + (-2)), precision_tag<64>(), pol, l);
  } else if (Bits == 64) {
    result = detail::lgamma_stirling_extended(z);
  } else if (z < 100) {
    result = routines::log(detail::gamma_imp(z, pol, l));
  } else {
    // log gamma(z) = log(L(z) e^-g) + (z - 1/2)(log(z + g - 1/2) - 1);
    // also +infinity and NaN.
    const T zgh = (z + static_cast<T>(Lanczos::g())) - constants::half<T>();
    result = routines::log(zgh) - 1;
    result = (z - 0.5) * result;
    result = routines::log(Lanczos::lanczos_sum_expG_scaled(z)) + result;
  }
  if (sign) *sign = sresult;
  return result;
}

// Fills the lgamma_small_imp tables while the library is loaded: one call
// in each of its three intervals.
template <class T, class Policy>
struct lgamma_initializer {
  struct init {
    init() { do_init(); }
    static void do_init();
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};
template <class T, class Policy>
const typename lgamma_initializer<T, Policy>::init lgamma_initializer<T, Policy>::initializer;

// gamma of a double or long double argument, evaluated in long double. The
// caller's policy only chose this road: the kernel receives
// promoted_call_policy, so that nothing below promotes again.
template <class T, class Policy>
inline typename tools::promote_args<T>::type tgamma(T z, const Policy&, true_tag) {
  using result_type = typename tools::promote_args<T>::type;
  const long double r =
      detail::gamma_imp(static_cast<long double>(z), promoted_call_policy(),
                        lanczos::lanczos17m64(), precision_tag_for<result_type>());
  return policies::checked_narrowing_cast<result_type, promoted_call_policy>(
      r, "vorna::math::tgamma<%1%>(%1%)");
}

}  // namespace detail

// tgamma(z, pol). The policy sits where a two-argument function has its
// second number: the result type is promote_args of both argument types,
// which the policy leaves unchanged (a type that is not arithmetic takes no
// part), and the true tag tells detail::tgamma that the second argument is
// the policy and not a number.
template <class T1, class T2>
inline typename tools::promote_args<T1, T2>::type tgamma(T1 z, T2 pol) {
  return detail::tgamma(z, pol, true_tag());
}

namespace detail {
// log |gamma(z)| in long double, narrowed to the result type with the
// checks of the error contract.
template <class T>
inline typename tools::promote_args<T>::type lgamma_narrowed(T z, int* sign) {
  using result_type = typename tools::promote_args<T>::type;
  detail::lgamma_initializer<long double, promoted_call_policy>::force_instantiate();
  const long double r =
      detail::lgamma_imp(static_cast<long double>(z), promoted_call_policy(),
                         lanczos::lanczos17m64(), sign, precision_tag_for<result_type>());
  return policies::checked_narrowing_cast<result_type, promoted_call_policy>(
      r, "vorna::math::lgamma<%1%>(%1%)");
}

// The same for a long double result, out of line: the caller keeps only
// the path of the pieces (below).
__attribute__((noinline)) inline long double lgamma_long_double(long double z, int* sign) {
  return detail::lgamma_narrowed(z, sign);
}
}  // namespace detail

// log |gamma(z)|, and the sign of gamma(z) through `sign` when not null.
template <class T, class Policy>
inline typename tools::promote_args<T>::type lgamma(T z, int* sign, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  if constexpr (std::is_same<result_type, long double>::value) {
    // The pieces of (1, 15) and [1/2, 1), the path lgamma_imp takes there,
    // in the caller: the argument's bits are read where it lies, and no
    // call stores it as ten bytes and loads it again. Their results are
    // normal (at least about 2^-65 in magnitude) or an exact zero, so the
    // narrowing, which reports only infinite and denormal results, is
    // passed over. The barrier keeps the compares on the x87 unit: where z
    // is a widened float or double (the float kernels' route), GCC would
    // compare the narrower value on the SSE unit, which reads MXCSR.
    long double x = z;
    tools::barrier::value(x);
    if (x > 1 ? x < 15 : (x >= 0.5f && x < 1)) {
      if (sign) *sign = 1;
      return detail::lgamma_pieces(x);
    }
    return detail::lgamma_long_double(x, sign);
  } else {
    return detail::lgamma_narrowed(z, sign);
  }
}

template <class T, class Policy>
inline typename tools::promote_args<T>::type lgamma(T z, const Policy& pol) {
  return math::lgamma<T, Policy>(z, static_cast<int*>(nullptr), pol);
}

namespace detail {
template <class T, class Policy>
void lgamma_initializer<T, Policy>::init::do_init() {
  // The kernel with the paths of a double result (precision tag 53), which
  // alone reaches the fits: a long double result takes the pieces there,
  // constants that need no fill.
  const lanczos::lanczos17m64 l;
  detail::lgamma_imp(static_cast<T>(2.5), Policy(), l, static_cast<int*>(nullptr));
  detail::lgamma_imp(static_cast<T>(1.25), Policy(), l, static_cast<int*>(nullptr));
  detail::lgamma_imp(static_cast<T>(1.75), Policy(), l, static_cast<int*>(nullptr));
}
}  // namespace detail

}  // namespace math
}  // namespace vorna

// The float overloads of tgamma and lgamma, correctly rounded on every
// float: math::tgamma(float, pol) and math::lgamma(float, [sign,] pol) pick
// them by partial ordering.
#include "vorna/math/special_functions/float/lgammaf.hpp"
#include "vorna/math/special_functions/float/tgammaf.hpp"

#endif
