# The win32 platform's programs: zemb.exe (zemb32.exe in a 32-bit build) and
# zembtool.exe, with the run modes, and the tests that run under Wine.
find_package(ZLIB REQUIRED)

zemb_library(zemb_system    DIRS platform/system         DEPS zemb_platform)
zemb_library(zemb_image     DIRS platform/image/stb      DEPS zemb_platform ZLIB::ZLIB)
zemb_library(zemb_run       DIRS app/run                 DEPS zemb_runtime zemb_shell zemb_driver zemb_content zemb_music
             zemb_audio zemb_image zemb_system zemb_video_backend)
target_compile_definitions(zemb_run PRIVATE ZEMB_VERSION="${PROJECT_VERSION}")

add_subdirectory(app/win32)
