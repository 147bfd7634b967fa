# Authenticode signing of the Windows programs, a build setting like the report key. There are two
# ways, and a build uses one of them or none (development builds ship unsigned programs).
#
# With a key that never leaves its token (a hardware token or a signing service that offers a
# PKCS#11 module), as a publicly trusted code-signing certificate requires:
#   DORVEX_SIGN_PKCS11_MODULE  the token's PKCS#11 module
#   DORVEX_SIGN_PKCS11_KEY     the key's PKCS#11 URI, e.g. pkcs11:token=Velmora;object=signing;type=private
#   DORVEX_SIGN_CERT           the signing certificate with its chain (PEM)
#   DORVEX_SIGN_PASSWORD_FILE  the file holding the token's PIN
# With a key kept in a file, such as one certified by a company's own authority:
#   DORVEX_SIGN_PKCS12         the PKCS#12 file with the code-signing key and its certificate chain
#   DORVEX_SIGN_PASSWORD_FILE  the file holding that file's password
# For both ways:
#   DORVEX_SIGN_TIMESTAMP_URL  an RFC 3161 timestamp server, for real releases (optional)
#   DORVEX_SIGN_CA_FILE        an authority (PEM) each new signature must verify against (optional)
# Each is taken from the environment variable of the same name when not given to cmake. Only the
# names of the PIN or password file are kept here, never what they hold.
set(DORVEX_SIGN_PKCS11_MODULE "$ENV{DORVEX_SIGN_PKCS11_MODULE}" CACHE FILEPATH
    "PKCS#11 module of the token that holds the code-signing key")
set(DORVEX_SIGN_PKCS11_KEY "$ENV{DORVEX_SIGN_PKCS11_KEY}" CACHE STRING
    "PKCS#11 URI of the code-signing key on the token")
set(DORVEX_SIGN_CERT "$ENV{DORVEX_SIGN_CERT}" CACHE FILEPATH
    "Code-signing certificate of the token's key, with its chain (PEM)")
set(DORVEX_SIGN_PKCS12 "$ENV{DORVEX_SIGN_PKCS12}" CACHE FILEPATH
    "PKCS#12 file with the code-signing key and certificate (empty: programs are not signed)")
set(DORVEX_SIGN_PASSWORD_FILE "$ENV{DORVEX_SIGN_PASSWORD_FILE}" CACHE FILEPATH
    "File holding the token's PIN or the password of DORVEX_SIGN_PKCS12")
set(DORVEX_SIGN_TIMESTAMP_URL "$ENV{DORVEX_SIGN_TIMESTAMP_URL}" CACHE STRING
    "RFC 3161 timestamp server that countersigns each signature (optional)")
set(DORVEX_SIGN_CA_FILE "$ENV{DORVEX_SIGN_CA_FILE}" CACHE FILEPATH
    "Certificate authority (PEM) that each new signature must verify against (optional)")

find_program(DORVEX_OSSLSIGNCODE osslsigncode)
# Kept here, as a function's CMAKE_CURRENT_LIST_DIR is its caller's.
set(DORVEX_SIGN_STEP ${CMAKE_CURRENT_LIST_DIR}/sign-program.sh)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH DORVEX_SIGN_SOURCE_DIR)

# dorvex_signing_file(<setting> <what>): stops the configuration unless <setting> names an existing file.
function(dorvex_signing_file setting what)
  if(NOT ${setting})
    message(FATAL_ERROR "${signing_way} needs ${setting}, the name of ${what}")
  elseif(NOT EXISTS "${${setting}}")
    message(FATAL_ERROR "${setting} names a file that does not exist: ${${setting}} (${what})")
  endif()
endfunction()

set(token_settings DORVEX_SIGN_PKCS11_MODULE DORVEX_SIGN_PKCS11_KEY DORVEX_SIGN_CERT)
set(token_settings_given)
foreach(setting IN LISTS token_settings)
  if(${setting})
    list(APPEND token_settings_given ${setting})
  endif()
endforeach()
list(JOIN token_settings_given ", " token_settings_text)

if(DORVEX_SIGN_PKCS12 AND token_settings_given)
  message(FATAL_ERROR "Both ways of signing are configured: DORVEX_SIGN_PKCS12 (a key in a file) and "
                      "${token_settings_text} (a key on a token). Give the settings of one way only; "
                      "empty the others with -D<name>= (they may come from the environment or an "
                      "earlier configuration of this build folder).")
elseif(token_settings_given)
  set(DORVEX_SIGNING token)
  set(signing_way "Signing through a token")
  foreach(setting IN LISTS token_settings)
    if(NOT ${setting})
      message(FATAL_ERROR "Signing through a token needs DORVEX_SIGN_PKCS11_MODULE, DORVEX_SIGN_PKCS11_KEY "
                          "and DORVEX_SIGN_CERT; ${setting} is missing (given: ${token_settings_text})")
    endif()
  endforeach()
  dorvex_signing_file(DORVEX_SIGN_PKCS11_MODULE "the token's PKCS#11 module")
  dorvex_signing_file(DORVEX_SIGN_CERT "the signing certificate with its chain (PEM)")
  dorvex_signing_file(DORVEX_SIGN_PASSWORD_FILE
                      "a file holding the token's PIN (a PIN is never given on a command line)")
  # The URI ends up on osslsigncode's command line, where every user of the machine can read it.
  if(NOT DORVEX_SIGN_PKCS11_KEY MATCHES "^pkcs11:")
    message(FATAL_ERROR "DORVEX_SIGN_PKCS11_KEY must be a PKCS#11 URI such as "
                        "pkcs11:token=Velmora;object=signing;type=private")
  elseif(DORVEX_SIGN_PKCS11_KEY MATCHES "[;?]pin-value=")
    message(FATAL_ERROR "DORVEX_SIGN_PKCS11_KEY holds the PIN (pin-value): take it out of the URI and "
                        "put it into the file named by DORVEX_SIGN_PASSWORD_FILE")
  endif()
  # The URI's ";" would split a CMake list: the key is kept apart and always handed over quoted.
  set(DORVEX_SIGN_KEY_OPTIONS --pkcs11-module ${DORVEX_SIGN_PKCS11_MODULE} --cert ${DORVEX_SIGN_CERT}
                              --pkcs11-key)
  set(DORVEX_SIGN_KEY "${DORVEX_SIGN_PKCS11_KEY}")
  set(DORVEX_SIGN_KEY_FILES ${DORVEX_SIGN_CERT})
  set(signer "the token key ${DORVEX_SIGN_PKCS11_KEY}")
elseif(DORVEX_SIGN_PKCS12)
  set(DORVEX_SIGNING file)
  set(signing_way DORVEX_SIGN_PKCS12)
  dorvex_signing_file(DORVEX_SIGN_PKCS12 "the PKCS#12 file with the key and its certificate chain")
  dorvex_signing_file(DORVEX_SIGN_PASSWORD_FILE
                      "a file holding its password (a password is never given on a command line)")
  set(DORVEX_SIGN_KEY_OPTIONS --pkcs12)
  set(DORVEX_SIGN_KEY ${DORVEX_SIGN_PKCS12})
  set(DORVEX_SIGN_KEY_FILES ${DORVEX_SIGN_PKCS12})
  set(signer ${DORVEX_SIGN_PKCS12})
else()
  set(DORVEX_SIGNING "")
endif()

if(DORVEX_SIGNING)
  if(NOT DORVEX_OSSLSIGNCODE)
    message(FATAL_ERROR "${signing_way} needs osslsigncode, which is not installed (scripts/install-deps.sh)")
  endif()
  if(DORVEX_SIGN_CA_FILE AND NOT EXISTS "${DORVEX_SIGN_CA_FILE}")
    message(FATAL_ERROR "DORVEX_SIGN_CA_FILE names a file that does not exist: ${DORVEX_SIGN_CA_FILE}")
  endif()
  message(STATUS "Signing the Windows programs with ${signer}")
endif()

# One signing at a time: a token serves one signer at a time, and after a wrong PIN the build stops
# before a second attempt counts against the few that a token allows before it locks itself.
set_property(GLOBAL APPEND PROPERTY JOB_POOLS dorvex_signing=1)

# dorvex_sign_program(<target> <destination>): the program as it ships, at <destination>: signed
# when a way of signing is configured, else a plain copy. The linker's output stays unsigned, so
# that two builds can be compared byte for byte.
function(dorvex_sign_program target destination)
  if(DORVEX_SIGNING)
    set(options)
    if(DORVEX_SIGN_TIMESTAMP_URL)
      list(APPEND options --timestamp-url ${DORVEX_SIGN_TIMESTAMP_URL})
    endif()
    if(DORVEX_SIGN_CA_FILE)
      list(APPEND options --ca-file ${DORVEX_SIGN_CA_FILE})
    endif()
    add_custom_command(OUTPUT ${destination}
      COMMAND bash ${DORVEX_SIGN_STEP} ${options} ${DORVEX_SIGN_KEY_OPTIONS} "${DORVEX_SIGN_KEY}"
              ${DORVEX_OSSLSIGNCODE}
              ${DORVEX_SIGN_PASSWORD_FILE} ${DORVEX_SIGN_SOURCE_DIR} $<TARGET_FILE:${target}> ${destination}
      DEPENDS ${target} ${DORVEX_SIGN_KEY_FILES} ${DORVEX_SIGN_PASSWORD_FILE} ${DORVEX_SIGN_STEP}
      JOB_POOL dorvex_signing
      COMMENT "Signing ${target}"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${destination}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${destination}
      DEPENDS ${target}
      VERBATIM)
  endif()
endfunction()
