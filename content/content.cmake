# Included from the top-level CMakeLists (the generated source must be made in the
# directory of the target that compiles it).
# The content build: host tools that turn the sources in content/ into the
# bytes zemb_content embeds. A change to a source file is a rebuild away.

# The assembler's build-side front end and the module generator.
add_executable(zembasm ${CMAKE_SOURCE_DIR}/tools/zembasm/main.cpp)
target_link_libraries(zembasm PRIVATE zemb_contentasm)
add_executable(xmgen ${CMAKE_SOURCE_DIR}/tools/xmgen/main.cpp)
target_include_directories(xmgen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(xmgen PRIVATE zemb_score)  # the score reader and the XM writer
set_target_properties(zembasm xmgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/content)

set(content_gen ${CMAKE_BINARY_DIR}/generated/content)
set(texture_sources
    ${CMAKE_SOURCE_DIR}/content/textures/group0.zsrc ${CMAKE_SOURCE_DIR}/content/textures/group1.zsrc
    ${CMAKE_SOURCE_DIR}/content/textures/group2.zsrc ${CMAKE_SOURCE_DIR}/content/textures/group3.zsrc)
set(scene_sources)
foreach(part 1 2 3 4 5 6)
  list(APPEND scene_sources ${CMAKE_SOURCE_DIR}/content/scenes/part${part}.zsrc)
endforeach()
set(score ${CMAKE_SOURCE_DIR}/content/music/score.txt)

add_custom_command(
  OUTPUT ${content_gen}/zemb.xm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${content_gen}
  COMMAND xmgen ${score} --out ${content_gen}/zemb.xm
  DEPENDS xmgen ${score}
  COMMENT "Generating the music module from content/music/score.txt"
  VERBATIM)

add_custom_command(
  OUTPUT ${content_gen}/content_data.cpp
  COMMAND zembasm --out ${content_gen}/content_data.cpp
          --textures ${texture_sources} --scenes ${scene_sources} --module ${content_gen}/zemb.xm
  DEPENDS zembasm ${texture_sources} ${scene_sources} ${content_gen}/zemb.xm
  COMMENT "Assembling the texture groups and scenes of content/"
  VERBATIM)

target_sources(zemb_content PRIVATE ${content_gen}/content_data.cpp)
