# The win32 platform (Windows: Win32, Direct3D 8, WinMM, GDI), cross-compiled
# with mingw-w64.
message(FATAL_ERROR "The win32 platform's libraries are not written yet")
