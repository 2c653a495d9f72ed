# Keeps docs/reference.md and the error-contract table of README.md equal to
# what the reference program writes from the library's own results.
#
#   cmake -DMODE=check|update -DGENERATOR=<make_reference> -DSOURCE_DIR=<repo>
#         -DOUTPUT_DIR=<dir> -P docs.cmake
# check: fails, with a diff, when a committed file differs; update: rewrites them.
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

set(stale "")
file(MAKE_DIRECTORY ${OUTPUT_DIR})
foreach(pair "reference;docs/reference.md" "new_readme;README.md")
  list(GET pair 0 var)
  list(GET pair 1 path)
  set(committed "")
  if(EXISTS ${SOURCE_DIR}/${path})
    file(READ ${SOURCE_DIR}/${path} committed)
  endif()
  if(NOT committed STREQUAL "${${var}}")
    get_filename_component(name ${path} NAME)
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
if(stale)
  message(FATAL_ERROR "${stale}: not what the library now returns (diff above). "
    "If the change is intended: cmake --build <build> --target reference-docs")
endif()
