# The localisation workbook StreamingAssets/LanguagePack.xlsx, built from the reviewable text
# source assets/lang/LanguagePack.tsv by tools/xlsxgen.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/xlsxgen ${PROJECT_BINARY_DIR}/tools/xlsxgen)

set(TILESTACK_LANG_SOURCE ${PROJECT_SOURCE_DIR}/assets/lang/LanguagePack.tsv)
set(TILESTACK_LANG_WORKBOOK ${PROJECT_BINARY_DIR}/assets/StreamingAssets/LanguagePack.xlsx)
add_custom_command(
  OUTPUT ${TILESTACK_LANG_WORKBOOK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/assets/StreamingAssets
  COMMAND tilestack-xlsxgen ${TILESTACK_LANG_SOURCE} ${TILESTACK_LANG_WORKBOOK}
  DEPENDS tilestack-xlsxgen ${TILESTACK_LANG_SOURCE}
  COMMENT "Building StreamingAssets/LanguagePack.xlsx"
  VERBATIM)
add_custom_target(lang_workbook ALL DEPENDS ${TILESTACK_LANG_WORKBOOK})
