// weld: the in-place pass "for every corner i, every later corner j whose
// vertex lies within limit of corner i's current vertex takes that vertex",
// computed in near-linear time with the same result as the pairwise loops.
//
// How: corners that hold the same vertex move together, so they form a group
// (union-find) whose value is that vertex. At corner i the group of i is the
// representative r; every other live group (one with corners after i) whose
// vertex lies within limit of r's joins r's group. Values of live groups are
// distinct, groups are never created, so once r has gathered its neighbours
// no live group near r remains: each vertex searches at most once. A grid of
// cells 2 x limit wide finds the candidates; the exact float test decides.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "mesh/topology.h"
#include "platform/debug/debug_output.h"
#include "platform/system/bit_cast.h"

namespace zemb {

namespace {

// The same test as the pairwise loops, evaluated in float.
bool within(const MeshVertex& a, const MeshVertex& b, float limit) {
    return std::fabs(a.x - b.x) < limit && std::fabs(a.y - b.y) < limit && std::fabs(a.z - b.z) < limit;
}

bool finite(const MeshVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Cell coordinate along one axis: the largest integer-valued double not above
// x / (2 limit). Two values that pass the float test (their exact difference
// is below limit) land in the same or adjacent cells, at every magnitude: past
// 2^53 every double is integer-valued and "adjacent" means the next double.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// (+ 0.0 makes -0.0 the same cell as 0.0: cells are compared bit for bit.)
double cellOf(float x, double width) { return std::floor(static_cast<double>(x) / width) + 0.0; }

double nextCell(double c, int direction) {
    if (c >= -kExactIntegers && c < kExactIntegers && direction > 0) return c + 1;
    if (c > -kExactIntegers && c <= kExactIntegers && direction < 0) return c - 1;
    return std::nextafter(c, direction > 0 ? INFINITY : -INFINITY);
}

struct CellKey {
    double x, y, z;
    bool operator==(const CellKey& o) const {
        return bitCast<std::uint64_t>(x) == bitCast<std::uint64_t>(o.x) &&
               bitCast<std::uint64_t>(y) == bitCast<std::uint64_t>(o.y) &&
               bitCast<std::uint64_t>(z) == bitCast<std::uint64_t>(o.z);
    }
};

struct CellHash {
    std::size_t operator()(const CellKey& k) const {
        std::uint64_t h = bitCast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= (bitCast<std::uint64_t>(k.y) + 0x7F4A7C159E3779B9ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= (bitCast<std::uint64_t>(k.z) + 0x165667B19E3779F9ull) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

class Welder {
public:
    Welder(const std::vector<MeshVertex>& vertices, const std::vector<std::int16_t>& indices, float limit)
        : vertices_(vertices), limit_(limit), width_(2.0 * static_cast<double>(limit)),
          parent_(vertices.size()), live_(vertices.size(), 0), searched_(vertices.size(), 0) {
        for (std::size_t v = 0; v < parent_.size(); ++v) parent_[v] = static_cast<int>(v);
        for (std::int16_t index : indices) ++live_[static_cast<std::size_t>(index)];
        for (std::size_t v = 0; v < parent_.size(); ++v)
            if (live_[v] > 0 && finite(vertices[v])) grid_[keyOf(vertices[v])].push_back(static_cast<int>(v));
    }

    // The vertex corner `index` ends with, given its original vertex; call
    // once per corner, in corner order.
    std::int16_t visit(std::int16_t original) {
        const int group = find(original);  // a group's root is its vertex
        --live_[static_cast<std::size_t>(group)];
        if (!searched_[static_cast<std::size_t>(group)]) {
            searched_[static_cast<std::size_t>(group)] = 1;
            if (finite(vertices_[static_cast<std::size_t>(group)])) gather(group);
        }
        return static_cast<std::int16_t>(group);
    }

private:
    CellKey keyOf(const MeshVertex& v) const { return {cellOf(v.x, width_), cellOf(v.y, width_), cellOf(v.z, width_)}; }

    int find(int v) {
        while (parent_[static_cast<std::size_t>(v)] != v) {
            const int up = parent_[static_cast<std::size_t>(v)];
            parent_[static_cast<std::size_t>(v)] = parent_[static_cast<std::size_t>(up)];
            v = up;
        }
        return v;
    }

    // Every live group near r joins r; dead entries leave the cells as they are met.
    void gather(int r) {
        const MeshVertex& at = vertices_[static_cast<std::size_t>(r)];
        const CellKey centre = keyOf(at);
        const double xs[3] = {nextCell(centre.x, -1), centre.x, nextCell(centre.x, 1)};
        const double ys[3] = {nextCell(centre.y, -1), centre.y, nextCell(centre.y, 1)};
        const double zs[3] = {nextCell(centre.z, -1), centre.z, nextCell(centre.z, 1)};
        for (double x : xs)
            for (double y : ys)
                for (double z : zs) gatherCell(CellKey{x, y, z}, r, at);
    }

    void gatherCell(const CellKey& key, int r, const MeshVertex& at) {
        auto found = grid_.find(key);
        if (found == grid_.end()) return;
        std::vector<int>& members = found->second;
        for (std::size_t k = 0; k < members.size();) {
            const int g = members[k];
            const bool joins = g != r && within(vertices_[static_cast<std::size_t>(g)], at, limit_);
            if (joins) {
                parent_[static_cast<std::size_t>(g)] = r;
                live_[static_cast<std::size_t>(r)] += live_[static_cast<std::size_t>(g)];
                live_[static_cast<std::size_t>(g)] = 0;
            }
            if (live_[static_cast<std::size_t>(g)] == 0) {
                members[k] = members.back();
                members.pop_back();
            } else {
                ++k;
            }
        }
        if (members.empty()) grid_.erase(found);
    }

    const std::vector<MeshVertex>& vertices_;
    float limit_;
    double width_;
    std::vector<int> parent_;
    std::vector<int> live_;  // corners after the current one in each group
    std::vector<std::uint8_t> searched_;
    std::unordered_map<CellKey, std::vector<int>, CellHash> grid_;
};

bool indicesInRange(const MeshNode& node) {
    for (std::int16_t index : node.indices)
        if (index < 0 || static_cast<std::size_t>(index) >= node.vertices.size()) return false;
    return true;
}

}  // namespace

void weld(MeshNode& node, float limit) {
    char line[64];
    std::snprintf(line, sizeof line, "limitval= %f\n", static_cast<double>(limit));
    OutputDebugStringA(line);
    // Nothing passes a test against a limit that is not above zero (or NaN).
    if (node.indexCount == 0 || !(limit > 0.0f) || !indicesInRange(node)) return;
    Welder welder(node.vertices, node.indices, limit);
    for (std::int16_t& index : node.indices) index = welder.visit(index);
}

}  // namespace zemb
