# 32-bit Windows with mingw-w64 (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(SWINGKIT_MINGW_TRIPLE i686-w64-mingw32)
set(SWINGKIT_WINE_ARCH win32)
# SSE arithmetic: x87's wider intermediates change results in the last bit.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
