# RE2, the engine of support's value patterns (dorvex_re2). Linux: Debian's libre2-dev, linked
# statically so that the Linux package needs no libre2 on the support machine. Windows: the same
# release compiled from Debian's source package, patched and with its tables made from
# unicode-data, as scripts/install-deps.sh leaves it; the two readers match patterns alike.
if(WIN32)
  set(DORVEX_RE2_SOURCE_DIR /var/cache/dorvex/re2/re2-20220601+dfsg CACHE PATH
      "Debian's re2 source package, unpacked with its tables made (scripts/install-deps.sh)")
  set(re2_sources
      re2/bitstate.cc re2/compile.cc re2/dfa.cc re2/filtered_re2.cc re2/mimics_pcre.cc re2/nfa.cc
      re2/onepass.cc re2/parse.cc re2/perl_groups.cc re2/prefilter.cc re2/prefilter_tree.cc re2/prog.cc
      re2/re2.cc re2/regexp.cc re2/set.cc re2/simplify.cc re2/stringpiece.cc re2/tostring.cc
      re2/unicode_casefold.cc re2/unicode_groups.cc util/rune.cc util/strutil.cc)
  list(TRANSFORM re2_sources PREPEND ${DORVEX_RE2_SOURCE_DIR}/)
  foreach(source IN LISTS re2_sources)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: run scripts/install-deps.sh")
    endif()
  endforeach()
  add_library(dorvex_re2 STATIC ${re2_sources})
  # Its own code, not ours: built as Debian builds it, without the project's warnings.
  target_include_directories(dorvex_re2 SYSTEM PUBLIC ${DORVEX_RE2_SOURCE_DIR})
  target_compile_options(dorvex_re2 PRIVATE -w -O2)
  target_link_libraries(dorvex_re2 PUBLIC Threads::Threads)
else()
  find_library(DORVEX_RE2_LIBRARY NAMES libre2.a REQUIRED)
  find_path(DORVEX_RE2_INCLUDE_DIR re2/re2.h REQUIRED)
  add_library(dorvex_re2 STATIC IMPORTED)
  set_target_properties(dorvex_re2 PROPERTIES IMPORTED_LOCATION ${DORVEX_RE2_LIBRARY})
  target_include_directories(dorvex_re2 SYSTEM INTERFACE ${DORVEX_RE2_INCLUDE_DIR})
  target_link_libraries(dorvex_re2 INTERFACE Threads::Threads)
endif()
