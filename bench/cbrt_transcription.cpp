// A benchmark reference for vorna_cbrt, not a test oracle: its kernel
// transcribed plainly, as one would write it without any care for how the
// x87 unit runs it. The same first guess, the same scaling (by an integer
// power of two where it fits 64 bits, as the library's source has it) and
// the same Halley iteration in long double, with glibc's frexpl and ldexpl
// for the split and the scaling beyond that, compiled with -O2 -ffp-contract=off and no mode
// guard (bench/CMakeLists.txt). vorna_bench_cbrt times the library's cbrt
// against it; the results happen to be the same bits, which the program
// counts as a check that both computed the same thing, and no test relies
// on that.
#include <cerrno>
#include <cmath>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) double vorna_bench_cbrt_transcription(double x) {
  static const long double P[] = {
      0.37568269008611815, 1.3304968705558025,  -1.4897101632445036,
      1.2875573098219835,  -0.6398703759826468, 0.13584489959258636,
  };
  static const long double correction[] = {
      0.6299605249474366, 0.7937005259840998, 1.0, 1.2599210498948732, 1.5874010519681996,
  };
  long double z = x;
  if (std::isinf(z) || z == 0) return x;
  if (std::isnan(z)) {
    errno = EDOM;
    return x;
  }
  int sign = 1;
  if (z < 0) {
    z = -z;
    sign = -1;
  }
  int e;
  const long double m = frexpl(z, &e);
  const long double m2 = m * m;
  long double guess = ((P[4] * m2 + P[2]) * m2 + P[0]) + ((P[5] * m2 + P[3]) * m2 + P[1]) * m;
  const int q = e / 3;
  if (std::abs(q) < 64) {
    if (q > 0)
      guess = static_cast<long double>(1ULL << q) * guess;
    else
      guess = guess / static_cast<long double>(1ULL << -q);
  } else {
    guess = ldexpl(guess, q);
  }
  guess = correction[e % 3 + 2] * guess;
  const long double eps = 1.0L / (1ULL << 23);
  long double diff;
  do {
    const long double g3 = guess * (guess * guess);
    diff = ((g3 + z) + z) / ((g3 + g3) + z);
    guess = guess * diff;
  } while (fabsl(1 - diff) > eps);
  return static_cast<double>(sign * guess);
}
