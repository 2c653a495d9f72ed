/* The C exports' own throughput on the same arrays as the ufunc benchmark:
 * reads N doubles (and, for hypot, N more) from a file and calls the export
 * on each in a plain loop, as a C caller would, keeping the best of several
 * rounds. Prints nanoseconds per element.
 *
 *   c_throughput FUNCTION FILE N ROUNDS
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "vorna/math_c99.h"

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

static const struct {
  const char* name;
  double (*f)(double);
} one_argument[] = {{"acosh", vorna_acosh},  {"asinh", vorna_asinh},   {"atanh", vorna_atanh},
                    {"cbrt", vorna_cbrt},    {"erf", vorna_erf},       {"erfc", vorna_erfc},
                    {"expm1", vorna_expm1},  {"lgamma", vorna_lgamma}, {"log1p", vorna_log1p},
                    {"tgamma", vorna_tgamma}};

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: c_throughput FUNCTION FILE N ROUNDS\n");
    return 2;
  }
  const char* name = argv[1];
  const size_t n = (size_t)strtoul(argv[3], NULL, 10);
  const int rounds = atoi(argv[4]);
  const int two = strcmp(name, "hypot") == 0;
  double* x = malloc(sizeof(double) * n * (two ? 2 : 1));
  double* out = malloc(sizeof(double) * n);
  FILE* in = fopen(argv[2], "rb");
  if (!x || !out || !in || fread(x, sizeof(double), n * (two ? 2 : 1), in) != n * (two ? 2 : 1)) {
    fprintf(stderr, "c_throughput: cannot read %zu doubles from %s\n", n, argv[2]);
    return 1;
  }
  fclose(in);
  double (*f)(double) = NULL;
  for (size_t k = 0; k < sizeof one_argument / sizeof one_argument[0]; k++)
    if (strcmp(one_argument[k].name, name) == 0) f = one_argument[k].f;
  if (!f && !two) {
    fprintf(stderr, "c_throughput: unknown function %s\n", name);
    return 2;
  }
  double best = 1e30;
  for (int r = 0; r < rounds; r++) {
    const double t = now();
    if (two)
      for (size_t i = 0; i < n; i++) out[i] = vorna_hypot(x[i], x[n + i]);
    else
      for (size_t i = 0; i < n; i++) out[i] = f(x[i]);
    const double dt = now() - t;
    if (dt < best) best = dt;
  }
  volatile double sink = out[n / 2];
  (void)sink;
  printf("%.3f\n", best / (double)n * 1e9);
  return 0;
}
