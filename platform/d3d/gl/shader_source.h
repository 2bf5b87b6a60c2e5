// GLSL for a ProgramKey: the fixed-function vertex stage (transform, D3D8
// lighting, texture coordinate generation) and the texture stage cascade; and
// the vertex stage that the whole-frame passes share.
#pragma once

#include <string>

#include "platform/d3d/gl/program_key.h"

namespace zemb {

// Layout of the vertex stage's uniform array `uV` (vec4 slots). Matrices are
// stored by D3D rows, which GLSL reads as columns: mat * v equals v x M.
namespace vc {
constexpr int kWorldView = 0;         // 4 slots
constexpr int kProjection = 4;        // 4 slots
constexpr int kNormalMatrix = 8;      // 3 slots: rows of the inverse transpose of world-view
constexpr int kMaterialDiffuse = 11;
constexpr int kMaterialAmbient = 12;
constexpr int kMaterialSpecular = 13;
constexpr int kMaterialEmissive = 14;
constexpr int kMisc = 15;             // power, pixel offset x, pixel offset y
constexpr int kGlobalAmbient = 16;
constexpr int kLights = 17;           // kLightSlots slots per enabled light
constexpr int kLightSlots = 7;        // diffuse, specular, ambient, position+range,
                                      // direction+falloff, attenuation 0/1/2, cos(theta/2) cos(phi/2)
}  // namespace vc

// Slot of the first texture matrix (4 slots per stage with a transform, in stage order).
int textureMatrixBase(const ProgramKey& key);
// Number of vec4 slots of `uV` the program reads.
int vertexConstantCount(const ProgramKey& key);

// Fragment uniform array `uF`: [0] texture factor, [1].x alpha reference (0..255).
constexpr int kFragmentConstantCount = 2;

std::string vertexShaderSource(const ProgramKey& key);
std::string fragmentShaderSource(const ProgramKey& key);

// Vertex stage of the passes over a whole frame: vertices 0..3, drawn as a
// triangle strip without attributes, cover the viewport; the fragment stage
// addresses its pixels by gl_FragCoord.
std::string fullViewportVertexSource();

}  // namespace zemb
