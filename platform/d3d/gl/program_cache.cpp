/*
 * Keeps one linked program per ProgramKey in a hash map. get returns the stored entry, or on a
 * miss builds it, counts the compile and stores it. A failed build is stored too, with id 0, so a
 * failing key is not rebuilt on every draw.
 */
#include "platform/d3d/gl/program_cache.h"

#include <string>

#include "platform/d3d/gl/gl_program.h"
#include "platform/d3d/gl/shader_source.h"
#include "platform/debug/debug_output.h"

namespace zemb {

ProgramCache::~ProgramCache() {
    for (auto& [key, program] : programs_)
        if (program.id) glDeleteProgram(program.id);
}

namespace {

GlProgram build(const ProgramKey& key) {
    GlProgram program;
    std::string log;
    program.id = linkProgram(vertexShaderSource(key), fragmentShaderSource(key), &log);
    if (!program.id) {
        OutputDebugStringA(("[gl] shader program failed: " + log + "\n").c_str());
        return program;
    }
    // A uniform the program lacks gives -1, matching the GlProgram defaults.
    program.vertexConstants = glGetUniformLocation(program.id, "uV");
    program.fragmentConstants = glGetUniformLocation(program.id, "uF");
    program.vertexConstantCount = vertexConstantCount(key);
    glUseProgram(program.id);
    // Each sampler uTexN is pointed once at unit N; stages whose sampler the linked program does
    // not have are skipped.
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const std::string name = "uTex" + std::to_string(stage);
        const GLint location = glGetUniformLocation(program.id, name.c_str());
        if (location >= 0) glUniform1i(location, stage);
    }
    return program;
}

}  // namespace

const GlProgram& ProgramCache::get(const ProgramKey& key) {
    auto found = programs_.find(key);
    if (found != programs_.end()) return found->second;
    ++compiled_;
    // The returned reference stays valid when later inserts rehash the map, since unordered_map
    // never moves its elements.
    return programs_.emplace(key, build(key)).first->second;
}

}  // namespace zemb
