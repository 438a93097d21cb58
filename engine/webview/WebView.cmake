# Libraries of the web view (engine/webview), linked into ts_engine. The Debian build of litehtml
# is made with UTF-8 strings, which its headers only know through this definition.
find_package(litehtml REQUIRED)
target_link_libraries(ts_engine PUBLIC litehtml)
target_compile_definitions(ts_engine PUBLIC LITEHTML_UTF8)
