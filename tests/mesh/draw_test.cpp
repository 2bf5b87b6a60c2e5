// draw: the pass test, lazy vertex-buffer creation and upload, index upload,
// depth writes around texture-alpha materials, and the draw call itself.
#include <gtest/gtest.h>

#include <cstring>

#include "mesh/builders.h"
#include "mesh/draw.h"
#include "mesh/material.h"
#include "mesh/topology.h"
#include "support/scene_fixture.h"

namespace zemb::test {
namespace {

class DrawTest : public SceneFixture {
protected:
    // A unit cube as a generator leaves it: 36 corners, dirty.
    void SetUp() override {
        SceneFixture::SetUp();
        buildCube(node);
        node.verticesDirty = 1;
        addStage(material, 0, 0, D3DTOP_MODULATE, 1, 1, 0);
        node.material = &material;
    }
    // Releases the vertex and index buffers that draw creates lazily, and nulls them, before the
    // base fixture's teardown runs, so no buffer outlives the test that made it.
    void TearDown() override {
        if (node.vertexBuffer) node.vertexBuffer->Release();
        if (node.indexBuffer) node.indexBuffer->Release();
        node.vertexBuffer = nullptr;
        node.indexBuffer = nullptr;
        SceneFixture::TearDown();
    }
    // Counts the logged device calls whose op name matches, so a test can tell whether a step ran
    // and how often.
    int count(const std::string& op) const { return static_cast<int>(device.callsNamed(op).size()); }
    // Position of the first (or last) call named op, -1 if none.
    int first(const std::string& op) const {
        // Scans the call log from the front, so the result is the earliest matching call.
        for (size_t i = 0; i < device.calls().size(); ++i)
            if (device.calls()[i].op == op) return static_cast<int>(i);
        return -1;
    }

    Material material;
    MeshNode node;
};

TEST_F(DrawTest, PassFollowsTheBlendMode) {
    struct Case {
        int blendMode, pass;
        bool drawn;
    };
    // Blend mode 0 is drawn only in pass 0, and modes 1 to 3 only in pass 1; a skipped pass must
    // leave the call log empty, not just skip the draw.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {1, 1, true},
                          {2, 0, false}, {2, 1, true}, {3, 0, false}, {3, 1, true}};
    for (const Case& c : cases) {
        material.blendMode = c.blendMode;
        device.clearCalls();
        draw(node, c.pass, true, false);
        EXPECT_EQ(count("DrawPrimitive"), c.drawn ? 1 : 0) << c.blendMode << " in pass " << c.pass;
        if (!c.drawn) {
            EXPECT_TRUE(device.calls().empty());
        }
    }
}

TEST_F(DrawTest, FirstDrawCreatesAndFillsTheBuffer) {
    draw(node, 0, true, false);
    const auto created = device.callsNamed("CreateVertexBuffer");
    ASSERT_EQ(created.size(), 1u);
    // 1152 is 36 corners of 32 bytes each, the same stride later passed to SetStreamSource; 274
    // reappears in SetVertexShader, so the buffer and the shader use one vertex format.
    EXPECT_EQ(created[0].text(), "CreateVertexBuffer(1152, 512, 274, 0)");
    const TraceResource* buffer = device.resource(device.resourceId(node.vertexBuffer));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->bytes.size(), 1152u);
    EXPECT_EQ(std::memcmp(buffer->bytes.data(), node.vertices.data(), 1152), 0);
    // A single lock fills the whole buffer, and the upload clears verticesDirty and records 36 as
    // the capacity.
    EXPECT_EQ(buffer->lockCount, 1);
    EXPECT_EQ(node.verticesDirty, 0);
    EXPECT_EQ(node.vertexBufferCapacity, 36);
    // After the stream is bound, the vertex format and two render states are set before the draw;
    // the draw of 12 primitives is the 36 corners taken three per triangle.
    EXPECT_EQ(texts(static_cast<size_t>(first("SetStreamSource"))),
              (std::vector<std::string>{"SetStreamSource(0, 3, 32)", "SetVertexShader(274)",
                                        "SetRenderState(22, 3)", "SetRenderState(8, 3)",
                                        "DrawPrimitive(4, 0, 12)"}));

    // Nothing changed: nothing is uploaded again.
    device.clearCalls();
    // verticesDirty is now 0 and the capacity still fits, so the second draw neither creates nor
    // locks a buffer.
    draw(node, 0, true, false);
    EXPECT_EQ(count("CreateVertexBuffer"), 0);
    EXPECT_EQ(buffer->lockCount, 1);
    EXPECT_EQ(count("DrawPrimitive"), 1);
}

TEST_F(DrawTest, QuadrupledMeshGetsANewBuffer) {
    draw(node, 0, true, false);
    const int oldId = device.resourceId(node.vertexBuffer);
    // Subdividing takes 36 corners to 144, which no longer fit the capacity of 36, so draw
    // releases the old buffer and allocates 144 × 32 = 4608 bytes.
    subdivide(node);  // 144 corners, dirty
    ASSERT_EQ(node.vertexCount, 144);
    draw(node, 0, true, false);
    EXPECT_TRUE(device.resource(oldId)->released);
    const TraceResource* buffer = device.resource(device.resourceId(node.vertexBuffer));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->bytes.size(), 144u * 32u);
    EXPECT_EQ(std::memcmp(buffer->bytes.data(), node.vertices.data(), buffer->bytes.size()), 0);
    // 144 corners / 3 = 48 triangles.
    EXPECT_EQ(device.callsNamed("DrawPrimitive").back().text(), "DrawPrimitive(4, 0, 48)");
}

TEST_F(DrawTest, IndexedMeshUploadsIndicesAndDrawsIndexed) {
    // Building indices here means the draw has to upload them as well as the vertices.
    index(node);
    ASSERT_GT(node.indexBufferCount, 0);
    device.clearCalls();
    draw(node, 0, true, false);
    EXPECT_EQ(node.indicesDirty, 0);
    const TraceResource* indices = device.resource(device.resourceId(node.indexBuffer));
    ASSERT_NE(indices, nullptr);
    // The indices are compared as 2 bytes each, so the index buffer holds 16-bit values.
    EXPECT_EQ(std::memcmp(indices->bytes.data(), node.indices.data(), node.indices.size() * 2), 0);
    const std::string ib = std::to_string(device.resourceId(node.indexBuffer));
    EXPECT_EQ(textsOf("SetIndices"), std::vector<std::string>{"SetIndices(" + ib + ", 0)"});
    // The indexed draw spans all node.vertexCount vertices and draws indexBufferCount / 3
    // triangles, with no plain DrawPrimitive.
    EXPECT_EQ(textsOf("DrawIndexedPrimitive"),
              std::vector<std::string>{"DrawIndexedPrimitive(4, 0, " + std::to_string(node.vertexCount) + ", 0, " +
                                       std::to_string(node.indexBufferCount / 3) + ")"});
    EXPECT_EQ(count("DrawPrimitive"), 0);
}

TEST_F(DrawTest, TextureAlphaMaterialWritesDepthInPassOne) {
    // Blend mode 1 is drawn only in pass 1, and the texture-alpha stage turns on depth writes for
    // this draw only.
    material.blendMode = 1;
    material.stages[0].textureAlpha = 1;
    draw(node, 1, true, false);
    const auto& calls = device.calls();
    const int on = first("SetRenderState");
    // Depth writes are enabled before the material is set, and they are switched off again as the
    // very last call, straight after the draw.
    EXPECT_EQ(calls[on].text(), "SetRenderState(14, 1)");
    EXPECT_LT(on, first("SetMaterial"));
    EXPECT_EQ(calls.back().text(), "SetRenderState(14, 0)");
    EXPECT_EQ(calls[calls.size() - 2].op, "DrawPrimitive");

    // The same stage on an opaque material in pass 0 leaves depth writes alone.
    material.blendMode = 0;
    device.clearCalls();
    draw(node, 0, true, false);
    // No SetRenderState call in this draw touches the depth-write state.
    for (const TraceCall& c : device.callsNamed("SetRenderState")) EXPECT_NE(c.args[0], D3DRS_ZWRITEENABLE);
}

TEST_F(DrawTest, TransformOnlyWhenAsked) {
    // _41 is the x translation of the node matrix, which lets the test tell whether that matrix
    // reached the world transform.
    node.matrix._41 = 5.0f;
    // The third argument chooses whether the world transform is set; when it is false, no
    // SetTransform call is made.
    draw(node, 0, false, false);
    EXPECT_EQ(count("SetTransform"), 0);
    draw(node, 0, true, false);
    ASSERT_NE(device.transform(D3DTS_WORLD), nullptr);
    EXPECT_EQ(device.transform(D3DTS_WORLD)->_41, 5.0f);
}

TEST_F(DrawTest, WireframeDrawsUnlitWithoutTextures) {
    // The fourth argument selects wireframe: culling off, wireframe fill, lighting off, and
    // texture stages 0 to 3 unbound.
    draw(node, 0, true, true);
    EXPECT_EQ(device.renderState(D3DRS_CULLMODE), D3DCULL_NONE);
    EXPECT_EQ(device.renderState(D3DRS_FILLMODE), D3DFILL_WIREFRAME);
    EXPECT_EQ(device.renderState(D3DRS_LIGHTING), 0u);
    for (DWORD s = 0; s <= 3; ++s) EXPECT_EQ(device.textureId(s), 0);
}

TEST_F(DrawTest, NodeWithoutMaterialIsNotDrawn) {
    // Without a material, nothing reaches the device, not even the lazy buffer creation.
    node.material = nullptr;
    draw(node, 0, true, false);
    EXPECT_TRUE(device.calls().empty());
}

}  // namespace
}  // namespace zemb::test
