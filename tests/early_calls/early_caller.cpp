// A shared library that calls every export of the math library before the
// math library's own load-time entries have run.
//
// Its constructor runs first of all the process's initialisers (it is
// linked with -z initfirst), finds the exports with dlsym (it does not
// depend on the math library, which is mapped and relocated but not yet
// initialised at that moment), and starts kThreads threads that are
// released together and each make every call, each starting at a different
// export, so that first fills of the same tables are contended, among the
// threads and with the loader's thread, which goes on to run the math
// library's load-time entries meanwhile. Each call's result and the errno
// it left (0 before the call) are recorded.
//
// early_calls_report(), called from main when every initialiser has run,
// waits for the threads, makes the same calls once more on the calling
// thread, and prints every call of a thread whose result or errno differs.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

enum class shape { real, real_real, real_toward, to_long, to_long_long, to_bool, to_int };

struct export_symbol {
  const char* symbol;
  shape s;
  void* address;
};

export_symbol symbols[] = {
    {"vorna_acosh", shape::real, nullptr},
    {"vorna_asinh", shape::real, nullptr},
    {"vorna_atanh", shape::real, nullptr},
    {"vorna_cbrt", shape::real, nullptr},
    {"vorna_copysign", shape::real_real, nullptr},
    {"vorna_erf", shape::real, nullptr},
    {"vorna_erfc", shape::real, nullptr},
    {"vorna_expm1", shape::real, nullptr},
    {"vorna_fmax", shape::real_real, nullptr},
    {"vorna_fmin", shape::real_real, nullptr},
    {"vorna_hypot", shape::real_real, nullptr},
    {"vorna_lgamma", shape::real, nullptr},
    {"vorna_llround", shape::to_long_long, nullptr},
    {"vorna_log1p", shape::real, nullptr},
    {"vorna_lround", shape::to_long, nullptr},
    {"vorna_nextafter", shape::real_real, nullptr},
    {"vorna_nexttoward", shape::real_toward, nullptr},
    {"vorna_round", shape::real, nullptr},
    {"vorna_tgamma", shape::real, nullptr},
    {"vorna_trunc", shape::real, nullptr},
    {"_ZN5vorna4math3tr17signbitIdEEbT_", shape::to_bool, nullptr},
    {"_ZN5vorna4math3tr110fpclassifyIdEEiT_", shape::to_int, nullptr},
    {"_ZN5vorna4math3tr18isfiniteIdEEbT_", shape::to_bool, nullptr},
    {"_ZN5vorna4math3tr15isinfIdEEbT_", shape::to_bool, nullptr},
    {"_ZN5vorna4math3tr15isnanIdEEbT_", shape::to_bool, nullptr},
    {"_ZN5vorna4math3tr18isnormalIdEEbT_", shape::to_bool, nullptr},
};
constexpr int kSymbols = sizeof symbols / sizeof symbols[0];

// Arguments that reach every table: the load-filled ones (the long double
// error function, lgamma's small-argument fits, the Lanczos sums, the
// shift threshold below 2^-968) and those filled on first use, with the
// special values.
const double kFirst[] = {0.0,    -0.0,   1e-12, 3e-6,   0.01,     0.25,      -0.3, 0.6,
                         0.75,   1.0,    1.25,  1.75,   2.25,     2.5,       3.5,  4.25,
                         5.25,   6.5,    10.0,  27.5,   100.0,    170.5,     -2.5, -20.5,
                         1e-300, 1e-310, 1e300, -1e300, HUGE_VAL, -HUGE_VAL, NAN};
const double kSecond[] = {1.0, -1.0, 0.0, 1e-310, HUGE_VAL, NAN};
constexpr int kFirstCount = sizeof kFirst / sizeof kFirst[0];
constexpr int kSecondCount = sizeof kSecond / sizeof kSecond[0];
constexpr int kCallsPerSymbol = kFirstCount * kSecondCount;  // one-argument exports use a share

constexpr int kThreads = 64;

struct outcome {
  std::uint64_t bits;
  int error;
  bool made;
};

outcome results[kThreads][kSymbols][kCallsPerSymbol];
pthread_t threads[kThreads];
bool started[kThreads];
std::atomic<int> waiting{0};
std::atomic<bool> go{false};
const char* setup_failure = nullptr;

std::uint64_t bits_of(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

bool two_arguments(shape s) { return s == shape::real_real || s == shape::real_toward; }

// One call; errno is 0 before it.
outcome call(const export_symbol& e, double x, double y) {
  outcome o{0, 0, true};
  void* f = e.address;
  errno = 0;
  switch (e.s) {
    case shape::real:
      o.bits = bits_of(reinterpret_cast<double (*)(double)>(f)(x));
      break;
    case shape::real_real:
      o.bits = bits_of(reinterpret_cast<double (*)(double, double)>(f)(x, y));
      break;
    case shape::real_toward:
      o.bits = bits_of(reinterpret_cast<double (*)(double, long double)>(f)(x, y));
      break;
    case shape::to_long:
      o.bits = static_cast<std::uint64_t>(reinterpret_cast<long (*)(double)>(f)(x));
      break;
    case shape::to_long_long:
      o.bits = static_cast<std::uint64_t>(reinterpret_cast<long long (*)(double)>(f)(x));
      break;
    case shape::to_bool:
      o.bits = reinterpret_cast<bool (*)(double)>(f)(x);
      break;
    case shape::to_int:
      o.bits = static_cast<std::uint64_t>(reinterpret_cast<int (*)(double)>(f)(x));
      break;
  }
  o.error = errno;
  return o;
}

// Every call of one export, into row[...] by call number (a one-argument
// export fills only the places of the first second argument).
void call_all(const export_symbol& e, outcome* row) {
  for (int c = 0; c < kCallsPerSymbol; ++c) row[c].made = false;
  const int seconds = two_arguments(e.s) ? kSecondCount : 1;
  for (int i = 0; i < kFirstCount; ++i)
    for (int j = 0; j < seconds; ++j) row[i * kSecondCount + j] = call(e, kFirst[i], kSecond[j]);
}

void* caller_thread(void* index) {
  const int t = static_cast<int>(reinterpret_cast<std::intptr_t>(index));
  waiting.fetch_add(1);
  while (!go.load(std::memory_order_acquire)) __builtin_ia32_pause();
  for (int k = 0; k < kSymbols; ++k) {
    const int s = (k + t) % kSymbols;
    call_all(symbols[s], results[t][s]);
  }
  return nullptr;
}

__attribute__((constructor)) void call_before_the_library_is_initialised() {
  for (export_symbol& e : symbols) {
    e.address = ::dlsym(RTLD_DEFAULT, e.symbol);
    if (!e.address) {
      setup_failure = e.symbol;
      return;
    }
  }
  int count = 0;
  for (int t = 0; t < kThreads; ++t) {
    started[t] = ::pthread_create(&threads[t], nullptr, caller_thread,
                                  reinterpret_cast<void*>(static_cast<std::intptr_t>(t))) == 0;
    count += started[t];
  }
  while (waiting.load() < count) __builtin_ia32_pause();
  go.store(true, std::memory_order_release);
}

}  // namespace

// The number of calls of the early threads whose result or errno differs
// from the same call made now; -1 when the threads could not be set up.
extern "C" __attribute__((visibility("default"))) int early_calls_report() {
  for (int t = 0; t < kThreads; ++t)
    if (started[t]) ::pthread_join(threads[t], nullptr);
  if (setup_failure) {
    std::fprintf(stderr, "early caller: %s not found\n", setup_failure);
    return -1;
  }
  for (int t = 0; t < kThreads; ++t)
    if (!started[t]) {
      std::fprintf(stderr, "early caller: thread %d not started\n", t);
      return -1;
    }
  static outcome now[kCallsPerSymbol];
  int differing = 0;
  for (int s = 0; s < kSymbols; ++s) {
    const export_symbol& e = symbols[s];
    call_all(e, now);
    for (int t = 0; t < kThreads; ++t)
      for (int c = 0; c < kCallsPerSymbol; ++c) {
        const outcome& early = results[t][s][c];
        if (!now[c].made) continue;
        if (early.made && early.bits == now[c].bits && early.error == now[c].error) continue;
        if (++differing <= 20)
          std::fprintf(
              stderr,
              "%s(%a, %a) early on thread %d: 0x%016llx errno %d, later 0x%016llx errno %d\n",
              e.symbol, kFirst[c / kSecondCount], kSecond[c % kSecondCount], t,
              static_cast<unsigned long long>(early.bits), early.error,
              static_cast<unsigned long long>(now[c].bits), now[c].error);
      }
  }
  return differing;
}
