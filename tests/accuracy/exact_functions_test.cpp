// The exact exports (rounding to integers, sign transfer, maximum and
// minimum, adjacent values) have one right answer for every input: each is
// compared bit for bit with MPFR's integer rounding or with a computation
// on the bit patterns, over special values, random bit patterns and
// halfway cases. The contract's own choices are part of the right answer:
// round gives +0 on (-0.5, 0.5), the rounding functions give +-DBL_MAX for
// non-finite input, an out-of-range lround the extreme of its type by the
// sign of x, and a step to zero gives +0.
#include <gtest/gtest.h>
#include <mpfr.h>
#include <xmmintrin.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "errno_presets.hpp"
#include "sweep.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math_c99.h"

namespace {

using vorna::testing::errno_after;
using vorna::testing::errno_presets;
using vorna::testing::show;
using vorna::testing::sweep_samples;
using vorna::testing::uniform_bits;

std::uint64_t bits_of(double v) { return vorna::math::tools::bits_of(v); }
double from_bits(std::uint64_t b) { return vorna::math::tools::double_of(b); }
// Same bits, or both NaN (a NaN's payload is the platform's business except
// where copysign promises to keep it).
bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || bits_of(a) == bits_of(b);
}

const double inf = std::numeric_limits<double>::infinity();
const double nan_ = std::numeric_limits<double>::quiet_NaN();

// Values where these functions change behaviour, and random ones: every bit
// pattern, and moderate values with many exact halves.
std::vector<double> inputs() {
  std::vector<double> v = {0.0,
                           -0.0,
                           0x1p-1074,
                           -0x1p-1074,
                           0x1p-1022,
                           -0x1p-1022,
                           0x0.fffffffffffffp-1022,
                           0.49999999999999994,
                           -0.49999999999999994,
                           0.5,
                           -0.5,
                           0.50000000000000011,
                           1.0,
                           -1.0,
                           1.5,
                           -1.5,
                           2.5,
                           -2.5,
                           3.5,
                           -3.5,
                           0x1p52,
                           -0x1p52,
                           0x1p52 + 1,
                           0x1.fffffffffffffp51,
                           -0x1.fffffffffffffp51,
                           0x1p53,
                           0x1p63,
                           -0x1p63,
                           0x1.fffffffffffffp62,
                           -0x1.0000000000001p63,
                           1e19,
                           -1e19,
                           DBL_MAX,
                           -DBL_MAX,
                           inf,
                           -inf,
                           nan_,
                           -nan_};
  // Every power of two of either sign with its two neighbours, and the
  // halfway points k + 1/2 with theirs up to where doubles have no fraction.
  for (int e = -1074; e <= 1023; ++e)
    for (double s : {1.0, -1.0}) {
      const double p = s * std::ldexp(1.0, e);
      for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, s * inf)}) v.push_back(x);
    }
  for (int n = 0; n <= 52; ++n)
    for (double k : {std::ldexp(1.0, n) - 1, std::ldexp(1.0, n), std::ldexp(1.0, n) + 1})
      for (double s : {1.0, -1.0})
        for (double h : {k + 0.5, std::nextafter(k + 0.5, 0.0), std::nextafter(k + 0.5, inf)})
          v.push_back(s * h);
  std::mt19937_64 rng(7);
  const std::size_t n = sweep_samples() * 5;
  for (std::size_t i = 0; i < n; ++i) v.push_back(uniform_bits(rng));
  std::uniform_int_distribution<long long> k(-(1LL << 40), 1LL << 40);
  for (std::size_t i = 0; i < n; ++i) {
    const double base = static_cast<double>(k(rng));
    v.push_back(base + 0.5);
    v.push_back(std::ldexp(base, -20));
  }
  return v;
}

// x rounded to an integer by MPFR, halfway cases away from zero
// (mpfr_round) or toward zero (mpfr_trunc).
double mpfr_integer(double x, bool away) {
  mpfr_t m;
  mpfr_init2(m, 53);
  mpfr_set_d(m, x, MPFR_RNDN);
  if (away)
    mpfr_round(m, m);
  else
    mpfr_trunc(m, m);
  const double r = mpfr_get_d(m, MPFR_RNDN);
  mpfr_clear(m);
  return r;
}

double expected_round(double x) {
  if (!std::isfinite(x)) return x > 0 ? DBL_MAX : -DBL_MAX;
  if (x > -0.5 && x < 0.5) return 0.0;  // +0, whatever the sign of x
  return mpfr_integer(x, true);
}

double expected_trunc(double x) {
  if (!std::isfinite(x)) return x > 0 ? DBL_MAX : -DBL_MAX;
  return mpfr_integer(x, false);  // keeps the sign of a zero
}

long long expected_lround(double x) {
  mpfr_t m;
  mpfr_init2(m, 53);
  mpfr_set_d(m, x, MPFR_RNDN);
  mpfr_round(m, m);
  long long r;
  if (std::isfinite(x) && mpfr_fits_slong_p(m, MPFR_RNDN))
    r = mpfr_get_si(m, MPFR_RNDN);
  else
    r = x > 0 ? LLONG_MAX : LLONG_MIN;  // NaN counts as not positive
  mpfr_clear(m);
  return r;
}

// The adjacent doubles by the bit patterns: for non-negative doubles the
// order of the patterns is the order of the values, and for negative ones
// the reverse.
double expected_next_up(double x) {
  if (std::isnan(x) || x == inf) return nan_;  // a domain error
  if (x == -inf) return -DBL_MAX;
  if (x == 0) return 0x1p-1074;
  const double r = x > 0 ? from_bits(bits_of(x) + 1) : from_bits(bits_of(x) - 1);
  return r == 0 ? 0.0 : r;  // -2^-1074 steps up to +0
}
double expected_next_down(double x) {
  if (std::isnan(x) || x == -inf) return nan_;
  if (x == inf) return DBL_MAX;
  if (x == 0) return -0x1p-1074;
  const double r = x > 0 ? from_bits(bits_of(x) - 1) : from_bits(bits_of(x) + 1);
  return r == 0 ? 0.0 : r;
}

// Reports the first few mismatches of one export and the count.
class mismatches {
 public:
  explicit mismatches(const char* what) : what_(what) {}
  // `describe` is only called for a mismatch: it returns "call gave X, expected Y".
  template <class Describe>
  void check(bool ok, Describe describe) {
    if (ok) return;
    if (++count_ <= 10) ADD_FAILURE() << describe();
  }
  ~mismatches() {
    EXPECT_EQ(count_, 0u) << what_ << ": inputs with a result other than the exact one";
  }

 private:
  const char* what_;
  std::size_t count_ = 0;
};

// The denormal modes of the SSE unit: a subnormal read as zero, or a
// result flushed to zero, must change neither a result nor a report.
const unsigned ftz = 1u << 15, daz = 1u << 6;
const unsigned sse_modes[] = {0u, ftz, daz, ftz | daz};

// The rounding exports of each type, by overload.
double round_of(double x) { return vorna_round(x); }
float round_of(float x) { return vorna_roundf(x); }
long double round_of(long double x) { return vorna_roundl(x); }
double trunc_of(double x) { return vorna_trunc(x); }
float trunc_of(float x) { return vorna_truncf(x); }
long double trunc_of(long double x) { return vorna_truncl(x); }
long lround_of(double x) { return vorna_lround(x); }
long lround_of(float x) { return vorna_lroundf(x); }
long lround_of(long double x) { return vorna_lroundl(x); }
long long llround_of(double x) { return vorna_llround(x); }
long long llround_of(float x) { return vorna_llroundf(x); }
long long llround_of(long double x) { return vorna_llroundl(x); }

template <class T>
bool same_of_type(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::memcmp(&a, &b, sizeof(T) == 16 ? 10 : sizeof(T)) == 0;
}
template <class T>
std::string show_of_type(T v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%La", static_cast<long double>(v));
  return buf;
}

// round, trunc, lround and llround of type T (the inputs as values of T:
// each double itself for double and long double, the float nearest it for
// float) bit for bit against MPFR, in every denormal mode, from errno 0 and
// from a sentinel: ERANGE exactly for non-finite arguments, whose fallback
// is the largest value of T of the sign of x (the lowest for a NaN), and,
// for the integer results, for a rounded value outside [-2^63, 2^63). A
// value of T is a double, so MPFR's rounding of that double is the answer.
template <class T>
void rounding_in_every_mode(const std::string& suffix) {
  std::vector<T> xs;
  for (double x : inputs()) xs.push_back(static_cast<T>(x));
  struct expected {
    T round, trunc;
    long long lround;
    bool integer_out_of_range;
  };
  const T max = std::numeric_limits<T>::max();
  std::vector<expected> ex;
  for (T x : xs) {
    const double d = static_cast<double>(x);
    const T r = std::isfinite(x) ? static_cast<T>(expected_round(d)) : (x > 0 ? max : -max);
    const T t = std::isfinite(x) ? static_cast<T>(expected_trunc(d)) : (x > 0 ? max : -max);
    ex.push_back({r, t, expected_lround(d), !std::isfinite(x) || r >= 0x1p63 || r < -0x1p63});
  }
  const std::string names[] = {"round" + suffix, "trunc" + suffix, "lround" + suffix,
                               "llround" + suffix};
  const unsigned saved = _mm_getcsr();
  for (unsigned mode : sse_modes) {
    mismatches round_bad(names[0].c_str()), trunc_bad(names[1].c_str()), l_bad(names[2].c_str()),
        ll_bad(names[3].c_str());
    for (int preset : errno_presets) {
      for (std::size_t i = 0; i < xs.size(); ++i) {
        const T x = xs[i];
        const expected& e = ex[i];
        const int floating_errno = errno_after(preset, std::isfinite(x) ? 0 : ERANGE);
        const int integer_errno = errno_after(preset, e.integer_out_of_range ? ERANGE : 0);
        _mm_setcsr((saved & ~(ftz | daz)) | mode);
        errno = preset;
        const T r = round_of(x);
        const int r_errno = errno;
        errno = preset;
        const T t = trunc_of(x);
        const int t_errno = errno;
        errno = preset;
        const long l = lround_of(x);
        const int l_errno = errno;
        errno = preset;
        const long long ll = llround_of(x);
        const int ll_errno = errno;
        _mm_setcsr(saved);
        const std::string in = "(" + show_of_type(x) + ") from errno " + std::to_string(preset) +
                               " in MXCSR mode " + std::to_string(mode);
        round_bad.check(same_of_type(r, e.round) && r_errno == floating_errno, [&] {
          return names[0] + in + " gave " + show_of_type(r) + ", errno " + std::to_string(r_errno) +
                 "; expected " + show_of_type(e.round) + ", errno " +
                 std::to_string(floating_errno);
        });
        trunc_bad.check(same_of_type(t, e.trunc) && t_errno == floating_errno, [&] {
          return names[1] + in + " gave " + show_of_type(t) + ", errno " + std::to_string(t_errno) +
                 "; expected " + show_of_type(e.trunc) + ", errno " +
                 std::to_string(floating_errno);
        });
        l_bad.check(l == e.lround && l_errno == integer_errno, [&] {
          return names[2] + in + " gave " + std::to_string(l) + ", errno " +
                 std::to_string(l_errno) + "; expected " + std::to_string(e.lround) + ", errno " +
                 std::to_string(integer_errno);
        });
        ll_bad.check(ll == e.lround && ll_errno == integer_errno, [&] {
          return names[3] + in + " gave " + std::to_string(ll) + ", errno " +
                 std::to_string(ll_errno) + "; expected " + std::to_string(e.lround) + ", errno " +
                 std::to_string(integer_errno);
        });
      }
    }
  }
}

TEST(ExactFunctions, RoundingIsMpfrsIntegerRoundingInEveryMode) {
  rounding_in_every_mode<double>("");
  rounding_in_every_mode<float>("f");
  rounding_in_every_mode<long double>("l");
}

// trunc has two forms below 2^52, the processor's rounding instruction and
// the masking of the fraction bits; the export takes the first where the
// processor has SSE4.1, so the other never runs there unless it is called
// by itself. Both are checked against the same integral parts, in every
// denormal mode of the SSE unit (a subnormal read as zero must still give
// a zero of its sign).
TEST(ExactFunctions, BothFormsOfTruncBelowTwoToThe52AreMpfrsTrunc) {
  std::vector<bool> forms = {false};
  if (__builtin_cpu_supports("sse4.1")) forms.push_back(true);
  const unsigned saved = _mm_getcsr();
  const std::vector<double> xs = inputs();
  for (unsigned mode : sse_modes) {
    for (bool by_instruction : forms) {
      _mm_setcsr((saved & ~(ftz | daz)) | mode);
      mismatches bad(by_instruction ? "trunc by roundsd" : "trunc by masking");
      std::size_t checked = 0;
      for (double x : xs) {
        if (!(std::fabs(x) < 0x1p52)) continue;
        const double t = vorna::math::detail::trunc_below_2_52(x, by_instruction);
        const double et = expected_trunc(x);
        ++checked;
        bad.check(same(t, et), [&] {
          return "trunc(" + show(x) + ") gave " + show(t) + ", expected " + show(et) +
                 " in MXCSR mode " + std::to_string(mode);
        });
      }
      _mm_setcsr(saved);
      EXPECT_GT(checked, xs.size() / 4);
    }
  }
}

TEST(ExactFunctions, NextafterAndNexttowardStepOneDoubleTowardTheDirection) {
  mismatches a_bad("nextafter"), t_bad("nexttoward");
  const std::vector<double> xs = inputs();
  std::mt19937_64 rng(13);
  std::uniform_int_distribution<std::size_t> pick(0, xs.size() - 1);
  for (double x : xs) {
    const double up = expected_next_up(x), down = expected_next_down(x);
    // Directions: above, below, equal, NaN, infinities, another input.
    for (double y : {inf, -inf, x, nan_, xs[pick(rng)], x + 1.0, x - 1.0}) {
      const double e = x < y ? up : x == y ? x : down;
      const double r = vorna_nextafter(x, y);
      a_bad.check(same(r, e), [&] {
        return "nextafter(" + show(x) + ", " + show(y) + ") gave " + show(r) + ", expected " +
               show(e);
      });
    }
    // A long double direction may lie strictly between x and its neighbour.
    const long double lx = x;
    for (long double y :
         {lx, lx + std::fabs(lx) * 0x1p-60L + 0x1p-16440L,
          lx - std::fabs(lx) * 0x1p-60L - 0x1p-16440L, static_cast<long double>(nan_),
          static_cast<long double>(inf), -static_cast<long double>(inf), 1e4000L, -1e-4000L}) {
      const double e = lx < y ? up : lx == y ? x : down;
      const double r = vorna_nexttoward(x, y);
      t_bad.check(same(r, e), [&] {
        char yt[64];
        std::snprintf(yt, sizeof yt, "%La", y);
        return "nexttoward(" + show(x) + ", " + yt + "L) gave " + show(r) + ", expected " + show(e);
      });
    }
  }
}

// copysign, fmax and fmin of each type on pairs of the inputs as values of
// that type, bit for bit: copysign keeps every bit of x but the sign, NaN
// payloads included (the x87 format's sign is the top bit of its sign and
// exponent word); fmax and fmin return one of their arguments, the other
// one when one is NaN (the second when both are), else the larger
// (smaller), and on a tie, +0 and -0 included, the first.
double copysign_of(double x, double y) { return vorna_copysign(x, y); }
double fmax_of(double x, double y) { return vorna_fmax(x, y); }
double fmin_of(double x, double y) { return vorna_fmin(x, y); }
float copysign_of(float x, float y) { return vorna_copysignf(x, y); }
long double copysign_of(long double x, long double y) { return vorna_copysignl(x, y); }
float fmax_of(float x, float y) { return vorna_fmaxf(x, y); }
long double fmax_of(long double x, long double y) { return vorna_fmaxl(x, y); }
float fmin_of(float x, float y) { return vorna_fminf(x, y); }
long double fmin_of(long double x, long double y) { return vorna_fminl(x, y); }

template <class T>
T with_sign_bit_of(T x, T y) {
  unsigned char a[sizeof(T)], b[sizeof(T)];
  std::memcpy(a, &x, sizeof(T));
  std::memcpy(b, &y, sizeof(T));
  const std::size_t top = sizeof(T) == 4 ? 3 : sizeof(T) == 8 ? 7 : 9;  // the byte with the sign
  a[top] = static_cast<unsigned char>((a[top] & 0x7f) | (b[top] & 0x80));
  T r;
  std::memcpy(&r, a, sizeof(T));
  return r;
}

template <class T>
bool same_bits_of_type(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T) == 16 ? 10 : sizeof(T)) == 0;
}

template <class T>
void pairs_of_type(const std::string& suffix) {
  const std::string names[] = {"copysign" + suffix, "fmax" + suffix, "fmin" + suffix};
  mismatches c_bad(names[0].c_str()), max_bad(names[1].c_str()), min_bad(names[2].c_str());
  std::vector<T> xs;
  for (double x : inputs()) xs.push_back(static_cast<T>(x));
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<std::size_t> pick(0, xs.size() - 1);
  const T inf_t = std::numeric_limits<T>::infinity(), nan_t = std::numeric_limits<T>::quiet_NaN();
  const std::vector<T> special = {T(0), -T(0), T(1), -T(1), inf_t, -inf_t, nan_t, -nan_t};
  auto pair_check = [&](T x, T y) {
    const T ec = with_sign_bit_of(x, y), c = copysign_of(x, y);
    c_bad.check(same_bits_of_type(c, ec), [&] {
      return names[0] + "(" + show_of_type(x) + ", " + show_of_type(y) + ") gave " +
             show_of_type(c) + ", expected " + show_of_type(ec);
    });
    const T emax = std::isnan(x) ? y : std::isnan(y) ? x : (y > x ? y : x);
    const T emin = std::isnan(x) ? y : std::isnan(y) ? x : (y < x ? y : x);
    const T mx = fmax_of(x, y), mn = fmin_of(x, y);
    max_bad.check(same_bits_of_type(mx, emax), [&] {
      return names[1] + "(" + show_of_type(x) + ", " + show_of_type(y) + ") gave " +
             show_of_type(mx) + ", expected " + show_of_type(emax);
    });
    min_bad.check(same_bits_of_type(mn, emin), [&] {
      return names[2] + "(" + show_of_type(x) + ", " + show_of_type(y) + ") gave " +
             show_of_type(mn) + ", expected " + show_of_type(emin);
    });
  };
  for (T x : special)
    for (T y : special) pair_check(x, y);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const T x = xs[i];
    pair_check(x, xs[pick(rng)]);
    pair_check(x, -x);
    pair_check(x, x);
  }
}

TEST(ExactFunctions, CopysignFmaxFminOnPairs) {
  pairs_of_type<double>("");
  pairs_of_type<float>("f");
  pairs_of_type<long double>("l");
}

// The steps of the float and long double companions, of each value of the
// inputs as their type, toward the same kinds of direction, against the C
// library's nextafter of that type as a peer (its step to zero, -0 from the
// negative side, is +0 here, and a step beyond infinity a domain error).
float nextafter_of(float x, float y) { return vorna_nextafterf(x, y); }
long double nextafter_of(long double x, long double y) { return vorna_nextafterl(x, y); }
float nexttoward_of(float x, long double y) { return vorna_nexttowardf(x, y); }
long double nexttoward_of(long double x, long double y) { return vorna_nexttowardl(x, y); }

template <class T>
T expected_step(T x, bool up) {
  const T inf_t = std::numeric_limits<T>::infinity();
  if (std::isnan(x) || x == (up ? inf_t : -inf_t)) return std::numeric_limits<T>::quiet_NaN();
  const T r = std::nextafter(x, up ? inf_t : -inf_t);
  return r == 0 ? T(0) : r;
}

template <class T>
void steps_of_type(const std::string& suffix) {
  const std::string after = "nextafter" + suffix, toward = "nexttoward" + suffix;
  mismatches a_bad(after.c_str()), t_bad(toward.c_str());
  std::vector<T> xs;
  for (double x : inputs()) xs.push_back(static_cast<T>(x));
  std::mt19937_64 rng(13);
  std::uniform_int_distribution<std::size_t> pick(0, xs.size() - 1);
  const T inf_t = std::numeric_limits<T>::infinity(), nan_t = std::numeric_limits<T>::quiet_NaN();
  for (T x : xs) {
    const T up = expected_step(x, true), down = expected_step(x, false);
    for (T y : {inf_t, -inf_t, x, nan_t, xs[pick(rng)], x + 1, x - 1}) {
      const T e = x < y ? up : x == y ? x : down;
      const T r = nextafter_of(x, y);
      a_bad.check(same_of_type(r, e), [&] {
        return after + "(" + show_of_type(x) + ", " + show_of_type(y) + ") gave " +
               show_of_type(r) + ", expected " + show_of_type(e);
      });
    }
    const long double lx = x;
    for (long double y :
         {lx, lx + std::fabs(lx) * 0x1p-60L + 0x1p-16440L,
          lx - std::fabs(lx) * 0x1p-60L - 0x1p-16440L, static_cast<long double>(nan_),
          static_cast<long double>(inf), -static_cast<long double>(inf), 1e4000L, -1e-4000L}) {
      const T e = lx < y ? up : lx == y ? x : down;
      const T r = nexttoward_of(x, y);
      t_bad.check(same_of_type(r, e), [&] {
        return toward + "(" + show_of_type(x) + ", " + show_of_type(y) + ") gave " +
               show_of_type(r) + ", expected " + show_of_type(e);
      });
    }
  }
}

TEST(ExactFunctions, CompanionStepsAreOneUlpOfTheirTypeTowardTheDirection) {
  steps_of_type<float>("f");
  steps_of_type<long double>("l");
}

}  // namespace
