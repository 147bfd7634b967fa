# Shows that check-layering.cmake fails where it should: it is run on a tiny source tree made in
# WORK_DIR, once with includes that keep the rules (it must pass) and once with an include that
# points up a reader stage and one from a renderer to another (it must fail and name both).
# Run as: cmake -DCHECK=<check-layering.cmake> -DWORK_DIR=<scratch folder> -P check-layering-test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")

function(write_source path text)
  file(WRITE "${WORK_DIR}/${path}" "${text}\n")
endfunction()

function(run_check result_var output_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK_DIR} -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# Includes that keep the rules: down the stages, to base/, within one renderer, to a shared piece.
write_source(reader/base/exit_status.h "#pragma once")
write_source(reader/compare/compare.cpp
             "#include \"reader/findings/findings.h\"\n#include \"reader/base/exit_status.h\"")
write_source(reader/outputs/html_output.cpp
             "#include \"reader/outputs/html_sections.h\"\n#include \"reader/outputs/output_target.h\"")
write_source(reader/program/reader.cpp "#include \"reader/cli/command_line.h\"\n#include \"report/cipher.h\"")
run_check(result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The check refused a tree that keeps the rules:\n${output}")
endif()

# An include that points up a stage, and a renderer that includes another.
write_source(reader/compare/compare_json.cpp "#include \"reader/outputs/json_output.h\"")
write_source(reader/outputs/html_output.cpp "#include \"reader/outputs/findings_text.h\"")
run_check(result output)
file(REMOVE_RECURSE "${WORK_DIR}")
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with includes that point up:\n${output}")
endif()
# CMake wraps a message's lines: compare with runs of white space as one space.
string(REGEX REPLACE "[ \t\n]+" " " flat "${output}")
set(up_a_stage "reader/compare/compare_json.cpp: #include \"reader/outputs/json_output.h\""
               " (reader/compare may use only itself, earlier stages and base)")
set(renderer_to_renderer "reader/outputs/html_output.cpp: #include \"reader/outputs/findings_text.h\""
                         " (a renderer includes only its own files and the shared output_*)")
foreach(expected_parts IN ITEMS up_a_stage renderer_to_renderer)
  string(JOIN "" expected ${${expected_parts}})
  string(FIND "${flat}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check's message does not name\n  ${expected}\nIt says:\n${output}")
  endif()
endforeach()
message(STATUS "The check fails on includes that point up, and names them.")
