# Fails when a source folder includes a header from a folder above it. The layers, top to bottom:
#   app                       entry point, the Win32 window, the run's sequence of stages
#   checks, report, sysinfo   the stages, saving and the cipher, the system facts they use
#   run                       the state the stages share (report log, scan lists, cancel flag, view)
#   win, common               the Win32 layer and the error type
# reader is a program of its own over the cipher. Run as: cmake -DSOURCE_DIR=<tree> -P check-layering.cmake
cmake_minimum_required(VERSION 3.25)

# What each folder may include besides itself.
set(allowed_app     checks report sysinfo run win common)
set(allowed_checks  sysinfo run win common)
set(allowed_report  sysinfo run win common)
set(allowed_sysinfo win common)
set(allowed_run     win common)
set(allowed_win     common)
set(allowed_common  "")
set(allowed_reader  report win common)
set(layers app checks report sysinfo run win common reader)

set(violations "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([^\"/]+)/" _ "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(target STREQUAL layer OR NOT target IN_LIST layers)
        continue()
      endif()
      if(NOT target IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(STRIP "${line}" line)
        list(JOIN allowed_${layer} ", " may_use)
        list(APPEND violations "${shown}: ${line} (${layer} may use: ${may_use})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Includes that point up a layer:\n${text}")
endif()
message(STATUS "Every include points down a layer.")
