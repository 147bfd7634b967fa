# Cross build for 32-bit Windows with mingw-w64: the product.
set(DORVEX_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
