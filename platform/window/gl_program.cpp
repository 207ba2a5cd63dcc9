/*
 * Builds shader programs from source text and turns the driver's compile and link failures into
 * exceptions carrying its log. Both stages are compiled first, then linked into one program whose
 * name the caller owns. An OpenGL context must be current on the calling thread.
 */
#include "platform/window/gl_program.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <vector>

namespace duskfall {

namespace {

unsigned compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the closing zero and is 0 without a log; the one zeroed char
        // then reads as an empty string.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        // The log goes with the shader, so it is read before the delete.
        glDeleteShader(shader);
        throw GraphicsError(std::string("a shader does not compile: ") + log.data());
    }
    return shader;
}

}  // namespace

unsigned linkProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion; it lives until the program is deleted, so
    // the program alone has to be kept.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw GraphicsError(std::string("a shader program does not link: ") + log.data());
    }
    return program;
}

// OpenGL ignores values set at location -1, so a uniform the linker dropped as unused needs no
// special case.
int uniformLocation(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace duskfall
