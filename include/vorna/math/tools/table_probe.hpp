// Test-only record of which coefficient tables have been filled.
//
// A kernel writes VORNA_MATH_NOTE_TABLE_FILLED("name") right after the
// definition of a guarded table. In the library this expands to nothing.
// In the internal test build (VORNA_MATH_TABLE_PROBES defined) it is a
// second guarded static, initialised on the same path just after the
// table, that records the name, so a test can ask whether the table has
// been filled yet, at load or by a call.
#ifndef VORNA_MATH_TOOLS_TABLE_PROBE_HPP
#define VORNA_MATH_TOOLS_TABLE_PROBE_HPP

#ifdef VORNA_MATH_TABLE_PROBES

#include <cerrno>
#include <cstring>
#include <mutex>

namespace vorna {
namespace math {
namespace tools {
namespace table_probe {

struct registry {
  std::mutex lock;
  const char* names[128];
  int count = 0;
};

inline registry& filled_tables() {
  static registry r;
  return r;
}

inline bool note_filled(const char* name) {
  registry& r = filled_tables();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.count < 128) r.names[r.count++] = name;
  return true;
}

inline bool filled(const char* name) {
  registry& r = filled_tables();
  std::lock_guard<std::mutex> hold(r.lock);
  for (int i = 0; i < r.count; ++i)
    if (std::strcmp(r.names[i], name) == 0) return true;
  return false;
}

}  // namespace table_probe
}  // namespace tools
}  // namespace math
}  // namespace vorna

// The recording static sits in a block of its own, so that one scope can
// hold the notes of several tables. The run time's guard of that static can
// itself write errno (a contended wait may leave EAGAIN), so the note keeps
// the caller's errno: the probed build then reports exactly what the
// library does.
#define VORNA_MATH_NOTE_TABLE_FILLED(name)                    \
  do {                                                        \
    const int vorna_math_saved_errno = errno;                 \
    static const bool vorna_math_table_noted =                \
        ::vorna::math::tools::table_probe::note_filled(name); \
    (void)vorna_math_table_noted;                             \
    errno = vorna_math_saved_errno;                           \
  } while (0)

#else

#define VORNA_MATH_NOTE_TABLE_FILLED(name) ((void)0)

#endif

#endif
