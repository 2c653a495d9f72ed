// Timing loops and the report shared by the two benchmark programs.
//
// Every timed function is called through a pointer that the compiler cannot
// see through, the library's and the platform's alike, so both pay the same
// call and neither is inlined into the loop.
//
// Latency: each call's argument depends on the previous call's result. The
// result's bits are ANDed with a mask that is zero at run time but unknown
// to the compiler, and ORed into the next argument (a double) or added to
// the index it is read from (a long double): the values stay those of the
// input range, but the next call cannot start before the previous one has
// finished.
//
// Throughput: the arguments are independent; the results are only folded
// into a checksum, so the processor may overlap consecutive calls.
#ifndef VORNA_MATH_BENCH_HARNESS_HPP
#define VORNA_MATH_BENCH_HARNESS_HPP

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace vorna_bench {

// Zero, read through a volatile so that the compiler cannot fold it.
std::uint64_t opaque_zero();

inline std::uint64_t bits_of(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
// The 64-bit significand of the x87 format: the low eight bytes.
inline std::uint64_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
inline std::uint64_t bits_of(long double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
template <class I>
inline std::uint64_t bits_of(I v) {
  return static_cast<std::uint64_t>(v);
}

// The next argument, made to depend on `dep` (zero at run time). A double
// takes the bits ORed in: it goes from an integer register to the x87 or
// SSE unit without a store. A long double is instead read at the index
// i + dep: writing eight bytes into it and reloading all ten would be a
// store the processor cannot forward to the load, about 4 ns on every
// call here, in both sides alike, that has nothing to do with either
// function.
inline double depend(const double* x, std::size_t i, std::uint64_t dep) {
  double v = x[i];
  std::uint64_t b = bits_of(v) | dep;
  std::memcpy(&v, &b, sizeof v);
  return v;
}
inline float depend(const float* x, std::size_t i, std::uint64_t dep) {
  float v = x[i];
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  b |= static_cast<std::uint32_t>(dep);
  std::memcpy(&v, &b, sizeof v);
  return v;
}
inline long double depend(const long double* x, std::size_t i, std::uint64_t dep) {
  return x[i + dep];
}

// One pass over the inputs; the loops are kept out of line so that the
// library's and the platform's function run the very same machine code.
template <class R, class X>
__attribute__((noinline)) std::uint64_t latency_pass(R (*f)(X), const X* x, std::size_t n,
                                                     std::uint64_t mask) {
  std::uint64_t dep = 0;
  for (std::size_t i = 0; i < n; ++i) dep = bits_of(f(depend(x, i, dep))) & mask;
  return dep;
}
template <class R, class X, class Y>
__attribute__((noinline)) std::uint64_t latency_pass(R (*f)(X, Y), const X* x, const Y* y,
                                                     std::size_t n, std::uint64_t mask) {
  std::uint64_t dep = 0;
  for (std::size_t i = 0; i < n; ++i) dep = bits_of(f(depend(x, i, dep), y[i])) & mask;
  return dep;
}

template <class R, class X>
__attribute__((noinline)) std::uint64_t throughput_pass(R (*f)(X), const X* x, std::size_t n) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum ^= bits_of(f(x[i]));
  return sum;
}
template <class R, class X, class Y>
__attribute__((noinline)) std::uint64_t throughput_pass(R (*f)(X, Y), const X* x, const Y* y,
                                                        std::size_t n) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum ^= bits_of(f(x[i], y[i]));
  return sum;
}

// The command line of both programs: --cases=REGEX selects the cases by
// "export|range" (all by default), `file_option` (such as "--share=") names
// a file (null when absent); every other argument goes to Google Benchmark,
// which is initialized from them.
struct command_line {
  std::regex cases{"."};
  const char* file = nullptr;
};
command_line initialize(int argc, char** argv, const char* file_option);

enum class mode { throughput, latency };
const char* mode_name(mode m);

// Registers a benchmark whose every iteration is one pass of `pass` over
// `calls` inputs; `pass` gets the opaque zero mask.
void register_pass(const std::string& name, std::size_t calls,
                   std::function<std::uint64_t(std::uint64_t)> pass);

// Best per-call time (ns) of every registered benchmark, over repetitions.
class collecting_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override;
  // ns per call: the minimum over repetitions; absent when not run.
  const double* best(const std::string& name) const;
  std::size_t runs_seen() const { return seen_; }

 private:
  std::map<std::string, double> best_;
  std::size_t seen_ = 0;
};

// The calls per iteration of each registered benchmark, by name.
std::map<std::string, std::size_t>& calls_per_iteration();

// CPU model, cores, compiler and C library of this run, as Markdown lines.
std::string machine_description();

// A fixed-width text table: the first row is the header.
std::string format_table(const std::vector<std::vector<std::string>>& rows);
std::string fixed(double v, int decimals);
// A time in ns and the ratio of two, as table cells; "-" where absent.
std::string time_cell(const double* ns);
std::string ratio_cell(const double* a, const double* b);

}  // namespace vorna_bench

#endif
