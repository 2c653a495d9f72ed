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

template <id E, auto Adapter, class... A>
inline auto call(A... a) {
  constexpr row r = of(E);
  // The adapter takes and returns what the row says the export does.
  static_assert(std::is_same<decltype(Adapter), typename function_type<r.signature>::type>::value,
                "the adapter's signature is the one its row of the list gives");
  if constexpr (r.modes == mode_handling::none) {
    return Adapter(a...);
  } else {
    auto compute = [](A... v) { return Adapter(v...); };
    if constexpr (r.modes == mode_handling::library)
      return tools::in_library_modes(compute, a...);
    else
      return tools::in_library_modes_keeping_flush_mode(compute, a...);
  }
}

}  // namespace exports
}  // namespace math
}  // namespace vorna

#endif
