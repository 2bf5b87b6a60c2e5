# The WebAssembly build (Debian's emscripten; configured through emcmake by
# `make web`). One program, zemb.js + zemb.wasm, of the same engine sources as
# the desktop build with the browser's platform layer (platform/web, app/web)
# in place of SDL, EGL and FreeType. No threads: everything runs on the page's
# main thread.
#
# The content bytes are made by the desktop build's host tools (zembasm,
# xmgen), found in ZEMB_HOST_TOOLS.
set(ZEMB_HOST_TOOLS "" CACHE PATH "Folder with the desktop build's zembasm and xmgen")
if(NOT EXISTS "${ZEMB_HOST_TOOLS}/zembasm" OR NOT EXISTS "${ZEMB_HOST_TOOLS}/xmgen")
  message(FATAL_ERROR "ZEMB_HOST_TOOLS must name the desktop build's content folder (with zembasm and xmgen)")
endif()

set(ZEMB_WEB_OUT ${CMAKE_SOURCE_DIR}/out/web CACHE PATH "Where index.html, zemb.js and zemb.wasm go")

function(zemb_web_glob out)
  set(found "")
  foreach(dir ${ARGN})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND found ${dir_sources})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

zemb_web_glob(web_sources
  platform/clock platform/debug platform/random platform/d3d platform/d3d/gl platform/audio platform/web
  ops texture texture/ops nodes mesh mesh/ops scene scene/ops music content content/asm content/score
  app/driver app/shell app/web)
# The desktop's platform pieces that the browser replaces, and the desktop-only shell platforms.
list(REMOVE_ITEM web_sources
  ${CMAKE_SOURCE_DIR}/platform/d3d/gl/egl_context.cpp
  ${CMAKE_SOURCE_DIR}/platform/d3d/gl/sdl_gl_context.cpp
  ${CMAKE_SOURCE_DIR}/platform/d3d/gl/video_system.cpp
  ${CMAKE_SOURCE_DIR}/platform/audio/sdl_audio_device.cpp
  ${CMAKE_SOURCE_DIR}/app/shell/window_platform.cpp
  ${CMAKE_SOURCE_DIR}/app/shell/headless_platform.cpp)
list(APPEND web_sources
  ${CMAKE_SOURCE_DIR}/platform/font/cp1252.cpp
  ${CMAKE_SOURCE_DIR}/platform/window/canvas.cpp
  ${CMAKE_SOURCE_DIR}/app/run/demo_runtime.cpp)

# The embedded text face, as on the desktop.
set(ZEMB_EMBEDDED_FONT_NAME DejaVuSansCondensed-Bold.ttf)
find_file(ZEMB_EMBEDDED_FONT ${ZEMB_EMBEDDED_FONT_NAME}
          PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZEMB_EMBEDDED_FONT)
  message(FATAL_ERROR "${ZEMB_EMBEDDED_FONT_NAME} not found: install fonts-dejavu-extra")
endif()
set(font_cpp ${CMAKE_BINARY_DIR}/generated/platform/font/embedded_font_data.cpp)
add_custom_command(
  OUTPUT ${font_cpp}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ZEMB_EMBEDDED_FONT} -DOUTPUT=${font_cpp}
          -DNAME=${ZEMB_EMBEDDED_FONT_NAME} -P ${CMAKE_SOURCE_DIR}/platform/font/embed_font.cmake
  DEPENDS ${ZEMB_EMBEDDED_FONT} ${CMAKE_SOURCE_DIR}/platform/font/embed_font.cmake
  COMMENT "Embedding ${ZEMB_EMBEDDED_FONT_NAME}"
  VERBATIM)

# The content bytes, by the host tools.
set(content_gen ${CMAKE_BINARY_DIR}/generated/content)
file(GLOB texture_sources ${CMAKE_SOURCE_DIR}/content/textures/group*.zsrc)
list(SORT texture_sources)
set(scene_sources)
foreach(part 1 2 3 4 5 6)
  list(APPEND scene_sources ${CMAKE_SOURCE_DIR}/content/scenes/part${part}.zsrc)
endforeach()
set(score ${CMAKE_SOURCE_DIR}/content/music/score.txt)
add_custom_command(
  OUTPUT ${content_gen}/zemb.xm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${content_gen}
  COMMAND ${ZEMB_HOST_TOOLS}/xmgen ${score} --out ${content_gen}/zemb.xm
  DEPENDS ${ZEMB_HOST_TOOLS}/xmgen ${score}
  COMMENT "Generating the music module from content/music/score.txt"
  VERBATIM)
add_custom_command(
  OUTPUT ${content_gen}/content_data.cpp
  COMMAND ${ZEMB_HOST_TOOLS}/zembasm --out ${content_gen}/content_data.cpp
          --textures ${texture_sources} --scenes ${scene_sources} --module ${content_gen}/zemb.xm
  DEPENDS ${ZEMB_HOST_TOOLS}/zembasm ${texture_sources} ${scene_sources} ${content_gen}/zemb.xm
  COMMENT "Assembling the texture groups and scenes of content/"
  VERBATIM)

add_executable(zemb ${web_sources} ${font_cpp} ${content_gen}/content_data.cpp)
target_include_directories(zemb PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_include_directories(zemb SYSTEM PRIVATE /usr/include/stb)  # stb_truetype.h (libstb-dev)
target_compile_options(zemb PRIVATE -O2)
set(web_exports _main _malloc _zemb_audio_fill _zemb_play_again _zemb_texture_bytes)
list(JOIN web_exports "," web_exports)
target_link_options(zemb PRIVATE
  -O2
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=[${web_exports}]
  "-sEXPORTED_RUNTIME_METHODS=[callMain]")
set_target_properties(zemb PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZEMB_WEB_OUT})
add_custom_command(TARGET zemb POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/index.html ${ZEMB_WEB_OUT}/index.html
  VERBATIM)
