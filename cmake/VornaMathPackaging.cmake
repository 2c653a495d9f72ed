# Installation and packaging.
#
# `cmake --install` puts, under the usual GNU directories of the prefix:
#   lib/libvorna_math_c99.so.X.Y.Z with its SONAME link .so.X   (runtime)
#   lib/libvorna_math_c99.so, include/vorna/math_c99.h,
#   lib/cmake/vorna_math_c99/ (config, version, targets),
#   lib/pkgconfig/vorna_math_c99.pc,
#   share/doc/vorna_math_c99/ (reference, examples)             (development)
#   bin/vorna-math, bin/vorna-accuracy, share/man/man1/vorna-math.1  (tools)
# The three components are also the three Debian packages that CPack makes.
include(CMakePackageConfigHelpers)

set(VORNA_MATH_PACKAGE_NAME vorna_math_c99)
set(VORNA_MATH_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${VORNA_MATH_PACKAGE_NAME})

# Consumers name the library vorna::math_c99, inside the build (the alias)
# and after installation (the imported target) alike.
set_target_properties(vorna_math_c99 PROPERTIES EXPORT_NAME math_c99)

install(TARGETS vorna_math_c99 EXPORT vorna_math_c99_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT runtime
    NAMELINK_COMPONENT development)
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

# The pkg-config file names its prefix literally, so it is written when it is
# installed: `cmake --install --prefix P` and CPack's staging for /usr then
# each get their own prefix.
install(CODE "
  set(VORNA_MATH_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  string(MD5 vorna_math_pc_key \"\${CMAKE_INSTALL_PREFIX}\")
  set(vorna_math_pc \"${PROJECT_BINARY_DIR}/package/pc-\${vorna_math_pc_key}/${VORNA_MATH_PACKAGE_NAME}.pc\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/vorna_math_c99.pc.in\" \"\${vorna_math_pc}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\"
       TYPE FILE FILES \"\${vorna_math_pc}\")
" COMPONENT development)

# The reference and the differences from C99 for the function documentation,
# and the two consumer examples to copy from.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/reference.md
              ${PROJECT_SOURCE_DIR}/docs/c99-differences.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  COMPONENT development)

# The programs find the library beside them, ../lib from bin/, so an install
# into any prefix runs without LD_LIBRARY_PATH.
file(RELATIVE_PATH VORNA_MATH_BIN_TO_LIB
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
foreach(program vorna-math vorna-accuracy)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES
      INSTALL_RPATH "$ORIGIN/${VORNA_MATH_BIN_TO_LIB}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()
if(TARGET vorna-math)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/vorna-math/vorna-math.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT tools)
endif()

# Debian packages: the shared library alone (what a program needs to run),
# the development files, and the command-line programs.
set(CPACK_PACKAGE_NAME libvorna-math-c99)
set(CPACK_PACKAGE_VENDOR "libvorna_math_c99 developers")
set(CPACK_PACKAGE_CONTACT "libvorna_math_c99 developers <vorna-math@localhost>")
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
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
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
# it in the build tree, and the dependency on that package comes from the
# component dependencies below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvorna-math-c99-${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvorna-math-c99-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vorna-math-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION math)
if(TARGET vorna-accuracy)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS gnuplot-nox)
endif()

include(CPack)
cpack_add_component(runtime DISPLAY_NAME "Shared library"
  DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds the shared library libvorna_math_c99.so.${PROJECT_VERSION_MAJOR}.")
cpack_add_component(development DISPLAY_NAME "Development files" DEPENDS runtime
  DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds the header <vorna/math_c99.h>, the CMake package\n(find_package(vorna_math_c99), target vorna::math_c99) and the pkg-config\nfile vorna_math_c99.pc.")
cpack_add_component(tools DISPLAY_NAME "Command-line programs" DEPENDS runtime
  DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}\n\nThis package holds vorna-math, which calls the functions from the command\nline and compares them with the platform's libm, with its manual page.")

if(VORNA_MATH_BUILD_TESTS)
  add_test(NAME package.header_version
    COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/include/vorna/math_c99.h
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/check-header-version.cmake)
endif()
