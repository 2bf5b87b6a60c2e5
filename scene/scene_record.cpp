#include "scene/scene_record.h"

namespace zemb {

namespace {
// Never destroyed at exit: the nodes would release device buffers after the
// device is gone. resetScenes frees them while the device still exists.
std::array<SceneRecord, kPartCount>& records() {
    static auto* all = new std::array<SceneRecord, kPartCount>();
    return *all;
}
}  // namespace

Material* SceneRecord::material(int number) const {
    if (number < 0 || number >= materialCount || number >= kMaxSceneMaterials) return nullptr;
    return materials[number].get();
}

SceneRecord* sceneRecord(int part) {
    if (part < 0 || part >= kPartCount) return nullptr;
    return &records()[part];
}

void resetScenes() {
    for (SceneRecord& record : records()) {
        // The stacks and operators go first; the table (and its nodes) last.
        // A table's destructor clears currentScene when it pointed there.
        record.objects.clear();
        record.objectCount = 0;
        for (auto& m : record.materials) m.reset();
        record.materialCount = 0;
        record.table.reset();
    }
}

}  // namespace zemb
