# Each folder of the system is one library that sees only its own headers and
# those of the folders below it. Its include path is a folder of links made
# here, one per folder it may include, so an include that runs back up (or
# sideways) finds no header and the build fails.
#
#   fex_layer(<target> <folder> [BELOW <folder>...])
#
# BELOW names every folder the library may include, not only the nearest; the
# libraries of those folders are linked by the caller.
function(fex_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "BELOW")
  set(view ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${view})
  foreach(visible IN ITEMS ${folder} ${arg_BELOW})
    cmake_path(GET visible PARENT_PATH parent)
    file(MAKE_DIRECTORY ${view}/${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${visible} ${view}/${visible} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_include_directories(${target} PRIVATE ${view})
endfunction()
