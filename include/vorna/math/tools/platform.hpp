// Calling the platform's math routines.
//
// Some of glibc's routines set errno on their own: ldexp, scalbn and expl,
// among others, report ERANGE when a result underflows to zero or
// overflows. In this library errno is written only by the error reporting,
// so where a kernel passes such a routine an argument that can make it
// write errno, the call goes through keep_errno, which puts the caller's
// value back. Kernels use it only on the arguments that need it, so the
// common paths never touch errno.
#ifndef VORNA_MATH_TOOLS_PLATFORM_HPP
#define VORNA_MATH_TOOLS_PLATFORM_HPP

#include <cerrno>
#include <utility>

namespace vorna {
namespace math {
namespace tools {

template <class F>
inline auto keep_errno(F&& call) -> decltype(call()) {
  const int saved = errno;
  auto result = call();
  errno = saved;
  return result;
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
