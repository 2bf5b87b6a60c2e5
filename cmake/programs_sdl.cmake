# The sdl platform's programs: zemb and zembtool, with the run modes, the
# fuzz targets, the tests and the benchmarks.
find_package(PNG REQUIRED)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
if(ZEMB_BENCH)
  find_package(benchmark REQUIRED)
endif()

zemb_library(zemb_system    DIRS platform/system platform/system/posix  DEPS zemb_platform)
zemb_library(zemb_image     DIRS platform/image platform/image/libpng DEPS zemb_platform PNG::PNG PkgConfig::DEFLATE)
zemb_library(zemb_run       DIRS app/run                 DEPS zemb_preview zemb_runtime zemb_shell zemb_driver zemb_content zemb_music
             zemb_audio zemb_image zemb_system zemb_video_backend)
target_compile_definitions(zemb_run PRIVATE ZEMB_VERSION="${PROJECT_VERSION}")

# Everything a program may link: zembtool, the fuzz targets, the benchmarks.
set(ZEMB_ALL_LIBS zemb_run zemb_preview zemb_runtime zemb_shell zemb_driver zemb_content zemb_contentasm zemb_score zemb_scene
    zemb_mesh zemb_nodes zemb_texture zemb_ops zemb_music zemb_window zemb_video_backend zemb_text_backend
    zemb_sound_backend zemb_canvas zemb_audio zemb_font zemb_image zemb_d3d zemb_system zemb_platform
    nlohmann_json::nlohmann_json)

# The fuzz targets: one function per input format, replayed by the tests and
# driven by libFuzzer in a ZEMB_FUZZ build.
zemb_library(zemb_fuzztargets DIRS fuzz/targets DEPS zemb_content)

add_subdirectory(app/main)
add_subdirectory(tools)
if(ZEMB_FUZZ)
  add_subdirectory(fuzz)
endif()
enable_testing()
add_subdirectory(tests)
if(ZEMB_BENCH)
  add_subdirectory(bench)
endif()
