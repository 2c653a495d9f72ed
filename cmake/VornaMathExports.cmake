# The version script of the shared library and the boundary list of the
# symbol test, both written from the list of exports (libs/math/exports.def)
# into the build tree: one row there is one symbol with its version node.
#
# Sets VORNA_MATH_VERSION_SCRIPT and VORNA_MATH_BOUNDARY_LIST to the files.
set(vorna_math_export_list ${PROJECT_SOURCE_DIR}/libs/math/exports.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vorna_math_export_list})
file(STRINGS ${vorna_math_export_list} vorna_math_export_rows REGEX "^VORNA_MATH_(EXPORT|QUERY)\\(")

set(vorna_math_nodes "")
foreach(row IN LISTS vorna_math_export_rows)
  # The last two columns: the version node and the symbol.
  if(NOT row MATCHES ",[ ]*([A-Za-z0-9_.]+),[ ]*([A-Za-z0-9_]+)\\)[ ]*$")
    message(FATAL_ERROR "exports.def: a row without a node and a symbol: ${row}")
  endif()
  set(node ${CMAKE_MATCH_1})
  set(symbol ${CMAKE_MATCH_2})
  string(MAKE_C_IDENTIFIER "${node}" node_key)
  if(NOT node IN_LIST vorna_math_nodes)
    list(APPEND vorna_math_nodes ${node})
    set(vorna_math_symbols_${node_key} "")
  endif()
  list(APPEND vorna_math_symbols_${node_key} ${symbol})
endforeach()
list(LENGTH vorna_math_export_rows vorna_math_export_count)
# The nodes in the order of their releases, whatever the order of the rows
# (the queries stand after every export row): each inherits the one before.
list(SORT vorna_math_nodes COMPARE NATURAL)

string(CONCAT script "/* Symbol versions of libvorna_math_c99.so.${PROJECT_VERSION_MAJOR} (docs/abi.md), written\n"
                    " * from libs/math/exports.def. A node names the release that added its\n"
                    " * functions and inherits the node before it; everything not named here\n"
                    " * stays local. */\n")
string(CONCAT boundary "# The library's dynamic symbol table, from libs/math/exports.def: every\n"
                      "# export with the version node it carries (the default version, name@@node).\n")
set(previous "")
foreach(node IN LISTS vorna_math_nodes)
  string(MAKE_C_IDENTIFIER "${node}" node_key)
  string(APPEND script "\n${node} {\n  global:\n")
  foreach(symbol IN LISTS vorna_math_symbols_${node_key})
    string(APPEND script "    ${symbol};\n")
    string(APPEND boundary "${symbol} ${node}\n")
  endforeach()
  if(previous STREQUAL "")
    string(APPEND script "  local:\n    *;\n};\n")
  else()
    string(APPEND script "} ${previous};\n")
  endif()
  set(previous ${node})
endforeach()

set(VORNA_MATH_VERSION_SCRIPT ${PROJECT_BINARY_DIR}/vorna_math_c99.map)
set(VORNA_MATH_BOUNDARY_LIST ${PROJECT_BINARY_DIR}/boundary_symbols.txt)
# Copied into place only when the text changes, so that an unchanged list
# relinks nothing.
file(WRITE ${PROJECT_BINARY_DIR}/vorna_math_c99.map.new "${script}")
file(WRITE ${PROJECT_BINARY_DIR}/boundary_symbols.txt.new "${boundary}")
configure_file(${PROJECT_BINARY_DIR}/vorna_math_c99.map.new ${VORNA_MATH_VERSION_SCRIPT} COPYONLY)
configure_file(${PROJECT_BINARY_DIR}/boundary_symbols.txt.new ${VORNA_MATH_BOUNDARY_LIST} COPYONLY)
