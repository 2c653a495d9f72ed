// Every export over arguments no test of a single kernel would think of:
// all special values, every power of two with its neighbours, and large
// random samples of bit patterns. Each call is checked against the
// properties of invariants.hpp (errno discipline, NaN handling, ranges,
// symmetries, one-step moves), and a watchdog aborts the test, naming the
// call, if any call does not return.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "export_table.hpp"
#include "hostile_inputs.hpp"
#include "invariants.hpp"
#include "watchdog.hpp"

namespace {

using namespace vorna_reliability;

bool takes_two(const entry& e) { return e.arity == 2; }

// Runs every entry that `wanted` selects over `inputs`, reporting the first
// failures in full and the number of the rest.
template <class Select>
void sweep(const char* family, const std::vector<args>& inputs, Select wanted) {
  watchdog dog(1);
  checker check;
  std::size_t failures = 0, calls = 0;
  for (const entry& e : exports) {
    if (!wanted(e)) continue;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const args& a = inputs[i];
      dog.note(0, e.name, a.x, e.id == fn::nexttoward ? static_cast<double>(a.toward) : a.y);
      check.check_call(e, a, errno_sentinels[i % 3]);
      ++calls;
      for (const std::string& f : check.failures())
        if (++failures <= 40) ADD_FAILURE() << family << ": " << f;
      check.clear();
    }
  }
  dog.retire(0);
  EXPECT_EQ(failures, 0u) << family << ": " << failures << " failures in " << calls << " calls";
  EXPECT_GT(calls, 0u) << family << ": no export was driven";
}

std::vector<args> unary(const std::vector<double>& xs) {
  std::vector<args> out;
  for (double x : xs) out.push_back({x, 0.0, 0.0L});
  return out;
}

// Each x against each y, and each x toward each long double direction.
std::vector<args> pairs(const std::vector<double>& xs, const std::vector<double>& ys,
                        const std::vector<long double>& towards) {
  std::vector<args> out;
  const std::size_t n = ys.size() > towards.size() ? ys.size() : towards.size();
  for (double x : xs)
    for (std::size_t j = 0; j < n; ++j)
      out.push_back({x, ys[j % ys.size()], towards[j % towards.size()]});
  return out;
}

TEST(BadInputSweep, SpecialValues) {
  const std::vector<double> specials = special_doubles();
  sweep("special values", unary(specials), [](const entry& e) { return !takes_two(e); });
  sweep("pairs of special values", pairs(specials, specials, special_directions()), takes_two);
}

TEST(BadInputSweep, PowersOfTwoAndTheirNeighbours) {
  const std::vector<double> powers = powers_of_two_and_neighbours();
  sweep("powers of two", unary(powers), [](const entry& e) { return !takes_two(e); });
  // Binary exports: each power as x against a few telling y, and the other
  // way round.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> few = {
      0.0,  -0.0, 1.0,   -1.0,       inf,
      -inf, kMax, -kMax, kDenormMin, std::numeric_limits<double>::quiet_NaN()};
  std::vector<long double> few_towards(few.begin(), few.end());
  few_towards.push_back(1e-4000L);
  few_towards.push_back(-1e4000L);
  sweep("powers of two as x", pairs(powers, few, few_towards), takes_two);
  std::vector<args> as_y;
  for (double p : powers)
    for (double f : few) as_y.push_back({f, p, direction_near(p, bits_of(f))});
  sweep("powers of two as y", as_y, takes_two);
}

TEST(BadInputSweep, RandomBitPatterns) {
  const std::size_t n = 1u << 19;
  sweep("random bit patterns", unary(random_patterns(n, 0x5eed0001)),
        [](const entry& e) { return !takes_two(e); });
  const std::vector<double> xs = random_patterns(n, 0x5eed0002);
  const std::vector<double> ys = random_patterns(n, 0x5eed0003);
  std::mt19937_64 noise(0x5eed0004);
  std::vector<args> two;
  for (std::size_t i = 0; i < n; ++i) {
    // Half the directions are independent, half lie right next to x.
    const long double toward =
        (i & 1) ? direction_near(ys[i], noise()) : direction_near(xs[i], noise());
    two.push_back({xs[i], ys[i], toward});
  }
  sweep("random bit pattern pairs", two, takes_two);
}

// Uniform bit patterns rarely land where the approximations change; these
// draw the binary exponent from the range of those thresholds.
TEST(BadInputSweep, RandomArgumentsOfModerateSize) {
  const std::size_t n = 1u << 18;
  sweep("moderate arguments", unary(random_moderate(n, -40, 14, 0x5eed0005)),
        [](const entry& e) { return !takes_two(e); });
  const std::vector<double> xs = random_moderate(n, -40, 14, 0x5eed0006);
  const std::vector<double> ys = random_moderate(n, -40, 14, 0x5eed0007);
  std::mt19937_64 noise(0x5eed0008);
  std::vector<args> two;
  for (std::size_t i = 0; i < n; ++i) two.push_back({xs[i], ys[i], direction_near(xs[i], noise())});
  sweep("moderate argument pairs", two, takes_two);
}

// The sweep is only as good as its checks: each of these stand-ins breaks
// one property the way a faulty kernel would, and the checker must notice.
TEST(BadInputSweep, CheckerCatchesPlantedFaults) {
  struct planted {
    const char* fault;
    entry stand_in;
    args at;
  } cases[] = {
      {"clears errno",
       {"cbrt", fn::cbrt, 1, result_kind::real, true,
        [](const args& a) {
          errno = 0;
          return bits_of(vorna_cbrt(a.x));
        }},
       {8.0, 0, 0}},
      {"writes an errno code of its own",
       {"log1p", fn::log1p, 1, result_kind::real, true,
        [](const args& a) {
          errno = EINVAL;
          return bits_of(vorna_log1p(a.x));
        }},
       {0.5, 0, 0}},
      {"result depends on the caller's errno",
       {"trunc", fn::trunc, 1, result_kind::real, true,
        [](const args& a) { return bits_of(errno == 0 ? vorna_trunc(a.x) : 0.0); }},
       {2.5, 0, 0}},
      {"erf above 1",
       {"erf", fn::erf, 1, result_kind::real, true,
        [](const args&) { return bits_of(1.0000000000000002); }},
       {3.0, 0, 0}},
      {"NaN argument without its domain error",
       {"acosh", fn::acosh, 1, result_kind::real, true, [](const args& a) { return bits_of(a.x); }},
       {std::numeric_limits<double>::quiet_NaN(), 0, 0}},
      {"not odd",
       {"asinh", fn::asinh, 1, result_kind::real, true,
        [](const args& a) { return bits_of(vorna_asinh(a.x < 0 ? -a.x : a.x)); }},
       {-0.75, 0, 0}},
      {"a jump downward between neighbours",
       {"expm1", fn::expm1, 1, result_kind::real, true,
        [](const args& a) {
          return bits_of(a.x > 0.5 ? vorna_expm1(a.x) * 0.999 : vorna_expm1(a.x));
        }},
       {0.5, 0, 0}},
      {"two steps instead of one",
       {"nextafter", fn::nextafter, 2, result_kind::real, true,
        [](const args& a) { return bits_of(a.x) + 2; }},
       {1.0, 2.0, 0}},
      {"hypotenuse shorter than a side",
       {"hypot", fn::hypot, 2, result_kind::real, true,
        [](const args& a) { return bits_of(vorna_hypot(a.x, a.y) * 0.5); }},
       {3.0, 4.0, 0}},
      {"round not integral",
       {"round", fn::round, 1, result_kind::real, true,
        [](const args& a) { return bits_of(a.x + 0.5); }},
       {2.25, 0, 0}},
      {"lround saturating without a report",
       {"lround", fn::lround, 1, result_kind::integer, true,
        [](const args&) { return static_cast<std::uint64_t>(std::numeric_limits<long>::max()); }},
       {1e19, 0, 0}},
      {"fmax returning the NaN",
       {"fmax", fn::fmax, 2, result_kind::real, false, [](const args& a) { return bits_of(a.x); }},
       {std::numeric_limits<double>::quiet_NaN(), 1.0, 0}},
      {"a subnormal called normal",
       {"isnormal", fn::isnormal, 1, result_kind::boolean, false,
        [](const args&) { return std::uint64_t{1}; }},
       {kDenormMin, 0, 0}},
      {"nexttoward ignoring the extended direction",
       {"nexttoward", fn::nexttoward, 2, result_kind::real, true,
        [](const args& a) { return bits_of(a.x); }},
       {1.0, 1.0, 1.0L + 0x1p-60L}},
  };
  for (const planted& p : cases) {
    checker check;
    check.check_call(p.stand_in, p.at, EDOM);
    EXPECT_FALSE(check.clean()) << "not caught: " << p.fault;
  }
}

// The companions' stand-ins, each faulty where the genuine export at the
// same arguments keeps every property: the double rules in the companion's
// type, its agreement with the double export, and the long double exports
// on 80-bit patterns no double reaches.
TEST(BadInputSweep, CheckerCatchesPlantedFaultsOfTheCompanions) {
  const long double unnormal = make_extended(0x3fff, 0x4000000000000000ull);
  struct planted {
    const char* fault;
    entry stand_in;
    args at;
    bool on_the_direction;  // x is the 80-bit direction (check_extended_call)
  } cases[] = {
      {"erfcf of the wrong sign",
       {"erfcf", fn::erfcf, 1, result_kind::real, true,
        [](const args& a) { return result_bits(-vorna_erfcf(float_argument(a.x))); }},
       {0.5, 0, 0},
       false},
      {"tgammaf one float above the double result rounded",
       {"tgammaf", fn::tgammaf, 1, result_kind::real, true,
        [](const args& a) { return result_bits(bit_next_up(vorna_tgammaf(float_argument(a.x)))); }},
       {2.5, 0, 0},
       false},
      {"expm1f subnormal result without its report",
       {"expm1f", fn::expm1f, 1, result_kind::real, true,
        [](const args& a) {
          const int before = errno;
          const float r = vorna_expm1f(float_argument(a.x));
          errno = before;
          return result_bits(r);
        }},
       {0x1p-140, 0, 0},
       false},
      {"nextafterl two steps instead of one",
       {"nextafterl", fn::nextafterl, 2, result_kind::real, true,
        [](const args& a) {
          const long double x = long_double_argument(a.x);
          return result_bits(vorna_nextafterl(vorna_nextafterl(x, a.toward), a.toward));
        },
        [](long double x, long double y) {
          return wide_result{vorna_nextafterl(vorna_nextafterl(x, y), y), 0};
        }},
       {1.0, 0, 2.0L},
       false},
      {"erfl 64 ulps high for positive arguments only",
       {"erfl", fn::erfl, 1, result_kind::real, true,
        [](const args& a) {
          const long double x = long_double_argument(a.x);
          return result_bits(x > 0 ? vorna_erfl(x) * (1 + 0x1p-57L) : vorna_erfl(x));
        },
        [](long double x, long double) {
          return wide_result{x > 0 ? vorna_erfl(x) * (1 + 0x1p-57L) : vorna_erfl(x), 0};
        }},
       {0.75, 0, 0},
       false},
      {"lgammal_r with the sign of gamma lost",
       {"lgammal_r", fn::lgammal_r, 1, result_kind::real, true,
        [](const args& a) {
          int sign = 0;
          const long double r = vorna_lgammal_r(long_double_argument(a.x), &sign);
          return with_sign(r, 1);
        },
        [](long double x, long double) {
          int sign = 0;
          return wide_result{vorna_lgammal_r(x, &sign), 1};
        }},
       {-0.5, 0, 0},
       false},
      {"fpclassifyl calling an unnormal normal",
       {"fpclassifyl", fn::fpclassifyl, 1, result_kind::integer, false,
        [](const args&) { return static_cast<std::uint64_t>(FP_NORMAL); },
        [](long double, long double) {
          return wide_result{FP_NORMAL, 0};
        }},
       {0, 0, unnormal},
       true},
      {"copysignl taking the sign of x",
       {"copysignl", fn::copysignl, 2, result_kind::real, false,
        [](const args& a) { return result_bits(long_double_argument(a.x)); },
        [](long double x, long double) {
          return wide_result{x, 0};
        }},
       {-2.0, 0, 1.0L},
       false},
  };
  for (const planted& p : cases) {
    checker check, genuine;
    const entry* real = find_export(p.stand_in.id);
    ASSERT_NE(real, nullptr) << p.fault;
    if (p.on_the_direction) {
      check.check_extended_call(p.stand_in, p.at.toward, EDOM);
      genuine.check_extended_call(*real, p.at.toward, EDOM);
    } else {
      check.check_call(p.stand_in, p.at, EDOM);
      genuine.check_call(*real, p.at, EDOM);
    }
    EXPECT_FALSE(check.clean()) << "not caught: " << p.fault;
    EXPECT_TRUE(genuine.clean()) << p.fault << ": the genuine export fails there: "
                                 << (genuine.clean() ? "" : genuine.failures()[0]);
  }
}

}  // namespace
