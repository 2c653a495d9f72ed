// Recording definitions of the platform math routines (see trace.hpp).
// This file deliberately includes no math header: it defines the routines
// with their C signatures itself.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "trace.hpp"

namespace vorna_bench {
namespace {

bool recording = false;
std::vector<platform_call>& recorded() {
  static std::vector<platform_call> calls;
  return calls;
}

const char* const names[] = {"expl",   "powl",   "sinl",   "logl",    "log1pl", "expm1l",
                             "floorl", "ceill",  "ldexpl", "scalbnl", "frexpl", "sqrtl",
                             "exp",    "pow",    "log",    "log1p",   "floor",  "ceil",
                             "ldexp",  "scalbn", "frexp",  "sqrt"};
static_assert(sizeof names / sizeof names[0] == static_cast<int>(routine::count), "names");

void note(routine r, long double a, long double b = 0, int n = 0) {
  if (recording) recorded().push_back({r, a, b, n});
}

template <class F>
F real(routine r) {
  return reinterpret_cast<F>(platform_routine(r));
}

}  // namespace

const char* routine_name(routine r) {
  if (r == routine::errno_access) return "__errno_location";
  if (r == routine::guard_acquire) return "__cxa_guard_acquire";
  return names[static_cast<int>(r)];
}

void* platform_routine(routine r) {
  static void* resolved[static_cast<int>(routine::guard_acquire) + 1] = {};
  void*& slot = resolved[static_cast<int>(r)];
  if (!slot) {
    slot = dlsym(RTLD_NEXT, routine_name(r));
    if (!slot) {
      std::fprintf(stderr, "vorna_bench_trace: no platform routine %s\n", routine_name(r));
      std::abort();
    }
  }
  return slot;
}

void start_recording() {
  recorded().clear();
  recording = true;
}

std::vector<platform_call> stop_recording() {
  recording = false;
  std::vector<platform_call> calls;
  calls.swap(recorded());
  return calls;
}

}  // namespace vorna_bench

using vorna_bench::note;
using vorna_bench::real;
using R = vorna_bench::routine;

#define VORNA_BENCH_UNARY(T, name)     \
  T name(T x) {                        \
    note(R::name, x);                  \
    return real<T (*)(T)>(R::name)(x); \
  }

extern "C" {
VORNA_BENCH_UNARY(long double, expl)
VORNA_BENCH_UNARY(long double, sinl)
VORNA_BENCH_UNARY(long double, logl)
VORNA_BENCH_UNARY(long double, log1pl)
VORNA_BENCH_UNARY(long double, expm1l)
VORNA_BENCH_UNARY(long double, floorl)
VORNA_BENCH_UNARY(long double, ceill)
VORNA_BENCH_UNARY(long double, sqrtl)
VORNA_BENCH_UNARY(double, exp)
VORNA_BENCH_UNARY(double, log)
VORNA_BENCH_UNARY(double, log1p)
VORNA_BENCH_UNARY(double, floor)
VORNA_BENCH_UNARY(double, ceil)
VORNA_BENCH_UNARY(double, sqrt)

long double powl(long double x, long double y) {
  note(R::powl, x, y);
  return real<long double (*)(long double, long double)>(R::powl)(x, y);
}
double pow(double x, double y) {
  note(R::pow, x, y);
  return real<double (*)(double, double)>(R::pow)(x, y);
}
long double ldexpl(long double x, int n) {
  note(R::ldexpl, x, 0, n);
  return real<long double (*)(long double, int)>(R::ldexpl)(x, n);
}
long double scalbnl(long double x, int n) {
  note(R::scalbnl, x, 0, n);
  return real<long double (*)(long double, int)>(R::scalbnl)(x, n);
}
double ldexp(double x, int n) {
  note(R::ldexp, x, 0, n);
  return real<double (*)(double, int)>(R::ldexp)(x, n);
}
double scalbn(double x, int n) {
  note(R::scalbn, x, 0, n);
  return real<double (*)(double, int)>(R::scalbn)(x, n);
}
long double frexpl(long double x, int* e) {
  note(R::frexpl, x);
  return real<long double (*)(long double, int*)>(R::frexpl)(x, e);
}
double frexp(double x, int* e) {
  note(R::frexp, x);
  return real<double (*)(double, int*)>(R::frexp)(x, e);
}

// errno is read and written through this function; the library's accesses
// are counted, so that a path which reports nothing can be shown to touch
// errno not at all.
int* __errno_location() noexcept {
  note(R::errno_access, 0);
  return real<int* (*)()>(R::errno_access)();
}
// Entered only while a guarded static is still empty (the inline check of
// its guard byte comes first); counted, to show that no table is filled on
// a timed path.
int __cxa_guard_acquire(long long* guard) {
  note(R::guard_acquire, 0);
  return real<int (*)(long long*)>(R::guard_acquire)(guard);
}
}
