// Recording the platform math routines the library calls.
//
// vorna_bench_trace defines the routines below itself; the dynamic linker
// binds the library's calls to these definitions, which note the routine and
// its arguments while recording is on and then forward to the platform's
// routine. The recorded calls are replayed against the platform routines
// directly, so their time is measured on exactly the arguments the library
// passes them.
#ifndef VORNA_MATH_BENCH_TRACE_HPP
#define VORNA_MATH_BENCH_TRACE_HPP

#include <vector>

namespace vorna_bench {

enum class routine {
  // long double
  expl,
  powl,
  sinl,
  logl,
  log1pl,
  expm1l,
  floorl,
  ceill,
  ldexpl,
  scalbnl,
  frexpl,
  sqrtl,
  // double
  exp,
  pow,
  log,
  log1p,
  floor,
  ceil,
  ldexp,
  scalbn,
  frexp,
  sqrt,
  count,
  // Not math routines, and not replayed: noted to count them.
  errno_access,  // __errno_location: every read or write of errno
  guard_acquire  // __cxa_guard_acquire: a guarded static not yet filled
};
inline bool is_replayed(routine r) { return r < routine::count; }

const char* routine_name(routine r);

struct platform_call {
  routine which;
  long double a;
  long double b;  // second floating argument (powl, pow)
  int n;          // integer argument (ldexpl, ldexp, scalbn)
};

// Turns recording on or off; returns the calls recorded since the last
// start.
void start_recording();
std::vector<platform_call> stop_recording();

// The platform's routine itself, bypassing the recording definition.
void* platform_routine(routine r);

}  // namespace vorna_bench

#endif
