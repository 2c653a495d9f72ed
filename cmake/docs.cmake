# Keeps docs/reference.md, the error-contract table of README.md and the
# manual pages of docs/man/ equal to what the reference program writes from
# the library's own results.
#
#   cmake -DMODE=check|update -DGENERATOR=<make_reference> -DSOURCE_DIR=<repo>
#         -DOUTPUT_DIR=<dir> -P docs.cmake
# check: fails, with a diff, when a committed file differs (or a page is there
# that the program no longer writes); update: rewrites them.
cmake_policy(VERSION 3.20)
foreach(var MODE GENERATOR SOURCE_DIR OUTPUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "docs.cmake needs -D${var}=...")
  endif()
endforeach()
set(begin_marker "<!-- error-contract: begin -->\n")
set(end_marker "<!-- error-contract: end -->")

function(generate what out)
  execute_process(COMMAND ${GENERATOR} ${what} ${ARGN}
    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} ${what}: ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

generate(reference reference ${SOURCE_DIR}/docs/accuracy.md)
generate(contract contract)

# The README with its contract table replaced by the generated one.
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "${begin_marker}" begin)
string(FIND "${readme}" "${end_marker}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "README.md: no block between '${begin_marker}' and '${end_marker}'")
endif()
string(LENGTH "${begin_marker}" marker_length)
math(EXPR body_start "${begin} + ${marker_length}")
string(SUBSTRING "${readme}" 0 ${body_start} head)
string(SUBSTRING "${readme}" ${end} -1 tail)
set(new_readme "${head}${contract}${tail}")

# One manual page per name the program lists.
generate(man page_list)
string(REPLACE "\n" ";" page_list "${page_list}")
list(FILTER page_list EXCLUDE REGEX "^$")
set(pairs "reference=docs/reference.md" "new_readme=README.md")
set(pages "")
foreach(page IN LISTS page_list)
  generate(man man_${page} ${page})
  list(APPEND pairs "man_${page}=docs/man/${page}.3")
  list(APPEND pages ${SOURCE_DIR}/docs/man/${page}.3)
endforeach()

set(stale "")
file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(GLOB committed_pages ${SOURCE_DIR}/docs/man/*.3)
foreach(path IN LISTS committed_pages)
  if(NOT path IN_LIST pages)
    if(MODE STREQUAL "update")
      file(REMOVE ${path})
      message(STATUS "removed ${path}, a page the program no longer writes")
    else()
      message("${path}: a page the program no longer writes")
      list(APPEND stale ${path})
    endif()
  endif()
endforeach()
foreach(pair IN LISTS pairs)  # variable=path of the committed file
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 var)
  list(GET pair 1 path)
  set(committed "")
  if(EXISTS ${SOURCE_DIR}/${path})
    file(READ ${SOURCE_DIR}/${path} committed)
  endif()
  if(NOT committed STREQUAL "${${var}}")
    get_filename_component(name ${path} NAME)
    get_filename_component(dir ${SOURCE_DIR}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    if(MODE STREQUAL "update")
      file(WRITE ${SOURCE_DIR}/${path} "${${var}}")
      message(STATUS "rewrote ${path}")
    else()
      file(WRITE ${OUTPUT_DIR}/${name} "${${var}}")
      execute_process(COMMAND diff -u ${SOURCE_DIR}/${path} ${OUTPUT_DIR}/${name})
      list(APPEND stale ${path})
    endif()
  endif()
endforeach()
# The pages must also format without a warning, as the Debian checks ask.
find_program(MAN_PROGRAM man)
if(MAN_PROGRAM AND MODE STREQUAL "check")
  foreach(path IN LISTS pages)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
                            ${MAN_PROGRAM} --warnings -E UTF-8 -l -Tutf8 -Z ${path}
      OUTPUT_QUIET ERROR_VARIABLE warnings)
    if(warnings)
      message("${path}: man warns:\n${warnings}")
      list(APPEND stale ${path})
    endif()
  endforeach()
endif()
if(stale)
  message(FATAL_ERROR "${stale}: not what the library now returns (diff above). "
    "If the change is intended: cmake --build <build> --target reference-docs")
endif()
