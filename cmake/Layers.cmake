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
  set_property(GLOBAL APPEND PROPERTY FEX_LAYERS "${target}:${folder}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_include_directories(${target} PRIVATE ${view})
endfunction()

# A header that none of its folder's sources includes would escape the check
# above: a folder of headers only (tables/) or a header only the layers above
# include. So every header of a folder is compiled once more on its library's
# include path, all of them in one source the build writes. EXCEPT names the
# folders two libraries share (a host's library and the part its tests or its
# program build alone): each of their headers is seen by one of them only, and
# their sources check them.
#
#   fex_check_layer_headers([EXCEPT <folder>...])   once, after every fex_layer
function(fex_check_layer_headers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "EXCEPT")
  get_property(layers GLOBAL PROPERTY FEX_LAYERS)
  foreach(layer IN LISTS layers)
    string(REPLACE ":" ";" layer ${layer})
    list(GET layer 0 target)
    list(GET layer 1 folder)
    if(folder IN_LIST arg_EXCEPT)
      continue()
    endif()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    set(text "// Every header of ${folder}/, on ${target}'s include path.\n")
    foreach(header IN LISTS headers)
      string(APPEND text "#include \"${header}\"\n")
    endforeach()
    set(check ${CMAKE_BINARY_DIR}/layers/${target}-headers.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "${text}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      add_library(${target}-headers OBJECT ${check})
      target_link_libraries(${target}-headers PRIVATE ${target})
      target_include_directories(${target}-headers PRIVATE ${CMAKE_BINARY_DIR}/layers/${target})
    else()
      target_sources(${target} PRIVATE ${check})
    endif()
  endforeach()
endfunction()
