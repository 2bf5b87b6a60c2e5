/*
 * Brings a part's scene forward in time and draws it. render finds the part's record and the
 * device, makes the table the current scene, clears texture stages 0 and 1 and switches off device
 * lights 1 to 7, then runs animate and drawScene. drawScene walks the table's slots in order for
 * the camera, then the lights, then the two draw passes. Each walk stops at table.count or
 * SceneTable::kMaxNodes, whichever comes first, and skips empty slots.
 */
#include "scene/scene_render.h"

#include <algorithm>

#include "mesh/draw.h"
#include "mesh/mesh_node.h"
#include "platform/d3d/render_device.h"
#include "nodes/light_node.h"
#include "scene/scene_record.h"

namespace zemb {

namespace {

// Step 4 of render: stacks and animators in stream order.
void animate(SceneRecord& record, float time) {
    // Each object's stack is brought to `time` before that object's animators run; a missing stack
    // or a null animator is skipped.
    for (SceneObject& object : record.objects) {
        if (object.stack) object.stack->update(time);
        for (auto& animator : object.animators)
            if (animator) animator->execute(time);
    }
}

// The (camera + 1)-th camera node in slot order, or null.
SceneNode* findCamera(const SceneTable& table, int camera) {
    int seen = 0;
    for (int slot = 0; slot < table.count && slot < SceneTable::kMaxNodes; ++slot) {
        SceneNode* node = table.nodes[slot];
        // seen is compared before it is incremented, so camera 0 is the first camera node: with
        // camera 1, the first camera only raises seen to 1 and the second one matches.
        if (node && node->type() == kCameraNodeKind && seen++ == camera) return node;
    }
    return nullptr;
}

void setLights(const SceneTable& table) {
    // Indices count light nodes only, so lights in slots 2 and 5 become device lights 0 and 1.
    int index = 0;
    for (int slot = 0; slot < table.count && slot < SceneTable::kMaxNodes; ++slot) {
        SceneNode* node = table.nodes[slot];
        if (node && node->type() == kLightNodeKind) static_cast<LightNode*>(node)->setLight(index++);
    }
}

void drawPass(const SceneTable& table, int pass, bool wireframe) {
    for (int slot = 0; slot < table.count && slot < SceneTable::kMaxNodes; ++slot) {
        SceneNode* node = table.nodes[slot];
        if (!node) continue;
        if (node->type() == kMeshNodeKind) draw(*static_cast<MeshNode*>(node), pass, true, wireframe);
        else if (node->type() == kInstanceNodeKind) drawInstances(*static_cast<InstanceNode*>(node), pass);
    }
}

}  // namespace

void render(int part, float time, int camera) {
    SceneRecord* record = sceneRecord(part);
    RenderDevice* device = renderDevice();
    // Nothing is changed, not even the current scene, when there is no record, no built table or
    // no device.
    if (!record || !record->table || !device) return;
    setCurrentScene(record->table.get());
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    for (DWORD light = 1; light < kDeviceLights; ++light) device->LightEnable(light, 0);
    animate(*record, time);
    drawScene(*record->table, camera, false);
}

void drawScene(SceneTable& table, int camera, bool wireframe) {
    RenderDevice* device = renderDevice();
    if (!device) return;
    if (camera >= 0)
        if (SceneNode* node = findCamera(table, camera)) node->apply();
    setLights(table);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    drawPass(table, 0, wireframe);
    // Pass 1 draws with depth writes off; they are switched back on afterwards, so later drawing
    // writes depth again.
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    drawPass(table, 1, wireframe);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}

void drawInstances(const InstanceNode& node, int pass) {
    MeshNode* mesh = currentMeshNode(node.meshNode);
    RenderDevice* device = renderDevice();
    if (!mesh || !device) return;
    // A negative count draws nothing, and a count above kMaxInstances draws only kMaxInstances
    // instances.
    const int count = std::clamp(node.instanceCount, 0, InstanceNode::kMaxInstances);
    for (int i = 0; i < count; ++i) {
        Matrix world;
        multiply(world, node.matrix, node.instances[i]);
        device->SetTransform(D3DTS_WORLD, &world);
        draw(*mesh, pass, false, false);
    }
}

}  // namespace zemb
