// A GoogleTest matcher that checks one result of an export against the MPFR
// reference and the declared tolerance of the region the input lies in:
//
//   EXPECT_THAT(vorna_erf(x), is_accurate(function::erf, x));
//
// On failure it shows the input in hex and decimal, the result, the
// correctly rounded value, the error and the tolerance with its region.
#ifndef VORNA_TESTS_ACCURACY_MATCHER_HPP
#define VORNA_TESTS_ACCURACY_MATCHER_HPP

#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "mpfr_reference.hpp"
#include "tolerances.hpp"

namespace vorna {
namespace testing {

// "0x1.8p-1 (0.75)": the exact bits and a decimal that reads back to them.
inline std::string show(double v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%a (%.17g)", v, v);
  return buf;
}

// GoogleTest prints a function by its name ("erf") in test names and messages.
inline void PrintTo(function f, std::ostream* os) { *os << name(f); }

// The verdict on one result; what the matcher and the sweeps share.
struct verdict {
  bool ok;
  double correctly_rounded;
  double error_ulps;
  // For rows with an absolute part: the error in value beyond the row's
  // ulps allowance (0 when within it).
  double beyond_ulps_absolute;
  const tolerance* tol;
};

inline verdict judge(function f, double result, double x, double y) {
  verdict v;
  v.correctly_rounded = correctly_rounded(f, x, y);
  v.error_ulps = ulps(f, result, x, y);
  v.tol = &tolerance_for(f, x, y, v.correctly_rounded);
  const double u = ulp_of(v.correctly_rounded);
  v.beyond_ulps_absolute = v.error_ulps > v.tol->ulps ? (v.error_ulps - v.tol->ulps) * u : 0.0;
  v.ok = v.error_ulps <= v.tol->ulps + v.tol->absolute / u;
  return v;
}

inline std::string describe_input(function f, double x, double y) {
  std::string s = std::string(name(f)) + "(" + show(x);
  if (f == function::hypot) s += ", " + show(y);
  return s + ")";
}

class accuracy_matcher : public ::testing::MatcherInterface<double> {
 public:
  accuracy_matcher(function f, double x, double y) : f_(f), x_(x), y_(y) {}

  bool MatchAndExplain(double result, ::testing::MatchResultListener* listener) const override {
    const verdict v = judge(f_, result, x_, y_);
    if (listener->IsInterested()) {
      *listener << "result " << show(result) << ", correctly rounded " << show(v.correctly_rounded)
                << ", error " << v.error_ulps << " ulps";
      if (v.tol->absolute > 0)
        *listener << " (" << v.beyond_ulps_absolute << " in value beyond " << v.tol->ulps
                  << " ulps)";
      *listener << "; region \"" << v.tol->method << "\"";
    }
    return v.ok;
  }

  void DescribeTo(std::ostream* os) const override {
    const double cr = correctly_rounded(f_, x_, y_);
    const tolerance& t = tolerance_for(f_, x_, y_, cr);
    *os << "within " << t.ulps << " ulps";
    if (t.absolute > 0) *os << " plus " << t.absolute << " in value";
    *os << " of " << describe_input(f_, x_, y_) << " = " << show(cr) << " [" << t.why << "]";
  }

  void DescribeNegationTo(std::ostream* os) const override {
    *os << "not ";
    DescribeTo(os);
  }

 private:
  function f_;
  double x_, y_;
};

inline ::testing::Matcher<double> is_accurate(function f, double x, double y = 0.0) {
  return ::testing::MakeMatcher(new accuracy_matcher(f, x, y));
}

}  // namespace testing
}  // namespace vorna

#endif
