// The library's own elementary routines, each behind a plain function that
// the benchmark calls through a pointer, exactly as it calls the platform's
// routine of the same name. A routine may be in the tree before the
// kernels are routed to it; the second table says which the default
// build's kernels call.
#ifndef VORNA_MATH_BENCH_OWN_ROUTINES_HPP
#define VORNA_MATH_BENCH_OWN_ROUTINES_HPP

namespace vorna_bench {

struct own_routines {
  long double (*exp)(long double) = nullptr;
  long double (*expm1)(long double) = nullptr;
  long double (*log)(long double) = nullptr;
  long double (*log1p)(long double) = nullptr;
  double (*log1p_double)(double) = nullptr;
  long double (*pow)(long double, long double) = nullptr;
  long double (*sin)(long double) = nullptr;
};

const own_routines& own_routine_table();

// The routines the default build calls where it calls its own: the entries
// of own_routine_table() that its routing header sends to them, null where
// that build still calls the platform's routine.
const own_routines& default_build_routines();

}  // namespace vorna_bench

#endif
