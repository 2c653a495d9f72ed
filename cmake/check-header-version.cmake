# Checks that the version macros of the public header agree with the version
# the project is built as, so that a consumer's compile-time check
# (VORNA_MATH_C99_VERSION_*) and the package version (CMake, pkg-config,
# Debian) name the same release.
#
#   cmake -DHEADER=include/vorna/math_c99.h -DVERSION=0.4.0 -P check-header-version.cmake
if(NOT DEFINED HEADER OR NOT DEFINED VERSION)
  message(FATAL_ERROR "usage: cmake -DHEADER=<math_c99.h> -DVERSION=<x.y.z> -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()
file(READ "${HEADER}" text)
foreach(part MAJOR MINOR PATCH)
  if(NOT text MATCHES "#define[ \t]+VORNA_MATH_C99_VERSION_${part}[ \t]+([0-9]+)")
    message(FATAL_ERROR "${HEADER}: no VORNA_MATH_C99_VERSION_${part}")
  endif()
  set(${part} ${CMAKE_MATCH_1})
endforeach()
if(NOT text MATCHES "#define[ \t]+VORNA_MATH_C99_VERSION_STRING[ \t]+\"([^\"]*)\"")
  message(FATAL_ERROR "${HEADER}: no VORNA_MATH_C99_VERSION_STRING")
endif()
set(string ${CMAKE_MATCH_1})
set(numeric "${MAJOR}.${MINOR}.${PATCH}")
if(NOT numeric STREQUAL VERSION)
  message(FATAL_ERROR "${HEADER}: version macros say ${numeric}, the project is ${VERSION}")
endif()
if(NOT string STREQUAL VERSION)
  message(FATAL_ERROR "${HEADER}: VORNA_MATH_C99_VERSION_STRING is \"${string}\", the project is ${VERSION}")
endif()
message(STATUS "header version ${numeric} matches the project")
