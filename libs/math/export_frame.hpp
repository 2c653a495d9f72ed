// The call frame of every export: the entry source names its row of the
// list of exports and its adapter, and the export runs the adapter in the
// floating-point modes that the row gives (export_list.hpp). The choice of
// mode guard thus lives in the list, one column, and not in 26 sources.
#ifndef VORNA_MATH_EXPORT_FRAME_HPP
#define VORNA_MATH_EXPORT_FRAME_HPP

#include <type_traits>

#include "export_list.hpp"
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

// Adapter: the export's adapter in c_policies, or, for the exports that
// have none (copysign, fmax, fmin), the function that does the work.
template <id E, auto Adapter, class... A>
inline auto call(A... a) {
  constexpr row r = of(E);
  // The adapter takes and returns what the row says the export does.
  static_assert(std::is_same<typename by_value<decltype(Adapter)>::type,
                             typename function_type<r.signature>::type>::value,
                "the adapter's signature is the one its row of the list gives");
  if constexpr (r.modes == mode_handling::none ||
                r.modes == mode_handling::library_past_bit_tests) {
    // For the second, the adapter enters the library's modes itself, past
    // its tests on the bits.
    return Adapter(a...);
  } else {
    auto compute = [](A... v) { return Adapter(v...); };
    if constexpr (r.modes == mode_handling::library)
      return tools::in_library_modes(compute, a...);
    else if constexpr (r.modes == mode_handling::library_x87)
      return tools::in_library_x87_modes(compute, a...);
    else
      return tools::in_library_modes_keeping_flush_mode(compute, a...);
  }
}

}  // namespace exports
}  // namespace math
}  // namespace vorna

#endif
