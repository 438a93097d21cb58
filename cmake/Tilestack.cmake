# Shared helpers for the project's folders.

set(TILESTACK_WARNINGS -Wall -Wextra)
# GCC 12 reports maybe-uninitialized for std::variant and std::optional members that are always
# initialised; the warning is noise there and hides real ones.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND TILESTACK_WARNINGS -Wno-maybe-uninitialized)
endif()

# TILESTACK_SANITIZE instruments every target of the project (compile and link). Every executable
# also links cmake/sanitizers/SanitizerDefaults.cpp, which sets the runtimes' default options (UBSan
# stops at the first report, so a test fails instead of printing and passing) and suppresses the
# few reports that come from third-party libraries.
if(TILESTACK_SANITIZE)
  set(TILESTACK_SANITIZE_FLAGS -fsanitize=${TILESTACK_SANITIZE} -fno-omit-frame-pointer)
  add_compile_options(${TILESTACK_SANITIZE_FLAGS})
  add_link_options(${TILESTACK_SANITIZE_FLAGS})
  set(defaults_source ${CMAKE_CURRENT_LIST_DIR}/sanitizers/SanitizerDefaults.cpp)
  # The object is named after its content, so a changed file changes the link line and relinks.
  file(MD5 ${defaults_source} defaults_hash)
  set(defaults_object ${CMAKE_BINARY_DIR}/SanitizerDefaults-${defaults_hash}.o)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -c ${defaults_source} -o ${defaults_object}
    RESULT_VARIABLE defaults_result)
  if(NOT defaults_result EQUAL 0)
    message(FATAL_ERROR "cannot compile ${defaults_source}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${defaults_source})
  string(APPEND CMAKE_CXX_LINK_EXECUTABLE " ${defaults_object}")
  message(STATUS "Sanitizers: ${TILESTACK_SANITIZE}")
endif()

# tilestack_library(NAME [DEPS targets...])
# Builds every .cpp under the calling folder (recursively, except main.cpp files) into the static
# library `ts_NAME`. A folder without sources yet becomes an interface library, so targets may
# depend on it before it has code.
function(tilestack_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(ts_${name} STATIC ${sources})
    target_include_directories(ts_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(ts_${name} PRIVATE ${TILESTACK_WARNINGS})
    target_link_libraries(ts_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(ts_${name} INTERFACE)
    target_include_directories(ts_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(ts_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tilestack_test(NAME [LIBS targets...])
# One GoogleTest executable `tests_NAME` from every .cpp in the calling folder; each test is
# registered with CTest under the label NAME.
function(tilestack_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(tests_${name} ${sources})
  target_compile_options(tests_${name} PRIVATE ${TILESTACK_WARNINGS})
  target_link_libraries(tests_${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  # gtest_discover_tests passes only one ENVIRONMENT entry intact, so the folders are also compiled in.
  target_compile_definitions(tests_${name} PRIVATE TILESTACK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TILESTACK_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(tests_${name}
    PROPERTIES LABELS ${name}
    ENVIRONMENT "TILESTACK_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
