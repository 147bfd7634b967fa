# Small PE files with chosen version resources, built with windres beside the test programs
# (in tests/fixtures of the build folder), where FixtureFolder() finds them.
set(DORVEX_FIXTURE_DIR ${CMAKE_BINARY_DIR}/tests/fixtures CACHE INTERNAL "")
add_custom_target(dorvex_fixtures)

# dorvex_version_fixture(<name> [FILE a,b,c,d PRODUCT a,b,c,d]): <name>.dll, without a version
# resource when FILE is not given.
function(dorvex_version_fixture name)
  cmake_parse_arguments(ARG "" "FILE;PRODUCT" "" ${ARGN})
  set(sources ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/fixture_dll.c)
  if(ARG_FILE)
    set(FIXTURE_FILE_VERSION ${ARG_FILE})
    set(FIXTURE_PRODUCT_VERSION ${ARG_PRODUCT})
    string(REPLACE "," "." FIXTURE_FILE_VERSION_TEXT ${ARG_FILE})
    set(FIXTURE_NAME ${name})
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/fixtures/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
    list(APPEND sources ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  endif()
  add_library(${name} SHARED ${sources})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        RUNTIME_OUTPUT_DIRECTORY ${DORVEX_FIXTURE_DIR})
  target_link_options(${name} PRIVATE -nostdlib -Wl,--entry=_DllMain@12 -Wl,--no-insert-timestamp)
  add_dependencies(dorvex_fixtures ${name})
endfunction()

dorvex_version_fixture(version_1_0_12_1 FILE 1,0,12,1 PRODUCT 1,0,0,0)
dorvex_version_fixture(version_10_0_0_2 FILE 10,0,0,2 PRODUCT 10,0,0,2)
dorvex_version_fixture(version_65535 FILE 65535,1,65535,0 PRODUCT 2,0,0,0)
dorvex_version_fixture(version_5_0_31_0 FILE 5,0,31,0 PRODUCT 5,0,0,0)
dorvex_version_fixture(version_3_2_0_0 FILE 3,2,0,0 PRODUCT 3,2,0,0)
dorvex_version_fixture(no_version)

add_dependencies(dorvex_tests dorvex_fixtures)
add_dependencies(dorvex_window_tests dorvex_fixtures)
