# The win32 platform (Windows: Win32, Direct3D 8, WinMM, GDI), cross-compiled
# with mingw-w64 (cmake/toolchain-mingw64.cmake, toolchain-mingw32.cmake). The
# programs need only DLLs that Windows ships; d3d8.dll is loaded at run time.
add_link_options(-static)
# M_PI and the other constants of <cmath>, which glibc gives and mingw-w64
# gives only when asked in a strict C++ mode.
add_compile_definitions(_USE_MATH_DEFINES)
# Release at -O2, as the native RelWithDebInfo: at -O3 this GCC (12) reports
# overlaps that cannot happen in std::string's inlined copies.
string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# The RenderDevice on the real IDirect3DDevice8, the adapter, and the display.
zemb_library(zemb_d3d8        DIRS platform/d3d/d3d8       DEPS zemb_d3d gdi32 user32)
# Text through GDI, the embedded face added with AddFontMemResourceEx.
zemb_library(zemb_text_gdi    DIRS platform/font/gdi       DEPS zemb_font gdi32 advapi32)
# The sound device on WinMM's waveOut.
zemb_library(zemb_sound_winmm DIRS platform/audio/winmm    DEPS zemb_audio winmm)

target_link_libraries(zemb_video_backend INTERFACE zemb_d3d8)
target_link_libraries(zemb_text_backend INTERFACE zemb_text_gdi)
target_link_libraries(zemb_sound_backend INTERFACE zemb_sound_winmm)
# The real clock is WinMM's timeGetTime.
zemb_library(zemb_clock_winmm DIRS platform/clock/winmm DEPS winmm)
target_link_libraries(zemb_platform PUBLIC zemb_clock_winmm)
