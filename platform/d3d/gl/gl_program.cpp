/*
 * Compiles a vertex and a fragment shader from source and links them into a GL program, returning
 * 0 on any failure. On failure, the optional log string receives the compile or link log, prefixed
 * with the stage that failed. Shader objects are deleted on every path; only a linked program
 * survives.
 */
#include "platform/d3d/gl/gl_program.h"

#include <vector>

namespace zemb {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The buffer holds at least one zero byte, so an empty log gives an empty string.
    std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

GLuint compileShader(GLenum kind, const std::string& source, std::string* log) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    if (log) *log = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + shaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint linkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* log) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders can be deleted once they are attached: GL keeps them until the program no longer
    // uses them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    if (log) *log = "link: " + programLog(program);
    glDeleteProgram(program);
    return 0;
}

}  // namespace zemb
