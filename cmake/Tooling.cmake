# Source tooling: the format check (a CTest) and clang-tidy on a change (a target of its own,
# too slow for every test run: seconds a file). Both tools come from scripts/install-deps.sh.

if(TILESTACK_TESTS)
  # Cheap enough for every run: clang-format only compares.
  add_test(NAME format COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/format.sh --check)
  set_tests_properties(format PROPERTIES LABELS format TIMEOUT 120)
endif()

# cmake --build build --target tidy-changed: the curated checks of .clang-tidy on the files changed
# since the merge-base with $TILESTACK_TIDY_BASE (default main); see scripts/tidy-changed.sh.
add_custom_target(tidy-changed
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tidy-changed.sh ${PROJECT_BINARY_DIR}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  USES_TERMINAL
  VERBATIM)
