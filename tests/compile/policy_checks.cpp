// What the policies are, checked while compiling: a wrong choice stops the
// build instead of waiting for a test to run. Nothing here is executed.
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/policies/tolerance.hpp"

namespace {

namespace policies = vorna::math::policies;
using P = vorna::math::c_call_policy;
using Q = vorna::math::promoted_call_policy;

// Every kind of error of the exported policy reports through errno and
// returns its fallback.
static_assert(P::domain_error_type::value == policies::errno_and_fallback,
              "domain errors set errno");
static_assert(P::underflow_error_type::value == policies::errno_and_fallback,
              "underflows set errno");
static_assert(P::denorm_error_type::value == policies::errno_and_fallback,
              "denormal results set errno");
// double is computed in long double once, and the kernels' policy does not
// promote again.
static_assert(P::promote_double_type::value, "the exported policy promotes double");
static_assert(!Q::promote_double_type::value, "the kernel policy does not promote again");
static_assert(!Q::promote_float_type::value, "nor float");
static_assert(P::precision_type::value == 0, "full precision by default");
// A 24-bit precision asks for an epsilon of 2^(1 - 24).
static_assert(policies::get_epsilon<long double, policies::policy<policies::digits2<24>>>() ==
                  0x1p-23L,
              "2^(1-24)");

}  // namespace
