# Shared part of the mingw-w64 toolchains (toolchain-mingw64.cmake,
# toolchain-mingw32.cmake set ZEMB_MINGW_TRIPLE and the processor first).
# Debian's -posix compilers: their thread model has std::thread, which the
# -win32 one lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ZEMB_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEMB_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEMB_MINGW_TRIPLE}-windres)

# Headers and libraries come from the target's root only; programs (the host
# tools, the test emulator) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZEMB_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
