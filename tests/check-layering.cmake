# Fails when a source folder includes a header from a folder above it. The layers, top to bottom:
#   app                       entry point, the Win32 window, the run's sequence of stages
#   checks, report, sysinfo   the stages, saving and the cipher, the system facts they use
#   run                       the state the stages share (report log, scan lists, cancel flag, view)
#   win, common, report_format  the Win32 layer, the error type, the report's line texts (portable)
# reader is a program of its own over the cipher. Inside it, one folder per stage of its pipeline,
# in order; a stage includes only from itself, the stages before it and base/. In outputs/ no
# renderer includes another: a file includes only the files of its own renderer (html_output and
# html_sections are one page) and the shared pieces named output_*.
# Run as: cmake -DSOURCE_DIR=<tree> -P check-layering.cmake
cmake_minimum_required(VERSION 3.25)

# What each folder may include besides itself.
set(allowed_app     checks report sysinfo run win common report_format)
set(allowed_checks  sysinfo run win common report_format)
set(allowed_report  sysinfo run win common report_format)
set(allowed_sysinfo win common report_format)
set(allowed_run     win common report_format)
set(allowed_win     common report_format)
set(allowed_common  "")
set(allowed_report_format "")
set(allowed_reader  report win common report_format)
set(layers app checks report sysinfo run win common report_format reader)

# The reader's stages in pipeline order (rules/ is support's own rules, between findings and compare;
# store/ puts reports into a database, after the outputs).
set(reader_stages base codepage decipher model parse findings rules compare outputs store cli program)

set(violations "")

# Appends "file: include (why)" to violations.
macro(report_violation source line why)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
  string(STRIP "${line}" stripped)
  list(APPEND violations "${shown}: ${stripped} (${why})")
endmacro()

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
        list(JOIN allowed_${layer} ", " may_use)
        report_violation("${source}" "${line}" "${layer} may use: ${may_use}")
      endif()
    endforeach()
  endforeach()
endforeach()

# Inside reader/: stage order, and renderers apart from each other.
foreach(stage IN LISTS reader_stages)
  list(FIND reader_stages "${stage}" stage_index)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/reader/${stage}/*.h" "${SOURCE_DIR}/reader/${stage}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"reader/")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "\"reader/([^\"/]+)/([^\"]+)\"")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      list(FIND reader_stages "${target}" target_index)
      if(target_index GREATER stage_index)
        report_violation("${source}" "${line}" "reader/${stage} may use only itself, earlier stages and base")
      elseif(stage STREQUAL "outputs" AND target STREQUAL "outputs")
        get_filename_component(name "${source}" NAME_WE)
        string(REGEX MATCH "^[a-z]+" renderer "${name}")
        string(REGEX MATCH "^[a-z]+" included "${header}")
        if(NOT included STREQUAL renderer AND NOT included STREQUAL "output")
          report_violation("${source}" "${line}" "a renderer includes only its own files and the shared output_*")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Includes that point up a layer:\n${text}")
endif()
message(STATUS "Every include points down a layer.")
