# Small PE files with chosen version resources, built with windres beside the test programs
# (in tests/fixtures of the build folder), where FixtureFolder() finds them.
set(DORVEX_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/fixtures CACHE INTERNAL "")
add_custom_target(dorvex_fixtures)

# dorvex_version_fixture(<name> [FILE a,b,c,d PRODUCT a,b,c,d [STRING text | NO_STRINGS]]): <name>.dll,
# without a version resource when FILE is not given. The string table's "FileVersion" is the fixed
# file version unless STRING gives another text; NO_STRINGS leaves the string table out.
# The entry point's symbol: i686 decorates a __stdcall name with its argument bytes, x86_64 does not
# (there "_DllMain@12" is not found and the library is linked without an entry point, with a warning).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_dorvex_dll_entry DllMain)
else()
  set(_dorvex_dll_entry _DllMain@12)
endif()

function(dorvex_version_fixture name)
  cmake_parse_arguments(ARG "NO_STRINGS" "FILE;PRODUCT;STRING" "" ${ARGN})
  set(sources ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/fixture_dll.c)
  if(ARG_FILE)
    set(FIXTURE_FILE_VERSION ${ARG_FILE})
    set(FIXTURE_PRODUCT_VERSION ${ARG_PRODUCT})
    string(REPLACE "," "." FIXTURE_FILE_VERSION_TEXT ${ARG_FILE})
    if(ARG_STRING)
      set(FIXTURE_FILE_VERSION_TEXT ${ARG_STRING})
    endif()
    set(FIXTURE_NAME ${name})
    set(template version.rc.in)
    if(ARG_NO_STRINGS)
      set(template version-no-strings.rc.in)
    endif()
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${template} ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
    list(APPEND sources ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  endif()
  add_library(${name} SHARED ${sources})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        RUNTIME_OUTPUT_DIRECTORY ${DORVEX_FIXTURE_DIR})
  target_link_options(${name} PRIVATE -nostdlib -Wl,--entry=${_dorvex_dll_entry} -Wl,--no-insert-timestamp)
  add_dependencies(dorvex_fixtures ${name})
endfunction()

dorvex_version_fixture(version_1_0_12_1 FILE 1,0,12,1 PRODUCT 1,0,0,0)
dorvex_version_fixture(version_10_0_0_2 FILE 10,0,0,2 PRODUCT 10,0,0,2)
dorvex_version_fixture(version_65535 FILE 65535,1,65535,0 PRODUCT 2,0,0,0)
dorvex_version_fixture(version_5_0_31_0 FILE 5,0,31,0 PRODUCT 5,0,0,0)
dorvex_version_fixture(version_3_2_0_0 FILE 3,2,0,0 PRODUCT 3,2,0,0)
dorvex_version_fixture(no_version)
# The text is read from the fixed part; the string table may say anything or be missing.
dorvex_version_fixture(version_strings_differ FILE 4,1,2,3 PRODUCT 4,0,0,0 STRING "9.9 beta (build 77)")
dorvex_version_fixture(version_no_strings FILE 6,0,7,8 PRODUCT 6,0,0,0 NO_STRINGS)

add_dependencies(dorvex_tests dorvex_fixtures)
add_dependencies(dorvex_window_tests dorvex_fixtures)
