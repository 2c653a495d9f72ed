# Installation and packaging.
#
# `cmake --install` puts, under the GNU directories of the prefix
# (GNUInstallDirs: lib/ for /usr/local, lib/<multiarch>/ for /usr on Debian):
#   lib/libvorna_math_c99.so.X.Y.Z with its SONAME link .so.X   (runtime)
#   lib/libvorna_math_c99.so, or lib/libvorna_math_c99.a when built static,
#   include/vorna/math_c99.h,
#   lib/cmake/vorna_math_c99/ (config, version, targets),
#   lib/pkgconfig/vorna_math_c99.pc,
#   share/doc/vorna_math_c99/ (README, docs, LICENSE, CHANGELOG, examples)
#                                                                (development)
#   bin/vorna-math, bin/vorna-accuracy, their manual pages          (tools)
# The three components are also the three Debian packages that CPack makes.
include(CMakePackageConfigHelpers)

set(VORNA_MATH_PACKAGE_NAME vorna_math_c99)
set(VORNA_MATH_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${VORNA_MATH_PACKAGE_NAME})
set(VORNA_MATH_CONTACT "libvorna_math_c99 maintainers <maintainers@users.noreply.c-seed-0d9d4f20.example>")

# Consumers name the library vorna::math_c99, inside the build (the alias)
# and after installation (the imported target) alike, shared or static.
set_target_properties(vorna_math_c99 PROPERTIES EXPORT_NAME math_c99)

install(TARGETS vorna_math_c99 EXPORT vorna_math_c99_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT runtime
    NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT development)
# Only the C interface is public; the kernels' headers stay internal.
install(FILES ${PROJECT_SOURCE_DIR}/include/vorna/math_c99.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorna
  COMPONENT development)

install(EXPORT vorna_math_c99_targets
  NAMESPACE vorna::
  FILE ${VORNA_MATH_PACKAGE_NAME}-targets.cmake
  DESTINATION ${VORNA_MATH_CMAKE_INSTALL_DIR}
  COMPONENT development)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/vorna_math_c99-config.cmake.in
  ${PROJECT_BINARY_DIR}/package/${VORNA_MATH_PACKAGE_NAME}-config.cmake
  INSTALL_DESTINATION ${VORNA_MATH_CMAKE_INSTALL_DIR})
# The SONAME carries the major version, so a package of the same major
# version is what a consumer can link against and run with.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/package/${VORNA_MATH_PACKAGE_NAME}-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/${VORNA_MATH_PACKAGE_NAME}-config.cmake
  ${PROJECT_BINARY_DIR}/package/${VORNA_MATH_PACKAGE_NAME}-config-version.cmake
  DESTINATION ${VORNA_MATH_CMAKE_INSTALL_DIR}
  COMPONENT development)

# Libs.private of the pkg-config file: what a program linking the static
# library must add to its link. That is every library the library itself
# links, and the C++ run time its objects call (thread-safe initialisation of
# the coefficient tables), which a C program's link does not bring. The C++
# run time is what the C++ compiler links beyond what the C compiler links,
# less libm: g++ adds libm to every link whether it is used or not, and the
# library names libm above where it uses it.
set(VORNA_MATH_PC_LIBS_PRIVATE "")
get_target_property(vorna_math_own_libraries vorna_math_c99 LINK_LIBRARIES)
if(NOT vorna_math_own_libraries)
  set(vorna_math_own_libraries "")
endif()
set(vorna_math_cxx_runtime ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
if(CMAKE_C_IMPLICIT_LINK_LIBRARIES)
  list(REMOVE_ITEM vorna_math_cxx_runtime ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
endif()
list(REMOVE_ITEM vorna_math_cxx_runtime m)
foreach(item IN LISTS vorna_math_own_libraries vorna_math_cxx_runtime)
  if(item MATCHES "^-")
    set(flag "${item}")
  elseif(item MATCHES "^[A-Za-z0-9_+.-]+$" AND NOT TARGET ${item})
    set(flag "-l${item}")
  else()
    message(FATAL_ERROR "vorna_math_c99 links '${item}', which the pkg-config file cannot name")
  endif()
  if(NOT flag IN_LIST VORNA_MATH_PC_LIBS_PRIVATE)
    list(APPEND VORNA_MATH_PC_LIBS_PRIVATE "${flag}")
  endif()
endforeach()
string(REPLACE ";" " " VORNA_MATH_PC_LIBS_PRIVATE "${VORNA_MATH_PC_LIBS_PRIVATE}")

# The pkg-config file names its prefix literally, so it is written when it is
# installed: `cmake --install --prefix P` and CPack's staging for /usr then
# each get their own prefix.
install(CODE "
  set(VORNA_MATH_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(VORNA_MATH_PC_LIBS_PRIVATE \"${VORNA_MATH_PC_LIBS_PRIVATE}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  string(MD5 vorna_math_pc_key \"\${CMAKE_INSTALL_PREFIX}\")
  set(vorna_math_pc \"${PROJECT_BINARY_DIR}/package/pc-\${vorna_math_pc_key}/${VORNA_MATH_PACKAGE_NAME}.pc\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/vorna_math_c99.pc.in\" \"\${vorna_math_pc}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\"
       TYPE FILE FILES \"\${vorna_math_pc}\")
" COMPONENT development)

# The documentation: the README, every document of docs/ with the pictures
# they show, the licence, the change log and the consumer examples, in one
# folder. The documents sit beside the README there, not in docs/, so the
# links of the top-level documents lose their docs/ prefix.
set(VORNA_MATH_DOCUMENTS ${PROJECT_BINARY_DIR}/package/README.md ${PROJECT_BINARY_DIR}/package/CHANGELOG.md)
foreach(name README.md CHANGELOG.md)
  file(READ ${PROJECT_SOURCE_DIR}/${name} text)
  string(REPLACE "](docs/" "](" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/package/${name}.new "${text}")
  configure_file(${PROJECT_BINARY_DIR}/package/${name}.new ${PROJECT_BINARY_DIR}/package/${name} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name})
endforeach()
file(GLOB vorna_math_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${VORNA_MATH_DOCUMENTS} ${vorna_math_docs} ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/accuracy
  DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT development
  FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  COMPONENT development)

# Manual pages are installed compressed (gzip -9n: the smallest file, with no
# time stamp, so the same page gives the same bytes), into the section their
# file name ends with.
find_program(VORNA_MATH_GZIP gzip)
if(NOT VORNA_MATH_GZIP)
  message(FATAL_ERROR "gzip is needed to compress the manual pages")
endif()
add_custom_target(vorna-math-man-pages ALL)
function(vorna_math_install_man_page page component)
  get_filename_component(name ${page} NAME)
  if(NOT name MATCHES "\\.([1-9])$")
    message(FATAL_ERROR "${page}: a manual page's name ends with its section, .1 to .9")
  endif()
  set(section ${CMAKE_MATCH_1})
  set(out ${PROJECT_BINARY_DIR}/man/man${section}/${name})
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${out}
    COMMAND ${VORNA_MATH_GZIP} -9nf ${out}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "${name}" id)
  add_custom_target(vorna-man-${id} DEPENDS ${out}.gz)
  add_dependencies(vorna-math-man-pages vorna-man-${id})
  install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

# The programs find the library beside them, ../lib from bin/, so an install
# into any prefix runs without LD_LIBRARY_PATH. In a directory the loader
# searches anyway (/usr/lib/x86_64-linux-gnu) they need no search path.
file(RELATIVE_PATH VORNA_MATH_BIN_TO_LIB
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
list(FIND CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" vorna_math_system_libdir)
foreach(program vorna-math vorna-accuracy)
  if(TARGET ${program})
    if(vorna_math_system_libdir EQUAL -1 AND VORNA_MATH_LIBRARY_TYPE STREQUAL "SHARED")
      set_target_properties(${program} PROPERTIES
        INSTALL_RPATH "$ORIGIN/${VORNA_MATH_BIN_TO_LIB}")
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()

# The pages of the programs, programs/<program>/*.1, go with the programs, each
# where its program is built; the pages of the library's functions,
# docs/man/*.3, with the header.
file(GLOB vorna_math_program_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/programs/*/*.1)
foreach(page IN LISTS vorna_math_program_pages)
  get_filename_component(dir ${page} DIRECTORY)
  get_filename_component(program ${dir} NAME)
  if(TARGET ${program})
    vorna_math_install_man_page(${page} tools)
  endif()
endforeach()
file(GLOB vorna_math_library_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.3)
foreach(page IN LISTS vorna_math_library_pages)
  vorna_math_install_man_page(${page} development)
endforeach()

if(VORNA_MATH_BUILD_TESTS)
  add_test(NAME package.header_version
    COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/include/vorna/math_c99.h
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/check-header-version.cmake)
endif()

# The Debian packages belong to this project alone: a project that adds this
# one with add_subdirectory or FetchContent keeps its own CPack settings.
if(NOT VORNA_MATH_TOP_LEVEL)
  return()
endif()

# Debian packages: the shared library alone (what a program needs to run),
# the development files, and the command-line programs. They are made from a
# build configured for /usr (cmake -DCMAKE_INSTALL_PREFIX=/usr), where
# GNUInstallDirs puts the library into the multiarch directory.
set(CPACK_PACKAGE_NAME libvorna-math-c99)
set(CPACK_PACKAGE_VENDOR "The libvorna_math_c99 authors")
set(CPACK_PACKAGE_CONTACT "${VORNA_MATH_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "C99 special and elementary functions in double precision, one errno contract")
set(CPACK_PACKAGE_DESCRIPTION
  "libvorna_math_c99 gives C and C++ programs the C99 special and elementary
functions (erf, erfc, tgamma, lgamma, expm1, log1p, cbrt, hypot, the inverse
hyperbolic functions, rounding, nextafter, classification) in double
precision. Errors set errno to EDOM or ERANGE and return a fixed fallback,
and results are bit-exact on every x86-64 machine.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE libvorna-math-c99)
# Run-time dependencies (libc6, libstdc++6, libgcc-s1, and whatever the
# programs link) come from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# A shlibs file, so that packages built against the library depend on this
# version or a later one of the same SONAME; only the runtime package has
# a shared library for it to describe.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The programs link the library of the runtime package; dpkg-shlibdeps finds
# it in the build tree (CMake 3.20 and later read this), and the dependency
# on that package comes from the component dependencies below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
# The loader's cache is rebuilt by dpkg's ldconfig trigger, not by scripts:
# the runtime package brings its own postinst and postrm, which CPack would
# otherwise write with ldconfig calls of their own.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvorna-math-c99-${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvorna-math-c99-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vorna-math-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION math)
if(TARGET vorna-accuracy)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS gnuplot-nox)
endif()

# Every package carries, in /usr/share/doc/<package>/, the licence in the
# machine-readable copyright format and the packaging change log. They are
# installed only when a component is installed on its own, as CPack does,
# not by a plain `cmake --install`.
set(VORNA_MATH_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/package/debian/changelog.Debian)
add_custom_command(OUTPUT ${VORNA_MATH_DEBIAN_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${VORNA_MATH_DEBIAN_CHANGELOG}
  COMMAND ${VORNA_MATH_GZIP} -9nf ${VORNA_MATH_DEBIAN_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
  COMMENT "Compressing the Debian change log"
  VERBATIM)
add_custom_target(vorna-math-debian-changelog ALL DEPENDS ${VORNA_MATH_DEBIAN_CHANGELOG}.gz)
# And lintian is told of the two findings that are intended: the packages are
# not uploaded to Debian's archive, so their first change log entry closes no
# request-for-packaging bug; and the runtime package's maintainer scripts are
# empty on purpose (see CONTROL_EXTRA above).
foreach(component runtime development tools)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(overrides "# Not uploaded to Debian's archive: no bug to close.\n")
  string(APPEND overrides "${package}: initial-upload-closes-no-bugs\n")
  if(component STREQUAL "runtime")
    string(APPEND overrides "# Present so that no ldconfig call is added; dpkg's trigger rebuilds the cache.\n")
    string(APPEND overrides "${package}: maintainer-script-empty\n")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/package/debian/overrides/${package} "${overrides}")
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${VORNA_MATH_DEBIAN_CHANGELOG}.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component}
    EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_BINARY_DIR}/package/debian/overrides/${package}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    COMPONENT ${component}
    EXCLUDE_FROM_ALL)
endforeach()

# A build for another prefix would put the library into lib/ instead of the
# multiarch directory, and its programs would carry a search path: cpack
# refuses such a build.
set(VORNA_MATH_CPACK_OPTIONS ${PROJECT_BINARY_DIR}/package/cpack-options.cmake)
file(WRITE ${VORNA_MATH_CPACK_OPTIONS}
"if(CPACK_GENERATOR STREQUAL \"DEB\" AND NOT \"${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")
  message(FATAL_ERROR \"The Debian packages are made from a build configured with \"
    \"-DCMAKE_INSTALL_PREFIX=/usr (this one is for ${CMAKE_INSTALL_PREFIX})\")
endif()
if(CPACK_GENERATOR STREQUAL \"DEB\" AND NOT \"${VORNA_MATH_LIBRARY_TYPE}\" STREQUAL \"SHARED\")
  message(FATAL_ERROR \"The Debian packages are made from the shared library's build\")
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${VORNA_MATH_CPACK_OPTIONS})

include(CPack)
cpack_add_component(runtime DISPLAY_NAME "Shared library"
  DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds the shared library libvorna_math_c99.so.${PROJECT_VERSION_MAJOR}.")
cpack_add_component(development DISPLAY_NAME "Development files" DEPENDS runtime
  DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds the header <vorna/math_c99.h>, the CMake package\n(find_package(vorna_math_c99), target vorna::math_c99), the pkg-config\nfile vorna_math_c99.pc and the documentation.")
set(VORNA_MATH_TOOLS_DESCRIPTION "This package holds vorna-math, which calls the functions from the command\nline and compares them with the platform's libm")
if(TARGET vorna-accuracy)
  string(APPEND VORNA_MATH_TOOLS_DESCRIPTION ", and vorna-accuracy, which\nmeasures their error against MPFR")
endif()
cpack_add_component(tools DISPLAY_NAME "Command-line programs" DEPENDS runtime
  DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\n${VORNA_MATH_TOOLS_DESCRIPTION}.")
