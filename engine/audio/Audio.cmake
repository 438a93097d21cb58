# SDL_mixer for engine/audio, linked into ts_engine.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
target_link_libraries(ts_engine PUBLIC PkgConfig::SDL2_MIXER)
