# The native build under clang's sanitizers (presets asan, tsan, fuzz) and warnings as errors (CI).
# Every target of the build, the GoogleTest library too, gets the same flags: a sanitizer's runtime
# must see every object it checks, and mixing instrumented and plain C++ code gives false reports.
set(DORVEX_SANITIZE "" CACHE STRING
    "Sanitizers for the native build, as -fsanitize takes them (address,undefined or thread); empty for none")
option(DORVEX_FUZZ "Build the libFuzzer targets (fuzz/), with the reader instrumented for them" OFF)
# Set by the scripts when $CI is set; a build by hand keeps warnings as warnings.
option(DORVEX_WERROR "Turn compiler warnings into errors" OFF)

if(DORVEX_WERROR)
  add_compile_options(-Werror)
  # GCC 12 at -O3 warns of an overlapping memcpy inside std::string's own operator+ (GCC bug 105329,
  # mended in 13): the warning stays shown, it does not fail the build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-error=restrict)
  endif()
endif()

if((DORVEX_SANITIZE OR DORVEX_FUZZ) AND (WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  message(FATAL_ERROR "DORVEX_SANITIZE and DORVEX_FUZZ are for the native build with clang (clang-16, "
                      "scripts/install-deps.sh; presets asan, tsan, fuzz)")
endif()

if(DORVEX_SANITIZE)
  # A finding stops the test where it is found: a report that is only printed lets the test pass.
  add_compile_options(-fsanitize=${DORVEX_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${DORVEX_SANITIZE})
endif()

if(DORVEX_FUZZ)
  # Coverage for libFuzzer in every library; only the targets link its main (fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
