#include <cmath>
#include <cstdio>

#include "mesh/ops/mesh_op_support.h"
#include "mesh/topology.h"
#include "ops/operator_classes.h"
#include "platform/debug/debug_output.h"
#include "texture/texture_store.h"

namespace zemb {

namespace {

// Blue channel of the image at (s, w), each wrapped to 0..1 and scaled to 0..255.
int heightAt(const std::uint8_t* image, float s, float w) {
    int column = truncToInt(std::fmod(s, 1.0f) * 255.0f);
    int row = truncToInt(std::fmod(w, 1.0f) * 255.0f);
    column = column < 0 ? 0 : (column > 255 ? 255 : column);
    row = row < 0 ? 0 : (row > 255 ? 255 : row);
    return image[(row * kImageSize + column) * 4 + kBlue];
}

}  // namespace

// Moves every distinct vertex along its normal by the height that a kept
// image gives it, looked up by the normal (mode 0) or the texture
// coordinates (mode 1). Other modes look nothing up: no vertex moves, but the
// mesh is indexed, unindexed and given flat normals all the same.
void DisplaceOp::execute(float) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const float strength = signedByteFactor(paramByte(1), 0.1);
    const std::uint8_t* image = storeImage(paramByte(2));
    const int mode = paramByte(3);
    char line[32];
    std::snprintf(line, sizeof line, "type = %d\n", mode);
    OutputDebugStringA(line);

    index(*node);
    if (mode <= 1) {
        for (MeshVertex& v : node->vertices) {
            const float s = std::fabs(mode == 0 ? v.nx : v.u);
            const float w = std::fabs(mode == 0 ? v.ny : v.v);
            const float height = static_cast<float>(heightAt(image, s, w));
            v.x += height * v.nx * strength;
            v.y += height * v.ny * strength;
            v.z += height * v.nz * strength;
        }
    }
    unindex(*node);
    computeNormals(*node);
    node->verticesDirty = 1;
}

}  // namespace zemb
