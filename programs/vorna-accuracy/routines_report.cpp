// The argument sets are those of routine_arguments.hpp: the ones the
// kernels pass each routine and its whole domain.
#include "routines_report.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "mpfr_reference.hpp"
#include "routine_arguments.hpp"
#include "vorna/math/elementary/exp.hpp"
#include "vorna/math/elementary/log.hpp"
#include "vorna/math/elementary/log1p.hpp"
#include "vorna/math/elementary/log1p_double.hpp"
#include "vorna/math/elementary/pow.hpp"
#include "vorna/math/elementary/sin.hpp"

namespace vorna {
namespace testing {
namespace {

namespace el = vorna::math::elementary;

// The own routine and the platform's of the same name, each as a function
// of (x, y).
struct routine_pair {
  long double (*own)(long double, long double);
  long double (*platform)(long double, long double);
};

// Gives every routine one call shape: captureless lambdas convert to plain function pointers, and
// the one-argument routines ignore the second parameter, so report_routines calls them all as f(x,
// y) and only pow reads y.
routine_pair functions_of(routine f) {
  switch (f) {
    case routine::exp:
      return {[](long double x, long double) { return el::exp(x); },
              [](long double x, long double) { return ::expl(x); }};
    case routine::expm1:
      return {[](long double x, long double) { return el::expm1(x); },
              [](long double x, long double) { return ::expm1l(x); }};
    case routine::log:
      return {[](long double x, long double) { return el::log(x); },
              [](long double x, long double) { return ::logl(x); }};
    case routine::log1p:
      return {[](long double x, long double) { return el::log1p(x); },
              [](long double x, long double) { return ::log1pl(x); }};
    case routine::log1p_of_double:
      // The cast to double selects the double overload. The result is widened only to fit the
      // pointer type; widening is exact, so narrowing it again in report_routines gives back the
      // same double.
      return {[](long double x, long double) {
                return static_cast<long double>(el::log1p(static_cast<double>(x)));
              },
              [](long double x, long double) {
                return static_cast<long double>(::log1p(static_cast<double>(x)));
              }};
    case routine::sin:
      return {[](long double x, long double) { return el::sin(x); },
              [](long double x, long double) { return ::sinl(x); }};
    case routine::pow:
      return {[](long double x, long double y) { return el::pow(x, y); },
              [](long double x, long double y) { return ::powl(x, y); }};
    // An enumerator without a pair here leaves the switch and throws. report_routines asks for the
    // pair before it draws or measures anything for that entry, so the exception rises on the
    // calling thread and not in a worker.
    default:
      break;
  }
  throw std::invalid_argument("vorna-accuracy: no platform routine to report beside this one");
}

// `at` indexes the error vector, and thereby the argument vector of the same set; it stays 0 when
// every error is 0.
struct tally {
  double max = 0;
  std::size_t at = 0, rounded = 0;
};

tally summarise(const std::vector<double>& err) {
  tally t;
  for (std::size_t i = 0; i < err.size(); ++i) {
    if (err[i] <= 0.5) ++t.rounded;
    // Equal errors keep the earlier index: 0.3, 0.7, 0.7 gives max 0.7, at 1 and rounded 1.
    if (!(err[i] <= t.max)) t.max = err[i], t.at = i;
  }
  return t;
}

}  // namespace

void report_routines(std::size_t samples, std::uint64_t seed, unsigned threads) {
  std::printf(
      "elementary routines: %zu arguments per routine, shared among its sets, seed %llu; errors in "
      "ulps of a 64-bit significand\n"
      "(53-bit for the double log1p) of the exact value (MPFR)\n\n",
      samples, static_cast<unsigned long long>(seed));
  std::printf("%-15s %9s %10s %9s  %-44s | %10s %9s\n", "routine", "arguments", "own max", "own CR",
              "worst argument", "libm max", "libm CR");
  const std::vector<routine_arguments>& all = routine_argument_sets();
  // The index k goes into the seed of draw_arguments, so moving an entry in the table changes the
  // arguments it is measured on.
  for (std::size_t k = 0; k < all.size(); ++k) {
    const routine_arguments& e = all[k];
    const routine_pair fn = functions_of(e.f);
    for (std::size_t s = 0; s < e.sets.size(); ++s) {
      const std::size_t n = share_of_set(samples, e.sets.size(), s);
      const std::vector<routine_argument> in = draw_arguments(k, s, n, seed);
      // Sized before the parallel loop so that each call writes only its own element i and needs
      // no lock.
      std::vector<double> own(n), platform(n);
      parallel_for(n, threads, [&](std::size_t i) {
        const long double x = in[i].x, y = in[i].y;
        // The double log1p is judged in ulps of a double. The reference gets x narrowed just as
        // the lambdas narrow it, so the error is taken at the argument really evaluated.
        if (e.f == routine::log1p_of_double) {
          own[i] = ulps(function::log1p, static_cast<double>(fn.own(x, y)), static_cast<double>(x));
          platform[i] =
              ulps(function::log1p, static_cast<double>(fn.platform(x, y)), static_cast<double>(x));
        } else {
          own[i] = ulps_long(e.f, fn.own(x, y), x, y);
          platform[i] = ulps_long(e.f, fn.platform(x, y), x, y);
        }
      });
      const tally a = summarise(own), b = summarise(platform);
      // %La prints the argument exactly, so a worst case can be fed back bit for bit.
      char where[96];
      if (e.f == routine::pow)
        std::snprintf(where, sizeof where, "%La, %La", in[a.at].x, in[a.at].y);
      else
        std::snprintf(where, sizeof where, "%La", in[a.at].x);
      // The printed argument is that of the own routine's largest error; the platform's maximum
      // may lie at another one. The factor 100.0 makes the division floating: 999 of 1000 prints
      // as 99.9000%.
      std::printf("%-15s %9zu %10.4f %8.4f%%  %-44s | %10.4f %8.4f%%   %s\n", e.name, n, a.max,
                  100.0 * a.rounded / n, where, b.max, 100.0 * b.rounded / n, e.sets[s].what);
      std::fflush(stdout);
    }
  }
}

}  // namespace testing
}  // namespace vorna
