# Cross build for 64-bit Windows with mingw-w64: the same sources, for running the Windows tests on
# machines whose kernel cannot run 32-bit code (and so no 32-bit Wine).
set(DORVEX_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
