# Cross-compiling for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DZEMB_HOST_TOOLS=...
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZEMB_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
