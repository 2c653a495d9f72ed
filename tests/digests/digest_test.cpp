// The regression net for the bits. Every export's results and errno on the
// fixed inputs of digest_set.hpp are checked
//
//   - in the default modes, against the committed digests: any changed bit
//     or errno fails, naming the export and the inputs among which it lies;
//   - under every caller mode the library must not let through (x87
//     precision 24, 53 and 64 bits, each x87 rounding direction, each SSE
//     rounding direction, flush-to-zero, denormals-are-zero), with every
//     exception masked and again with every exception unmasked, call for
//     call against the default modes' results, naming the mode, the export
//     and the input. A trap ends the program with the call that raised it.
//     After each mode's calls the caller's control words must be as set,
//     no exception pending and every x87 register empty.
//
// nextafter and nexttoward follow the caller's flush-to-zero and
// denormals-are-zero modes for their least step: their digests and results
// under those modes are filed apart ("/flush").
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "caller_modes.hpp"
#include "digest_set.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"
#include "watchdog.hpp"

namespace {

using namespace vorna_digests;
namespace fp = vorna::math::tools::fp_modes;

constexpr std::size_t kEntries =
    sizeof vorna_reliability::exports / sizeof vorna_reliability::exports[0];

struct filed_digest {
  std::size_t count = 0;
  std::uint64_t whole = 0;
  std::string blocks;
};

std::map<std::string, filed_digest> read_digests(const char* path) {
  std::map<std::string, filed_digest> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, whole;
    filed_digest d;
    words >> name >> d.count >> whole >> d.blocks;
    d.whole = std::strtoull(whole.c_str(), nullptr, 16);
    out[name] = d;
  }
  return out;
}

std::string describe(const entry& e, const args& a) {
  char buf[160];
  if (e.id == vorna_reliability::fn::nexttoward)
    std::snprintf(buf, sizeof buf, "%s(%a, %La)", e.name, a.x, a.toward);
  else if (e.arity == 2)
    std::snprintf(buf, sizeof buf, "%s(%a, %a)", e.name, a.x, a.y);
  else
    std::snprintf(buf, sizeof buf, "%s(%a)", e.name, a.x);
  return buf;
}

std::string describe(const entry& e, const args& a, const result& r) {
  char buf[224];
  std::snprintf(buf, sizeof buf, "%s = 0x%016" PRIx64 " errno %d", describe(e, a).c_str(), r.bits,
                r.error);
  return buf;
}

// Inputs and default-mode results of every export, computed once, on
// threads in the library's modes: [entry][flushing].
struct reference {
  std::vector<args> inputs[kEntries];
  std::vector<result> results[kEntries][2];
};

const reference& default_results() {
  static const reference* ref = [] {
    auto* r = new reference;
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < kEntries; ++k)
      threads.emplace_back([r, k] {
        const entry& e = vorna_reliability::exports[k];
        r->inputs[k] = inputs_for(e);
        r->results[k][0] = run(e, r->inputs[k]);
        if (depends_on_flushing(e)) {
          _mm_setcsr(_mm_getcsr() | 0x8040u);
          r->results[k][1] = run(e, r->inputs[k]);
        }
      });
    for (std::thread& t : threads) t.join();
    return r;
  }();
  return *ref;
}

TEST(Digests, DefaultModesGiveTheCommittedResults) {
  const std::map<std::string, filed_digest> filed = read_digests(VORNA_DIGEST_FILE);
  ASSERT_FALSE(filed.empty()) << "no digests in " << VORNA_DIGEST_FILE;
  const reference& ref = default_results();
  std::size_t names = 0;
  for (std::size_t k = 0; k < kEntries; ++k) {
    const entry& e = vorna_reliability::exports[k];
    for (bool flushing : {false, true}) {
      if (flushing && !depends_on_flushing(e)) continue;
      ++names;
      const std::string name = digest_name(e, flushing);
      const auto it = filed.find(name);
      if (it == filed.end()) {
        ADD_FAILURE() << name << " has no digest in " << VORNA_DIGEST_FILE;
        continue;
      }
      const std::vector<result>& results = ref.results[k][flushing];
      const digest now = digest_of(results);
      ASSERT_EQ(it->second.count, results.size()) << name << ": the inputs changed";
      if (now.whole == it->second.whole) continue;
      // Name the first block whose digest differs, and its inputs.
      std::size_t block = 0;
      while (4 * block < now.blocks.size() &&
             now.blocks.compare(4 * block, 4, it->second.blocks, 4 * block, 4) == 0)
        ++block;
      std::ostringstream msg;
      msg << name << ": results or errno differ from the committed digest";
      if (4 * block < now.blocks.size()) {
        const std::size_t first = block * kBlock;
        const std::size_t last = std::min(first + kBlock, results.size());
        msg << ", first among inputs " << first << " to " << last - 1 << ", which now give:";
        for (std::size_t i = first; i < last; ++i)
          msg << "\n  " << describe(e, ref.inputs[k][i], results[i]);
      }
      ADD_FAILURE() << msg.str();
    }
  }
  EXPECT_EQ(filed.size(), names) << VORNA_DIGEST_FILE << " names exports the library lacks";
}

// The neighbour of a finite x in a thread that flushes subnormals, from the
// bits alone: the ordered integer key of the bit pattern (the magnitude,
// negated for a negative sign) is stepped by one, and a key that lands
// among the subnormals or on zero, which such a thread does not hold, goes
// on to the nearest value it does hold: the smallest normal value away from
// zero, or the zero of the side the step came from.
double flushed_neighbour_by_bits(double x, bool upward) {
  constexpr std::int64_t kSmallestNormalKey = std::int64_t(1) << 52;
  const std::uint64_t b = bits_of(x);
  const std::int64_t magnitude = static_cast<std::int64_t>(b & ~(std::uint64_t(1) << 63));
  const std::int64_t key = (b >> 63 ? -magnitude : magnitude) + (upward ? 1 : -1);
  if (key > -kSmallestNormalKey && key < kSmallestNormalKey) {
    if (upward) return key > 0 ? from_bits(kSmallestNormalKey) : -0.0;
    return key < 0 ? -from_bits(kSmallestNormalKey) : 0.0;
  }
  return key < 0 ? -from_bits(static_cast<std::uint64_t>(-key))
                 : from_bits(static_cast<std::uint64_t>(key));
}

// The same among floats, as the 32 bits the float companions' entries give.
std::uint64_t flushed_float_neighbour_bits(float x, bool upward) {
  constexpr std::int32_t kSmallestNormalKey = std::int32_t(1) << 23;
  const std::uint32_t b = vorna::math::tools::bits_of(x);
  const std::int32_t magnitude = static_cast<std::int32_t>(b & 0x7fffffffu);
  const std::int32_t key = (b >> 31 ? -magnitude : magnitude) + (upward ? 1 : -1);
  std::uint32_t r;
  if (key > -kSmallestNormalKey && key < kSmallestNormalKey) {
    if (upward)
      r = key > 0 ? static_cast<std::uint32_t>(kSmallestNormalKey) : 0x80000000u;
    else
      r = key < 0 ? 0x80000000u | static_cast<std::uint32_t>(kSmallestNormalKey) : 0u;
  } else {
    r = key < 0 ? 0x80000000u | static_cast<std::uint32_t>(-key) : static_cast<std::uint32_t>(key);
  }
  return r;
}

// Under flush-to-zero and denormals-are-zero (the flushing run of the
// digests), every step of nextafter and nexttoward from a finite x is that
// neighbour, with the errno of the default modes (ERANGE past the largest
// double); a NaN, an infinity or a direction equal to x gives the result of
// the default modes. The directions are decided here, in the default modes,
// in long double. The float companions keep the same rule among floats.
TEST(Digests, FlushingStepsLandOnZerosAndNormalValues) {
  const reference& ref = default_results();
  for (std::size_t k = 0; k < kEntries; ++k) {
    const entry& e = vorna_reliability::exports[k];
    if (!depends_on_flushing(e)) continue;
    using vorna_reliability::fn;
    const bool toward = e.id == fn::nexttoward || e.id == fn::nexttowardf;
    const bool of_floats = e.id == fn::nextafterf || e.id == fn::nexttowardf;
    const std::vector<result>& flushing = ref.results[k][1];
    std::size_t faults = 0, subnormal_arguments = 0;
    for (std::size_t i = 0; i < ref.inputs[k].size(); ++i) {
      const args& a = ref.inputs[k][i];
      const float xf = vorna_reliability::float_argument(a.x);
      const long double x = of_floats ? xf : a.x;
      const long double y = toward      ? a.toward
                            : of_floats ? vorna_reliability::float_argument(a.y)
                                        : static_cast<long double>(a.y);
      result want = ref.results[k][0][i];
      if (std::isfinite(x) && x != y) {
        const bool upward = !std::isnan(y) && x < y;
        want.bits = of_floats ? flushed_float_neighbour_bits(xf, upward)
                              : bits_of(flushed_neighbour_by_bits(a.x, upward));
      }
      if (of_floats ? std::fpclassify(xf) == FP_SUBNORMAL : std::fpclassify(a.x) == FP_SUBNORMAL)
        ++subnormal_arguments;
      if (flushing[i] != want && ++faults <= 8)
        ADD_FAILURE() << describe(e, a, flushing[i]) << " under flushing, the rule gives "
                      << std::hexfloat << from_bits(want.bits) << " errno " << want.error;
    }
    EXPECT_EQ(faults, 0u) << e.name << ": flushing steps off the zeros and normal values";
    EXPECT_GT(subnormal_arguments, 0u) << e.name << ": the inputs no longer reach subnormals";
  }
}

using vorna::testing::caller_mode;
using vorna::testing::every_mode;
using vorna::testing::load_modes;

// The call a thread is in, for the trap handler.
thread_local const entry* current_export = nullptr;
thread_local const args* current_args = nullptr;
thread_local const caller_mode* current_mode = nullptr;

void on_trap(int) {
  char buf[512];
  const int n = std::snprintf(buf, sizeof buf, "SIGFPE under [%s] in %s\n",
                              current_mode ? current_mode->name().c_str() : "?",
                              current_export && current_args
                                  ? describe(*current_export, *current_args).c_str()
                                  : "the test itself");
  if (n > 0) (void)!::write(2, buf, static_cast<std::size_t>(n));
  ::_exit(3);
}

fp::x87_environment x87_environment_now() {
  fp::x87_environment env;
  asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(env));
  return env;
}

// Runs every export on every stride-th input (from `offset`) in mode m on
// the calling thread and returns what differs from the default modes. The
// exports are called through `table` (the export table, or a copy with
// planted faults). Each call is noted in slot `slot` of `dog`, where one is
// given, so that a call that never returns ends the test naming the mode,
// the export and the input.
std::vector<std::string> check_mode(const caller_mode& m, std::size_t offset, std::size_t stride,
                                    const entry* table = vorna_reliability::exports,
                                    vorna_reliability::watchdog* dog = nullptr, int slot = 0) {
  const reference& ref = default_results();
  std::vector<std::string> faults;
  std::vector<std::string> labels;  // what the watchdog prints; kept until the end
  labels.reserve(kEntries);
  std::vector<result> got;
  got.reserve(kInputsPerExport / stride + 1);
  current_mode = &m;
  for (std::size_t k = 0; k < kEntries; ++k) {
    const entry& e = table[k];
    const std::vector<args>& in = ref.inputs[k];
    got.clear();
    current_export = &e;
    labels.push_back("[" + m.name() + "] " + e.name);
    load_modes(m.x87_word(), m.mxcsr());
    for (std::size_t i = offset; i < in.size(); i += stride) {
      current_args = &in[i];
      if (dog) dog->note(slot, labels.back().c_str(), in[i].x, in[i].y);
      errno = 0;
      const std::uint64_t r = e.call(in[i]);
      got.push_back({r, errno});
    }
    const fp::x87_environment env = x87_environment_now();
    std::uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    current_args = nullptr;
    // Back to the default modes with an empty register stack, so that one
    // fault is reported once and not again by every export after it.
    vorna::testing::reset_modes();
    char state[160] = "";
    if ((env.control & 0x1f3f) != (m.x87_word() & 0x1f3f) || (mxcsr & ~0x3fu) != m.mxcsr())
      std::snprintf(state, sizeof state, "control words changed: x87 0x%04x, MXCSR 0x%08x",
                    env.control, mxcsr);
    else if (env.tags != 0xffff)
      std::snprintf(state, sizeof state, "x87 registers left in use: tag word 0x%04x", env.tags);
    else if (env.status & 0x0080)
      std::snprintf(state, sizeof state, "an x87 exception left pending: status 0x%04x",
                    env.status);
    if (state[0])
      faults.push_back("[" + m.name() + "] after the calls of " + e.name + ": " + state);

    const std::vector<result>& want = ref.results[k][depends_on_flushing(e) && m.flushing()];
    for (std::size_t j = 0, i = offset; i < in.size(); i += stride, ++j)
      if (got[j] != want[i]) {
        faults.push_back(
            "[" + m.name() + "] " + describe(e, in[i], got[j]) + ", default modes 0x" + [&] {
              char b[40];
              std::snprintf(b, sizeof b, "%016" PRIx64 " errno %d", want[i].bits, want[i].error);
              return std::string(b);
            }());
        break;  // one input per export and mode is enough to name it
      }
  }
  current_mode = nullptr;
  current_export = nullptr;
  return faults;
}

// Every mode on a share of the inputs (all of them over every 4 modes), on
// a few threads at once: the modes are per thread.
TEST(Digests, EveryCallerModeGivesTheDefaultModesResults) {
  default_results();
  struct sigaction action {};
  action.sa_handler = on_trap;
  ASSERT_EQ(::sigaction(SIGFPE, &action, nullptr), 0);

  const std::vector<caller_mode> modes = every_mode();
  constexpr std::size_t kStride = 4;
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::vector<std::string> faults;
  const unsigned n = std::max(2u, std::min(6u, std::thread::hardware_concurrency()));
  // Iterations whose exit test relies on full precision could loop for
  // ever under a reduced one.
  vorna_reliability::watchdog dog(static_cast<int>(n));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t i; (i = next.fetch_add(1)) < modes.size();) {
        std::vector<std::string> found = check_mode(
            modes[i], i % kStride, kStride, vorna_reliability::exports, &dog, static_cast<int>(t));
        std::lock_guard<std::mutex> hold(lock);
        faults.insert(faults.end(), found.begin(), found.end());
      }
      dog.retire(static_cast<int>(t));
    });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < faults.size() && i < 40; ++i) ADD_FAILURE() << faults[i];
  EXPECT_EQ(faults.size(), 0u);
}

// The checks see what they look for: an export computed in the caller's
// modes (tgamma's kernel instantiated here, at 53-bit precision, as the
// library computed before it set its own modes) and one that leaves x87
// registers in use are both caught.
TEST(Digests, ModeCheckCatchesChangedResultsAndLeftRegisters) {
  default_results();
  std::vector<entry> planted(std::begin(vorna_reliability::exports),
                             std::end(vorna_reliability::exports));
  for (entry& e : planted) {
    if (e.id == vorna_reliability::fn::tgamma)
      e.call = [](const args& a) {
        return bits_of(vorna::math::tgamma(a.x, vorna::math::c_call_policy()));
      };
    if (e.id == vorna_reliability::fn::erf)
      e.call = [](const args& a) {
        const double r = vorna_erf(a.x);
        asm volatile("fld1");
        return bits_of(r);
      };
  }
  const caller_mode double_precision{53, 0, 0, false, false, 0, 0};
  std::vector<std::string> faults;
  std::thread t([&] { faults = check_mode(double_precision, 0, 64, planted.data()); });
  t.join();
  const auto mentions = [&](const char* what) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("] tgamma(")) << "the changed tgamma result is not reported";
  EXPECT_TRUE(mentions("after the calls of erf: x87 registers left in use"));
  // Only the two planted exports are reported (erf also for the results
  // its full register stack spoils), none of the others.
  for (const std::string& f : faults)
    EXPECT_TRUE(f.find(" erf") != std::string::npos || f.find(" tgamma(") != std::string::npos)
        << f;
}

}  // namespace
