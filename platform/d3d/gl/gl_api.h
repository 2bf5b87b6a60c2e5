// The OpenGL 3.3 core entry points, for the GL backend's own .cpp files only.
// libOpenGL exports every core function, so no loader is needed.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
