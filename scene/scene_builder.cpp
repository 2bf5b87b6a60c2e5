/*
 * Turns a scene stream into a SceneRecord by walking it with a visitor. Material records build
 * Materials that are stored by index. Generators start objects and their stacks, modifiers join
 * the stack, which is primed when they end, and animators are kept. A material number goes to the
 * object's mesh node. buildScene empties the record and makes its new table current before
 * walking, since operators place their nodes in currentScene.
 */
#include "scene/scene_builder.h"

#include <cstring>
#include <memory>

#include "mesh/mesh_node.h"
#include "scene/stream_walker.h"

namespace zemb {

namespace {

// Colour bytes in the order alpha, red, green, blue.
D3DCOLORVALUE colourFromArgb(const std::uint8_t* b) {
    // Reorders to red, green, blue, alpha: bytes {255, 0, 128, 0} give green 128 x kByteToUnit,
    // alpha 255 x kByteToUnit, red and blue 0.
    return D3DCOLORVALUE{b[1] * kByteToUnit, b[2] * kByteToUnit, b[3] * kByteToUnit, b[0] * kByteToUnit};
}

// Builds the record as the walk meets the stream's records.
class Builder final : public SceneStreamVisitor {
public:
    explicit Builder(SceneRecord& record) : record_(record) {}

    void material(int, const std::uint8_t* record, std::size_t) override {
        material_ = std::make_unique<Material>();
        readMaterialRecord(*material_, record);
    }
    void stage(int, int, const std::uint8_t* r, std::size_t) override {
        // Passes byte 5 (texture number), the mapped coordinate source from byte 1, the colour
        // operation in byte 0 and the u and v address modes in bytes 2 and 3; material_ must
        // already hold what material() created.
        addStage(*material_, r[5], texCoordIndexFor(r[1]), r[0], r[2], r[3], 0);
        // Byte 4 of the last stage record is stage 0's texture-alpha flag.
        material_->stages[0].textureAlpha = r[4];
    }
    // Materials past the table's 64 are read and dropped.
    void materialDone(int index) override {
        if (index >= kMaxSceneMaterials) return;
        record_.materials[index] = std::move(material_);
        record_.materialCount = index + 1;
    }

    // The generator runs at 0 and its stack starts; modifiers are appended
    // without running them, then the stack is primed.
    void generator(int, std::unique_ptr<Operator> op, std::size_t) override {
        // A fresh SceneObject drops any state of an object that never reached objectDone.
        object_ = SceneObject{};
        object_.generator = std::move(op);
        object_.generator->execute(0.0f);
        slot_ = object_.generator->outputIndex();
        object_.stack = std::make_unique<ObjectStack>(slot_, object_.generator.get());
    }
    void modifier(int, std::unique_ptr<Operator> op, std::size_t) override {
        // When the stack is full the unique_ptr keeps the operator and deletes it on return;
        // otherwise ownership passes to the stack.
        if (object_.stack->append(op.get())) op.release();
    }
    void modifiersDone(int) override { object_.stack->prime(); }
    // Animators are kept without running them.
    void animator(int, std::unique_ptr<Operator> op, std::size_t) override {
        object_.animators.push_back(std::move(op));
        object_.animatorCount = static_cast<std::int32_t>(object_.animators.size());
    }
    bool takesMaterialNumber(int) override {
        SceneNode* node = currentSceneNode(slot_);
        // slot_ comes from the current object's generator, so a material number applies only when
        // that generator's node is a mesh.
        return node && node->type() == kMeshNodeKind;
    }
    void materialNumber(int, int number, std::size_t) override {
        static_cast<MeshNode*>(currentSceneNode(slot_))->material = record_.material(number);
    }
    // Only a complete object joins the record; a faulty one leaves at most its
    // node in the table.
    void objectDone(int) override {
        record_.objects.push_back(std::move(object_));
        record_.objectCount = static_cast<std::int32_t>(record_.objects.size());
    }

private:
    SceneRecord& record_;
    std::unique_ptr<Material> material_;
    SceneObject object_;
    int slot_ = -1;
};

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
    // Any nonzero byte 20 sets the wireframe bit and zero clears it; the other flag bits keep
    // their values.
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
    // The table must be current before the walk because generators place their nodes in
    // currentScene; it stays current after this returns.
    setCurrentScene(record.table.get());
    Builder builder(record);
    const WalkResult walk = walkSceneStream(stream.data, stream.size, builder);
    if (!walk.fault) return {};
    return "offset " + std::to_string(walk.fault->offset) + ": " + walk.fault->reason;
}

std::string buildScenes(const std::array<SceneStream, kPartCount>& streams) {
    std::string first;
    for (int part = 0; part < kPartCount; ++part) {
        std::string error = buildScene(*sceneRecord(part), streams[part]);
        // Every part is built even after a fault, but only the first fault is kept, so faults in
        // parts 2 and 4 return the part 2 message.
        if (!error.empty() && first.empty()) first = "scene " + std::to_string(part) + ": " + error;
    }
    return first;
}

}  // namespace zemb
