// index and unindex: between one vertex per corner and distinct vertices
// with a triangle-list index array.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "mesh/topology.h"
#include "platform/d3d/render_device.h"
#include "platform/debug/debug_output.h"
#include "platform/system/bit_cast.h"

namespace zemb {

namespace {

// Distinct vertices an index array of signed 16-bit entries can address.
constexpr int kMaxIndexedVertices = 32767;

// The exact position as a key; -0.0 and +0.0 compare equal as floats, so they
// share one key.
struct PositionKey {
    std::uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

std::uint32_t keyBits(float f) { return f == 0.0f ? 0u : bitCast<std::uint32_t>(f); }

PositionKey positionKey(const MeshVertex& v) { return {keyBits(v.x), keyBits(v.y), keyBits(v.z)}; }

std::uint32_t hashKey(const PositionKey& k) {
    std::uint32_t h = k.x * 0x9E3779B1u;
    h ^= (k.y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= (k.z + 0x165667B1u) * 0xC2B2AE3Du;
    return h ^ (h >> 15);
}

// Open-addressing table from position to the number of the first distinct
// vertex at that position. Gives the same numbering as searching the distinct
// list from its start for every corner, in linear time.
class PositionTable {
public:
    explicit PositionTable(int expected) {
        std::size_t size = 16;
        while (size < static_cast<std::size_t>(expected) * 2) size *= 2;
        slots_.assign(size, -1);
        mask_ = size - 1;
    }
    // The distinct vertex at v's position, or -1 after recording `fresh` for it.
    int findOrAdd(const MeshVertex& v, const std::vector<MeshVertex>& distinct, int fresh) {
        const PositionKey key = positionKey(v);
        for (std::size_t at = hashKey(key) & mask_;; at = (at + 1) & mask_) {
            const int entry = slots_[at];
            if (entry < 0) {
                slots_[at] = fresh;
                return -1;
            }
            if (positionKey(distinct[static_cast<std::size_t>(entry)]) == key) return entry;
        }
    }

private:
    std::vector<int> slots_;
    std::size_t mask_ = 0;
};

bool hasNaN(const MeshVertex& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

void createIndexBuffer(MeshNode& node) {
    node.indexBufferCount = node.indexCount;
    if (RenderDevice* device = renderDevice())
        device->CreateIndexBuffer(static_cast<UINT>(node.indexCount) * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &node.indexBuffer);
}

}  // namespace

void index(MeshNode& node) {
    OutputDebugStringA("[in] indexie!\n");
    node.dropIndices();

    std::vector<std::int32_t> corners;
    std::vector<MeshVertex> distinct;
    corners.reserve(node.vertices.size());
    distinct.reserve(node.vertices.size());
    PositionTable table(node.vertexCount);
    for (const MeshVertex& v : node.vertices) {
        const int fresh = static_cast<int>(distinct.size());
        // A position with a NaN equals nothing, not even itself: always a new vertex.
        const int found = hasNaN(v) ? -1 : table.findOrAdd(v, distinct, fresh);
        if (found >= 0) {
            corners.push_back(found);
        } else {
            distinct.push_back(v);  // the first corner lends its normal and texture coordinates
            corners.push_back(fresh);
        }
    }

    const int u = static_cast<int>(distinct.size());
    if (u > 0 && u <= kMaxIndexedVertices) {
        node.indices.assign(corners.begin(), corners.end());
        node.indexCount = static_cast<std::int32_t>(node.indices.size());
        createIndexBuffer(node);
        node.resize(u);
        node.vertices = std::move(distinct);
    }
    // Otherwise (no vertices, or more than the indices can address) the mesh
    // stays unindexed and only gets its (flat) normals.
    computeNormals(node);
    node.indicesDirty = 1;
    node.verticesDirty = 1;

    char line[96];
    std::snprintf(line, sizeof line, "new Nb vertexes = %d THIS = %d\n", u,
                  static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&node))));
    OutputDebugStringA(line);
    OutputDebugStringA("[out] indexie!\n");
}

void unindex(MeshNode& node) {
    OutputDebugStringA("[in] unindexie!\n");
    if (node.indexCount > 0 && !node.indices.empty()) {
        std::vector<MeshVertex> corners;
        corners.reserve(node.indices.size());
        for (std::int16_t i : node.indices) {
            // Indices are read sign-extended; one outside the array gives a zero vertex.
            corners.push_back(i >= 0 && i < node.vertexCount ? node.vertices[static_cast<std::size_t>(i)] : MeshVertex{});
        }
        node.resize(static_cast<int>(corners.size()));
        node.vertices = std::move(corners);
        node.verticesDirty = 1;
    }
    node.dropIndices();
    OutputDebugStringA("[out] unindexie!\n");
}

}  // namespace zemb
