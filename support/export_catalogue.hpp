// What the tests, the benchmarks and the programs know about each export,
// one row per export of the list (libs/math/exports.def), in one place:
//
// - the domain and the inputs the export reports as errors;
// - the regions of its kernel, each an interval of x (or of |x|) with the
//   method used there, the accuracy declared for it and why it is what it
//   is; the accuracy tests look up an input's limit here, sample each region
//   uniformly and take the regions' ends as the points whose neighbours are
//   tested one by one;
// - the extra boxes sampled beside the regions and the extra threshold
//   points (where a result crosses a range boundary, say);
// - the sign symmetry that lets a one-sided hard-case list serve both signs;
// - the platform's function it is compared with;
// - the benchmark ranges, whose names are the rows of the performance
//   tables.
//
// The exact exports (the roundings, the steps, the predicates) have no
// regions: they are checked bit for bit, and their rows carry the boxes the
// agreement tests sample and their benchmark ranges.
//
// A row names its export; the export's argument and result types come from
// the list's signature, so the float and long double forms of a function
// are rows of their own here, with `function` naming the mathematical
// function that the reference evaluates for them.
//
// This header needs no MPFR and no library code beyond the kernels' own
// constants, so that the benchmarks read it as the tests do.
#ifndef VORNA_SUPPORT_EXPORT_CATALOGUE_HPP
#define VORNA_SUPPORT_EXPORT_CATALOGUE_HPP

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "vorna/math/tools/limits.hpp"

namespace vorna {
namespace catalogue {

// An interval of x, or of |x| where `magnitude` is set, with each end open
// or closed. An infinite end is written closed where the infinity itself
// belongs to the interval.
struct interval {
  long double lo, hi;
  bool lo_closed, hi_closed;
  bool magnitude;

  bool holds(long double x) const {
    const long double v = magnitude ? std::fabs(x) : x;
    return (lo_closed ? v >= lo : v > lo) && (hi_closed ? v <= hi : v < hi);
  }
};

// x_in('[', 1, 1.5, ')') is 1 <= x < 1.5; abs_x_in('[', 0, 0.5, ']') is
// |x| <= 0.5.
inline interval x_in(char open, long double lo, long double hi, char close) {
  return {lo, hi, open == '[', close == ']', false};
}
inline interval abs_x_in(char open, long double lo, long double hi, char close) {
  return {lo, hi, open == '[', close == ']', true};
}
inline interval everywhere() {
  const long double inf = std::numeric_limits<long double>::infinity();
  return {-inf, inf, true, true, false};
}

// How a region is sampled uniformly in value by the accuracy tests.
struct sampling {
  enum kind_type {
    none,        // not sampled on its own
    inside,      // [lo, hi]; for an interval of |x|, the positive side
    both_signs,  // an interval of |x|: [lo, hi], then [-hi, -lo]
    across,      // an interval of |x|: [-hi, hi], through 0
  } kind = none;
  // Where the region runs to infinity (or beyond the useful range), the
  // end sampled instead; NaN: the region's own end, within the domain.
  long double lo = std::numeric_limits<long double>::quiet_NaN();
  long double hi = std::numeric_limits<long double>::quiet_NaN();
  // Above lo: a first box [lo, near_start] where the method begins, sampled
  // before the whole region (0: none).
  long double near_start = 0;
};

inline sampling not_sampled() { return {}; }
inline sampling sampled() { return {sampling::inside}; }
inline sampling sampled_both_signs() { return {sampling::both_signs}; }
inline sampling sampled_across() { return {sampling::across}; }
inline sampling sampled_up_to(long double hi) {
  sampling s{sampling::inside};
  s.hi = hi;
  return s;
}
inline sampling sampled_down_to(long double lo) {
  sampling s{sampling::inside};
  s.lo = lo;
  return s;
}
inline sampling sampled_from_its_start_to(long double near_start) {
  sampling s{sampling::inside};
  s.near_start = near_start;
  return s;
}

// One region of a kernel and the accuracy declared for it. The result may
// be off by `ulps` ulps of the exact value plus `absolute` in value (0 for
// most regions; an absolute part is declared where the evaluation is the
// small difference of larger terms). Each figure is a measurement of this
// implementation plus a small margin (the comment above the rows says
// which).
struct region {
  const char* method;
  catalogue::interval where;
  double ulps;
  double absolute;
  const char* why;
  catalogue::sampling sample;
  // Whether the low end is one of the row's threshold points, where it is
  // the high end of another region (false where regions part only to be
  // sampled apart, or to declare another figure).
  bool threshold = true;
};

// A box sampled uniformly in value: [x_lo, x_hi], and [y_lo, y_hi] for a
// function of two arguments.
struct box {
  const char* name;
  double x_lo, x_hi;
  double y_lo = 0.0, y_hi = 0.0;
};

// A threshold point: x, and y for a function of two arguments.
struct point {
  double x = 0.0;
  double y = 0.0;
};

enum class symmetry { none, odd };

// How a benchmark draws one argument of a range.
struct draw {
  enum kind_type {
    uniform,      // uniform in [lo, hi)
    log_uniform,  // magnitude log-uniform in [lo, hi), 0 < lo < hi
    integer,      // uniform integer in [lo, hi]
    halfway,      // k + 0.5 for an integer k in [lo, hi]
    constant,     // lo
    classes,      // one of normal, subnormal, +-0, +-infinity, NaN at random
  } kind = constant;
  double lo = 0, hi = 0;
  int sign = 1;  // 1 keeps the sign, -1 negates, 0 picks either at random
};

inline draw uniform(double lo, double hi, int sign = 1) { return {draw::uniform, lo, hi, sign}; }
inline draw log_uniform(double lo, double hi, int sign = 1) {
  return {draw::log_uniform, lo, hi, sign};
}
inline draw integers(double lo, double hi, int sign = 1) { return {draw::integer, lo, hi, sign}; }
inline draw halfway(double lo, double hi, int sign = 1) { return {draw::halfway, lo, hi, sign}; }
inline draw constant(double v) { return {draw::constant, v, v, 1}; }
inline draw mixed_classes() { return {draw::classes, 0, 0, 1}; }

// A benchmark range: its name (a row of the performance tables), how x and
// y (for two arguments) are drawn, and a value added to every x drawn (a
// range next to a point is drawn as the distance from it).
struct range {
  std::string name;
  draw x;
  draw y = {};
  double shift = 0;
};

struct row {
  // The export, as the list names it.
  const char* name;
  // The function the reference evaluates ("erf" for erf and, later, for its
  // float and long double forms); null for an exact export.
  const char* function;
  // The domain: inputs outside [domain_lo, domain_hi] are left to the error
  // contract's tests (bit-pattern sampling keeps only those inside).
  long double domain_lo, domain_hi;
  // Inputs at which the export reports a domain or pole error and returns
  // its fixed fallback: the value there is the error contract's, not the
  // function's.
  bool (*reported_error)(long double x);
  // The kernel's regions. An input takes the first region that holds it;
  // one that none holds (NaN, an input outside the domain) takes the last.
  std::vector<region> regions;
  // Boxes sampled after the regions.
  std::vector<box> boxes;
  // Threshold points beside the regions' ends.
  std::vector<point> points;
  // Every integer n with 1 <= n <= integers_above and every -n with
  // 1 <= n <= integers_below are threshold points too (the gamma functions
  // change method at each).
  int integers_above, integers_below;
  catalogue::symmetry symmetry;
  // The platform's function it is compared with; null: the function of the
  // same name of the C library.
  const char* peer;
  std::vector<range> ranges;
};

namespace detail {

inline bool no_error(long double) { return false; }
inline bool below_one(long double x) { return x < 1; }
inline bool outside_unit(long double x) { return std::fabs(x) > 1; }
inline bool below_minus_one(long double x) { return x < -1; }
// Γ has poles at 0 and the negative integers (and -∞ is a limit of them).
inline bool gamma_pole(long double x) { return x <= 0 && std::floor(x) == x; }

inline std::vector<point> points_at(std::initializer_list<double> xs) {
  std::vector<point> v;
  for (double x : xs) v.push_back({x, 0.0});
  return v;
}

// The kernels compare a long double argument with long double thresholds;
// the rows of the double exports take the double nearest each.
inline const double root_eps = static_cast<double>(math::tools::root_epsilon<long double>());
inline const double forth_root_eps =
    static_cast<double>(math::tools::forth_root_epsilon<long double>());
inline const double inv_root_eps =
    static_cast<double>(1.0L / math::tools::root_epsilon<long double>());
inline const double big = DBL_MAX;
inline const long double inf = std::numeric_limits<long double>::infinity();

// The accuracy figures of the double exports' regions are measurements of
// this implementation, not promises taken from elsewhere: the largest error
// seen over the accuracy sweeps, over runs of them with 10^6 and 2 x 10^6
// random inputs per set and over vorna-accuracy's sample of 10^6 per
// function, plus 0.002 ulp, rounded up at the third decimal. So they are as
// tight as the kernels allow, and a coefficient that is off, a reordered sum
// or a changed threshold shows as an error above its region's figure.
//
// Errors are in ulps of the exact value (see mpfr_reference.hpp). Where the
// evaluation loses relative accuracy by its nature, because the result is
// the small difference of larger computed terms, the region adds an
// absolute part, so that the ulps figure stays tight where the result is
// large and the absolute one governs where it comes close to 0.
//
// In the texts, exp, log, log1p and pow are the elementary routines the
// kernels call: the library's own (vorna/math/elementary/), or the
// platform's expl, logl, log1pl, powl and log1p in the build with
// VORNA_MATH_PLATFORM_ROUTINES; sqrt is the hardware square root in both.
inline std::vector<row> build_rows() {
  std::vector<row> v;
  // Both classification rows of the benchmarks: one class throughout, and
  // all classes mixed at random, which shows what a data-dependent branch
  // costs.
  const std::vector<range> classification_ranges = {{"normal", log_uniform(1e-300, 1e300, 0)},
                                                    {"mixed classes", mixed_classes()}};
  const std::vector<range> next_ranges = {
      {"up, [1,2)", uniform(1, 2), constant(HUGE_VAL)},
      {"down, [1,2)", uniform(1, 2), constant(-HUGE_VAL)},
      {"random direction", log_uniform(1e-3, 1e3, 0), uniform(-1e3, 1e3)},
      {"from +-0", {draw::constant, 0, 0, 0}, uniform(-1, 1)},
      {"subnormal", log_uniform(5e-324, 2e-308, 0), uniform(-1, 1)},
      {"scaled band [2^-1022,2^-968)", log_uniform(2.3e-308, 4e-292, 0), uniform(-1, 1)}};
  // The boxes the agreement tests draw the exact exports' arguments from:
  // every finite double, and where a method changes.
  const std::vector<box> all_finite = {{"all finite", -big, big, -big, big}};
  // The step of nextafter changes method below 2^-968 (the scaled step)
  // and at the subnormals.
  const std::vector<box> steps = {{"all finite", -big, big, -big, big},
                                  {"below 2^-968", -0x1p-968, 0x1p-968, -big, big}};
  const std::vector<box> below_2_53 = {{"|x| < 2^53", -0x1p53, 0x1p53}};
  const std::vector<box> below_2_63 = {{"|x| < 2^63", -0x1p63, 0x1p63}};
  auto exact = [&](const char* name, std::vector<box> boxes, std::vector<range> ranges,
                   const char* peer = nullptr) {
    v.push_back(row{name,
                    nullptr,
                    -inf,
                    inf,
                    no_error,
                    {},
                    std::move(boxes),
                    {},
                    0,
                    0,
                    symmetry::none,
                    peer,
                    std::move(ranges)});
  };

  const char* const log_of_sum_why = "log of a sum without cancellation";
  const char* const series_why = "the series' truncation is below 2^-64 relative";
  // acosh, asinh, atanh: formulas evaluated in long double, whose few long
  // double roundings (2^-64 each) add to the one rounding to double.
  v.push_back(
      row{"acosh",
          "acosh",
          1,
          inf,
          below_one,
          {{"series sqrt(2y)(1 - y/12 + 3y^2/160), x - 1 < 2^-31.5",
            x_in('[', 1, 1 + root_eps, ')'), 0.503, 0,
            "sqrt(2y)(1 - y/12 + 3y^2/160) in long double: the truncated series is far below 2^-64",
            sampled()},
           {"log1p(y + sqrt(y^2 + 2y)), x < 1.5", x_in('[', 1 + root_eps, 1.5, ')'), 0.503, 0,
            "log1p and sqrt in long double", sampled()},
           {"log(x + sqrt(x^2 - 1)), 1.5 <= x <= 2^31.5", x_in('[', 1.5, inv_root_eps, ']'), 0.503,
            0, log_of_sum_why, sampled_from_its_start_to(16)},
           {"log(x) + ln 2, x > 2^31.5", x_in('(', inv_root_eps, inf, ']'), 0.503, 0,
            log_of_sum_why, sampled()}},
          {},
          points_at({1.0, big}),
          0,
          0,
          symmetry::none,
          nullptr,
          {{"series 1<x<1+3.3e-10", log_uniform(1e-15, root_eps), {}, 1.0},
           {"log1p [1+3.3e-10,1.5)", uniform(1.0000000004, 1.5)},
           {"log [1.5,3e9]", log_uniform(1.5, 3e9)},
           {"large >3.04e9", log_uniform(4e9, 1e300)},
           {"mixed [1,1e3]", log_uniform(1, 1e3)}}});
  v.push_back(
      row{"asinh",
          "asinh",
          -inf,
          inf,
          no_error,
          {{"x and x - x^3/6, |x| < 2^-15.75", abs_x_in('[', 0, forth_root_eps, ')'), 0.503, 0,
            series_why, sampled_across()},
           {"log1p(x + sqrt1pm1(x^2)), |x| < 0.5", abs_x_in('[', forth_root_eps, 0.5, ')'), 0.504,
            0, "sqrt1pm1 through the 64-bit expm1 fit and log1p: a few long double ulps",
            sampled_both_signs()},
           {"log(x + sqrt(x^2 + 1)), 0.5 <= |x| <= 2^31.5", abs_x_in('[', 0.5, inv_root_eps, ']'),
            0.503, 0, log_of_sum_why, sampled_from_its_start_to(16)},
           {"log(x) + ln 2 + 1/(4x^2), |x| > 2^31.5", abs_x_in('(', inv_root_eps, inf, ']'), 0.503,
            0, log_of_sum_why, sampled()}},
          {},
          points_at({root_eps, -root_eps}),
          0,
          0,
          symmetry::odd,
          nullptr,
          {{"abs(x)<3.3e-10", log_uniform(1e-20, root_eps, 0)},
           {"series [3.3e-10,1.8e-5)", log_uniform(root_eps, forth_root_eps)},
           {"log1p,sqrt1pm1 [1.8e-5,0.5)", log_uniform(forth_root_eps, 0.5)},
           {"log [0.5,3e9]", log_uniform(0.5, 3e9)},
           {"large >3.04e9", log_uniform(4e9, 1e300)},
           {"negative [-0.5,-1.8e-5)", log_uniform(forth_root_eps, 0.5, -1)},
           {"negative [-3e9,-0.5]", log_uniform(0.5, 3e9, -1)},
           {"mixed abs(x) in [1e-3,1e3]", log_uniform(1e-3, 1e3, 0)}}});
  v.push_back(
      row{"atanh",
          "atanh",
          -1,
          1,
          outside_unit,
          {{"x and x + x^3/3, |x| < 2^-15.75", abs_x_in('[', 0, forth_root_eps, ')'), 0.503, 0,
            series_why, sampled_across()},
           {"(log1p(x) - log1p(-x))/2, |x| < 0.5", abs_x_in('[', forth_root_eps, 0.5, ')'), 0.503,
            0, "two log1p of opposite sign: their difference does not cancel", sampled_across()},
           {"log((1 + x)/(1 - x))/2, 0.5 <= |x| < 1", abs_x_in('[', 0.5, inf, ']'), 0.503, 0,
            "1 - x is exact for doubles in [0.5, 1); one quotient and log", sampled_both_signs()}},
          {},
          points_at({root_eps, 1.0, -root_eps, -1.0}),
          0,
          0,
          symmetry::odd,
          nullptr,
          {{"abs(x)<3.3e-10", log_uniform(1e-20, root_eps, 0)},
           {"series [3.3e-10,1.8e-5)", log_uniform(root_eps, forth_root_eps, 0)},
           {"log1p [1.8e-5,0.5)", log_uniform(forth_root_eps, 0.5, 0)},
           {"log [0.5,1)", uniform(0.5, 1.0, 0)},
           {"mixed (-1,1)", uniform(-0.999, 0.999)}}});

  // cbrt: Halley's iteration in long double, stopped when the correction is
  // below 2^-23: the cubic convergence leaves about 2^-69 relative.
  v.push_back(row{"cbrt",
                  "cbrt",
                  -inf,
                  inf,
                  no_error,
                  {{"Halley's iteration, all x", everywhere(), 0.503, 0,
                    "Halley's iteration in long double ends far below 2^-64; then one rounding",
                    not_sampled()}},
                  {{"one binade of each remainder class, [1/8, 8)", 0.125, 8.0},
                   {"negative, (-8, -1/8]", -8.0, -0.125},
                   {"moderate, |x| < 1000", -1000.0, 1000.0}},
                  // frexp binades begin at powers of two; the scaling by 2^q switches
                  // from a shifted integer to ldexp at |q| = 64, i.e. e = +-192.
                  points_at({0.5, 1.0, 2.0, 4.0, 8.0, 0x1p-1022, 0x1p-1074, 0x1p+191, 0x1p+192,
                             0x1p-192, 0x1p-193, 0x1p-194, 0x1p-195, big, -1.0, -0.5}),
                  0,
                  0,
                  symmetry::odd,
                  nullptr,
                  {{"abs(x) in [1e-18,1e18]", log_uniform(1e-18, 1e18, 0)},
                   {"abs(x)>1e60", log_uniform(1e60, 1e300, 0)},
                   {"abs(x)<1e-60", log_uniform(1e-300, 1e-60, 0)},
                   {"subnormal", log_uniform(5e-324, 2e-308, 0)},
                   {"mixed abs(x) in [1e-30,1e30]", log_uniform(1e-30, 1e30, 0)},
                   {"(-100,100)", uniform(-100, 100)}}});
  exact("copysign", all_finite, {{"random signs", log_uniform(1e-300, 1e300, 0), uniform(-1, 1)}});

  // erf: the 53-bit rational fits are good to about 2^-57 relative, and the
  // long double arithmetic adds its own few 2^-64.
  const double erf_limit = 5.80000019073486328125;  // the float nearest 5.8
  const char* const erf_scaled_why =
      "1 - erfc(z) with erfc < 0.034: the fit error is scaled down by erfc";
  v.push_back(row{
      "erf",
      "erf",
      -inf,
      inf,
      no_error,
      {{"z (1.125 + c), z < 1e-10", abs_x_in('[', 0, 1e-10, ')'), 0.503, 0,
        "2/sqrt(pi) as 1.125 + c in long double", sampled_across()},
       {"z (Y + P(z^2)/Q(z^2)), z < 0.5", abs_x_in('[', 1e-10, 0.5, ')'), 0.629, 0,
        "the 53-bit fit's own error, up to 0.13 ulp, adds to the rounding", sampled_across()},
       // The largest errors lie within 10^-4 of 0.5, which a uniform sample
       // of the whole region misses (1.000 on 2 x 10^6; 1.020 on 10^6 in
       // [0.5, 0.5001), where the fuzz target's agreement of erfl with erf
       // first showed it): the region's start is sampled on its own.
       {"1 - erfc, [0.5, 1.5)", abs_x_in('[', 0.5, 1.5, ')'), 1.022, 0,
        "1 - erfc(z) at z = 0.5 is 0.52 from 1 - 0.48: the fit error of erfc counts twice "
        "relative to erf",
        sampled_from_its_start_to(0.5001)},
       {"1 - erfc, [1.5, 2.5)", abs_x_in('[', 1.5, 2.5, ')'), 0.505, 0, erf_scaled_why, sampled()},
       {"1 - erfc, [2.5, 4.5)", abs_x_in('[', 2.5, 4.5, ')'), 0.505, 0, erf_scaled_why, sampled()},
       {"1 - erfc, [4.5, 5.8)", abs_x_in('[', 4.5, erf_limit, ')'), 0.505, 0, erf_scaled_why,
        sampled()},
       {"exactly 1, [5.80000019, 5.93)", abs_x_in('[', erf_limit, 5.93, ')'), 2.124, 0,
        "the kernel returns exactly 1 from its single-precision limit 5.80000019 on, where 1 - "
        "erf is still 2.35e-16, 2.12 ulps of 2^-53; from 5.93 on erf rounds to 1 anyway",
        not_sampled()},
       {"exactly 1, |x| >= 5.93", abs_x_in('[', 5.93, inf, ']'), 0.5, 0,
        "exactly +-1, the correctly rounded value", not_sampled(), false}},
      {{"negative, (-5.8, -0.5]", -5.8, -0.5}},
      points_at({0x1p-1022}),
      0,
      0,
      symmetry::odd,
      nullptr,
      {{"(0,1e-10)", log_uniform(1e-300, 1e-10)},
       {"[1e-10,0.5)", log_uniform(1e-10, 0.5)},
       {"[0.5,1.5)", uniform(0.5, 1.5)},
       {"[1.5,2.5)", uniform(1.5, 2.5)},
       {"[2.5,4.5)", uniform(2.5, 4.5)},
       {"[4.5,5.8)", uniform(4.5, 5.8)},
       {"[5.8,30] erf=1", uniform(erf_limit, 30)},
       {"negative [-4.5,-0.5)", uniform(0.5, 4.5, -1)},
       {"mixed [-6,6]", uniform(-6, 6)}}});
  // erfc: exp(-z^2)/z times a 53-bit fit; 1 - erf below 0.5.
  const char* const erfc_near_zero_why =
      "1 -+ erf(|z|) with erf(|z|) < 0.52: the erf fit's error, scaled";
  const char* const erfc_tail_why =
      "the fit in 1/z; exp(-s) exp(-d) carries a relative error that grows with z^2 2^-64";
  v.push_back(row{
      "erfc",
      "erfc",
      -inf,
      inf,
      no_error,
      {{"1 - erf, [0, 0.5)", x_in('[', 0, 0.5, ')'), 0.574, 0, erfc_near_zero_why, sampled(),
        false},
       {"1 + erf(-z), [-0.5, 0)", x_in('[', -0.5, 0, ')'), 0.574, 0, erfc_near_zero_why, sampled()},
       // Below -6 the result is 2 to the last bit.
       {"2 - erfc(-z), z < -0.5", x_in('[', -inf, -0.5, ')'), 0.756, 0,
        "2 - erfc(-z) with erfc(-z) < 0.48: the fit error shrinks in the sum", sampled_down_to(-6)},
       {"exp(-z^2)/z (Y + R), [0.5, 1.5)", x_in('[', 0.5, 1.5, ')'), 1.539, 0,
        "the 53-bit fit of [0.5, 1.5) is good to about one ulp relative near 0.5; the direct "
        "exp(-z^2)",
        sampled()},
       {"exp(-z^2)/z (Y + R), [1.5, 2.5)", x_in('[', 1.5, 2.5, ')'), 0.567, 0,
        "the fit of [1.5, 2.5), with exp(-z^2) split to keep the error of z^2", sampled()},
       {"exp(-z^2)/z (Y + R), [2.5, 4.5)", x_in('[', 2.5, 4.5, ')'), 0.753, 0,
        "the fit of [2.5, 4.5), expanded about 3.5", sampled()},
       {"exp(-z^2)/z (Y + R(1/z)), [4.5, 26.5)", x_in('[', 4.5, 26.5, ')'), 0.958, 0, erfc_tail_why,
        sampled()},
       {"subnormal results, [26.5, 28)", x_in('[', 26.5, 28, ')'), 0.958, 0, erfc_tail_why,
        sampled()},
       {"0 from 28 on, far below half the smallest subnormal", x_in('[', 28, inf, ']'), 0.958, 0,
        erfc_tail_why, not_sampled()}},
      {},
      points_at({1e-10, erf_limit, 27.0, 27.25, -1e-10}),
      0,
      0,
      symmetry::none,
      nullptr,
      {{"[1e-10,0.5)", log_uniform(1e-10, 0.5)},
       {"[0.5,1.5)", uniform(0.5, 1.5)},
       {"[1.5,2.5)", uniform(1.5, 2.5)},
       {"[2.5,4.5)", uniform(2.5, 4.5)},
       {"[4.5,26)", uniform(4.5, 26)},
       {"[28,100] erfc=0", uniform(28, 100)},
       {"(-0.5,0) 1+erf", uniform(1e-10, 0.5, -1)},
       {"[-6,-0.5) 2-erfc", uniform(0.5, 6, -1)},
       {"mixed [-6,26]", uniform(-6, 26)}}});
  // expm1: the 53-bit fit on |x| <= 0.5, exp(x) - 1 in long double beyond.
  const char* const expm1_exp_why =
      "exp and one subtraction without cancellation (e^x - 1 >= 0.39 in size)";
  v.push_back(
      row{"expm1",
          "expm1",
          -inf,
          inf,
          no_error,
          {{"x Y + x P(x)/Q(x), |x| <= 0.5", abs_x_in('[', 0, 0.5, ']'), 0.582, 0,
            "the 53-bit fit's own error, up to 0.08 ulp, adds to the rounding", sampled_across()},
           // Up to the overflow at 709.78.
           {"exp(x) - 1, 0.5 < x < 709.8", x_in('(', 0.5, inf, ']'), 0.503, 0, expm1_exp_why,
            sampled_up_to(709.78)},
           {"exp(x) - 1, -45 < x < -0.5", x_in('[', -45, -0.5, ')'), 0.503, 0, expm1_exp_why,
            sampled(), false},
           // From -11356 down the long double e^x is 0.
           {"exp(x) - 1 rounding to -1, x < -45", x_in('[', -inf, -45, ')'), 0.503, 0,
            expm1_exp_why, sampled_down_to(-11356)}},
          {},
          points_at({-0.5, 0x1p-63, -0x1p-63, 709.782712893384, -11356.0, 1.0, -1.0}),
          0,
          0,
          symmetry::none,
          nullptr,
          {{"abs(x)<2^-63", log_uniform(1e-25, 1e-20, 0)},
           {"rational [-0.5,0.5]", uniform(-0.5, 0.5)},
           {"exp (0.5,40]", uniform(0.5000001, 40)},
           {"exp [-40,-0.5)", uniform(0.5000001, 40, -1)},
           {"exp (40,709]", uniform(40, 709)},
           {"x<=-11356 gives -1", uniform(11356, 1e6, -1)},
           {"mixed [-20,20]", uniform(-20, 20)}}});
  exact("fmax", all_finite,
        {{"ordered", uniform(-100, 100), uniform(-100, 100)},
         {"first NaN", constant(std::nan("")), uniform(-100, 100)}});
  exact("fmin", all_finite,
        {{"ordered", uniform(-100, 100), uniform(-100, 100)},
         {"first NaN", constant(std::nan("")), uniform(-100, 100)}});
  // hypot: computed in double, x sqrt(1 + (y/x)^2) rounds five times.
  v.push_back(row{
      "hypot",
      "hypot",
      -inf,
      inf,
      no_error,
      {{"x sqrt(1 + (y/x)^2), all (x, y)", everywhere(), 1.959, 0,
        "quotient, square, sum, square root and product, each rounded to double", not_sampled()}},
      {{"x sqrt(1 + (y/x)^2), both in [0, 1]", 0.0, 1.0, 0.0, 1.0},
       {"mixed signs, [-1e3, 1e3]^2", -1e3, 1e3, -1e3, 1e3},
       {"y below x eps, x in [1, 2], y in [0, 2^-50]", 1.0, 2.0, 0.0, 0x1p-50},
       {"near overflow, [1e307, 1.7e308]^2", 1e307, 1.7e308, 1e307, 1.7e308},
       {"subnormal, [0, 2^-1022]^2", 0.0, 0x1p-1022, 0.0, 0x1p-1022}},
      // y = x eps is the switch to returning x; the hypotenuse overflows at
      // 2^1024/sqrt(2) for x = y.
      {{1.0, 0x1p-52},
       {1.5, 1.5 * 0x1p-52},
       {0x1.6a09e667f3bccp+1023, 0x1.6a09e667f3bccp+1023},
       {0x1p-1074, 0x1p-1074},
       {3.0, 4.0}},
      0,
      0,
      symmetry::none,
      nullptr,
      {{"[1e-3,1e3]^2", log_uniform(1e-3, 1e3, 0), log_uniform(1e-3, 1e3, 0)},
       {"y<=x*eps", log_uniform(1, 10), log_uniform(1e-40, 1e-20)},
       {"[1e-300,1e300]^2", log_uniform(1e-300, 1e300, 0), log_uniform(1e-300, 1e300, 0)}}});
  // lgamma: relative accuracy everywhere on the positive axis (the fits
  // near 1 and 2 carry the factors (z-1)(z-2) that vanish there). On the
  // negative axis log(pi) - lgamma(-z) - log|z sin(pi z)| cancels to the
  // zeros of lgamma (two in each (-n-1, -n), n >= 2): the error is that of
  // the terms, a few 2^-64 times lgamma(-z), not of the small result. Hence
  // an absolute part there.
  const char* const lgamma_lanczos_why = "(z - 0.5)(log(zgh) - 1) plus the log of the scaled sum";
  const char* const lgamma_reflection_why =
      "near the zeros the absolute error of the long double terms, up to lgamma(18) = 30.7 in "
      "size, stays: about 68 x 2^-64";
  v.push_back(row{
      "lgamma",
      "lgamma",
      -inf,
      inf,
      gamma_pole,
      {{"-log|1/z - euler|, |z| < 2^-31.5", abs_x_in('[', 0, root_eps, ')'), 0.503, 0,
        "log of a value far from 1", sampled_across()},
       {"recurrence from (0, 1) into [1, 1.5]", x_in('[', root_eps, 1, ')'), 0.504, 0,
        "the recurrence's log and a fit, added without cancellation", sampled()},
       {"(z-1)(z-2)(Y + R(z - 1)), [1, 1.5]", x_in('[', 1, 1.5, ']'), 0.503, 0,
        "the 64-bit fit times factors that vanish at 1 and 2: relative accuracy kept", sampled()},
       {"(z-1)(z-2)(Y + R(2 - z)), (1.5, 2)", x_in('(', 1.5, 2, ')'), 0.505, 0, "the same near 2",
        sampled()},
       {"(z-2)(z+1)(Y + R(z - 2)), [2, 3)", x_in('[', 2, 3, ')'), 0.503, 0,
        "the 64-bit fit on [2, 3)", sampled()},
       {"recurrence down into [2, 3), [3, 15)", x_in('[', 3, 15, ')'), 0.503, 0,
        "up to 12 log added to the fit", sampled()},
       {"log(tgamma(z)), [15, 100)", x_in('[', 15, 100, ')'), 0.503, 0,
        "log of the long double gamma", sampled()},
       {"Lanczos, log form, [100, 1e6]", x_in('[', 100, 1e6, ')'), 0.503, 0, lgamma_lanczos_why,
        sampled()},
       // Up to near the overflow at 2.55e305.
       {"Lanczos, log form, [1e6, 1e305]", x_in('[', 1e6, inf, ']'), 0.503, 0, lgamma_lanczos_why,
        sampled_up_to(1e305), false},
       {"reflection, (-1, 0)", x_in('[', -1, -root_eps, ']'), 0.504, 3.7e-18, lgamma_reflection_why,
        sampled()},
       {"reflection, (-20, -1)", x_in('[', -20, -1, ')'), 0.504, 3.7e-18, lgamma_reflection_why,
        sampled(), false},
       {"reflection, (-1e6, -20)", x_in('[', -inf, -20, ')'), 0.504, 3.7e-18, lgamma_reflection_why,
        sampled_down_to(-1e6)}},
      {},
      points_at({-root_eps, 0x1p-63, -2.0, -3.0}),
      20,
      40,
      symmetry::none,
      nullptr,
      {{"abs(x)<3.3e-10", log_uniform(1e-20, root_eps)},
       {"(0,1) shift", uniform(1e-9, 1)},
       {"(1,1.5]", uniform(1.0000001, 1.5)},
       {"(1.5,2)", uniform(1.5000001, 1.9999999)},
       {"(2,3)", uniform(2.0000001, 2.9999999)},
       {"[3,15) recurrence", uniform(3.0000001, 14.999999)},
       {"[15,100) log(gamma)", uniform(15, 100)},
       {"[100,1e6) Lanczos", log_uniform(100, 1e6)},
       {"[1e6,1e300] Lanczos", log_uniform(1e6, 1e300)},
       {"(-100,0) reflection", uniform(0.0001, 100, -1)},
       {"mixed (0,50]", uniform(1e-9, 50)}}});
  exact("llround", below_2_63,
        {{"abs(x)<0.5", uniform(-0.49, 0.49)},
         {"abs(x) in [0.5,2^62]", log_uniform(0.5, 0x1p62, 0)},
         {"halfway k+0.5", halfway(0, 1e6, 0)}});
  // log1p: the double log1p routine.
  v.push_back(
      row{"log1p",
          "log1p",
          -1,
          inf,
          below_minus_one,
          {{"the double log1p routine, all x > -1", everywhere(), 0.859, 0,
            "the double log1p routine, unchanged: its own error", not_sampled()}},
          {{"(-1, -0.5]", -1.0, -0.5}, {"[-0.5, 0.5]", -0.5, 0.5}, {"[0.5, 1e6]", 0.5, 1e6}},
          points_at({-1.0, 0.0, -0.5, 0.5, 1.0, big}),
          0,
          0,
          symmetry::none,
          nullptr,
          {{"(-0.5,0.5)", uniform(-0.5, 0.5)},
           {"[1e-20,1e-10]", log_uniform(1e-20, 1e-10)},
           {"[1,1e6)", log_uniform(1, 1e6)}}});
  exact("lround", below_2_63,
        {{"abs(x)<0.5", uniform(-0.49, 0.49)},
         {"abs(x) in [0.5,2^62]", log_uniform(0.5, 0x1p62, 0)},
         {"halfway k+0.5", halfway(0, 1e6, 0)}});
  exact("nextafter", steps, next_ranges);
  exact("nexttoward", steps, next_ranges);
  exact("round", below_2_53,
        {{"abs(x)<0.5", uniform(-0.49, 0.49)},
         {"abs(x) in [0.5,2^52)", log_uniform(0.5, 0x1p52, 0)},
         {"abs(x)>=2^52", log_uniform(0x1p52, 1e300, 0)},
         {"halfway k+0.5", halfway(0, 1e6, 0)}});
  // tgamma: Lanczos sum, pow and exp in long double. The relative error of
  // pow(zgh, z - 0.5) grows with z log z.
  const char* const tgamma_lanczos_why = "the 17-term Lanczos sum, pow and exp in long double";
  const char* const tgamma_shift_why = "up to 20 long double divisions before the Lanczos path";
  const char* const tgamma_reflection_why = "sinpx keeps the distance to the nearest integer exact";
  v.push_back(row{
      "tgamma",
      "tgamma",
      -inf,
      inf,
      gamma_pole,
      // 0 is a pole: its neighbours overflow, which the overflow boundaries'
      // test judges.
      {{"1/z - euler, 0 < z < 2^-31.5", x_in('(', 0, root_eps, ')'), 0.503, 0,
        "two long double operations", sampled(), false},
       {"Lanczos, (0, 1)", x_in('[', root_eps, 1, ')'), 0.506, 0, tgamma_lanczos_why, sampled()},
       {"Lanczos, [1, 20]", x_in('[', 1, 20, ')'), 0.506, 0, tgamma_lanczos_why, sampled()},
       // Up to the overflow at 171.62.
       {"Lanczos, [20, 171.6]", x_in('[', 20, inf, ']'), 0.504, 0,
        "pow's error grows with z log(z) 2^-64, still below 2^-55 at 171", sampled_up_to(171.62)},
       {"shift by 1/z, (-1, 0)", x_in('(', -1, 0, ']'), 0.506, 0, tgamma_shift_why, sampled()},
       {"shift by 1/z, (-20, -1)", x_in('(', -20, -1, ']'), 0.506, 0, tgamma_shift_why, sampled()},
       {"reflection, [-171, -20]", x_in('[', -171, -20, ']'), 0.504, 0, tgamma_reflection_why,
        sampled()},
       {"reflection, subnormal and underflowing results, [-190, -171]", x_in('[', -inf, -171, ')'),
        0.504, 0, tgamma_reflection_why, sampled_down_to(-190)}},
      {},
      points_at({2.0, 3.0, 10.0, 169.0, 170.0, 171.0, 171.62437695630271, -19.0, -2.0, -21.0,
                 -170.0, -177.0, -184.0, -185.0}),
      171,
      190,
      symmetry::none,
      nullptr,
      {{"factorial 1..169", integers(1, 169)},
       {"(0,3.3e-10)", log_uniform(1e-20, root_eps)},
       {"Lanczos (0,20)", uniform(1e-9, 20)},
       {"Lanczos [20,171.6)", uniform(20, 171.6)},
       {"shift (-20,0)", uniform(1e-9, 20, -1)},
       {"reflection (-170,-20]", uniform(20, 170, -1)},
       {"mixed (0,50]", uniform(1e-9, 50)}}});
  exact("trunc", below_2_53,
        {{"abs(x) in [1e-3,2^52)", log_uniform(1e-3, 0x1p52, 0)},
         {"abs(x)>=2^52", log_uniform(0x1p52, 1e300, 0)}});
  // The classification templates, compared with glibc's out-of-line
  // routines (its <math.h> macros expand to compiler built-ins).
  exact("fpclassify", all_finite, classification_ranges, "__fpclassify");
  exact("isfinite", all_finite, classification_ranges, "__finite");
  exact("isinf", all_finite, classification_ranges, "__isinf");
  exact("isnan", all_finite, classification_ranges, "__isnan");
  exact("isnormal", all_finite, classification_ranges, "isnormal macro");
  exact("signbit", all_finite, classification_ranges, "__signbit");
  return v;
}

}  // namespace detail

// Every row, one per export of the list, in the order the benchmarks run
// them.
inline const std::vector<row>& rows() {
  static const std::vector<row> r = detail::build_rows();
  return r;
}

// The row of an export, or null.
inline const row* find(std::string_view name) {
  for (const row& r : rows())
    if (name == r.name) return &r;
  return nullptr;
}

// The region of a row for input x: the first that holds it, else the last.
inline const region& region_for(const row& r, long double x) {
  for (const region& g : r.regions)
    if (g.where.holds(x)) return g;
  return r.regions.back();
}

// The boxes sampled for a row, in order: each region's (clamped to the
// domain and to the finite doubles), then the row's own boxes. A box
// derived from a region takes the region's method as its name; `names`
// keeps the texts made for the other side and the start of a region.
inline std::vector<box> sampling_boxes(const row& r, std::vector<std::string>& names) {
  const long double lo_limit = std::fmax(r.domain_lo, -static_cast<long double>(DBL_MAX));
  const long double hi_limit = std::fmin(r.domain_hi, static_cast<long double>(DBL_MAX));
  auto clamp = [&](long double v) {
    return static_cast<double>(std::fmin(std::fmax(v, lo_limit), hi_limit));
  };
  std::vector<box> out;
  // Each text is made before any box points to one, so the vector does not
  // move under the pointers.
  std::size_t made = 0;
  for (const region& g : r.regions) {
    if (g.sample.kind == sampling::both_signs) ++made;
    if (g.sample.near_start != 0) ++made;
  }
  names.clear();
  names.reserve(made);
  for (const region& g : r.regions) {
    const sampling& s = g.sample;
    if (s.kind == sampling::none) continue;
    const long double lo = std::isnan(s.lo) ? g.where.lo : s.lo;
    const long double hi = std::isnan(s.hi) ? g.where.hi : s.hi;
    if (s.near_start != 0) {
      names.push_back(std::string(g.method) + ", near its start");
      out.push_back({names.back().c_str(), clamp(lo), clamp(s.near_start)});
    }
    switch (s.kind) {
      case sampling::none:
        break;
      case sampling::inside:
        out.push_back({g.method, clamp(lo), clamp(hi)});
        break;
      case sampling::both_signs:
        out.push_back({g.method, clamp(lo), clamp(hi)});
        names.push_back(std::string(g.method) + ", negative");
        out.push_back({names.back().c_str(), clamp(-hi), clamp(-lo)});
        break;
      case sampling::across:
        out.push_back({g.method, clamp(-hi), clamp(hi)});
        break;
    }
  }
  out.insert(out.end(), r.boxes.begin(), r.boxes.end());
  return out;
}

// The threshold points of a row: the low end of every region that is the
// high end of another (of an interval of |x|: both signs, the negative ones
// after all others), then the row's own points, then its integers.
inline std::vector<point> threshold_points(const row& r) {
  std::vector<point> out;
  std::vector<double> negative;
  for (const region& g : r.regions) {
    if (!g.threshold || std::isinf(g.where.lo)) continue;
    bool ends_another = false;
    for (const region& h : r.regions) ends_another |= &h != &g && h.where.hi == g.where.lo;
    if (!ends_another) continue;
    out.push_back({static_cast<double>(g.where.lo), 0.0});
    if (g.where.magnitude) negative.push_back(static_cast<double>(-g.where.lo));
  }
  for (double x : negative) out.push_back({x, 0.0});
  out.insert(out.end(), r.points.begin(), r.points.end());
  for (int n = 1; n <= r.integers_above; ++n) out.push_back({static_cast<double>(n), 0.0});
  for (int n = 1; n <= r.integers_below; ++n) out.push_back({-static_cast<double>(n), 0.0});
  return out;
}

// The edges of the ranges of the double functions and of their float and
// long double companions: where a result leaves the normal range of its
// type (overflows, becomes subnormal, rounds to zero), or becomes the
// constant it keeps (erf 1, expm1 -1). Each edge is a value of its type,
// found by bisection on the values of that type with the export itself:
// the first argument of the behaviour (`from`: every x >= edge, up to the
// next edge) or the last (`up_to`: x <= edge). The reference shows them,
// and the program that writes it checks each against its export: the edge
// behaves as its case says, and the neighbour on the other side does not.
struct range_edge {
  const char* function;
  const char* name;
  enum side_type { from, up_to } side;
  // Both arguments at the edge: hypot(x, x).
  bool diagonal;
  float for_float;
  double for_double;
  long double for_long_double;
};

inline const std::vector<range_edge>& range_edges() {
  using e = range_edge;
  static const std::vector<range_edge> edges = {
      // Γ(x) above the largest value of the type.
      {"tgamma", "overflow", e::from, false, 0x1.18522p+5f, 0x1.573fae561f648p+7,
       0x1.b6e3180cd66a5c44p+10L},
      // Γ(x) near 1/x above the largest value: the last x > 0 whose 1/x
      // overflows.
      {"tgamma", "pole overflow", e::up_to, false, 0x1p-128f, 0x1p-1024, 0x1p-16384L},
      {"lgamma", "overflow", e::from, false, 0x1.895f1cp+121f, 0x1.754d9278b51a8p+1014,
       0x1.71aa9917fffbd7eap+16370L},
      {"expm1", "overflow", e::from, false, 0x1.62e43p+6f, 0x1.62e42fefa39fp+9,
       0x1.62e42fefa39ef358p+13L},
      // e^x - 1 rounds to -1.
      {"expm1", "minus one", e::up_to, false, -0x1.154246p+4f, -0x1.2b6f888230b8fp+5,
       -0x1.686fc0af622d6f26p+5L},
      // erf(x) is 1: rounded so for float and long double; for double the
      // kernel's own limit, the float nearest 5.8.
      {"erf", "one", e::from, false, 0x1.f5a88ap+1f, 0x1.733334p+2, 0x1.a1b1d2f106f253dp+2L},
      // erf(x), about 1.128 x, below the smallest normal value.
      {"erf", "subnormal", e::up_to, false, 0x1.c5bf88p-127f, 0x1.c5bf891b4ef6ap-1023,
       0x1.c5bf891b4ef6aa74p-16383L},
      {"erfc", "subnormal", e::from, false, 0x1.2639cp+3f, 0x1.a8b12fc6e4892p+4,
       0x1.aa24c0cb6e4149d2p+6L},
      {"erfc", "zero", e::from, false, 0x1.41bbf8p+3f, 0x1.b39dc41e48bfdp+4,
       0x1.aafc7750c948825cp+6L},
      // From here the kernel returns 0 without computing, and reports nothing.
      {"erfc", "quiet zero", e::from, false, 110.0f, 28.0, 110.0L},
      {"hypot", "overflow", e::from, true, 0x1.6a09e6p+127f, 0x1.6a09e667f3bcdp+1023,
       0x1.6a09e667f3bcc908p+16383L},
  };
  return edges;
}

// The edge of that function and name; null where there is none.
inline const range_edge* find_edge(std::string_view function, std::string_view name) {
  for (const range_edge& e : range_edges())
    if (function == e.function && name == e.name) return &e;
  return nullptr;
}

}  // namespace catalogue
}  // namespace vorna

#endif
