# Authenticode signing of the Windows programs, a build setting like the report key. Without a
# certificate the programs are shipped unsigned (development builds).
#   DORVEX_SIGN_PKCS12         the PKCS#12 file with the code-signing key and its certificate chain
#   DORVEX_SIGN_PASSWORD_FILE  the file holding that file's password (only its name is kept here)
#   DORVEX_SIGN_TIMESTAMP_URL  an RFC 3161 timestamp server, for real releases (optional)
#   DORVEX_SIGN_CA_FILE        an authority (PEM) each new signature must verify against (optional)
# Each is taken from the environment variable of the same name when not given to cmake.
set(DORVEX_SIGN_PKCS12 "$ENV{DORVEX_SIGN_PKCS12}" CACHE FILEPATH
    "PKCS#12 file with the code-signing key and certificate (empty: programs are not signed)")
set(DORVEX_SIGN_PASSWORD_FILE "$ENV{DORVEX_SIGN_PASSWORD_FILE}" CACHE FILEPATH
    "File holding the password of DORVEX_SIGN_PKCS12")
set(DORVEX_SIGN_TIMESTAMP_URL "$ENV{DORVEX_SIGN_TIMESTAMP_URL}" CACHE STRING
    "RFC 3161 timestamp server that countersigns each signature (optional)")
set(DORVEX_SIGN_CA_FILE "$ENV{DORVEX_SIGN_CA_FILE}" CACHE FILEPATH
    "Certificate authority (PEM) that each new signature must verify against (optional)")

find_program(DORVEX_OSSLSIGNCODE osslsigncode)

if(DORVEX_SIGN_PKCS12)
  if(NOT DORVEX_OSSLSIGNCODE)
    message(FATAL_ERROR "DORVEX_SIGN_PKCS12 is set but osslsigncode is not installed (scripts/install-deps.sh)")
  endif()
  if(NOT EXISTS "${DORVEX_SIGN_PKCS12}")
    message(FATAL_ERROR "DORVEX_SIGN_PKCS12 names a file that does not exist: ${DORVEX_SIGN_PKCS12}")
  endif()
  if(NOT DORVEX_SIGN_PASSWORD_FILE OR NOT EXISTS "${DORVEX_SIGN_PASSWORD_FILE}")
    message(FATAL_ERROR "DORVEX_SIGN_PKCS12 needs DORVEX_SIGN_PASSWORD_FILE, the name of an existing "
                        "file holding its password (a password is never given on a command line)")
  endif()
  if(DORVEX_SIGN_CA_FILE AND NOT EXISTS "${DORVEX_SIGN_CA_FILE}")
    message(FATAL_ERROR "DORVEX_SIGN_CA_FILE names a file that does not exist: ${DORVEX_SIGN_CA_FILE}")
  endif()
  message(STATUS "Signing the Windows programs with ${DORVEX_SIGN_PKCS12}")
endif()

# dorvex_sign_program(<target> <destination>): the program as it ships, at <destination>: signed
# when a certificate is configured, else a plain copy. The linker's output stays unsigned, so that
# two builds can be compared byte for byte.
function(dorvex_sign_program target destination)
  if(DORVEX_SIGN_PKCS12)
    set(options)
    if(DORVEX_SIGN_TIMESTAMP_URL)
      list(APPEND options --timestamp-url ${DORVEX_SIGN_TIMESTAMP_URL})
    endif()
    if(DORVEX_SIGN_CA_FILE)
      list(APPEND options --ca-file ${DORVEX_SIGN_CA_FILE})
    endif()
    add_custom_command(OUTPUT ${destination}
      COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/sign-program.sh ${options} ${DORVEX_OSSLSIGNCODE}
              ${DORVEX_SIGN_PKCS12} ${DORVEX_SIGN_PASSWORD_FILE} ${CMAKE_SOURCE_DIR}
              $<TARGET_FILE:${target}> ${destination}
      DEPENDS ${target} ${DORVEX_SIGN_PKCS12} ${DORVEX_SIGN_PASSWORD_FILE}
              ${CMAKE_SOURCE_DIR}/cmake/sign-program.sh
      COMMENT "Signing ${target}"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${destination}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${destination}
      DEPENDS ${target}
      VERBATIM)
  endif()
endfunction()
