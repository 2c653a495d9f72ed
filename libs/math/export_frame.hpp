// The call frame of every export: the entry source names its row of the
// list of exports and its adapter, and the export runs the adapter in the
// floating-point modes that the row gives (export_list.hpp). The choice of
// mode guard thus lives in the list, one column, and every guard is placed
// here, not in 26 sources (docs/architecture.md, "The floating-point
// modes").
//
// Built with VORNA_MATH_UNGUARDED_EXPORTS (the CMake option of that name,
// for scripts/bench_guard_cost.sh only), every export calls its adapter
// without a guard, in the caller's modes: that library measures what the
// guards cost, and nothing else.
#ifndef VORNA_MATH_EXPORT_FRAME_HPP
#define VORNA_MATH_EXPORT_FRAME_HPP

#include <type_traits>

#include "export_list.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"

namespace vorna {
namespace math {
namespace exports {

// The function an export calls with its parameters taken as values: some
// adapters (and copysign's policy template) take theirs by const
// reference, which changes nothing the caller sees.
template <class F>
struct by_value;
template <class R, class... P>
struct by_value<R (*)(P...)> {
  using type = R (*)(std::remove_cv_t<std::remove_reference_t<P>>...);
};

// The type of a test on the arguments' bits of an export of signature S:
// the arguments and where to write the result; true where the test decides
// the result (and errno) and has written it.
template <signature S>
struct bit_tests_type;
template <>
struct bit_tests_type<signature::d_dd> {
  using type = bool (*)(double, double, double*);
};

// compute(a...) in the modes M gives; library_past_bit_tests takes the
// full guard for the arithmetic past its tests.
template <mode_handling M, class F, class... A>
inline auto guarded(F compute, A... a) {
#ifdef VORNA_MATH_UNGUARDED_EXPORTS
  return compute(a...);
#else
  if constexpr (M == mode_handling::none)
    return compute(a...);
  else if constexpr (M == mode_handling::library || M == mode_handling::library_past_bit_tests)
    return tools::in_library_modes(compute, a...);
  else if constexpr (M == mode_handling::library_x87)
    return tools::in_library_x87_modes(compute, a...);
  else
    return tools::in_library_modes_keeping_flush_mode(compute, a...);
#endif
}

// The tests on the bits of a row of mode handling library_past_bit_tests,
// on copies of the arguments that the compiler cannot tie to them, so that
// the arithmetic past the tests takes the arguments from their SSE
// registers and not back from the integer registers the tests used: that
// move would lengthen the path of every call.
template <auto BitTests, class R, class... A>
inline bool decided_on_copies(R* result, A... copies) {
  (tools::barrier::value(copies), ...);
  return BitTests(copies..., result);
}

// Adapter: the export's adapter in c_policies, or, for the exports that
// have none (copysign, fmax, fmin), the function that does the work.
template <id E, auto Adapter, class... A>
inline auto call(A... a) {
  constexpr row r = of(E);
  static_assert(r.modes != mode_handling::library_past_bit_tests,
                "the row asks for its tests on the bits and its arithmetic apart");
  // The adapter takes and returns what the row says the export does.
  static_assert(std::is_same<typename by_value<decltype(Adapter)>::type,
                             typename function_type<r.signature>::type>::value,
                "the adapter's signature is the one its row of the list gives");
  return guarded<r.modes>([](A... v) { return Adapter(v...); }, a...);
}

// For a row of mode handling library_past_bit_tests, the export's two
// adapters: BitTests, the tests on the arguments' bits, which no mode can
// change, made in the caller's modes; where they do not decide the
// result, Arithmetic, the arithmetic past them, through the guard.
template <id E, auto BitTests, auto Arithmetic, class... A>
inline auto call(A... a) {
  constexpr row r = of(E);
  static_assert(r.modes == mode_handling::library_past_bit_tests,
                "only a row of mode handling library_past_bit_tests has tests on the bits apart");
  static_assert(std::is_same<typename by_value<decltype(Arithmetic)>::type,
                             typename function_type<r.signature>::type>::value,
                "the arithmetic's signature is the one its row of the list gives");
  static_assert(std::is_same<decltype(BitTests), typename bit_tests_type<r.signature>::type>::value,
                "the tests on the bits take the row's arguments and where to write the result");
  decltype(Arithmetic(a...)) decided;
  if (decided_on_copies<BitTests>(&decided, a...)) return decided;
  return guarded<r.modes>([](A... v) { return Arithmetic(v...); }, a...);
}

}  // namespace exports
}  // namespace math
}  // namespace vorna

#endif
