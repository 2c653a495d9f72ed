// The error function erf(z) = 2/sqrt(pi) * integral from 0 to z of
// exp(-t^2) dt, and its complement erfc(z) = 1 - erf(z).
//
// One kernel serves both, in long double. Below 0.5 it forms erf(z) as z
// times a rational function of z^2 (erf is odd, so erf(z)/z is even), and
// below 1e-10 as z times the constant 2/sqrt(pi). From
// 0.5 on it forms erfc(z) = exp(-z^2)/z * (Y + P(t)/Q(t)): the factor
// exp(-z^2)/z carries the whole decay, so the rational part is a slowly
// varying correction, written as a float-valued offset Y plus a small
// rational remainder (Y holds most of the value, so the rounding error of
// P/Q hardly counts). Whichever function the caller did not get directly is
// obtained as 1 - r at the very end, which is well conditioned wherever it
// is used: there r is erfc(z) <= 0.48 (z >= 0.5) or erf(z) < 0.53.
//
// The fits exist twice: one designed for a 53-bit result (serving double
// callers, still evaluated in long double) and one designed for the full
// 64-bit significand. The precision tag selects between them. The kernel
// of the long double result (precision 64) takes the second from 1.5 on
// only: below, a polynomial in z^2 and Taylor expansions about the
// multiples of 1/32 (erf_long_double, below).
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_ERF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_ERF_HPP

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "vorna/math/elementary/erf_tables.hpp"
#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/big_constant.hpp"
#include "vorna/math/tools/exact_double_pair.hpp"
#include "vorna/math/tools/first_use.hpp"
#include "vorna/math/tools/promotion.hpp"
#include "vorna/math/tools/rational.hpp"
#include "vorna/math/tools/table_probe.hpp"

namespace vorna {
namespace math {

template <class T, class Policy>
typename tools::promote_args<T>::type erf(T z, const Policy& pol);
template <class T, class Policy>
typename tools::promote_args<T>::type erfc(T z, const Policy& pol);

namespace detail {

// True when x is a single-precision value, as the offsets Y and the limits
// of the fits are (so that they are exact in every format).
constexpr bool erf_is_single(long double x) {
  return static_cast<long double>(static_cast<float>(x)) == x;
}

// Below this (the double nearest 1e-10, widened) erf(z) = 2z/sqrt(pi) to
// beyond the 64 bits of long double: the next term of the series,
// -2z^3/(3 sqrt(pi)), is below 1e-20 of the first.
template <class T>
constexpr T erf_tiny_limit() {
  return static_cast<T>(1e-10);
}

// 2z/sqrt(pi) as z * 1.125 + z * c, with 1.125 + c = 2/sqrt(pi): 1.125 has
// three significant bits, so z * 1.125 is exact for a z widened from
// double, and z * c only adds a small correction.
#define VORNA_MATH_ERF_C VORNA_MATH_BIG_CONSTANT(0.003379167095512573896158903121545171688)

// The leading K significant bits of a normal z > 0: with m and e from
// frexp(z), the value floor(ldexp(m, K)) scaled back by 2^(e - K). The
// x87 format stores the whole 64-bit significand, leading bit included, in
// its low eight bytes, so the same value is z with the low 64 - K bits of
// those cleared; that spares three library calls on every evaluation.
template <int K, class T>
inline T erf_leading_bits(T z) {
  static_assert(std::numeric_limits<T>::digits == 64 && sizeof(T) >= 10, "the x87 80-bit format");
  static_assert(K > 0 && K < 64, "a proper part of the significand");
  std::uint64_t significand;
  std::memcpy(&significand, &z, sizeof significand);
  significand &= ~((std::uint64_t(1) << (64 - K)) - 1);
  T h = z;
  std::memcpy(&h, &significand, sizeof significand);
  return h;
}

// exp(-z^2) for z > 0, without letting the rounding error of z*z pass into
// the exponent (an error of one ulp in z^2 would be an error of about z^2
// ulps in the result). z is cut into h, its leading K significant bits, and
// the exact remainder l = z - h; then h*h and (h+h)*l are exact, and the
// part d of z^2 that the rounded square s lost is recovered from them:
//   z^2 = h^2 + 2hl + l^2,  d = ((h^2 - s) + 2hl) + l^2,
//   exp(-z^2) = exp(-s) * exp(-d).
template <int K, class T>
inline T erf_exp_minus_square(T z) {
  const T h = erf_leading_bits<K>(z);
  const T l = z - h;
  const T s = z * z;
  const T d = ((h * h - s) + (h + h) * l) + l * l;
  return routines::exp(-s) * routines::exp(-d);
}

// Y + P(t)/Q(t): the quotient first, then the offset.
template <class T, int NP, int NQ>
inline T erf_offset_rational(T Y, const T (&P)[NP], const T (&Q)[NQ], T t) {
  return Y + tools::evaluate_polynomial(P, t) / tools::evaluate_polynomial(Q, t);
}

// Y + P(t)/Q(t) with its two terms apart, for the 64-bit fits: the
// conversion forms the sum as erf_offset_rational does, and the long double
// path (erf_nonnegative_extended) takes the sum exactly instead.
template <class T>
struct erf_offset_sum {
  T Y;
  T R;
  operator T() const { return Y + R; }
};
template <class T, class C, int NP, int NQ>
inline erf_offset_sum<T> erf_offset_parts(T Y, const C (&P)[NP], const C (&Q)[NQ], T t) {
  return {Y, tools::evaluate_polynomial(P, t) / tools::evaluate_polynomial(Q, t)};
}

// The fits of one precision: the product form below 1e-10, a rational fit
// Y + P(t)/Q(t) per interval (each with its own tables, filled by the first
// call that reaches the interval), the limits beyond which the result is
// exact, and how exp(-z^2) is formed on [0.5, 1.5).
template <class T, int Bits>
struct erf_fits;

template <class T>
struct erf_fits<T, 53> {
  // From the float nearest 5.8 on, erfc(z) < 2.4e-16, about one ulp of
  // double under 1, and erf is taken as 1; from 28 on erfc(z) is far below
  // half the smallest subnormal double (it is from 27.5 on), and is 0.
  static constexpr T erf_limit = 5.80000019073486328125L;
  static constexpr T erfc_limit = 28;
  static_assert(erf_is_single(erf_limit), "the limit is a float value");
  // Split exponential with 26-bit heads: a z widened from double has 53
  // significant bits, so h and l then have 26 and 27.
  static constexpr int split_bits = 26;

  static T product(T z) {
    static const T c = VORNA_MATH_ERF_C;
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.c");
    return z * T(1.125) + z * c;
  }
  // z^2 < 2.25 here: too small for the rounding of z*z to matter.
  static T exp_minus_square_below_1_5(T z) { return routines::exp(-z * z); }

  // erf(z)/z on [1e-10, 0.5), in t = z^2.
  static T fit1(T t) {
    constexpr T Y = 1.044948577880859375L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static const T P[] = {
        VORNA_MATH_BIG_CONSTANT(0.0834305892146531832907),
        VORNA_MATH_BIG_CONSTANT(-0.338165134459360935041),
        VORNA_MATH_BIG_CONSTANT(-0.0509990735146777432841),
        VORNA_MATH_BIG_CONSTANT(-0.00772758345802133288487),
        VORNA_MATH_BIG_CONSTANT(-0.000322780120964605683831),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.P1");
    static const T Q[] = {
        VORNA_MATH_BIG_CONSTANT(1.0),
        VORNA_MATH_BIG_CONSTANT(0.455004033050794024546),
        VORNA_MATH_BIG_CONSTANT(0.0875222600142252549554),
        VORNA_MATH_BIG_CONSTANT(0.00858571925074406212772),
        VORNA_MATH_BIG_CONSTANT(0.000370900071787748000569),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.Q1");
    return erf_offset_rational(Y, P, Q, t);
  }
  // erfc(z) * z * exp(z^2) on [0.5, 1.5), in t = z - 0.5.
  static T fit2(T t) {
    constexpr T Y = 0.405935764312744140625L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static const T P[] = {
        VORNA_MATH_BIG_CONSTANT(-0.098090592216281240205),
        VORNA_MATH_BIG_CONSTANT(0.178114665841120341155),
        VORNA_MATH_BIG_CONSTANT(0.191003695796775433986),
        VORNA_MATH_BIG_CONSTANT(0.0888900368967884466578),
        VORNA_MATH_BIG_CONSTANT(0.0195049001251218801359),
        VORNA_MATH_BIG_CONSTANT(0.00180424538297014223957),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.P2");
    static const T Q[] = {
        VORNA_MATH_BIG_CONSTANT(1.0),
        VORNA_MATH_BIG_CONSTANT(1.84759070983002217845),
        VORNA_MATH_BIG_CONSTANT(1.42628004845511324508),
        VORNA_MATH_BIG_CONSTANT(0.578052804889902404909),
        VORNA_MATH_BIG_CONSTANT(0.12385097467900864233),
        VORNA_MATH_BIG_CONSTANT(0.0113385233577001411017),
        VORNA_MATH_BIG_CONSTANT(0.337511472483094676155e-5),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.Q2");
    return erf_offset_rational(Y, P, Q, t);
  }
  // The same on [1.5, 2.5), in t = z - 1.5.
  static T fit3(T t) {
    constexpr T Y = 0.50672817230224609375L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static const T P[] = {
        VORNA_MATH_BIG_CONSTANT(-0.0243500476207698441272),
        VORNA_MATH_BIG_CONSTANT(0.0386540375035707201728),
        VORNA_MATH_BIG_CONSTANT(0.04394818964209516296),
        VORNA_MATH_BIG_CONSTANT(0.0175679436311802092299),
        VORNA_MATH_BIG_CONSTANT(0.00323962406290842133584),
        VORNA_MATH_BIG_CONSTANT(0.000235839115596880717416),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.P3");
    static const T Q[] = {
        VORNA_MATH_BIG_CONSTANT(1.0),
        VORNA_MATH_BIG_CONSTANT(1.53991494948552447182),
        VORNA_MATH_BIG_CONSTANT(0.982403709157920235114),
        VORNA_MATH_BIG_CONSTANT(0.325732924782444448493),
        VORNA_MATH_BIG_CONSTANT(0.0563921837420478160373),
        VORNA_MATH_BIG_CONSTANT(0.00410369723978904575884),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.Q3");
    return erf_offset_rational(Y, P, Q, t);
  }
  // The same on [2.5, 4.5), expanded about its middle: t = z - 3.5.
  static T fit4(T t) {
    constexpr T Y = 0.5405750274658203125L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static const T P[] = {
        VORNA_MATH_BIG_CONSTANT(0.00295276716530971662634),
        VORNA_MATH_BIG_CONSTANT(0.0137384425896355332126),
        VORNA_MATH_BIG_CONSTANT(0.00840807615555585383007),
        VORNA_MATH_BIG_CONSTANT(0.00212825620914618649141),
        VORNA_MATH_BIG_CONSTANT(0.000250269961544794627958),
        VORNA_MATH_BIG_CONSTANT(0.113212406648847561139e-4),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.P4");
    static const T Q[] = {
        VORNA_MATH_BIG_CONSTANT(1.0),
        VORNA_MATH_BIG_CONSTANT(1.04217814166938418171),
        VORNA_MATH_BIG_CONSTANT(0.442597659481563127003),
        VORNA_MATH_BIG_CONSTANT(0.0958492726301061423444),
        VORNA_MATH_BIG_CONSTANT(0.0105982906484876531489),
        VORNA_MATH_BIG_CONSTANT(0.000479411269521714493907),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.Q4");
    return erf_offset_rational(Y, P, Q, t);
  }
  // The same from 4.5 to the limit, in t = 1/z: the asymptotic series of
  // erfc(z) * z * exp(z^2) runs in powers of 1/z^2 towards 1/sqrt(pi).
  static T fit5(T t) {
    constexpr T Y = 0.5579090118408203125L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static const T P[] = {
        VORNA_MATH_BIG_CONSTANT(0.00628057170626964891937),
        VORNA_MATH_BIG_CONSTANT(0.0175389834052493308818),
        VORNA_MATH_BIG_CONSTANT(-0.212652252872804219852),
        VORNA_MATH_BIG_CONSTANT(-0.687717681153649930619),
        VORNA_MATH_BIG_CONSTANT(-2.5518551727311523996),
        VORNA_MATH_BIG_CONSTANT(-3.22729451764143718517),
        VORNA_MATH_BIG_CONSTANT(-2.8175401114513378771),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.P5");
    static const T Q[] = {
        VORNA_MATH_BIG_CONSTANT(1.0),
        VORNA_MATH_BIG_CONSTANT(2.79257750980575282228),
        VORNA_MATH_BIG_CONSTANT(11.0567237927800161565),
        VORNA_MATH_BIG_CONSTANT(15.930646027911794143),
        VORNA_MATH_BIG_CONSTANT(22.9367376522880577224),
        VORNA_MATH_BIG_CONSTANT(13.5064170191802889145),
        VORNA_MATH_BIG_CONSTANT(5.48409182238641741584),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf53.Q5");
    return erf_offset_rational(Y, P, Q, t);
  }
};

template <class T>
struct erf_fits<T, 64> {
  // erfc(z) is below the smallest subnormal long double from about 106.8
  // on, and is 0 from 110 (where erf rounds to 1: erf_rounds_to_one).
  static constexpr T erfc_limit = 110;
  static constexpr int split_bits = 32;

  // Below 1.5 the long double kernel takes no fit (its polynomial and its
  // Taylor tables, elementary/erf_tables.hpp). erfc(z) * z * exp(z^2) on
  // [1.5, 2.5), in t = z - 1.5.
  static erf_offset_sum<T> fit3(T t) {
    constexpr T Y = 0.50672817230224609375L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static constexpr tools::exact_double_pair P[] = {
        tools::split_exactly(-0.024350047620769840217L),
        tools::split_exactly(0.0343522687935671451309L),
        tools::split_exactly(0.0505420824305544949541L),
        tools::split_exactly(0.0257479325917757388209L),
        tools::split_exactly(0.00669349844190354356118L),
        tools::split_exactly(0.00090807914416099524444L),
        tools::split_exactly(0.515917266698050027934e-4L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf64.P3");
    static constexpr tools::exact_double_pair Q[] = {
        tools::split_exactly(1.0L),
        tools::split_exactly(1.71657861671930336344L),
        tools::split_exactly(1.26409634824280366218L),
        tools::split_exactly(0.512371437838969015941L),
        tools::split_exactly(0.120902623051120950935L),
        tools::split_exactly(0.0158027197831887485261L),
        tools::split_exactly(0.000897871370778031611439L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf64.Q3");
    return erf_offset_parts(Y, tools::opaque_table(P), tools::opaque_table(Q), t);
  }
  // The same on [2.5, 4.5), expanded about its middle: t = z - 3.5.
  static erf_offset_sum<T> fit4(T t) {
    constexpr T Y = 0.5405750274658203125L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static constexpr tools::exact_double_pair P[] = {
        tools::split_exactly(0.0029527671653097284033L),
        tools::split_exactly(0.0141853245895495604051L),
        tools::split_exactly(0.0104959584626432293901L),
        tools::split_exactly(0.00343963795976100077626L),
        tools::split_exactly(0.00059065441194877637899L),
        tools::split_exactly(0.523435380636174008685e-4L),
        tools::split_exactly(0.189896043050331257262e-5L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf64.P4");
    static constexpr tools::exact_double_pair Q[] = {
        tools::split_exactly(1.0L),
        tools::split_exactly(1.19352160185285642574L),
        tools::split_exactly(0.603256964363454392857L),
        tools::split_exactly(0.165411142458540585835L),
        tools::split_exactly(0.0259729870946203166468L),
        tools::split_exactly(0.00221657568292893699158L),
        tools::split_exactly(0.804149464190309799804e-4L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf64.Q4");
    return erf_offset_parts(Y, tools::opaque_table(P), tools::opaque_table(Q), t);
  }
  // The same from 4.5 to the limit, in t = 1/z: the asymptotic series of
  // erfc(z) * z * exp(z^2) runs in powers of 1/z^2 towards 1/sqrt(pi).
  static erf_offset_sum<T> fit5(T t) {
    constexpr T Y = 0.55825519561767578125L;
    static_assert(erf_is_single(Y), "the offset is a float value");
    static constexpr tools::exact_double_pair P[] = {
        tools::split_exactly(0.00593438793008050214106L),
        tools::split_exactly(0.0280666231009089713937L),
        tools::split_exactly(-0.141597835204583050043L),
        tools::split_exactly(-0.978088201154300548842L),
        tools::split_exactly(-5.47351527796012049443L),
        tools::split_exactly(-13.8677304660245326627L),
        tools::split_exactly(-27.1274948720539821722L),
        tools::split_exactly(-29.2545152747009461519L),
        tools::split_exactly(-16.8865774499799676937L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf64.P5");
    static constexpr tools::exact_double_pair Q[] = {
        tools::split_exactly(1.0L),
        tools::split_exactly(4.72948911186645394541L),
        tools::split_exactly(23.6750543147695749212L),
        tools::split_exactly(60.0021517335693186785L),
        tools::split_exactly(131.766251645149522868L),
        tools::split_exactly(178.167924971283482513L),
        tools::split_exactly(182.499390505915222699L),
        tools::split_exactly(104.365251479578577989L),
        tools::split_exactly(30.8365511891224291717L),
    };
    VORNA_MATH_NOTE_TABLE_FILLED("erf64.Q5");
    return erf_offset_parts(Y, tools::opaque_table(P), tools::opaque_table(Q), t);
  }
};

#undef VORNA_MATH_ERF_C

// Names the tables of one piece of a precision's fits, for its first-use
// gate: the product form (0) and the five intervals (1 to 5).
template <class Fits, int Piece>
struct erf_tables {};

// Evaluates one piece of the fits through the gate of its tables, so that
// a first fill that other threads wait for leaves their errno alone.
template <class Fits, int Piece, class Evaluate>
inline auto erf_through_gate(Evaluate&& evaluate) -> decltype(evaluate()) {
  return tools::first_use_gate<erf_tables<Fits, Piece>>::pass(evaluate);
}

// erf (complement false) or erfc (complement true) of z >= 0 with the fits
// of one precision. Below 0.5 r is erf(z); from 0.5 on the request is
// toggled and r is erfc(z); at the end r becomes 1 - r if the request now
// stands for the other function.
template <class Fits, class T>
inline T erf_nonnegative(T z, bool complement) {
  T r;
  if (z < T(0.5)) {
    if (z == 0)
      r = 0;
    else if (z < erf_tiny_limit<T>())
      r = erf_through_gate<Fits, 0>([&] { return Fits::product(z); });
    else
      r = z * erf_through_gate<Fits, 1>([&] { return Fits::fit1(z * z); });
  } else if (z < (complement ? Fits::erfc_limit : Fits::erf_limit)) {
    complement = !complement;
    if (z < T(1.5))
      r = erf_through_gate<Fits, 2>([&] { return Fits::fit2(z - T(0.5)); }) *
          (Fits::exp_minus_square_below_1_5(z) / z);
    else if (z < T(2.5))
      r = erf_through_gate<Fits, 3>([&] { return Fits::fit3(z - T(1.5)); }) *
          (erf_exp_minus_square<Fits::split_bits>(z) / z);
    else if (z < T(4.5))
      r = erf_through_gate<Fits, 4>([&] { return Fits::fit4(z - T(3.5)); }) *
          (erf_exp_minus_square<Fits::split_bits>(z) / z);
    else
      r = erf_through_gate<Fits, 5>([&] { return Fits::fit5(1 / z); }) *
          (erf_exp_minus_square<Fits::split_bits>(z) / z);
  } else {
    // Beyond the limit the function asked for is settled: erfc is 0 and
    // erf is 1 - 0.
    r = 0;
    complement = !complement;
  }
  if (complement) r = 1 - r;
  return r;
}

// The long double kernel (precision 64), for the long double erf and erfc
// and for the kernel route of the float ones. Method, by |z| = a:
//
// - a < 1e-10: erf(z) = z 2/sqrt(pi) = (z + z/8) + z c, with 9/8 + c =
//   2/sqrt(pi): z + z/8 is taken as an exact sum (z/8 is exact for
//   |z| >= 2^-1000), and the next term of the series, 2z^3/(3 sqrt(pi)), is
//   below 1e-20 of the value. Below 2^-1000 (the zeros, the subnormals and
//   the results that may be subnormal) out of line, scaled by 2^64.
// - a < 1/2: erf(z) = (z + z/8) + z W(z^2), the polynomial of
//   elementary/erf_tables.hpp (degree 11 in s = z^2, within 2^-71.0 of
//   erf(z)/z) in Estrin's form. W is at most 0.085 of the value, so its
//   roundings weigh little; z is used with its sign, since every step is
//   odd in z, and erfc(z) = 1 - erf(z) from the same exact head z + z/8
//   (erf(z) < 0.53, so the subtraction loses nothing).
// - a < 3/2: the Taylor expansions about the multiples of 1/32
//   (erf_near_one, erfc_near_one); erfc(-a) = 1 + erf(a).
// - beyond: erfc(a) = exp(-a^2)/a (Y + R) with the 64-bit fits (from 1.5
//   on), erf(a) = 1 - erfc(a) and erfc(-a) = 2 - erfc(a), up to 209/32 =
//   6.53125, from where erfc(a) < 2^-65.1: erf(a) rounds to 1 (and
//   2 - erfc(a) to 2), which is what is returned. erfc(a) itself is formed
//   up to 110 and is 0 beyond (it is below the smallest subnormal long
//   double from about 106.8 on).
//
// The comparisons are on the x87 unit with constants that load as floats
// or doubles, in the order that puts the shortest paths first.

// Below 1e-10 and |z| >= 2^-1000: hi + lo = 9z/8 exactly, the result
// hi + (lo + z c).
template <class T>
__attribute__((always_inline)) inline elementary::extended erf_tiny_parts(T z) {
  // c = 2/sqrt(pi) - 9/8 to 64 bits, as the exact sum of two doubles.
  static constexpr tools::exact_double_pair correction[] = {
      tools::split_exactly(0.003379167095512573896158903121545171688L)};
  const T c = tools::opaque_table(correction)[0];
  const T eighth = z * T(0.125);
  const T hi = z + eighth;
  return {hi, (eighth - (hi - z)) + z * c};
}

// erf or erfc below 2^-1000 in magnitude: zero, subnormal or tiny z.
// erf(+-0) is +0 (the error contract's value) and erfc there is 1. erf of a
// nonzero z is formed at z 2^64, where the tiny form's sum is exact, and
// scaled back; a result below the normal range is reported as the
// narrowing of any long double result is, when Report is set.
template <bool Report, class T>
__attribute__((noinline, cold)) T erf_below_2_to_minus_1000(T z, bool complement,
                                                            const char* function) {
  if (complement) return 1;
  if (z == 0) return 0;
  const elementary::extended p = erf_tiny_parts(T(z * 0x1p64L));
  const T r = (p.hi + p.lo) * 0x1p-64L;
  if (!Report) return r;
  return policies::checked_narrowing_cast<T, promoted_call_policy>(r, function);
}

// erf(z) for 1e-10 <= |z| < 0.5 as hi + lo, hi = z 9/8 rounded (see above).
template <class T>
__attribute__((always_inline)) inline elementary::extended erf_small_parts(T z) {
  namespace tables = elementary::erf_tables;
  static_assert(tables::small_degree == 11, "W is evaluated as a polynomial of degree 11");
  static constexpr tools::exact_double_pair head[] = {
      tools::split_exactly(tables::small_head[0]), tools::split_exactly(tables::small_head[1]),
      tools::split_exactly(tables::small_head[2]), tools::split_exactly(tables::small_head[3]),
      tools::split_exactly(tables::small_head[4])};
  const tools::exact_double_pair(&w)[5] = tools::opaque_table(head);
  const double(&v)[7] = tables::small_tail;  // w_5 ... w_11
  const T s = z * z;
  const T s2 = s * s;
  const T s4 = s2 * s2;
  const T q0 = T(w[0]) + T(w[1]) * s;
  const T q1 = T(w[2]) + T(w[3]) * s;
  const T q2 = T(w[4]) + v[0] * s;
  const T q3 = v[1] + v[2] * s;
  const T q4 = v[3] + v[4] * s;
  const T q5 = v[5] + v[6] * s;
  const T high = (q2 + q3 * s2) + (q4 + q5 * s2) * s4;
  const T W = (q0 + q1 * s2) + high * s4;
  const T eighth = z * T(0.125);
  const T hi = z + eighth;
  return {hi, (eighth - (hi - z)) + z * W};
}

// The expansion about the multiple of 1/32 nearest z, for 0.5 <= z < 1.5,
// and t = z - c (exact, |t| <= 1/64). c comes from adding 2^58, whose ulp
// is 1/32: the sum's significand is 2^63 + 32c.
template <class T>
__attribute__((always_inline)) inline const elementary::erf_tables::expansion& erf_expansion(T z,
                                                                                             T& t) {
  namespace tables = elementary::erf_tables;
  constexpr T shifter = 0x1p58L;
  const T w = z + shifter;
  t = z - (w - shifter);
  std::uint64_t significand;
  std::memcpy(&significand, &w, sizeof significand);
  const int n = static_cast<int>(significand - (std::uint64_t(1) << 63));
  return tools::opaque_table(tables::expansions)[n - tables::first_center];
}

// a_First + a_(First+1) t + ... + a_10 t^(10 - First) by Horner's rule, the
// doubles of the expansion (First >= 2), unrolled.
template <int First, class T>
__attribute__((always_inline)) inline T erf_expansion_terms(
    const elementary::erf_tables::expansion& e, T t) {
  static_assert(elementary::erf_tables::degree == 10 && First >= 2 && First <= 10,
                "the doubles are a_2 ... a_10");
  if constexpr (First == 10)
    return e.a[8];
  else
    return erf_expansion_terms<First + 1>(e, t) * t + e.a[First - 2];
}

// erf(z) for 0.5 <= z < 1.5 as hi + lo, from the Taylor expansion about c
// (elementary/erf_tables.hpp, degree 10, within 2^-75.8): a_0 + a_1 t is
// taken as an exact sum of an exact product with both coefficients' low
// parts, and the terms from t^2 on, below 2^-12 of the value, in doubles by
// Horner's rule. Rounded once, within about 0.51 ulp.
template <class T>
__attribute__((always_inline)) inline elementary::extended erf_near_one_parts(T z) {
  namespace tables = elementary::erf_tables;
  T t;
  const tables::expansion& e = erf_expansion(z, t);
  const T q = erf_expansion_terms<2>(e, t);
  const elementary::extended p = elementary::two_product(e.a1_hi, t);
  const elementary::extended s = elementary::two_sum(e.a0_hi, p.hi);
  return {s.hi, ((s.lo + p.lo) + (e.a0_lo + e.a1_lo * t)) + (t * t) * q};
}

template <class T>
__attribute__((always_inline)) inline T erf_near_one(T z) {
  const elementary::extended r = erf_near_one_parts(z);
  return r.hi + r.lo;
}

// erfc(z) for 0.5 <= z < 1.5 from the same expansion, erfc(c + t) =
// erfc(c) - a_1 t - a_2 t^2 - ...: erfc(c) - a_1 t as an exact sum and
// product with the low parts, a_2 to 64 bits (erfc falls to 0.034 at 1.5,
// where the terms from t^2 on are up to 2^-9.6 of it), the terms from t^3
// on in doubles (below 2^-15.9 of the value).
template <class T>
__attribute__((always_inline)) inline T erfc_near_one(T z) {
  namespace tables = elementary::erf_tables;
  T t;
  const tables::expansion& e = erf_expansion(z, t);
  const T q = erf_expansion_terms<3>(e, t);
  const elementary::extended p = elementary::two_product(e.a1_hi, t);
  const elementary::extended s = elementary::two_sum(e.b0_hi, -p.hi);
  const T lo = ((s.lo - p.lo) + (e.b0_lo - e.a1_lo * t)) - (t * t) * (e.a2 + t * q);
  return s.hi + lo;
}

// erfc(z) = exp(-z^2)/z (Y + R) for 1.5 <= z < 110 with the 64-bit fits, as
// an unevaluated sum hi + lo: exp(-z^2) rounded once (exp_extended of the
// rounded square and the part it lost), its quotient by z with the
// remainder of the division, and the product with Y + R exact to its low
// parts. What is left is exp's 0.51 ulp, the rounding of the rational
// remainder R (a fraction of the value: Y holds most of it).
//
// The quotient by z is taken as e times 1/z (the argument of the fit in
// 1/z), and the remainder, e - (e/z) z computed exactly, times 1/z again:
// q + q_lo is e/z to about 2^-126 either way, with one division in place
// of three.
//
// From 28 on, Y + R is the asymptotic series itself, erfc(z) z exp(z^2) =
// (1/sqrt(pi)) (1 - u + 3u^2 - 15u^3 + ... - 17!! u^9), u = 1/(2z^2) <=
// 2^-10.6: its next term is below 2^-77 of the value there, and its
// coefficients, odd double factorials, are exact integers in doubles.
template <class Fits, class T>
__attribute__((always_inline)) inline elementary::extended erfc_tail_parts(T z) {
  const T inverse = 1 / z;
  erf_offset_sum<T> v;
  if (z < T(2.5)) {
    v = erf_through_gate<Fits, 3>([&] { return Fits::fit3(z - T(1.5)); });
  } else if (z < T(4.5)) {
    v = erf_through_gate<Fits, 4>([&] { return Fits::fit4(z - T(3.5)); });
  } else if (z < T(28)) {
    v = erf_through_gate<Fits, 5>([&] { return Fits::fit5(inverse); });
  } else {
    // 1/sqrt(pi) as Y + c, Y to 64 bits (the exact sum of two doubles),
    // c = 2^-65.2 of it to a double.
    static constexpr tools::exact_double_pair inverse_root_pi[] = {
        tools::split_exactly(0x9.06eba8214db688dp-4L)};
    constexpr double c = 0x1.c75229fdaffb1p-66;
    const T u = (T(0.5) * inverse) * inverse;
    const T u2 = u * u;
    const T u4 = u2 * u2;
    // S - 1 = -u (1 - 3u + 15u^2 - ... + 17!!/1 u^8), in Estrin's form.
    const T q0 = 1 - 3 * u;
    const T q1 = 15 - 105 * u;
    const T q2 = 945 - 10395 * u;
    const T q3 = 135135 - 2027025 * u;
    const T tail = ((q0 + q1 * u2) + (q2 + q3 * u2) * u4) + 34459425 * (u4 * u4);
    const T s_minus_1 = -u * tail;
    const T Y = tools::opaque_table(inverse_root_pi)[0];
    v = {Y, Y * s_minus_1 + c};
  }
  const elementary::extended y = elementary::two_sum(v.Y, v.R);
  const T h = erf_leading_bits<Fits::split_bits>(z);
  const T l = z - h;
  const T square = z * z;
  const T lost = ((h * h - square) + (h + h) * l) + l * l;
  const T e = routines::exp_extended(-square, -lost);
  const T q = e * inverse;
  const elementary::extended qz = elementary::two_product(q, z);
  const T q_lo = ((e - qz.hi) - qz.lo) * inverse;
  const elementary::extended p = elementary::two_product(y.hi, q);
  return {p.hi, p.lo + (y.hi * q_lo + y.lo * q)};
}

// From 209/32 on erfc(z) < 2^-65.1: erf rounds to +-1 and 2 - erfc(z) to 2.
template <class T>
constexpr T erf_rounds_to_one = 6.53125L;

// erfc(z) for 5.75 <= z < 209/32, for erf(z) = 1 - erfc(z): erfc is below
// 2^-51.07 there, so a relative error e of it is an error of e 2^12.9 ulps
// of erf, below 2^-64. The asymptotic series, erfc(z) = exp(-z^2)/(z
// sqrt(pi)) (1 - u + 3u^2 - 15u^3 + 105u^4 - 945u^5), u = 1/(2z^2) <=
// 2^-6.05, has its next term below 2^-23.0 of the value (0.001 ulp of erf),
// and exp of the rounded square adds z^2 2^-64 relative, nothing that
// counts.
template <class T>
__attribute__((always_inline)) inline T erfc_below_ulp_of_one(T z) {
  const T inverse = 1 / z;
  const T u = (T(0.5) * inverse) * inverse;
  const T series = 1 - u * (1 - u * (3 - u * (15 - u * (105 - 945 * u))));
  constexpr T inverse_root_pi = 0.564189583547756286948L;
  return routines::exp(-(z * z)) * (inverse * inverse_root_pi) * series;
}

// erf or erfc from 1.5 on, up to the limits, and NaN: out of line, so that
// the short paths of the kernel stay short (see erf_long_double).
template <bool Report, class T>
__attribute__((noinline)) T erf_long_double_tail(T z, bool complement, const char* function) {
  // A NaN comes back as it came; the entry reports it as the double
  // functions' kernel does, as a denormal result whose fallback is the
  // argument (ERANGE), so that the three types keep one contract.
  if (!(z == z))
    return Report
               ? policies::raise_denorm_error<T>(function, "Expected a finite argument but got %1%",
                                                 z, promoted_call_policy())
               : z;
  const T a = __builtin_fabsl(z);
  const bool negative = z < 0;
  if (!complement && a >= T(5.75)) {
    const T one_minus = 1 - erfc_below_ulp_of_one(a);
    return negative ? -one_minus : one_minus;
  }
  const elementary::extended r = erfc_tail_parts<erf_fits<T, 64>>(a);
  if (complement) {
    if (negative) return 2 - (r.hi + r.lo);
    const T v = r.hi + r.lo;
    if (!Report) return v;
    if (v == 0)
      return policies::raise_underflow_error<T>(function, nullptr, promoted_call_policy());
    return policies::checked_narrowing_cast<T, promoted_call_policy>(v, function);
  }
  const elementary::extended c = elementary::two_sum(T(1), -r.hi);
  const T one_minus = c.hi + (c.lo - r.lo);
  return negative ? -one_minus : one_minus;
}

// erf(z) (complement false) or erfc(z) (true) for a long double result.
// With Report, the results below the normal range are reported as the
// narrowing of a long double result reports them (ERANGE), and an erfc
// that falls to zero below 110 as an underflow; without, the value alone.
template <bool Report, class T>
__attribute__((always_inline)) inline T erf_long_double(T z, bool complement,
                                                        const char* function) {
  const T a = __builtin_fabsl(z);
  if (a < T(0.5)) {
    elementary::extended r;
    if (a < erf_tiny_limit<T>()) {
      if (a < T(0x1p-1000)) return erf_below_2_to_minus_1000<Report>(z, complement, function);
      r = erf_tiny_parts(z);
    } else {
      r = erf_small_parts(z);
    }
    if (!complement) return r.hi + r.lo;
    const elementary::extended c = elementary::fast_two_sum(T(1), -r.hi);
    return c.hi + (c.lo - r.lo);
  }
  if (a < T(1.5)) {
    const bool negative = z < 0;
    if (!complement) {
      const T r = erf_near_one(a);
      return negative ? -r : r;
    }
    if (!negative) return erfc_near_one(a);
    // 1 + erf(a), in [1.52, 1.97]
    const elementary::extended r = erf_near_one_parts(a);
    const elementary::extended c = elementary::fast_two_sum(T(1), r.hi);
    return c.hi + (c.lo + r.lo);
  }
  if (a >= erf_rounds_to_one<T>) {
    if (!complement) return z < 0 ? T(-1) : T(1);
    if (z < 0) return 2;
    if (!(z < erf_fits<T, 64>::erfc_limit)) return 0;
  }
  return erf_long_double_tail<Report>(z, complement, function);
}

template <class T, class Policy>
T erf_imp(T z, bool complement, const Policy& pol, const precision_tag<53>& tag);
template <class T, class Policy>
T erf_imp(T z, bool complement, const Policy& pol, const precision_tag<64>& tag);

// erf or erfc of z < 0 from the kernel at -z. erf is odd, so
// erf(z) = -erf(-z); erfc(z) = 2 - erfc(-z), which for -0.5 <= z < 0, where
// erf(-z) is small, is better formed as 1 + erf(-z). A negative zero is not
// below zero and never comes here.
template <class T, class Policy, class Tag>
inline T erf_reflected(T z, bool complement, const Policy& pol, const Tag& tag) {
  if (!complement) return -erf_imp(T(-z), false, pol, tag);
  if (z < T(-0.5)) return 2 - erf_imp(T(-z), true, pol, tag);
  return 1 + erf_imp(T(-z), false, pol, tag);
}

// The kernel with the fits designed for 53-bit results, behind the double
// functions. complement == false asks for erf(z), true for erfc(z).
template <class T, class Policy>
T erf_imp(T z, bool complement, const Policy& pol, const precision_tag<53>& tag) {
  if (math::isnan(z))
    return policies::raise_denorm_error<T>("vorna::math::erf<%1%>(%1%)",
                                           "Expected a finite argument but got %1%", z, pol);
  if (z < 0) return erf_reflected(z, complement, pol, tag);
  return erf_nonnegative<erf_fits<T, 53>>(z, complement);
}

// The kernel with the fits designed for the full 64-bit significand.
template <class T, class Policy>
T erf_imp(T z, bool complement, const Policy& pol, const precision_tag<64>& tag) {
  // The value alone, without the reports of the long double entry: a NaN
  // is handed back as it came.
  static_assert(std::is_same<T, long double>::value, "the kernel of the x87 format");
  (void)pol;
  (void)tag;
  return erf_long_double<false>(z, complement, nullptr);
}

// Warms the long double kernel while the library is loaded: one argument in
// each interval of its fits (from 1.5 on; below, its tables are constants),
// so that every table of the 64-bit fits is filled before the first caller
// arrives. Both instances,
// the one for precision 64 (named by the long double function) and the one
// for precision 53 (named by the double erf and erfc), make these same
// calls of the long double function, whatever their tag: whichever runs
// second finds the 64-bit tables filled and does nothing new. No table of
// the 53-bit fits is filled at load; each piece's tables are filled by the
// first double erf or erfc call that reaches that piece.
template <class T, class Policy, class Tag>
struct erf_initializer {
  struct init {
    init() { do_init(Tag()); }
    template <int Bits>
    static void do_init(const precision_tag<Bits>&) {
      static constexpr T arguments[] = {2.25L, 4.25L, 5.25L};
      for (const T& z : arguments) (void)math::erf<T, Policy>(z, Policy());
    }
    void force_instantiate() const {}
  };
  static const init initializer;
  static void force_instantiate() { initializer.force_instantiate(); }
};

template <class T, class Policy, class Tag>
const typename erf_initializer<T, Policy, Tag>::init erf_initializer<T, Policy, Tag>::initializer;

// The entry of erf and erfc for a long double result, inline in the caller
// (the export) so that the argument and the result stay on the x87 stack on
// the short paths. It needs no narrowing: the kernel reports, on the paths
// that can reach them, a result below the normal range (ERANGE) and an erfc
// that fell below the smallest subnormal long double (from about 106.8 on,
// below the kernel's limit of 110 where erfc is taken as exactly 0), as the
// double erfc reports one that rounds to zero below its own limit of 28.
// A template, so that only a program that calls it instantiates the
// initializer that fills the tables at load.
template <class T>
__attribute__((always_inline)) inline T erf_long_double_entry(T z, bool complement,
                                                              const char* function) {
  static_assert(std::is_same<T, long double>::value, "the kernel of the x87 format");
  erf_initializer<T, promoted_call_policy, precision_tag<64>>::force_instantiate();
  return erf_long_double<true>(z, complement, function);
}

// The entry of erf and erfc: evaluate in long double with the fits made for
// the result type's significand, then narrow with the checks.
template <class T>
inline typename tools::promote_args<T>::type erf_entry(T z, bool complement, const char* function) {
  using result_type = typename tools::promote_args<T>::type;
  using tag_type = precision_tag_for<result_type>;
  if constexpr (std::is_same<result_type, long double>::value) {
    return erf_long_double_entry<long double>(tools::widened_on_x87(z), complement, function);
  } else {
    erf_initializer<long double, promoted_call_policy, tag_type>::force_instantiate();
    const long double w = tools::widened_on_x87(z);
    const long double r = erf_imp(w, complement, promoted_call_policy(), tag_type());
    return policies::checked_narrowing_cast<result_type, promoted_call_policy>(r, function);
  }
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type erf(T z, const Policy&) {
  if constexpr (std::is_same<typename tools::promote_args<T>::type, long double>::value)
    return detail::erf_long_double_entry<long double>(z, false, "vorna::math::erf<%1%>(%1%, %1%)");
  else
    return detail::erf_entry(z, false, "vorna::math::erf<%1%>(%1%, %1%)");
}

template <class T, class Policy>
inline typename tools::promote_args<T>::type erfc(T z, const Policy&) {
  if constexpr (std::is_same<typename tools::promote_args<T>::type, long double>::value)
    return detail::erf_long_double_entry<long double>(z, true, "vorna::math::erfc<%1%>(%1%, %1%)");
  else
    return detail::erf_entry(z, true, "vorna::math::erfc<%1%>(%1%, %1%)");
}

}  // namespace math
}  // namespace vorna

// The float overloads, correctly rounded on every float: math::erf(float,
// pol) and math::erfc(float, pol) pick them by partial ordering.
#include "vorna/math/special_functions/float/erfcf.hpp"
#include "vorna/math/special_functions/float/erff.hpp"

#endif
