# Libraries of the web requests (engine/web), linked into ts_engine.
find_package(CURL REQUIRED)
target_link_libraries(ts_engine PUBLIC CURL::libcurl Threads::Threads)
