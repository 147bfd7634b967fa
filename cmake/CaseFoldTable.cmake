# Unicode's simple case folding (CaseFolding.txt of Debian's unicode-data, the statuses C and S) as
# a C++ table of code point pairs in order, made at configure time for both readers alike:
# dorvex_case_fold_table(OUTPUT_FILE).
set(DORVEX_CASE_FOLDING_FILE /usr/share/unicode/CaseFolding.txt CACHE FILEPATH
    "Unicode's CaseFolding.txt (Debian package unicode-data)")

function(dorvex_case_fold_table output)
  if(NOT EXISTS ${DORVEX_CASE_FOLDING_FILE})
    message(FATAL_ERROR "${DORVEX_CASE_FOLDING_FILE} is missing: run scripts/install-deps.sh")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DORVEX_CASE_FOLDING_FILE})
  file(STRINGS ${DORVEX_CASE_FOLDING_FILE} mappings REGEX "^[0-9A-F]+; [CS]; [0-9A-F]+;")
  set(rows "")
  foreach(mapping IN LISTS mappings)
    string(REGEX MATCH "^([0-9A-F]+); [CS]; ([0-9A-F]+);" unused "${mapping}")
    string(APPEND rows "    {0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT
       "// Made by cmake/CaseFoldTable.cmake from ${DORVEX_CASE_FOLDING_FILE}: do not edit.\n${rows}")
endfunction()
