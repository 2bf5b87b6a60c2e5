# The sdl platform (Linux): SDL2 windows and sound, OpenGL 3.3 core (EGL
# surfaceless when headless), FreeType and fontconfig for text.
find_package(PkgConfig REQUIRED)
find_package(Freetype REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# The real clock is the C++ steady clock.
zemb_library(zemb_clock_chrono DIRS platform/clock/chrono)
target_link_libraries(zemb_platform PUBLIC zemb_clock_chrono)

# The GL backend of the RenderDevice; the display and the GL contexts on SDL
# and EGL that it draws with (glContextSource); and the backend's adapter
# (Direct3DCreate8, offscreen devices), which takes its contexts from there.
zemb_library(zemb_gl          DIRS platform/d3d/gl         DEPS zemb_d3d OpenGL::OpenGL)
zemb_library(zemb_video_sdl   DIRS platform/sdl            DEPS zemb_gl PkgConfig::SDL2 OpenGL::EGL)
zemb_library(zemb_gl_adapter  DIRS platform/d3d/gl/adapter DEPS zemb_gl zemb_video_sdl)
# The Win32-shaped window layer on SDL: windows, messages, message boxes.
zemb_library(zemb_window      DIRS platform/window         DEPS zemb_video_sdl zemb_canvas PkgConfig::SDL2 PkgConfig::X11)
zemb_library(zemb_text_freetype DIRS platform/font/freetype DEPS zemb_font Freetype::Freetype PkgConfig::FONTCONFIG)
zemb_library(zemb_sound_sdl   DIRS platform/audio/sdl      DEPS zemb_audio PkgConfig::SDL2)

target_link_libraries(zemb_video_backend INTERFACE zemb_gl_adapter zemb_gl zemb_video_sdl)
target_link_libraries(zemb_text_backend INTERFACE zemb_text_freetype)
target_link_libraries(zemb_sound_backend INTERFACE zemb_sound_sdl)
