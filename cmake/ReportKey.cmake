# The report key text: a build setting, never part of the source tree.
# Give it with -DDORVEX_REPORT_KEY=XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX; without it a random key is
# made once for this build folder. Either way it is kept in report-key.txt in the build folder,
# which the reader built here uses by default.
set(DORVEX_REPORT_KEY "" CACHE STRING "Report key text: a GUID of 36 upper-case hexadecimal characters")
set(DORVEX_REPORT_KEY_FILE "${CMAKE_BINARY_DIR}/report-key.txt")

# CMake's regular expressions have no {n} repetition: spell the groups out.
set(_h "[0-9A-F]")
set(_h4 "${_h}${_h}${_h}${_h}")
set(_dorvex_key_pattern "^${_h4}${_h4}-${_h4}-${_h4}-${_h4}-${_h4}${_h4}${_h4}$")

if(DORVEX_REPORT_KEY STREQUAL "")
  if(EXISTS "${DORVEX_REPORT_KEY_FILE}")
    file(STRINGS "${DORVEX_REPORT_KEY_FILE}" _dorvex_key LIMIT_COUNT 1)
  else()
    string(RANDOM LENGTH 32 ALPHABET "0123456789ABCDEF" _hex)
    string(SUBSTRING "${_hex}" 0 8 _a)
    string(SUBSTRING "${_hex}" 8 4 _b)
    string(SUBSTRING "${_hex}" 12 4 _c)
    string(SUBSTRING "${_hex}" 16 4 _d)
    string(SUBSTRING "${_hex}" 20 12 _e)
    set(_dorvex_key "${_a}-${_b}-${_c}-${_d}-${_e}")
    message(STATUS "No DORVEX_REPORT_KEY given: made a random report key for this build folder, "
                   "kept in ${DORVEX_REPORT_KEY_FILE}")
  endif()
else()
  set(_dorvex_key "${DORVEX_REPORT_KEY}")
endif()

if(NOT _dorvex_key MATCHES "${_dorvex_key_pattern}")
  message(FATAL_ERROR "DORVEX_REPORT_KEY must be a GUID written as 36 upper-case hexadecimal "
                      "characters in groups of 8-4-4-4-12, without braces")
endif()

file(WRITE "${DORVEX_REPORT_KEY_FILE}" "${_dorvex_key}\n")
file(CHMOD "${DORVEX_REPORT_KEY_FILE}" PERMISSIONS OWNER_READ OWNER_WRITE)
configure_file("${CMAKE_CURRENT_LIST_DIR}/report_key.h.in" "${CMAKE_BINARY_DIR}/generated/report_key.h" @ONLY)
unset(_dorvex_key)
