// The library with its own elementary routines against the same sources
// built with the platform's routines: both are loaded into this process
// (dlopen, each with its own symbols) and every export is called with the
// same inputs in both, comparing the result bits and errno.
//
//   vorna_routines_agreement OWN.so PLATFORM.so REPORT [SAMPLES]
//
// Per export, SAMPLES inputs (10^6 by default, or VORNA_AGREEMENT_SAMPLES),
// from a fixed seed: 70 % spread uniformly over the bit patterns of the
// ranges the export's kernel works in, 30 % uniform over all 2^64 patterns
// (for a float or long double companion, its double export's ranges, the
// drawn doubles converted to its type). An export passes when at least
// 99.9 % of its results agree and no result of the own build where they
// differ is beyond the export's declared accuracy (tests/support/
// tolerances.hpp; an exact export must not differ at all): a float result
// must be correctly rounded, a long double one within the long double
// contract (long_double_contract_ulps), with the same sign of gamma for
// the _r forms. A long double result carries the routines' own last bits,
// which the two builds take from different places, so for the long double
// companions (a tenth of SAMPLES) the share is shown, not required: where
// the builds differ, the own result must be within the long double
// contract's figure or no further from the exact value than the platform
// routines' result, so that the library's routines never make a long
// double result worse than the platform's would. log1p is held
// to more: each difference must be an input where the own result is
// correctly rounded and the platform's is not. REPORT receives every
// differing input (the first 2000 of an export, and every one beyond its
// bound) with both results, errno and errors against MPFR; the summary goes
// to stdout.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "accuracy_catalogue.hpp"
#include "accuracy_matcher.hpp"
#include "agreement/export_calls.hpp"
#include "tolerances.hpp"

namespace {

using namespace vorna::testing::agreement;

constexpr double kRequiredShare = 0.999;

struct difference {
  input in;
  outcome own, platform;
  double own_error = 0, platform_error = 0;  // ulps against MPFR
  bool beyond_bound = false;
};

const char* errno_name(int e) {
  return e == 0 ? "0" : e == EDOM ? "EDOM" : e == ERANGE ? "ERANGE" : "other";
}

// The arguments as the export took them.
std::string show_input(const export_entry& e, const input& a) {
  char buf[128];
  if (e.type == real_type::float_type) {
    if (e.s == shape::toward)
      std::snprintf(buf, sizeof buf, "%a, %La", static_cast<double>(float_x(a)), a.toward);
    else if (e.s == shape::binary)
      std::snprintf(buf, sizeof buf, "%a, %a", static_cast<double>(float_x(a)),
                    static_cast<double>(float_y(a)));
    else
      std::snprintf(buf, sizeof buf, "%a", static_cast<double>(float_x(a)));
  } else if (e.type == real_type::long_double_type) {
    if (e.s == shape::binary || e.s == shape::toward)
      std::snprintf(buf, sizeof buf, "%La, %La", long_double_x(a), long_double_y(e, a));
    else
      std::snprintf(buf, sizeof buf, "%La", long_double_x(a));
  } else if (e.s == shape::toward) {
    std::snprintf(buf, sizeof buf, "%a, %La", a.x, a.toward);
  } else if (e.s == shape::binary) {
    std::snprintf(buf, sizeof buf, "%a, %a", a.x, a.y);
  } else {
    std::snprintf(buf, sizeof buf, "%a", a.x);
  }
  return buf;
}

bool is_real(const export_entry& e) {
  return e.s == shape::unary || e.s == shape::binary || e.s == shape::toward ||
         e.s == shape::with_sign;
}

std::string show_result(const export_entry& e, const outcome& o) {
  char buf[64];
  if (is_real(e) && e.s == shape::with_sign)
    std::snprintf(buf, sizeof buf, "%La sign %d", o.value, o.sign);
  else if (is_real(e))
    std::snprintf(buf, sizeof buf, "%La", o.value);
  else
    std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(o.bits));
  return std::string(buf) + " " + errno_name(o.err);
}

// The error of a measured export's result in ulps of its own type, and
// whether that is within what its type declares.
double error_of(const export_entry& e, const outcome& o, const input& a) {
  switch (e.type) {
    case real_type::float_type:
      return vt::ulps_float(e.f, static_cast<float>(o.value), float_x(a), float_y(a));
    case real_type::long_double_type:
      return e.s == shape::binary
                 ? vt::ulps_long(e.f, o.value, long_double_x(a), long_double_y(e, a))
                 : vt::ulps_long(e.f, o.value, long_double_x(a));
    default:
      return vt::ulps(e.f, static_cast<double>(o.value), a.x, a.y);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OWN.so PLATFORM.so REPORT [SAMPLES]\n", argv[0]);
    return 2;
  }
  std::size_t samples = 1000000;
  if (const char* env = std::getenv("VORNA_AGREEMENT_SAMPLES"))
    samples = std::strtoull(env, nullptr, 10);
  if (argc > 4) samples = std::strtoull(argv[4], nullptr, 10);
  const std::uint64_t seed = 20261221;

  const std::vector<export_entry> entries = exports();
  const library own = open_library(argv[1], entries);
  const library platform = open_library(argv[2], entries);
  if (own.entry[0] == platform.entry[0]) {
    std::fprintf(stderr, "both paths name the same library\n");
    return 2;
  }

  std::FILE* report = std::fopen(argv[3], "w");
  if (!report) {
    std::perror(argv[3]);
    return 2;
  }
  std::fprintf(report,
               "Own elementary routines (%s) against the platform's (%s)\n"
               "%zu inputs per export, seed %" PRIu64
               "; errors in ulps of the exact value (MPFR)\n",
               argv[1], argv[2], samples, seed);
  std::printf("%-11s %9s %9s %8s %7s %12s %12s  %s\n", "export", "inputs", "agree", "share",
              "errno", "own max", "libm max", "verdict");

  int failures = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const export_entry& e = entries[k];
    const bool long_double_measured = e.measured && e.type == real_type::long_double_type;
    const std::vector<input> inputs =
        draw_inputs(e, long_double_measured ? samples / 10 : samples, seed + k);
    std::vector<difference> diffs;
    std::mutex lock;
    vt::parallel_for(inputs.size(), 0, [&](std::size_t i) {
      const outcome a = call(e, own.entry[k], inputs[i]);
      const outcome b = call(e, platform.entry[k], inputs[i]);
      if (a.bits == b.bits && a.err == b.err) return;
      difference d{inputs[i], a, b};
      if (e.measured) {
        d.own_error = error_of(e, a, d.in);
        d.platform_error = error_of(e, b, d.in);
        bool ok = false;
        if (e.type == real_type::double_type)
          ok = vt::judge(e.f, static_cast<double>(a.value), d.in.x, d.in.y).ok;
        else if (e.type == real_type::float_type)
          ok = d.own_error <= 0.5;
        else
          ok = d.own_error <= std::fmax(vt::long_double_contract_ulps(e.f), d.platform_error);
        // The sign of gamma has one right answer.
        if (e.s == shape::with_sign && a.sign != b.sign) ok = false;
        // A reported domain or pole error returns the contract's fallback,
        // not a value of the function: its bits must agree.
        const bool reported = vt::find(e.f)->reported_error(d.in.x);
        d.beyond_bound = reported ? a.bits != b.bits : !ok;
        // log1p: only a correction of the platform's rounding may differ.
        if (e.f == vt::function::log1p && e.type == real_type::double_type)
          d.beyond_bound =
              d.beyond_bound || a.err != b.err || !(d.own_error <= 0.5 && d.platform_error > 0.5);
      } else {
        d.beyond_bound = true;  // an exact function has one right answer
      }
      std::lock_guard<std::mutex> g(lock);
      diffs.push_back(d);
    });
    std::sort(diffs.begin(), diffs.end(), [](const difference& a, const difference& b) {
      return ordered(a.in.x) != ordered(b.in.x) ? ordered(a.in.x) < ordered(b.in.x)
                                                : ordered(a.in.y) < ordered(b.in.y);
    });

    std::size_t errno_diffs = 0, beyond = 0;
    double own_max = 0, platform_max = 0;
    for (const difference& d : diffs) {
      errno_diffs += d.own.err != d.platform.err;
      beyond += d.beyond_bound;
      own_max = std::fmax(own_max, d.own_error);
      platform_max = std::fmax(platform_max, d.platform_error);
    }
    const double share =
        1.0 - static_cast<double>(diffs.size()) / static_cast<double>(inputs.size());
    const bool enough =
        e.measured && ((e.f == vt::function::log1p && e.type == real_type::double_type) ||
                       e.type == real_type::long_double_type)
            ? true
            : share >= kRequiredShare;
    const bool ok = enough && beyond == 0;
    failures += !ok;
    const char* verdict = ok        ? "ok"
                          : !enough ? "FAIL: agreement below 99.9 %"
                                    : "FAIL: own result beyond the bound";
    char own_text[32] = "-", platform_text[32] = "-";
    if (e.measured && !diffs.empty()) {
      std::snprintf(own_text, sizeof own_text, "%.3f", own_max);
      std::snprintf(platform_text, sizeof platform_text, "%.3f", platform_max);
    }
    std::printf("%-11s %9zu %9zu %7.3f%% %7zu %12s %12s  %s\n", e.name, inputs.size(),
                inputs.size() - diffs.size(), 100 * share, errno_diffs, own_text, platform_text,
                verdict);

    std::fprintf(report, "\n== %s: %zu of %zu differ (%.4f %% agree), %zu in errno; %s\n", e.name,
                 diffs.size(), inputs.size(), 100 * share, errno_diffs, verdict);
    if (!diffs.empty())
      std::fprintf(report, "%-48s | %-34s %9s | %-34s %9s\n", "input", "own result, errno", "error",
                   "platform's", "error");
    std::size_t listed = 0;
    for (const difference& d : diffs) {
      if (!d.beyond_bound && ++listed > 2000) continue;
      char own_err[32] = "", platform_err[32] = "";
      if (e.measured) {
        std::snprintf(own_err, sizeof own_err, "%.3f", d.own_error);
        std::snprintf(platform_err, sizeof platform_err, "%.3f", d.platform_error);
      }
      std::fprintf(report, "%-48s | %-34s %9s | %-34s %9s%s\n", show_input(e, d.in).c_str(),
                   show_result(e, d.own).c_str(), own_err, show_result(e, d.platform).c_str(),
                   platform_err, d.beyond_bound ? "  BEYOND THE BOUND" : "");
    }
    std::fflush(report);
  }
  std::fclose(report);
  std::printf("report: %s\n", argv[3]);
  return failures == 0 ? 0 : 1;
}
