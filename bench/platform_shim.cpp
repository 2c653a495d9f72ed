// glibc has no out-of-line isnormal: its <math.h> macro expands inline. The
// benchmark compares the library's isnormal with that macro kept out of
// line in a shared object of its own, so that both are reached the same
// way: an indirect call into another shared object.
#include <cmath>

extern "C" __attribute__((visibility("default"))) int vorna_bench_isnormal(double x) {
  return std::isnormal(x);
}
