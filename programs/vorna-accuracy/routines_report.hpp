// The library's own elementary routines against MPFR, beside the platform's
// routine of the same name on the same arguments.
#ifndef VORNA_TOOLS_ACCURACY_ROUTINES_REPORT_HPP
#define VORNA_TOOLS_ACCURACY_ROUTINES_REPORT_HPP

#include <cstddef>
#include <cstdint>

namespace vorna {
namespace testing {

// Prints one line per routine and argument set: the largest error in ulps
// of a 64-bit significand (of a 53-bit one for the double log1p), the share
// of correctly rounded results and the argument of the largest error, for
// the own routine and the platform's. `samples` arguments per routine,
// shared equally among its sets.
void report_routines(std::size_t samples, std::uint64_t seed, unsigned threads);

}  // namespace testing
}  // namespace vorna

#endif
