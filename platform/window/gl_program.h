#pragma once
// Small helpers over OpenGL 3.3 core for the window's renderers. Handles are GL
// object names (unsigned int); the GL headers stay in the .cpp files.

#include <stdexcept>
#include <string>

namespace duskfall {

class GraphicsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Compiles and links a vertex and a fragment shader; throws GraphicsError with the
/// driver's log when either fails.
unsigned linkProgram(const char* vertexSource, const char* fragmentSource);
/// The location of a uniform (-1 when the program has none of that name).
int uniformLocation(unsigned program, const char* name);

}  // namespace duskfall
