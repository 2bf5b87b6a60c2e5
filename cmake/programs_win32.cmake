# The win32 platform's programs: zemb.exe (zemb32.exe in a 32-bit build) and
# zembtool.exe, with the run modes, and the tests that run under Wine.
# zlib's static library, so that the programs need no zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# nlohmann/json is header-only: the build machine's copy, reached through a
# folder of its own so that no other host header meets the cross compiler.
find_path(ZEMB_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZEMB_NLOHMANN_JSON)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev")
endif()
set(json_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${ZEMB_NLOHMANN_JSON}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

zemb_library(zemb_system    DIRS platform/system platform/system/win32  DEPS zemb_platform)
zemb_library(zemb_image     DIRS platform/image platform/image/stb DEPS zemb_platform ZLIB::ZLIB)
target_include_directories(zemb_image SYSTEM PRIVATE /usr/include/stb)  # stb_image (libstb-dev)
zemb_library(zemb_run       DIRS app/run                 DEPS zemb_preview zemb_runtime zemb_shell zemb_driver zemb_content zemb_music
             zemb_audio zemb_image zemb_system zemb_video_backend)
target_compile_definitions(zemb_run PRIVATE ZEMB_VERSION="${PROJECT_VERSION}")

# Everything a program may link: zembtool and the tests.
set(ZEMB_ALL_LIBS zemb_run zemb_preview zemb_runtime zemb_shell zemb_driver zemb_content zemb_contentasm zemb_score zemb_scene
    zemb_mesh zemb_nodes zemb_texture zemb_ops zemb_music zemb_video_backend zemb_text_backend
    zemb_sound_backend zemb_canvas zemb_audio zemb_font zemb_image zemb_d3d zemb_system zemb_platform
    nlohmann_json::nlohmann_json)

add_subdirectory(app/win32)
add_subdirectory(tools)

# The programs `make windows` packs (scripts/windows-package.sh): built by the
# target windows_programs, listed with their files in windows-programs.txt.
set(programs zembtool)
if(TARGET zemb)
  list(PREPEND programs zemb)
endif()
add_custom_target(windows_programs DEPENDS ${programs})
set(listing "")
foreach(program ${programs})
  string(APPEND listing "${program} $<TARGET_FILE:${program}>\n")
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/windows-programs.txt CONTENT "${listing}")

# The tests run under Wine: GoogleTest built from Debian's sources with the
# cross compiler, each test program started through scripts/wine-run.sh --test.
option(ZEMB_WINDOWS_TESTS "Build the tests that run under Wine" ON)
if(ZEMB_WINDOWS_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh --test)
  endif()
  # Listed when ctest runs (in the run's Wine prefix), not at build time;
  # Wine's first start in a fresh prefix is slow.
  set(ZEMB_TEST_DISCOVERY DISCOVERY_TIMEOUT 300 DISCOVERY_MODE PRE_TEST)
  enable_testing()
  add_subdirectory(tests)
endif()

# Code that runs once or seldom (start-up, options, the set-up dialog, loading
# and assembling content, capture files, the tool) is optimised for size; the
# texture, mesh and scene builds, the frame loop, the device and the mixer keep
# the build type's -O2.
foreach(target zemb_run zemb_runtime zemb_shell zemb_content zemb_contentasm zemb_registry zemb_canvas zemb_font
        zemb_system zemb_text_gdi zemb zembtool)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE -Os)
  endif()
endforeach()
