/*
 * Shared helpers for the mesh operators: finding or creating the MeshNode an operator works on in
 * the current scene, measuring a mesh along one axis for the deformers, and conversions from float
 * and byte that stay defined for NaN, infinite or out-of-range input.
 */
#include "mesh/ops/mesh_op_support.h"

#include <cmath>

#include "nodes/scene_table.h"
#include "nodes/vertex_functions.h"

namespace zemb {

MeshNode* ensureMeshNode(std::int32_t& resultHandle) {
    if (resultHandle == -1) {
        SceneTable* scene = currentScene();
        if (!scene) return nullptr;
        auto* node = new MeshNode(12);
        const int slot = scene->add(node);
        if (slot < 0) {
            delete node;  // full table: the generator makes nothing
            return nullptr;
        }
        // Later runs pass this stored slot to currentMeshNode, so the same node is rebuilt each
        // time.
        resultHandle = slot;
        return node;
    }
    return currentMeshNode(resultHandle);
}

MeshNode* targetMesh(const Operator& op) { return currentMeshNode(op.outputIndex()); }

bool measureAxis(const MeshNode& node, int axis, AxisRange& range) {
    if (axis < 0 || axis > 2 || node.vertexCount <= 0) return false;
    float min = 0.0f, max = 0.0f;
    componentRange(node.vertices.data(), node.vertexCount, axis, min, max);
    const float extent = max - min;
    // A NaN extent fails the > 0 test, and an extent that overflowed to infinity fails isfinite.
    if (!(extent > 0.0f) || !std::isfinite(extent)) return false;
    const float inv = 1.0f / extent;
    if (!std::isfinite(inv)) return false;
    range.min = min;
    range.inv = inv;
    return true;
}

int truncToInt(float value) {
    if (std::isnan(value)) return 0;
    // 2147483520 is the largest float below 2^31, so the cast below never sees an out-of-range
    // value.
    if (value >= 2147483520.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

float signedByteFactor(std::uint8_t byte, double scale) {
    const float unit = static_cast<float>(static_cast<int>(byte) - 127) * 0.007874016f;
    return static_cast<float>(static_cast<double>(unit) * scale);
}

}  // namespace zemb
