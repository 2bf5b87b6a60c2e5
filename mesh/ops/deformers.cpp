// The axis deformers: BendOp, TwistOp, SquashOp, TaperOp. Each measures the
// mesh along its axis first; a mesh without extent along it, or an axis
// outside 0..2, is left unchanged.
#include <array>
#include <cmath>

#include "mesh/ops/mesh_op_support.h"
#include "mesh/ops/twist.h"
#include "mesh/topology.h"
#include "ops/operator_classes.h"
#include "nodes/vertex_functions.h"

namespace zemb {

namespace {

// The two position components (of 0, 1, 2) other than axis.
void otherAxes(int axis, int& first, int& second) {
    // For axis 2 this gives 0 and 1. Every caller passes an axis that measureAxis has already
    // limited to 0..2.
    first = (axis + 1) % 3;
    second = (axis + 2) % 3;
}

// Every TwistOp::execute refills entries 0..n+2, so entries are only meaningful within the call
// that wrote them.
std::array<Matrix, kTwistTableSize> twistTable;

}  // namespace

int twistSteps(float tau) {
    const int n = truncToInt(std::fabs(tau * 15.915495f));
    // With the cap at 477, k + 1 in TwistOp reaches at most 479, the last entry. For example, tau
    // = 1 gives n = 15.
    return n < kTwistTableSize - 3 ? n : kTwistTableSize - 3;  // fmod keeps |tau| below 30
}

void BendOp::execute(float t) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const int axis = paramByte(1);
    // A track value of 0 gives -2, 0.5 gives 0 and 1 gives 2.
    const float amount = trackScalar(2, t) * 4.0f - 2.0f;
    const float direction = trackScalar(3, t) * 6.2831855f;
    AxisRange range;
    if (!measureAxis(*node, axis, range)) return;

    float angles[3] = {0.0f, 0.0f, 0.0f};
    // The bend rotates about the two other axes, and direction turns the plane it bends in.
    angles[(axis + 1) % 3] = std::cos(direction) * amount;
    angles[(axis + 2) % 3] = std::sin(direction) * amount;
    Matrix m;
    rotation(m, angles[0], angles[1], angles[2]);
    for (MeshVertex& v : node->vertices) {
        const float f = range.along(v.component(axis));
        // The copy gives transformVertex an output separate from its input v. f is 0 at the
        // minimum and 1 at the maximum, so the bend grows along the axis.
        MeshVertex turned = v;
        transformVertex(turned, m, v);
        lerpVertex(v, v, turned, f);
    }
    node->verticesDirty = 1;
}

void TwistOp::execute(float t) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const int axis = paramByte(1);
    const float tau = static_cast<float>(std::fmod(trackScalar(2, t), 30.0f));
    if (!std::isfinite(tau)) return;  // fmod of an infinite value: no twist to make
    AxisRange range;
    if (!measureAxis(*node, axis, range)) return;

    const int n = twistSteps(tau);
    const int segments = n + 1;
    const float step = tau / static_cast<float>(segments);
    float theta = 0.0f;
    // Entry k holds the rotation k x step. k is clamped to n + 1 and k + 1 is also read, so n + 3
    // entries are needed.
    for (int k = 0; k < n + 3; ++k) {
        float angles[3] = {0.0f, 0.0f, 0.0f};
        angles[axis] = theta;
        rotation(twistTable[k], angles[0], angles[1], angles[2]);
        theta += step;
    }
    for (MeshVertex& v : node->vertices) {
        // With tau = 1: n = 15 and segments = 16. A vertex halfway along gives h = 8, so k = 8 and
        // the blend weight is 0.
        const float h = range.along(v.component(axis)) * static_cast<float>(segments);
        int k = truncToInt(h);
        if (k < 0) k = 0;
        if (k > n + 1) k = n + 1;  // rounding just past the maximum
        MeshVertex a = v, b = v;
        transformVertex(a, twistTable[k], v);
        transformVertex(b, twistTable[k + 1], v);
        lerpVertex(v, a, b, h - static_cast<float>(k));
    }
    node->verticesDirty = 1;
}

void SquashOp::execute(float t) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const int axis = paramByte(1);
    const float stretch = 2.0f * trackScalar(2, t);
    AxisRange range;
    if (!measureAxis(*node, axis, range)) return;
    int first, second;
    otherAxes(axis, first, second);
    for (MeshVertex& v : node->vertices) {
        // f is 0 in the middle of the range and 1 at both ends. With stretch 0.5 the middle gets
        // bulge = 0.5 x 1.001^1.5 + 1, about 1.5. With stretch 1 the bulge is 1.
        const float f = std::fabs(range.along(v.component(axis)) * 2.0f - 1.0f);
        float g = 1.001f - f;
        if (g < 0.0f) g = 0.0f;  // f can pass 1 by a rounding step; keep the root real
        const float bulge = (1.0f - stretch) * g * std::sqrt(g) + 1.0f;
        v.component(axis) *= stretch;
        v.component(first) *= bulge;
        v.component(second) *= bulge;
    }
    node->verticesDirty = 1;
}

void TaperOp::execute(float t) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const int flags = paramByte(1);
    // Bits 0-1 give the axis, bit 2 reverses the direction and bit 3 keeps the current normals.
    const int axis = flags & 3;
    const bool reverse = flags & 4, keepNormals = flags & 8;
    const float taper = 2.0f * trackScalar(2, t) - 1.0f;
    const float bulge = 2.0f * trackScalar(3, t) - 1.0f;
    const bool useBulge = std::fabs(bulge) > 0.01f;
    AxisRange range;
    if (!measureAxis(*node, axis, range)) return;  // axis 3 included
    int first, second;
    otherAxes(axis, first, second);
    for (MeshVertex& v : node->vertices) {
        float o = range.along(v.component(axis));
        if (reverse) o = 1.0f - o;
        // s is 1 at o = 0 and 1 - taper at o = 1.
        float s = 1.0f - taper * o;
        if (useBulge) s = s * (bulge * std::sin(s * 3.1415927f) + 1.0f);
        v.component(first) *= s;
        v.component(second) *= s;
    }
    if (!keepNormals) computeNormals(*node);
    node->verticesDirty = 1;
}

}  // namespace zemb
