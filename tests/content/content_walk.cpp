/*
 * Walks the embedded scene and texture-group streams with the operator reader. It returns each
 * object's operators and type bytes and each material's blend and stage bytes for the content
 * tests to count. Read errors and a stream that is not consumed exactly become test failures, not
 * exceptions.
 */
#include "content_walk.h"

#include <gtest/gtest.h>

#include "content/embedded.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"

namespace zemb::test {

namespace {

// The type byte is taken before reading, because the reader moves the pointer. On a failed read
// the pointer jumps to end, so walkScene's at < end check ends its object loop.
std::unique_ptr<Operator> readOne(const std::uint8_t*& at, const std::uint8_t* end, std::uint8_t& type) {
    type = *at;
    ReadResult r = readOperator(at, end, at);
    EXPECT_TRUE(r.error.empty()) << r.error;
    if (!r.op) {
        at = end;
        return nullptr;
    }
    at = r.next;
    return std::unique_ptr<Operator>(r.op);
}

bool makesMesh(std::uint8_t type) {
    return type == BoxMeshOp::kType || type == CylinderMeshOp::kType || type == SphereMeshOp::kType ||
           type == CopyMeshOp::kType;
}

}  // namespace

WalkedScene walkScene(int part) {
    WalkedScene scene;
    const EmbeddedBytes bytes = sceneStream(part);
    const std::uint8_t* at = bytes.data;
    const std::uint8_t* end = bytes.data + bytes.size;
    // A scene starts with a material count. Each material is 24 fixed bytes, with the blend at 22
    // and the stage count at 23, followed by 6 bytes per stage. For example, two stages take 24 +
    // 12 = 36 bytes.
    const int materials = *at++;
    for (int m = 0; m < materials; ++m) {
        WalkedMaterial mat;
        mat.blend = at[22];
        const int stages = at[23];
        at += 24;
        for (int s = 0; s < stages; ++s, at += 6) mat.stages.push_back({at[0], at[1], at[2], at[3], at[4], at[5]});
        scene.materials.push_back(std::move(mat));
    }
    const int objects = *at++;
    for (int o = 0; o < objects && at < end; ++o) {
        WalkedObject obj;
        obj.generator = readOne(at, end, obj.generatorType);
        const int modifiers = *at++;
        for (int i = 0; i < modifiers; ++i) {
            std::uint8_t type = 0;
            readOne(at, end, type);
            obj.modifierTypes.push_back(type);
        }
        const int animators = *at++;
        for (int i = 0; i < animators; ++i) {
            std::uint8_t type = 0;
            obj.animators.push_back(readOne(at, end, type));
        }
        // Only mesh-making generators carry a trailing material byte. For any other generator,
        // material stays -1.
        if (makesMesh(obj.generatorType)) obj.material = *at++;
        scene.objects.push_back(std::move(obj));
    }
    // A well-formed stream ends exactly at its last byte, so any leftover or overrun bytes fail
    // here.
    EXPECT_EQ(at, end) << "scene " << part;
    return scene;
}

std::vector<std::uint8_t> textureGroupTypes(int group) {
    std::vector<std::uint8_t> types;
    const std::uint8_t* at = textureGroupStreams[group];
    const std::uint8_t* end = at + textureGroupStreamSizes[group];
    // A texture group stream is an operator count followed by the operators back to back.
    const int count = *at++;
    for (int i = 0; i < count; ++i) {
        std::uint8_t type = 0;
        readOne(at, end, type);
        types.push_back(type);
    }
    return types;
}

}  // namespace zemb::test
