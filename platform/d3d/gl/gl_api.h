// The OpenGL entry points, for the GL backend's own .cpp files only.
// Desktop: OpenGL 3.3 core; libOpenGL exports every core function, so no loader
// is needed. WebAssembly: OpenGL ES 3.0 on WebGL 2 (ZEMB_GLES, defined by the
// web platform's build), with the few desktop calls the backend makes mapped onto it.
#pragma once

#ifdef ZEMB_GLES
#include <GLES3/gl3.h>

// WebGL 2 has no polygon modes: everything is filled.
#ifndef GL_POINT
#define GL_POINT 0x1B00
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#endif
inline void glPolygonMode(GLenum, GLenum) {}
// Desktop pixel formats of the device's texture table; OpenGL ES cannot take
// them, so the backend converts such pixels to 8-bit RGBA before uploading.
#define GL_BGRA 0x80E1
#define GL_UNSIGNED_SHORT_4_4_4_4_REV 0x8365
#define GL_UNSIGNED_SHORT_1_5_5_5_REV 0x8366
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
inline void glClearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

// The first lines of every shader. The sources are written once, in the common
// subset of GLSL 3.30 core and GLSL ES 3.00; only the version line and the
// default precisions differ.
#ifdef ZEMB_GLES
constexpr const char* kGlslHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#else
constexpr const char* kGlslHeader = "#version 330 core\n";
#endif
