// Many threads calling every export at once. The library's only shared
// state is its coefficient tables, filled once under the run time's guard,
// and errno is per thread; so every thread must get, call for call, the
// result and the errno of a serial run. One result legitimately differs
// between threads: nextafter and nexttoward step from zero to the smallest
// normal value when the calling thread flushes subnormals to zero or treats
// them as zero, so the serial runs are made once per SSE mode and each
// thread is compared with the run of its own mode.
//
// Each test runs in its own process under CTest, so the first test finds
// the tables that are filled on first use still empty.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "export_table.hpp"
#include "hostile_inputs.hpp"
#include "invariants.hpp"
#include "watchdog.hpp"

namespace {

using namespace vorna_reliability;
using clock_type = std::chrono::steady_clock;

// The flush-to-zero (bit 15) and denormals-are-zero (bit 6) bits of MXCSR.
constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;

struct sse_mode {
  const char* name;
  unsigned bits;
};
constexpr sse_mode kModes[] = {{"default", 0},
                               {"flush-to-zero", kFlushToZero},
                               {"denormals-are-zero", kDenormalsAreZero},
                               {"both", kFlushToZero | kDenormalsAreZero}};
constexpr int kModeCount = sizeof kModes / sizeof kModes[0];

void set_sse_mode(unsigned bits) {
  _mm_setcsr((_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero)) | bits);
}

// Seconds the soak runs, VORNA_SOAK_SECONDS if set (the sanitizer stage
// gives the slower instrumented build more time).
double soak_seconds() {
  const char* s = std::getenv("VORNA_SOAK_SECONDS");
  const double v = s ? std::atof(s) : 0.0;
  return v > 0 ? v : 2.0;
}

int thread_count() {
  const int hw = static_cast<int>(std::thread::hardware_concurrency());
  return std::min(16, std::max(8, hw));
}

// Arguments the threads share: special values in every pairing the table
// needs, values around the subnormal range (where the SSE modes matter),
// and random arguments of every size.
const std::vector<args>& shared_inputs() {
  static const std::vector<args> inputs = [] {
    std::vector<args> out;
    const std::vector<double> specials = special_doubles();
    const std::vector<long double> directions = special_directions();
    for (std::size_t i = 0; i < specials.size(); ++i)
      for (std::size_t j = 0; j < specials.size(); j += 7)
        out.push_back({specials[i], specials[(i + j) % specials.size()],
                       directions[(i + j) % directions.size()]});
    const std::vector<double> tiny = random_moderate(256, -1074, -1000, 0xc0c0a001);
    const std::vector<double> mid = random_moderate(1024, -40, 14, 0xc0c0a002);
    const std::vector<double> any = random_patterns(512, 0xc0c0a003);
    for (const std::vector<double>* v : {&tiny, &mid, &any})
      for (std::size_t i = 0; i < v->size(); ++i) {
        const double x = (*v)[i], y = (*v)[(i * 7 + 3) % v->size()];
        out.push_back({x, y, direction_near(y, i)});
      }
    return out;
  }();
  return inputs;
}

constexpr std::size_t kEntries = sizeof exports / sizeof exports[0];

// Results of every export on every shared input, errno 0 before each call.
using result_table = std::vector<outcome>;  // [entry * inputs + input]

result_table run_all(std::size_t first_entry = 0) {
  const std::vector<args>& inputs = shared_inputs();
  result_table out(kEntries * inputs.size());
  for (std::size_t k = 0; k < kEntries; ++k) {
    const std::size_t e = (first_entry + k) % kEntries;
    for (std::size_t i = 0; i < inputs.size(); ++i)
      out[e * inputs.size() + i] = probe(exports[e], inputs[i], 0);
  }
  return out;
}

// The serial run in one SSE mode, made on a thread of its own so that the
// test's main thread keeps its mode.
result_table serial_run(unsigned mode) {
  result_table out;
  std::thread t([&] {
    set_sse_mode(mode);
    out = run_all();
  });
  t.join();
  return out;
}

std::string describe(std::size_t e, const args& a) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s(%a, %a, %La)", exports[e].name, a.x, a.y, a.toward);
  return buf;
}

// A thread's mismatches: the first few in full, and how many in all.
struct mismatches {
  std::size_t count = 0;
  std::vector<std::string> first;
  void add(std::string what) {
    if (count++ < 8) first.push_back(std::move(what));
  }
};

// Threads released together at their first calls: the tables filled on
// first use are filled while other threads already want them. Each thread
// starts at a different export so that different tables are first touched
// at the same moment.
TEST(Concurrency, FirstCallsFromManyThreadsAtOnce) {
  const int n = thread_count();
  std::vector<result_table> seen(static_cast<std::size_t>(n));
  std::atomic<int> waiting{n};
  std::vector<std::thread> threads;
  for (int t = 0; t < n; ++t)
    threads.emplace_back([&, t] {
      set_sse_mode(0);
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      seen[static_cast<std::size_t>(t)] = run_all(static_cast<std::size_t>(t) % kEntries);
    });
  for (std::thread& t : threads) t.join();

  const result_table serial = serial_run(0);
  const std::vector<args>& inputs = shared_inputs();
  for (int t = 0; t < n; ++t) {
    mismatches m;
    for (std::size_t k = 0; k < serial.size(); ++k)
      if (seen[static_cast<std::size_t>(t)][k] != serial[k])
        m.add(describe(k / inputs.size(), inputs[k % inputs.size()]));
    EXPECT_EQ(m.count, 0u) << "thread " << t << " differs from the serial run, first at "
                           << (m.first.empty() ? "" : m.first[0]);
  }
}

TEST(Concurrency, SoakInMixedSseModesAgainstSerialRuns) {
  result_table serial[kModeCount];
  for (int m = 0; m < kModeCount; ++m) serial[m] = serial_run(kModes[m].bits);
  // The inputs reach the results that depend on the mode; otherwise mixing
  // the modes would prove nothing.
  for (int m = 1; m < kModeCount; ++m)
    EXPECT_NE(serial[0], serial[m]) << kModes[m].name << " gives the default mode's results";

  const std::vector<args>& inputs = shared_inputs();
  const int n = thread_count();
  const auto deadline = clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                                                std::chrono::duration<double>(soak_seconds()));
  std::vector<mismatches> found(static_cast<std::size_t>(n));
  std::vector<std::size_t> passes(static_cast<std::size_t>(n), 0);
  watchdog dog(n);
  std::vector<std::thread> threads;
  for (int t = 0; t < n; ++t)
    threads.emplace_back([&, t] {
      const int mode = t % kModeCount;
      set_sse_mode(kModes[mode].bits);
      const result_table& expected = serial[mode];
      mismatches& mine = found[static_cast<std::size_t>(t)];
      // Each thread walks the calls in its own order (a stride prime to the
      // table size), so that the same call runs in different threads at
      // different moments and different calls at the same moment.
      const std::size_t total = expected.size();
      std::size_t stride = 1 + 2 * static_cast<std::size_t>(t) * 7919 % total;
      while (std::gcd(stride, total) != 1) ++stride;
      std::size_t k = static_cast<std::size_t>(t) * 104729 % total;
      int preset = 0;
      while (clock_type::now() < deadline) {
        for (std::size_t step = 0; step < total; ++step, k = (k + stride) % total) {
          const std::size_t e = k / inputs.size(), i = k % inputs.size();
          dog.note(t, exports[e].name, inputs[i].x, inputs[i].y);
          // The errno the call starts with cycles through 0, the library's
          // two codes and one it never writes; a call that reports nothing
          // must leave it.
          const int prior = preset == 0 ? 0 : errno_sentinels[preset - 1];
          preset = (preset + 1) % 4;
          const outcome got = probe(exports[e], inputs[i], prior);
          const outcome& want = expected[k];
          const int want_errno = want.error != 0 ? want.error : prior;
          if (got.bits != want.bits || got.error != want_errno)
            mine.add(std::string(kModes[mode].name) + " " + describe(e, inputs[i]));
        }
        ++passes[static_cast<std::size_t>(t)];
      }
      dog.retire(t);
    });
  for (std::thread& t : threads) t.join();

  for (int t = 0; t < n; ++t) {
    const mismatches& m = found[static_cast<std::size_t>(t)];
    EXPECT_EQ(m.count, 0u) << "thread " << t << ": " << m.count
                           << " calls differ from the serial run";
    for (const std::string& s : m.first) ADD_FAILURE() << "thread " << t << ": " << s;
    EXPECT_GE(passes[static_cast<std::size_t>(t)], 1u)
        << "thread " << t << " never finished a pass";
  }
}

// The one result that depends on the thread: from zero, nextafter steps to
// the smallest subnormal in the default mode and to the smallest normal
// value when either flush-to-zero or denormals-are-zero is on. Threads in
// all four modes ask at the same time.
TEST(Concurrency, ZeroStepFollowsEachThreadsOwnSseMode) {
  const entry* next = find_export(fn::nextafter);
  const entry* toward = find_export(fn::nexttoward);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(toward, nullptr);
  const int per_mode = 2;
  std::atomic<int> waiting{kModeCount * per_mode};
  std::vector<std::size_t> wrong(kModeCount * per_mode, 0), calls(kModeCount * per_mode, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kModeCount * per_mode; ++t)
    threads.emplace_back([&, t] {
      const unsigned bits = kModes[t % kModeCount].bits;
      set_sse_mode(bits);
      const double step = bits != 0 ? kMinNormal : kDenormMin;
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      const auto until = clock_type::now() + std::chrono::milliseconds(300);
      while (clock_type::now() < until) {
        const double got[] = {
            from_bits(next->call({0.0, 1.0, 0.0L})), from_bits(next->call({-0.0, 1.0, 0.0L})),
            from_bits(next->call({0.0, -1.0, 0.0L})), from_bits(toward->call({0.0, 0.0, 1e-4000L})),
            from_bits(toward->call({-0.0, 0.0, -1e-4000L}))};
        const double want[] = {step, step, -step, step, -step};
        for (int k = 0; k < 5; ++k) wrong[t] += got[k] != want[k];
        ++calls[t];
      }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kModeCount * per_mode; ++t) {
    EXPECT_EQ(wrong[t], 0u) << kModes[t % kModeCount].name << " thread " << t;
    EXPECT_GT(calls[t], 0u);
  }
}

}  // namespace
