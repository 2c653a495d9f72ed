# Installation and packaging.
#
# `cmake --install` puts, under the GNU directories of the prefix
# (GNUInstallDirs: lib/ for /usr/local, lib/<multiarch>/ for /usr on Debian):
#   lib/libvorna_math_c99.so.X.Y.Z with its SONAME link .so.X   (runtime)
#   lib/libvorna_math_c99.so, or lib/libvorna_math_c99.a when built static,
#   include/vorna/math_c99.h,
#   lib/cmake/vorna_math_c99/ (config, version, targets),
#   lib/pkgconfig/vorna_math_c99.pc,
#   share/doc/vorna_math_c99/ (README, LICENSE, CHANGELOG, docs/, examples/)
#                                                                (development)
#   bin/vorna-math, bin/vorna-accuracy, their manual pages          (tools)
# debian/ makes the Debian packages from the same installation.
#
# Nothing is installed, and no manual page is compressed, where
# VORNA_MATH_INSTALL is OFF (the default inside another project).

if(VORNA_MATH_BUILD_TESTS)
  add_test(NAME package.header_version
    COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/include/vorna/math_c99.h
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/check-header-version.cmake)
endif()

if(NOT VORNA_MATH_INSTALL)
  return()
endif()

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
# library must add to its link, which is every library the library itself
# links (libm in the build with the platform's routines, nothing in the
# default one). The library needs nothing of the C++ run time (its statics'
# guard is its own, libs/math/src/static_guard.cpp), so a C program links
# the static library with the C compiler alone.
set(VORNA_MATH_PC_LIBS_PRIVATE "")
get_target_property(vorna_math_own_libraries vorna_math_c99 LINK_LIBRARIES)
if(NOT vorna_math_own_libraries)
  set(vorna_math_own_libraries "")
endif()
foreach(item IN LISTS vorna_math_own_libraries)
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
# installed: `cmake --install --prefix P` and the Debian packages' staging
# for /usr then each get their own prefix.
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

# The documentation: the README, the licence, the change log, every document
# of docs/ with the pictures they show, and the consumer examples, in one
# folder laid out as the source tree is (docs/ beside the README), so that
# every relative link between them resolves in both places alike.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT development)
file(GLOB vorna_math_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
     ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${vorna_math_docs}
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/accuracy
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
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
# searches anyway they need no search path: the system's library directories
# as CMake knows them, and the compiler's, which include the multiarch
# directory (/usr/lib/x86_64-linux-gnu) that CMake's own list lacks.
file(RELATIVE_PATH VORNA_MATH_BIN_TO_LIB
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(vorna_math_system_libdir OFF)
foreach(dir IN LISTS CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES CMAKE_C_IMPLICIT_LINK_DIRECTORIES)
  get_filename_component(dir "${dir}" REALPATH)
  get_filename_component(libdir "${CMAKE_INSTALL_FULL_LIBDIR}" REALPATH)
  if(dir STREQUAL libdir)
    set(vorna_math_system_libdir ON)
  endif()
endforeach()
foreach(program vorna-math vorna-accuracy)
  if(TARGET ${program})
    if(NOT vorna_math_system_libdir AND VORNA_MATH_LIBRARY_TYPE STREQUAL "SHARED")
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
