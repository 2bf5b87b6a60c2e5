# The web platform (WebAssembly, Debian's emscripten): the page's canvas with
# WebGL 2 (OpenGL ES 3.0), Web Audio, stb_truetype for text. One thread.

# The real clock is the C++ steady clock.
zemb_library(zemb_clock_chrono DIRS platform/clock/chrono)
target_link_libraries(zemb_platform PUBLIC zemb_clock_chrono)
# The GL backend, the page's canvas context it draws with (glContextSource),
# and the backend's adapter, which takes its contexts from there.
zemb_library(zemb_gl          DIRS platform/d3d/gl         DEPS zemb_d3d)
target_compile_definitions(zemb_gl PUBLIC ZEMB_GLES=1)
zemb_library(zemb_video_web   DIRS platform/web            DEPS zemb_gl)
zemb_library(zemb_gl_adapter  DIRS platform/d3d/gl/adapter DEPS zemb_gl zemb_video_web)
zemb_library(zemb_text_stb    DIRS platform/font/stb       DEPS zemb_font)
target_include_directories(zemb_text_stb SYSTEM PRIVATE /usr/include/stb)  # stb_truetype.h (libstb-dev)
zemb_library(zemb_sound_web   DIRS platform/audio/webaudio DEPS zemb_audio)

target_link_libraries(zemb_video_backend INTERFACE zemb_gl_adapter zemb_gl zemb_video_web)
target_link_libraries(zemb_text_backend INTERFACE zemb_text_stb)
target_link_libraries(zemb_sound_backend INTERFACE zemb_sound_web)
