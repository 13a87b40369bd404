# Resource scripts compiled with wrc.  The .res file goes on the link line of the target
# itself (a program) or of everything that links it (a library), so tests and tools that
# build the application's forms carry its descriptions and pictures too.
find_program(QH_WRC wrc PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)

function(qh_add_resources target script)
  cmake_parse_arguments(arg "" "" "DEPENDS;INCLUDES" ${ARGN})
  get_filename_component(name ${script} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  list(TRANSFORM arg_INCLUDES PREPEND -I OUTPUT_VARIABLE includes)
  add_custom_command(OUTPUT ${res}
    # wrc takes the files a script names only relative to its include folders.
    COMMAND ${QH_WRC} -I${CMAKE_CURRENT_SOURCE_DIR} ${includes} -o ${res} ${script}
    DEPENDS ${script} ${arg_DEPENDS}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${res})
  add_dependencies(${target} ${target}_resources)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_libraries(${target} INTERFACE ${res})
  else()
    target_link_libraries(${target} PRIVATE ${res})
  endif()
endfunction()
