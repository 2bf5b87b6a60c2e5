// Compiling and linking GLSL programs (GL backend internals).
#pragma once

#include <string>

#include "platform/d3d/gl/gl_api.h"

namespace zemb {

// Compiles and links a vertex and a fragment shader. 0 on failure, with the
// compiler's log in `log`.
GLuint linkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* log);

}  // namespace zemb
