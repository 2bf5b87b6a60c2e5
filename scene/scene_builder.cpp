#include "scene/scene_builder.h"

#include <cstring>
#include <memory>

#include "mesh/mesh_node.h"
#include "ops/factory.h"

namespace zemb {

namespace {

// A bounded read position in one stream; every read says whether it fit.
struct Cursor {
    const std::uint8_t* base;
    const std::uint8_t* pos;
    const std::uint8_t* end;

    std::size_t offset() const { return static_cast<std::size_t>(pos - base); }
    bool has(std::size_t n) const { return static_cast<std::size_t>(end - pos) >= n; }
    std::string fault(const char* what) const { return "offset " + std::to_string(offset()) + ": " + what; }
};

// Colour bytes in the order alpha, red, green, blue.
D3DCOLORVALUE colourFromArgb(const std::uint8_t* b) {
    return D3DCOLORVALUE{b[1] * kByteToUnit, b[2] * kByteToUnit, b[3] * kByteToUnit, b[0] * kByteToUnit};
}

std::string readMaterial(Cursor& in, Material& material) {
    if (!in.has(kMaterialRecordSize)) return in.fault("material record ends early");
    readMaterialRecord(material, in.pos);
    const int stages = in.pos[23];
    in.pos += kMaterialRecordSize;
    if (!in.has(static_cast<std::size_t>(stages) * kStageRecordSize)) return in.fault("stage records end early");
    for (int s = 0; s < stages; ++s, in.pos += kStageRecordSize) {
        const std::uint8_t* r = in.pos;
        addStage(material, r[5], texCoordIndexFor(r[1]), r[0], r[2], r[3], 0);
        // Byte 4 of the last stage record is stage 0's texture-alpha flag.
        material.stages[0].textureAlpha = r[4];
    }
    return {};
}

std::string readMaterials(Cursor& in, SceneRecord& record) {
    if (!in.has(1)) return in.fault("material count missing");
    const int count = *in.pos++;
    for (int i = 0; i < count; ++i) {
        auto material = std::make_unique<Material>();
        std::string error = readMaterial(in, *material);
        if (!error.empty()) return error;
        // Materials past the table's 64 are read and dropped.
        if (i < kMaxSceneMaterials) {
            record.materials[i] = std::move(material);
            record.materialCount = i + 1;
        }
    }
    return {};
}

// Reads one operator record; on success `out` owns it.
std::string readOne(Cursor& in, std::unique_ptr<Operator>& out) {
    ReadResult r = readOperator(in.pos, in.end, in.base);
    if (!r.op) return r.error.empty() ? in.fault("operator record unreadable") : r.error;
    out.reset(r.op);
    in.pos = r.next;
    return {};
}

std::string readCount(Cursor& in, int& count, const char* what) {
    if (!in.has(1)) return in.fault(what);
    count = *in.pos++;
    return {};
}

// Step 3.3: the modifiers, appended to the stack without running them.
std::string readModifiers(Cursor& in, ObjectStack& stack) {
    int count = 0;
    std::string error = readCount(in, count, "modifier count missing");
    for (int i = 0; error.empty() && i < count; ++i) {
        std::unique_ptr<Operator> modifier;
        error = readOne(in, modifier);
        if (error.empty() && stack.append(modifier.get())) modifier.release();
    }
    return error;
}

// Step 3.5: the animators, kept without running them.
std::string readAnimators(Cursor& in, SceneObject& object) {
    int count = 0;
    std::string error = readCount(in, count, "animator count missing");
    for (int i = 0; error.empty() && i < count; ++i) {
        std::unique_ptr<Operator> animator;
        error = readOne(in, animator);
        if (error.empty()) object.animators.push_back(std::move(animator));
        object.animatorCount = static_cast<std::int32_t>(object.animators.size());
    }
    return error;
}

// Step 3.6: a MeshNode takes one more byte, its material number.
std::string readMaterialNumber(Cursor& in, const SceneRecord& record, int slot) {
    SceneNode* node = currentSceneNode(slot);
    if (!node || node->type() != kMeshNodeKind) return {};
    if (!in.has(1)) return in.fault("material number missing");
    static_cast<MeshNode*>(node)->material = record.material(*in.pos++);
    return {};
}

// One object record. Only a complete object (generator run, stack primed)
// joins the record; a faulty one leaves at most its node in the table.
std::string readObject(Cursor& in, SceneRecord& record) {
    SceneObject object;
    std::string error = readOne(in, object.generator);
    if (!error.empty()) return error;
    object.generator->execute(0.0f);
    const int slot = object.generator->outputIndex();
    object.stack = std::make_unique<ObjectStack>(slot, object.generator.get());
    error = readModifiers(in, *object.stack);
    if (!error.empty()) return error;
    object.stack->prime();
    error = readAnimators(in, object);
    if (error.empty()) error = readMaterialNumber(in, record, slot);
    if (!error.empty()) return error;
    record.objects.push_back(std::move(object));
    record.objectCount = static_cast<std::int32_t>(record.objects.size());
    return {};
}

void clearRecord(SceneRecord& record) {
    record.objects.clear();
    record.objectCount = 0;
    for (auto& m : record.materials) m.reset();
    record.materialCount = 0;
    record.table.reset();
}

}  // namespace

void readMaterialRecord(Material& material, const std::uint8_t* record) {
    material.d3dMaterial.Diffuse = colourFromArgb(record);
    material.d3dMaterial.Ambient = colourFromArgb(record + 4);
    material.d3dMaterial.Specular = colourFromArgb(record + 8);
    material.d3dMaterial.Emissive = colourFromArgb(record + 12);
    std::memcpy(&material.d3dMaterial.Power, record + 16, sizeof(float));
    material.flags = record[20] ? (material.flags | kWireframeFlag) : (material.flags & ~kWireframeFlag);
    material.opacity = record[21] * kByteToUnit;
    material.blendMode = record[22];
}

std::int32_t texCoordIndexFor(std::uint8_t source) {
    switch (source) {
    case 2: return static_cast<std::int32_t>(D3DTSS_TCI_CAMERASPACENORMAL);
    case 3: return static_cast<std::int32_t>(D3DTSS_TCI_CAMERASPACEPOSITION);
    case 4: return static_cast<std::int32_t>(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    default: return 0;
    }
}

std::string buildScene(SceneRecord& record, SceneStream stream) {
    clearRecord(record);
    record.table = std::make_unique<SceneTable>();
    setCurrentScene(record.table.get());
    Cursor in{stream.data, stream.data, stream.data + (stream.data ? stream.size : 0)};
    std::string error = readMaterials(in, record);
    if (!error.empty()) return error;
    int count = 0;
    error = readCount(in, count, "object count missing");
    for (int i = 0; error.empty() && i < count; ++i) error = readObject(in, record);
    return error;
}

std::string buildScenes(const std::array<SceneStream, kSceneCount>& streams) {
    std::string first;
    for (int part = 0; part < kSceneCount; ++part) {
        std::string error = buildScene(*sceneRecord(part), streams[part]);
        if (!error.empty() && first.empty()) first = "scene " + std::to_string(part) + ": " + error;
    }
    return first;
}

}  // namespace zemb
