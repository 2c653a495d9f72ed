// A build of the library that differs on purpose, for the test that shows
// vorna-compare-exports able to fail: it defines every export under its
// symbol and forwards it to the library built beside it, except that
//   - log1p flips the last bit of its result where the argument's last
//     significand bit is 1 (half the arguments), and
//   - erfc returns the right value but reports ERANGE where the argument's
//     last two bits are 1 (a quarter), an errno-only difference;
//   - trunc divides zero by zero on a NaN argument, which traps where the
//     caller has unmasked the invalid exception and changes nothing where
//     it has not.
#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void* real(const char* symbol) {
  static void* library = [] {
    void* h = dlopen(VORNA_FIXTURE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      std::fprintf(stderr, "fixture: %s\n", dlerror());
      std::abort();
    }
    return h;
  }();
  void* f = dlsym(library, symbol);
  if (!f) std::abort();
  return f;
}

std::uint64_t bits_of(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
double of_bits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

template <class T>
T forward(const char* symbol) {
  return reinterpret_cast<T>(real(symbol));
}

}  // namespace

#define VORNA_FIXTURE_TYPE_d_d double, double x
#define VORNA_FIXTURE_TYPE_d_dd double, double x, double y
#define VORNA_FIXTURE_TYPE_d_dld double, double x, long double y
#define VORNA_FIXTURE_TYPE_l_d long, double x
#define VORNA_FIXTURE_TYPE_ll_d long long, double x
#define VORNA_FIXTURE_TYPE_b_d bool, double x
#define VORNA_FIXTURE_TYPE_i_d int, double x
#define VORNA_FIXTURE_TYPE_f_f float, float x
#define VORNA_FIXTURE_TYPE_f_ff float, float x, float y
#define VORNA_FIXTURE_TYPE_f_fld float, float x, long double y
#define VORNA_FIXTURE_TYPE_l_f long, float x
#define VORNA_FIXTURE_TYPE_ll_f long long, float x
#define VORNA_FIXTURE_TYPE_b_f bool, float x
#define VORNA_FIXTURE_TYPE_i_f int, float x
#define VORNA_FIXTURE_TYPE_ld_ld long double, long double x
#define VORNA_FIXTURE_TYPE_ld_ldld long double, long double x, long double y
#define VORNA_FIXTURE_TYPE_l_ld long, long double x
#define VORNA_FIXTURE_TYPE_ll_ld long long, long double x
#define VORNA_FIXTURE_TYPE_b_ld bool, long double x
#define VORNA_FIXTURE_TYPE_i_ld int, long double x
#define VORNA_FIXTURE_TYPE_d_dpi double, double x, int *y
#define VORNA_FIXTURE_TYPE_f_fpi float, float x, int *y
#define VORNA_FIXTURE_TYPE_ld_ldpi long double, long double x, int *y
#define VORNA_FIXTURE_RESULT(r, ...) r
#define VORNA_FIXTURE_PARAMETERS(r, ...) __VA_ARGS__
#define VORNA_FIXTURE_ARGS_d_d x
#define VORNA_FIXTURE_ARGS_d_dd x, y
#define VORNA_FIXTURE_ARGS_d_dld x, y
#define VORNA_FIXTURE_ARGS_l_d x
#define VORNA_FIXTURE_ARGS_ll_d x
#define VORNA_FIXTURE_ARGS_b_d x
#define VORNA_FIXTURE_ARGS_i_d x
#define VORNA_FIXTURE_ARGS_f_f x
#define VORNA_FIXTURE_ARGS_f_ff x, y
#define VORNA_FIXTURE_ARGS_f_fld x, y
#define VORNA_FIXTURE_ARGS_l_f x
#define VORNA_FIXTURE_ARGS_ll_f x
#define VORNA_FIXTURE_ARGS_b_f x
#define VORNA_FIXTURE_ARGS_i_f x
#define VORNA_FIXTURE_ARGS_ld_ld x
#define VORNA_FIXTURE_ARGS_ld_ldld x, y
#define VORNA_FIXTURE_ARGS_l_ld x
#define VORNA_FIXTURE_ARGS_ll_ld x
#define VORNA_FIXTURE_ARGS_b_ld x
#define VORNA_FIXTURE_ARGS_i_ld x
#define VORNA_FIXTURE_ARGS_d_dpi x, y
#define VORNA_FIXTURE_ARGS_f_fpi x, y
#define VORNA_FIXTURE_ARGS_ld_ldpi x, y
#define VORNA_FIXTURE_EXPAND(m, ...) m(__VA_ARGS__)

// The unchanged result of each export, as the real library gives it.
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol)                       \
  static VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_RESULT, VORNA_FIXTURE_TYPE_##sig)                 \
      real_##name(VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_PARAMETERS, VORNA_FIXTURE_TYPE_##sig)) { \
    using type = VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_RESULT, VORNA_FIXTURE_TYPE_##sig) (*)(    \
        VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_PARAMETERS, VORNA_FIXTURE_TYPE_##sig));            \
    static const type f = forward<type>(#symbol);                                             \
    return f(VORNA_FIXTURE_ARGS_##sig);                                                       \
  }
#include "exports.def"

// What this build exports: each export under its own symbol.
#define VORNA_MATH_EXPORT(link, name, sig, modes, errors, node, symbol)                           \
  extern "C" __attribute__((visibility("default")))                                               \
  VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_RESULT, VORNA_FIXTURE_TYPE_##sig) changed_##name(            \
      VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_PARAMETERS, VORNA_FIXTURE_TYPE_##sig)) __asm__(#symbol); \
  VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_RESULT, VORNA_FIXTURE_TYPE_##sig)                            \
  changed_##name(VORNA_FIXTURE_EXPAND(VORNA_FIXTURE_PARAMETERS, VORNA_FIXTURE_TYPE_##sig)) {      \
    return changed(#name, real_##name(VORNA_FIXTURE_ARGS_##sig), x);                              \
  }

namespace {

template <class T>
T changed(const char*, T result, double) {
  return result;
}
double changed(const char* name, double result, double x) {
  if (std::strcmp(name, "log1p") == 0 && (bits_of(x) & 1) != 0) return of_bits(bits_of(result) ^ 1);
  if (std::strcmp(name, "erfc") == 0 && (bits_of(x) & 3) == 3) errno = ERANGE;
  // NaN told from the bits: a comparison would itself trap on a
  // signalling NaN.
  if (std::strcmp(name, "trunc") == 0 && (bits_of(x) << 1) > (std::uint64_t{0x7ff} << 53)) {
    volatile double zero = 0;
    zero = zero / zero;
  }
  return result;
}

}  // namespace

#include "exports.def"
