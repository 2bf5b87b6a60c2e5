# zemb_library(NAME DIRS dir... DEPS target...)
# One static library per subsystem, made of every .cpp directly inside DIRS.
# Sources are globbed so that adding a file needs no edit here.
function(zemb_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zemb_test(NAME DIR dir DEPS target... [EXCLUDE file...]): one GoogleTest
# executable of every .cpp in tests/DIR but the EXCLUDE'd file names. The tests
# are listed with ZEMB_TEST_DISCOVERY's options (a platform may change them).
set(ZEMB_TEST_DISCOVERY DISCOVERY_TIMEOUT 60)
function(zemb_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
  foreach(file ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/${file})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zemb_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} ${ZEMB_TEST_DISCOVERY} PROPERTIES LABELS "${ARG_DIR}")
endfunction()

# zemb_bench(NAME FILE file DEPS target...)
function(zemb_bench name)
  cmake_parse_arguments(ARG "" "FILE" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/bench/${ARG_FILE})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zemb_embed_font(TARGET): the fallback text face, a TrueType file of a Debian
# font package cut down to the glyphs of Windows-1252 (scripts/subset-face.py,
# fontTools), becomes a generated C++ array compiled into TARGET, so that the
# demo reads no font file at run time.
function(zemb_embed_font target)
  set(name DejaVuSansCondensed-Bold.ttf)
  find_file(ZEMB_EMBEDDED_FONT ${name}
            PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ZEMB_EMBEDDED_FONT)
    message(FATAL_ERROR "${name} not found: install fonts-dejavu-extra")
  endif()
  # Debian's Python, which has Debian's fontTools (another python3 on PATH may not).
  find_program(ZEMB_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(ZEMB_FONT_PYTHON)
    execute_process(COMMAND ${ZEMB_FONT_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE missing
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT ZEMB_FONT_PYTHON OR missing)
    message(FATAL_ERROR "fontTools not found for /usr/bin/python3: install python3-fonttools")
  endif()
  set(subset ${CMAKE_BINARY_DIR}/generated/platform/font/cp1252-${name})
  add_custom_command(
    OUTPUT ${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/platform/font
    COMMAND ${ZEMB_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/subset-face.py ${ZEMB_EMBEDDED_FONT} ${subset}
    DEPENDS ${ZEMB_EMBEDDED_FONT} ${CMAKE_SOURCE_DIR}/scripts/subset-face.py
    COMMENT "Keeping the Windows-1252 glyphs of ${name}"
    VERBATIM)
  set(out ${CMAKE_BINARY_DIR}/generated/platform/font/embedded_font_data.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${subset} -DOUTPUT=${out} -DNAME=${name}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_font.cmake
    DEPENDS ${subset} ${CMAKE_SOURCE_DIR}/cmake/embed_font.cmake
    COMMENT "Embedding ${name} (its Windows-1252 glyphs)"
    VERBATIM)
  add_library(${target}_embedded STATIC ${out})
  target_include_directories(${target}_embedded PRIVATE ${CMAKE_SOURCE_DIR})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${target}_embedded)
  else()
    target_link_libraries(${target} PUBLIC ${target}_embedded)
  endif()
endfunction()

# zemb_generate_content(TARGET ZEMBASM XMGEN): the texture groups and scenes
# of content/ assembled, with the text of content/music/score.txt, by the host
# tool ZEMBASM (a target of this build, or a program of a native build when
# cross-compiling) into a generated source compiled into TARGET. The programs
# compose the module from the score at start-up; XMGEN composes it here too,
# which checks the score at build time and leaves generated/content/zemb.xm for
# the tools and tests that want the module as a file.
function(zemb_generate_content target zembasm xmgen)
  set(gen ${CMAKE_BINARY_DIR}/generated/content)
  set(textures)
  foreach(group 0 1 2 3)
    list(APPEND textures ${CMAKE_SOURCE_DIR}/content/textures/group${group}.zsrc)
  endforeach()
  set(scenes)
  foreach(part 1 2 3 4 5 6)
    list(APPEND scenes ${CMAKE_SOURCE_DIR}/content/scenes/part${part}.zsrc)
  endforeach()
  set(score ${CMAKE_SOURCE_DIR}/content/music/score.txt)
  add_custom_command(
    OUTPUT ${gen}/zemb.xm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
    COMMAND ${xmgen} ${score} --out ${gen}/zemb.xm
    DEPENDS ${xmgen} ${score}
    COMMENT "Generating the music module from content/music/score.txt"
    VERBATIM)
  add_custom_command(
    OUTPUT ${gen}/content_data.cpp
    COMMAND ${zembasm} --out ${gen}/content_data.cpp --textures ${textures} --scenes ${scenes} --score ${score}
    DEPENDS ${zembasm} ${textures} ${scenes} ${score} ${gen}/zemb.xm
    COMMENT "Assembling the texture groups and scenes of content/"
    VERBATIM)
  target_sources(${target} PRIVATE ${gen}/content_data.cpp)
endfunction()
