// The arguments on which the library's own elementary routines are judged:
// for each routine, the sets the kernels pass it and its whole domain, with
// its delicate places (next to 0 for expm1 and log1p, next to 1 for log,
// large |y ln x| for pow, the overflow and underflow limits of exp). A set
// drawn "by pattern" is uniform over the long double bit patterns between
// its ends, so every binade weighs the same; "in value" is uniform in value.
// The accuracy report and the program that records the routines' result
// bits draw from the same sets.
#ifndef VORNA_TESTS_SUPPORT_ROUTINE_ARGUMENTS_HPP
#define VORNA_TESTS_SUPPORT_ROUTINE_ARGUMENTS_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "mpfr_reference.hpp"

namespace vorna {
namespace testing {

struct routine_argument {
  long double x, y;  // y: pow's exponent; 0 for the others
};

struct routine_argument_set {
  const char* what;
  std::function<routine_argument(std::mt19937_64&)> draw;
};

struct routine_arguments {
  const char* name;  // as the report prints it, e.g. "log1p (double)"
  routine f;         // exp, expm1, log, log1p, log1p_of_double, sin, pow
  std::vector<routine_argument_set> sets;
};

// The power the gamma kernel takes on the way to gamma(x) for a double x
// (tgamma's argument, or lgamma's on [15, 100), where lgamma takes the log
// of tgamma): the kernel's z is x for x > 0, x moved up by whole units into
// (0, 1) for -20 < x < 0, and -x for x <= -20 (the reflection); with
// zgh = (z + g) - 1/2 for the g of lanczos17m64, the power is
// zgh^(z - 1/2), or zgh^(z/2 - 1/4) where z ln zgh passes ln LDBL_MAX.
// False where the kernel takes no power: z below 2^-31.5, an integer below
// 170 (the factorials), a pole, or a z whose half power overflows already.
bool gamma_power_argument(double x, routine_argument& a);
// Draws of those powers: for x uniform in value over (0, 171.7), (-20, 0)
// and [-2860, -20], where the kernel takes a power; and for x within
// 2^-54 to 2^-32 of a half-integer in [-19.5, 0.5], where z - 1/2 is that
// small (below 2^-48 the power leaves pow's integer path).
routine_argument draw_gamma_power(std::mt19937_64& rng);
routine_argument draw_gamma_power_near_a_half(std::mt19937_64& rng);

// Every routine with its sets, in the report's order.
const std::vector<routine_arguments>& routine_argument_sets();

// The arguments of set `s` of entry `k`: `count` draws from a generator
// seeded by `seed`, k and s, the same on every run.
std::vector<routine_argument> draw_arguments(std::size_t k, std::size_t s, std::size_t count,
                                             std::uint64_t seed);

// `samples` shared equally among an entry's sets: how many set s gets.
std::size_t share_of_set(std::size_t samples, std::size_t sets, std::size_t s);

}  // namespace testing
}  // namespace vorna

#endif
