// SceneTable, node kinds, matrix and vertex functions.
#include <gtest/gtest.h>

#include <cmath>

#include "support/mesh_test_support.h"
#include "platform/d3d/trace_device.h"
#include "nodes/camera_node.h"
#include "nodes/instance_node.h"
#include "nodes/light_node.h"
#include "nodes/vertex_functions.h"

namespace zemb {
namespace {

// Fills a matrix row by row: value i goes to row i / 4, column i % 4, so the fifth value lands in
// m[1][0]; any element without a value stays zero.
Matrix rows(std::initializer_list<float> values) {
    Matrix m{};
    int i = 0;
    for (float v : values) m.m[i / 4][i % 4] = v, ++i;
    return m;
}

// The axis rotations are laid out for row vectors, with the translation in the fourth row as the
// tests set _41 to _43: the row (0, 1, 0, 0) times rx(a) is the second row, (0, cos a, sin a, 0).
Matrix rx(float a) { return rows({1, 0, 0, 0, 0, std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1}); }
Matrix ry(float a) { return rows({std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1}); }
Matrix rz(float a) { return rows({std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); }

// A failure names the element as its 1-based row and column run together, so m[3][0] prints as
// "element 41", matching the _41 field names.
void expectMatrixNear(const Matrix& a, const Matrix& b, float tolerance = 1e-6f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "element " << i + 1 << j + 1;
}

// The largest absolute difference of any element, for the tests that need two matrices to be
// clearly different.
float maxDifference(const Matrix& a, const Matrix& b) {
    float d = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) d = std::fmax(d, std::fabs(a.m[i][j] - b.m[i][j]));
    return d;
}

// A tolerance of 0 requires a single nonzero angle to give exactly the axis matrix; the first
// angle drives rx, the second ry and the third rz.
TEST(Matrix, RotationOfOneAngleIsThePlainAxisRotation) {
    Matrix m;
    rotation(m, 0.7f, 0, 0);
    expectMatrixNear(m, rx(0.7f), 0);
    rotation(m, 0, 0.7f, 0);
    expectMatrixNear(m, ry(0.7f), 0);
    rotation(m, 0, 0, 0.7f);
    expectMatrixNear(m, rz(0.7f), 0);
}

// The combined rotation must equal rz times rx times ry, with the left factor applied first. The
// other order, rx times ry times rz, differs by more than 0.1 for these angles, so the order is
// really tested.
TEST(Matrix, RotationIsRzThenRxThenRy) {
    Matrix m, zx, expected, otherOrder, xy;
    rotation(m, 0.3f, -1.1f, 2.0f);
    multiply(zx, rz(2.0f), rx(0.3f));
    multiply(expected, zx, ry(-1.1f));
    expectMatrixNear(m, expected);
    multiply(xy, rx(0.3f), ry(-1.1f));
    multiply(otherOrder, xy, rz(2.0f));
    EXPECT_GT(maxDifference(m, otherOrder), 0.1f);
}

// Traced: the origin moves to (1, 0, 0), and the quarter turn about z takes that to (0, 1, 0),
// because the first row of rz(pi/2) is (0, 1, 0, 0).
TEST(Matrix, MultiplyAppliesTheLeftMatrixFirstAndMayAlias) {
    Matrix translate, turn, product;
    identity(translate);
    translate._41 = 1;  // move by x + 1, then turn a quarter about z
    turn = rz(static_cast<float>(M_PI / 2));
    multiply(product, translate, turn);
    MeshVertex v{}, out{};
    transformVertex(out, product, v);
    EXPECT_NEAR(out.x, 0, 1e-6);
    EXPECT_NEAR(out.y, 1, 1e-6);
    // The output is also the left operand here, and it must still equal the separate product
    // exactly.
    multiply(translate, translate, turn);  // out aliases a
    expectMatrixNear(translate, product, 0);
}

TEST(Matrix, RigidInverseUndoesRotationAndTranslation) {
    Matrix m, inverse, product, id;
    rotation(m, 0.4f, 1.3f, -0.6f);
    m._41 = 3, m._42 = -2, m._43 = 5;
    // m times its rigid inverse must be the identity to within 1e-5, and the inverse keeps the
    // affine last column, with _14 equal to 0 and _44 equal to 1.
    rigidInverse(inverse, m);
    multiply(product, m, inverse);
    identity(id);
    expectMatrixNear(product, id, 1e-5f);
    EXPECT_EQ(inverse._14, 0);
    EXPECT_EQ(inverse._44, 1);

    scaleAxes(m, 2, 2, 2);  // scaled axes: no longer the true inverse
    rigidInverse(inverse, m);
    multiply(product, m, inverse);
    // With the axes scaled by 2, some element of the product is more than 1 away from the
    // identity, so the result is an inverse only while the axes are not scaled.
    EXPECT_GT(maxDifference(product, id), 1.0f);
}

TEST(Matrix, ScaleAxesScalesRowsNotTranslation) {
    Matrix m;
    identity(m);
    m._41 = 1, m._42 = 2, m._43 = 3;
    // Each of the first three rows is scaled by its own factor (2, 3 and 4), while the translation
    // row (1, 2, 3, 1) is left as it was.
    scaleAxes(m, 2, 3, 4);
    expectMatrixNear(m, rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}), 0);
}

TEST(VertexFunctions, TransformMovesPositionsButNotNormals) {
    Matrix m;
    rotation(m, 0, 0, static_cast<float>(M_PI / 2));
    m._41 = 10;
    const MeshVertex in{1, 0, 0, 1, 0, 0, 0.25f, 0.75f};
    MeshVertex out{0, 0, 0, 0, 0, 0, 9, 9};
    // Position (1, 0, 0) is turned to (0, 1, 0) and then moved by 10 in x, giving (10, 1, 0); the
    // normal (1, 0, 0) is only turned, to (0, 1, 0). The u and v preset to 9 show they are not
    // written.
    transformVertex(out, m, in);
    EXPECT_NEAR(out.x, 10, 1e-6);
    EXPECT_NEAR(out.y, 1, 1e-6);
    EXPECT_NEAR(out.nx, 0, 1e-6);
    EXPECT_NEAR(out.ny, 1, 1e-6);
    EXPECT_EQ(out.u, 9);  // texture coordinates are not written
    EXPECT_EQ(out.v, 9);
}

TEST(VertexFunctions, LerpBlendsPositionAndNormalOnly) {
    const MeshVertex a{0, 0, 0, 0, 0, 1, 1, 1}, b{2, 4, 6, 0, 0, -1, 5, 5};
    MeshVertex out{0, 0, 0, 0, 0, 0, 7, 7};
    // Each position and normal component is a + t(b - a): x is 0 + 0.25 * 2 = 0.5, and nz is 1 +
    // 0.25 * (-2) = 0.5. u and v keep the 7s already in out.
    lerpVertex(out, a, b, 0.25f);
    EXPECT_EQ(out, (MeshVertex{0.5f, 1, 1.5f, 0, 0, 0.5f, 7, 7}));
}

TEST(VertexFunctions, ComponentRange) {
    const MeshVertex vs[] = {{1, 5, 0, 0, 0, 0, 0.5f, 0}, {-2, 7, 0, 0, 0, 0, 0.25f, 0}, {4, 6, 0, 0, 0, 0, 1, 0}};
    struct Case {
        int count, component;
        float min, max;
    } cases[] = {{3, 0, -2, 4}, {3, 1, 5, 7}, {3, 6, 0.25f, 1}, {1, 0, 1, 1}, {0, 0, 0, 0}, {3, 8, 0, 0}};
    for (const Case& c : cases) {
        // The -99 presets show that every case, including the empty one and the out-of-range one,
        // writes both outputs.
        float min = -99, max = -99;
        componentRange(vs, c.count, c.component, min, max);
        EXPECT_EQ(min, c.min) << c.count << "/" << c.component;
        EXPECT_EQ(max, c.max) << c.count << "/" << c.component;
    }
}

TEST(SceneTable, AddsInSlotOrderAndRefusesWhenFull) {
    test::SceneScope scope;
    SceneTable& table = scope.table;
    // Each add returns the next free slot, starting at 0. Once kMaxNodes (256) slots are filled,
    // add returns -1 and count stays the same.
    for (int i = 0; i < SceneTable::kMaxNodes; ++i) ASSERT_EQ(table.add(new SceneNode), i);
    EXPECT_EQ(table.count, 256);
    SceneNode extra;
    EXPECT_EQ(table.add(&extra), -1);  // refused; the caller keeps it
    EXPECT_EQ(table.count, 256);
    EXPECT_EQ(table.node(-1), nullptr);
    EXPECT_EQ(table.node(256), nullptr);
    // currentSceneNode reads the same slot as the scope's table, so the scope has made that table
    // the current scene.
    EXPECT_EQ(currentSceneNode(3), table.nodes[3]);
}

TEST(SceneTable, LookupsWithoutAScene) {
    SceneTable* previous = currentScene();
    // With no current scene, both lookups return null. The previous scene is put back afterwards
    // so that later tests start from the same state.
    setCurrentScene(nullptr);
    EXPECT_EQ(currentSceneNode(0), nullptr);
    EXPECT_EQ(currentMeshNode(0), nullptr);
    setCurrentScene(previous);
}

TEST(SceneNode, KindsAndConstruction) {
    Matrix id;
    identity(id);
    SceneNode plain;
    CameraNode camera;
    LightNode light;
    InstanceNode instances;
    MeshNode mesh;
    // type() numbers the kinds 0 to 4 in the order SceneNode, MeshNode, CameraNode, LightNode,
    // InstanceNode. The default matrix of a node is exactly the identity.
    EXPECT_EQ(plain.type(), 0);
    EXPECT_EQ(mesh.type(), 1);
    EXPECT_EQ(camera.type(), 2);
    EXPECT_EQ(light.type(), 3);
    EXPECT_EQ(instances.type(), 4);
    expectMatrixNear(plain.matrix, id, 0);
    expectMatrixNear(mesh.matrix, id, 0);
    EXPECT_EQ(light.light.Falloff, 1.0f);
    EXPECT_EQ(light.light.Theta, 0.9f);
    EXPECT_EQ(light.light.Phi, 2.0f);
    EXPECT_EQ(light.light.Type, 0u);
    EXPECT_EQ(light.light.Attenuation0, 0.0f);
    EXPECT_EQ(instances.instanceCount, 0);
}

// Makes a TraceDevice the render device for the whole scope so that apply calls can be inspected,
// and clears it again on destruction so no later test is left holding the device.
class DeviceScope {
public:
    DeviceScope() { setRenderDevice(&trace); }
    ~DeviceScope() { setRenderDevice(nullptr); }
    TraceDevice trace;
};

TEST(SceneNode, ApplySetsTheWorldTransform) {
    DeviceScope device;
    SceneNode node;
    node.matrix._41 = 7;
    node.apply();
    ASSERT_NE(device.trace.transform(D3DTS_WORLD), nullptr);
    // The world transform is the node matrix passed through, so the 7 placed in _41 comes back.
    EXPECT_EQ(device.trace.transform(D3DTS_WORLD)->_41, 7);
}

TEST(CameraNode, ApplySetsViewAndHeadLight) {
    DeviceScope device;
    CameraNode camera;
    // A quarter turn about y (x axis to -z, z axis to x) at (5, 2, -1).
    camera.matrix = rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 2, -1, 1});
    camera.apply();
    // View: the transposed axes, and the position taken back to the origin:
    // -(t . x axis, t . y axis, t . z axis) = -(1, 2, 5).
    const Matrix view = rows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, -1, -2, -5, 1});
    ASSERT_NE(device.trace.transform(D3DTS_VIEW), nullptr);
    expectMatrixNear(*device.trace.transform(D3DTS_VIEW), view, 0);
    // The camera also sets light 0 to a white directional light that points along its third matrix
    // row, (1, 0, 0), at position zero and range 0, and enables it.
    const D3DLIGHT8* light = device.trace.light(0);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light->Diffuse.r, 1);
    EXPECT_EQ(light->Specular.g, 1);
    EXPECT_EQ(light->Ambient.a, 1);
    EXPECT_EQ(light->Direction.x, 1);  // the camera's forward axis
    EXPECT_EQ(light->Direction.y, 0);
    EXPECT_EQ(light->Direction.z, 0);
    EXPECT_EQ(light->Position.x, 0);
    EXPECT_EQ(light->Range, 0);
    EXPECT_TRUE(device.trace.lightEnabled(0));
}

TEST(LightNode, SetLightPlacesTheLightAndDerivesAttenuation) {
    struct Case {
        float range, attenuation1;
    } cases[] = {{10, 1.0f}, {20, 0.5f}, {4, 2.5f}, {0, 1.0f}};  // range 0: a finite stand-in
    for (const Case& c : cases) {
        DeviceScope device;
        LightNode node;
        node.light.Range = c.range;
        node.matrix = rows({0.6f, 0.8f, 0, 0, -0.8f, 0.6f, 0, 0, 0.5f, -0.25f, 0.75f, 0, 4, -2, -3, 1});
        // The device light index is the argument. The direction is the third row copied without
        // normalizing: (0.5, -0.25, 0.75) has length sqrt(0.875), not 1.
        node.setLight(2);
        const D3DLIGHT8* light = device.trace.light(2);
        ASSERT_NE(light, nullptr);
        EXPECT_FLOAT_EQ(light->Attenuation1, c.attenuation1) << c.range;
        EXPECT_EQ(light->Position.x, 4);  // the translation row
        EXPECT_EQ(light->Position.y, -2);
        EXPECT_EQ(light->Position.z, -3);
        EXPECT_EQ(light->Direction.x, 0.5f);  // the third row
        EXPECT_EQ(light->Direction.y, -0.25f);
        EXPECT_EQ(light->Direction.z, 0.75f);
        EXPECT_EQ(light->Attenuation0, 0);
        EXPECT_EQ(light->Attenuation2, 0);
        EXPECT_TRUE(device.trace.lightEnabled(2));
    }
}

}  // namespace
}  // namespace zemb
