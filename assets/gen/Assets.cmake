# The asset generator and the build step that runs it. Everything the game shows and plays is
# drawn or synthesised by tilestack-assetgen into ${CMAKE_BINARY_DIR}/assets; the step reruns
# only when the generator itself changes.

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET GLOBAL cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET GLOBAL pangocairo)

file(GLOB assetgen_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(tilestack-assetgen ${assetgen_sources})
target_include_directories(tilestack-assetgen PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(tilestack-assetgen PRIVATE ${TILESTACK_WARNINGS})
# The music takes most of the run; keep it optimised in every build type.
target_compile_options(tilestack-assetgen PRIVATE -O2)
target_link_libraries(tilestack-assetgen PRIVATE PkgConfig::PANGOCAIRO PkgConfig::CAIRO Threads::Threads)

set(TILESTACK_ASSET_DIR ${CMAKE_BINARY_DIR}/assets CACHE INTERNAL "generated assets")
set(TILESTACK_ASSET_MANIFEST ${TILESTACK_ASSET_DIR}/manifest.tsv CACHE INTERNAL "generated asset list")
add_custom_command(
  OUTPUT ${TILESTACK_ASSET_MANIFEST} ${TILESTACK_ASSET_DIR}/contact-sheet.png
  COMMAND tilestack-assetgen ${TILESTACK_ASSET_DIR}
  DEPENDS tilestack-assetgen
  COMMENT "Generating sprites and sounds"
  VERBATIM)
add_custom_target(tilestack_assets ALL DEPENDS ${TILESTACK_ASSET_MANIFEST})
