// Shader programs by ProgramKey: built on first use, then reused, so that
// after the first frames no draw compiles anything. GL backend internals.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/gl/program_key.h"

namespace zemb {

struct GlProgram {
    GLuint id = 0;  // 0: the program failed to build
    GLint vertexConstants = -1;
    GLint fragmentConstants = -1;
    int vertexConstantCount = 0;
};

class ProgramCache {
public:
    ProgramCache() = default;
    ~ProgramCache();  // the context must be current
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The program for `key`, built now if it is new. Context current.
    const GlProgram& get(const ProgramKey& key);
    std::uint64_t compiled() const { return compiled_; }
    size_t size() const { return programs_.size(); }

private:
    std::unordered_map<ProgramKey, GlProgram, ProgramKeyHash> programs_;
    std::uint64_t compiled_ = 0;
};

}  // namespace zemb
