# Hand-written templates and scenes (assets/Resources in the source tree) are copied beside the
# generated sprites and sounds, so a build's assets/Resources holds every resource the game loads.
add_custom_target(ts_resource_files ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/Resources
          ${CMAKE_BINARY_DIR}/assets/Resources
  COMMENT "Copying hand-written templates and scenes"
  VERBATIM)
add_dependencies(ts_engine ts_resource_files)
