# dorvex_system_header_library(NAME DIR): an INTERFACE library NAME for a header-only library that a
# Debian package installs in a folder of /usr/include (for example /usr/include/CLI). Its include
# path is a folder of the build that holds only a link to DIR, so the mingw cross build gets that
# library and nothing else of the host's /usr/include, whose headers are for the host's C library.
function(dorvex_system_header_library name dir)
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "${dir} is missing: install the build's packages with scripts/install-deps.sh")
  endif()
  get_filename_component(folder "${dir}" NAME)
  set(root "${CMAKE_BINARY_DIR}/system-headers/${name}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${dir}" "${root}/${folder}" SYMBOLIC)
  endif()
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE "${root}")
endfunction()
