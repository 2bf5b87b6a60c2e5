// The editor's object panel: the mesh of one object of a part's scene as the
// run holds it (generator and modifiers applied), handed to the page to draw
// alone.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "mesh/mesh_node.h"
#include "scene/scene_record.h"

namespace {

// The last mesh handed out: the triangle count, then per corner x, y, z.
std::vector<float>& heldMesh() {
    static std::vector<float> mesh;
    return mesh;
}

}  // namespace

// The mesh of object `object` (0-based, in stream order) of part `part` (0..5)
// as the run holds it: a pointer to the triangle count (a float) followed by
// x, y, z of each triangle's three corners in the node's own space; null when
// that object is no mesh or does not exist. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const float* zemb_edit_object_mesh(int part, int object) {
    const zemb::SceneRecord* record = zemb::sceneRecord(part);
    if (!record || !record->table || object < 0 || object >= static_cast<int>(record->objects.size())) return nullptr;
    const zemb::SceneObject& entry = record->objects[object];
    if (!entry.generator) return nullptr;
    zemb::SceneNode* node = record->table->node(entry.generator->outputIndex());
    if (!node || node->type() != zemb::kMeshNodeKind) return nullptr;
    const auto& mesh = static_cast<const zemb::MeshNode&>(*node);
    std::vector<float>& out = heldMesh();
    out.assign(1, 0.0f);
    const int corners = mesh.indexCount > 0 ? mesh.indexCount : mesh.vertexCount;
    for (int c = 0; c + 2 < corners; c += 3) {
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.indexCount > 0 ? static_cast<std::uint16_t>(mesh.indices[c + k]) : c + k;
            inside = inside && v < mesh.vertexCount;
        }
        if (!inside) continue;  // an index past the vertices is not drawn
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.indexCount > 0 ? static_cast<std::uint16_t>(mesh.indices[c + k]) : c + k;
            const zemb::MeshVertex& p = mesh.vertices[v];
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        out[0] += 1.0f;
    }
    return out.data();
}
