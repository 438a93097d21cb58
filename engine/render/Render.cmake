# Libraries of the drawing path (engine/render, engine/graphics, engine/driver), linked into ts_engine.
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(ts_engine PUBLIC PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG)
