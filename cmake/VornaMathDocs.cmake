# The documents that are checked against the program: docs/reference.md and
# the README's error-contract table are written by make_reference from the
# library's results; the vorna-math examples of the README and of the
# differences from C99 and glibc are run and compared with their text; the
# C and C++ programs of the README are built and run. And the command line
# of vorna-math itself, beyond what the examples show.

# The C and C++ programs of the README, built against the library and run;
# what they print is compared with the output the README shows.
if(VORNA_MATH_BUILD_TESTS)
  add_test(NAME docs.readme_programs
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-readme-programs.sh ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER}
            ${PROJECT_SOURCE_DIR}/include $<TARGET_LINKER_FILE:vorna_math_c99> ${PROJECT_SOURCE_DIR}/README.md)
  if(VORNA_MATH_SANITIZE)
    set_tests_properties(docs.readme_programs PROPERTIES
      ENVIRONMENT "VORNA_PROGRAM_FLAGS=-fsanitize=${VORNA_MATH_SANITIZE}")
  endif()
endif()

# The relative links of the README, the change log and the documents lead
# somewhere, in the source tree as where they are installed (the packaging
# stage checks those).
if(VORNA_MATH_BUILD_TESTS)
  add_test(NAME docs.links COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-doc-links.sh ${PROJECT_SOURCE_DIR})
endif()

# The manual pages of the library, section 3, are written by make_reference
# into docs/man/ beside the reference (docs.reference keeps them current):
# one per C function and one for the classification templates. The
# packaging installs them, and every programs/*/*.1, compressed.
if(TARGET vorna-accuracy)
  if(VORNA_MATH_BUILD_TESTS)
    add_test(NAME programs.vorna_accuracy_manual
      COMMAND bash ${PROJECT_SOURCE_DIR}/programs/vorna-accuracy/manual_test.sh $<TARGET_FILE:vorna-accuracy>
              ${PROJECT_SOURCE_DIR}/programs/vorna-accuracy/vorna-accuracy.1)
    # The table of maxima over every measurement, for the accuracy report.
    # Options, exit statuses and the tsv columns.
    add_test(NAME programs.vorna_accuracy_command_line
      COMMAND bash ${PROJECT_SOURCE_DIR}/programs/vorna-accuracy/cli_test.sh $<TARGET_FILE:vorna-accuracy>
              ${PROJECT_VERSION})
    add_test(NAME programs.vorna_accuracy_maxima
      COMMAND bash ${PROJECT_SOURCE_DIR}/programs/vorna-accuracy/maxima_test.sh $<TARGET_FILE:vorna-accuracy>
              $<TARGET_FILE:vorna-math>)
  endif()
endif()
# The record of the own routines' result bits and its comparison.
if(TARGET vorna-routine-values AND VORNA_MATH_BUILD_TESTS)
  add_test(NAME programs.vorna_routine_values
    COMMAND bash ${PROJECT_SOURCE_DIR}/devtools/vorna-routine-values/values_test.sh
            $<TARGET_FILE:vorna-routine-values>)
endif()
# The check of float functions on every float, shown able to fail and to
# resume.
if(TARGET vorna_exhaustive_fixture)
  add_test(NAME programs.vorna_exhaustive
    COMMAND bash ${PROJECT_SOURCE_DIR}/devtools/vorna-exhaustive/exhaustive_test.sh
            $<TARGET_FILE:vorna-exhaustive> $<TARGET_FILE:vorna_exhaustive_fixture>)
endif()
# The float exports correctly rounded on a fixed sample of every float (the
# full runs are in docs/accuracy.md); vorna-exhaustive loads the shared
# library, and make_reference (below, with vorna-math) gives the edges of
# the ranges.
if(TARGET vorna-exhaustive AND TARGET vorna-math AND VORNA_MATH_BUILD_TESTS)
  get_target_property(vorna_library_type vorna_math_c99 TYPE)
  if(vorna_library_type STREQUAL "SHARED_LIBRARY")
    add_test(NAME float_exports.correctly_rounded_sample
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/float/correctly_rounded_sample.sh
              $<TARGET_FILE:vorna-exhaustive> $<TARGET_FILE:vorna_math_c99>
              ${PROJECT_SOURCE_DIR}/tests/float/thresholds.txt
              ${PROJECT_SOURCE_DIR}/libs/math/exports.def $<TARGET_FILE:make_reference>)
    set_tests_properties(float_exports.correctly_rounded_sample PROPERTIES LABELS accuracy)
  endif()
endif()
# The comparison of two builds' exports, shown able to fail (where the
# library is shared, for the changed build to forward to).
if(TARGET vorna_compare_exports_fixture)
  add_test(NAME programs.vorna_compare_exports
    COMMAND bash ${PROJECT_SOURCE_DIR}/devtools/vorna-compare-exports/compare_test.sh
            $<TARGET_FILE:vorna-compare-exports> $<TARGET_FILE:vorna_math_c99>
            $<TARGET_FILE:vorna_compare_exports_fixture>)
endif()

if(NOT TARGET vorna-math)
  return()
endif()

add_executable(make_reference ${PROJECT_SOURCE_DIR}/docs/src/make_reference.cpp)
target_link_libraries(make_reference PRIVATE vorna_math_support)
target_compile_options(make_reference PRIVATE -Wall -Wextra)
# The manual pages carry the date of the release, from its heading in the
# change log ("## 0.4.0 - 2027-01-03").
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md vorna_math_release_heading
  REGEX "^## ${PROJECT_VERSION} - [0-9]+-[0-9]+-[0-9]+$")
if(NOT vorna_math_release_heading MATCHES " - ([0-9]+-[0-9]+-[0-9]+)$")
  message(FATAL_ERROR "CHANGELOG.md has no heading '## ${PROJECT_VERSION} - <date>' for this release")
endif()
set(VORNA_MATH_RELEASE_DATE ${CMAKE_MATCH_1})
target_compile_definitions(make_reference PRIVATE VORNA_MATH_RELEASE_DATE="${VORNA_MATH_RELEASE_DATE}")

set(VORNA_MATH_DOCS_ARGS
  -DGENERATOR=$<TARGET_FILE:make_reference>
  -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
  -DOUTPUT_DIR=${PROJECT_BINARY_DIR}/docs)
add_custom_target(reference-docs
  COMMAND ${CMAKE_COMMAND} -DMODE=update ${VORNA_MATH_DOCS_ARGS} -P ${CMAKE_CURRENT_LIST_DIR}/docs.cmake
  DEPENDS make_reference
  COMMENT "Writing docs/reference.md, the README's error-contract table and docs/man/"
  VERBATIM)

if(VORNA_MATH_BUILD_TESTS)
  # The committed documents give the default build's values; a long double
  # value of the build with the platform's routines may differ in its last
  # bits (its logl, powl, ... are the C library's), as its digests would.
  if(VORNA_MATH_PLATFORM_ROUTINES)
    add_test(NAME docs.reference COMMAND sh -c
      "echo 'skipped: the reference gives the default build values; the build with the platform routines differs in last bits of long double values'; exit 77")
    set_tests_properties(docs.reference PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME docs.reference
      COMMAND ${CMAKE_COMMAND} -DMODE=check ${VORNA_MATH_DOCS_ARGS} -P ${CMAKE_CURRENT_LIST_DIR}/docs.cmake)
  endif()
  add_test(NAME docs.examples
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-doc-examples.sh $<TARGET_FILE_DIR:vorna-math>
            ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/c99-differences.md)
  set_tests_properties(docs.examples PROPERTIES SKIP_RETURN_CODE 77)
  add_test(NAME programs.vorna_math_command_line
    COMMAND bash ${PROJECT_SOURCE_DIR}/programs/vorna-math/cli_test.sh $<TARGET_FILE:vorna-math>
            ${PROJECT_SOURCE_DIR}/programs/vorna-math/vorna-math.1 ${PROJECT_VERSION})
endif()
