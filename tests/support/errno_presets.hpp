// The values errno holds before each call of a table of cases. The
// contract asks two things of every call: it sets errno exactly when it
// reports, and it never clears it. Starting once from 0 and once from a
// value that no export writes checks both: from 0 a report shows, and from
// the sentinel a missing report shows as well as a cleared or overwritten
// errno.
#ifndef VORNA_TESTS_SUPPORT_ERRNO_PRESETS_HPP
#define VORNA_TESTS_SUPPORT_ERRNO_PRESETS_HPP

#include <cerrno>

namespace vorna {
namespace testing {

constexpr int errno_sentinel = EILSEQ;
constexpr int errno_presets[] = {0, errno_sentinel};

// errno after a call that reports `report` (0: nothing) and began with `preset`.
constexpr int errno_after(int preset, int report) { return report != 0 ? report : preset; }

}  // namespace testing
}  // namespace vorna

#endif
