# Libraries of the platform services (engine/platform), linked into ts_engine.
find_package(SDL2 REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(tomlplusplus REQUIRED)
target_link_libraries(ts_engine PUBLIC SDL2::SDL2 tomlplusplus::tomlplusplus Threads::Threads)
target_include_directories(ts_engine SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
