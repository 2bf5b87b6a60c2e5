// The one table of the 35 operator classes. A row gives a class its stream
// type id, name, category, output rule, change rule and parameters (source
// name, value rule and, through the rule, the record encoding). The classes
// (ops/operator_classes.h), the factory's names, registration, the assembler
// and disassembler and the scene check all read this table: adding an
// operator is one row here plus the file that defines its execute.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "ops/operator.h"

namespace zemb {

// How a parameter's value is written in source and checked; it also fixes
// the parameter's encoding (paramKindOf).
enum class ParamRole : std::uint8_t {
    Byte,         // an integer min..max (stored value + offset)
    Scaled,       // a real number: byte × scale, rounded to the nearest step
    Slot,         // an image slot, 0..29
    Node,         // a node slot of the scene (an object index)
    ParentNode,   // a node slot, or "none" (255)
    Axis,         // x, y or z (0, 1, 2)
    Colour,       // #rrggbb
    Text,         // "string", at most 255 characters
    ByteTrack,    // [(time, value 0..1), ...]
    ScalarTrack,  // [(time, value), ...] in units of 1/64
    VectorTrack,  // [(time, x, y, z), ...] in units of 1/64
};

// One parameter of a class.
struct ParamInfo {
    const char* name = nullptr;
    ParamRole role = ParamRole::Byte;
    int min = 0;           // Byte: smallest written value
    int max = 255;         // Byte: largest written value
    double scale = 1.0;    // Scaled: real value of one byte step
    int offset = 0;        // Byte: written value = stored byte + offset
    double lowest = -1e9;  // tracks: the smallest value a key may hold
};

// What outputIndex returns: parameter 0's byte (the slot or node written), or
// the node slot the operator made (generators and scene objects).
enum class OutputRule : std::uint8_t { FirstParam, ResultHandle };

// When changesAt is true: always; never; until the node is built; while one of
// the track parameters is active; or until built and then while tracks are.
enum class ChangeRule : std::uint8_t { Always, Never, UntilBuilt, Tracks, UntilBuiltOrTracks };

// Most parameters any class has.
constexpr int kMaxOperatorParams = 11;

// One class of the table.
struct OperatorInfo {
    std::uint8_t type = 0;
    const char* name = nullptr;
    OperatorCategory category = kTextureOperator;
    OutputRule output = OutputRule::FirstParam;
    ChangeRule change = ChangeRule::Always;
    int paramCount = 0;
    std::array<ParamInfo, kMaxOperatorParams> params{};
};

// The encoding a value rule stands for.
constexpr ParamKind paramKindOf(ParamRole role) {
    switch (role) {
    case ParamRole::Colour: return kTripleParam;
    case ParamRole::Text: return kBlobParam;
    case ParamRole::ByteTrack: return kByteTrack;
    case ParamRole::ScalarTrack:
    case ParamRole::VectorTrack: return kWordTrack;
    default: return kByteParam;
    }
}

constexpr bool isTrack(ParamRole role) {
    return role == ParamRole::ByteTrack || role == ParamRole::ScalarTrack || role == ParamRole::VectorTrack;
}

constexpr OperatorInfo makeOperatorInfo(std::uint8_t type, const char* name, OperatorCategory category,
                                        OutputRule output, ChangeRule change,
                                        std::initializer_list<ParamInfo> params) {
    OperatorInfo info{type, name, category, output, change, static_cast<int>(params.size()), {}};
    int i = 0;
    for (const ParamInfo& p : params) info.params[i++] = p;
    return info;
}

// The rows: X(type, Class, category, output rule, change rule, parameters...).
// Parameters are {name, role[, min, max, scale, offset, lowest]}.
#define ZEMB_OPERATOR_TABLE(X)                                                                              \
    X(0, PlasmaOp, kTextureOperator, FirstParam, Always,                                                    \
      {"dest", Slot}, {"roughness", Byte}, {"seed", Byte}, {"colour", Colour})                              \
    X(1, BlurOp, kTextureOperator, FirstParam, Always, {"dest", Slot}, {"src", Slot}, {"passes", Byte})     \
    X(2, AlphaFromLumaOp, kTextureOperator, FirstParam, Always, {"dest", Slot}, {"alphaSrc", Slot})         \
    X(3, GradientWarpOp, kTextureOperator, FirstParam, Always,                                              \
      {"dest", Slot}, {"src", Slot}, {"height", Slot}, {"strength", Byte}, {"angle", Byte})                 \
    X(4, ShapeOp, kTextureOperator, FirstParam, Always,                                                     \
      {"dest", Slot}, {"centreX", Byte}, {"centreY", Byte}, {"size", Byte}, {"mode", Byte, 0, 4},           \
      {"colour", Colour})                                                                                   \
    X(5, CombineOp, kTextureOperator, FirstParam, Always,                                                   \
      {"dest", Slot}, {"a", Slot}, {"b", Slot}, {"mode", Byte, 0, 5})                                       \
    X(6, EmbossOp, kTextureOperator, FirstParam, Always, {"dest", Slot}, {"src", Slot}, {"bias", Byte})     \
    X(7, EdgeDarkenOp, kTextureOperator, FirstParam, Always,                                                \
      {"dest", Slot}, {"src", Slot}, {"strength", Byte})                                                    \
    X(8, TwirlOp, kTextureOperator, FirstParam, Always,                                                     \
      {"dest", Slot}, {"src", Slot}, {"twist", Byte}, {"radius", Byte}, {"mirror", Byte, 0, 1})             \
    X(9, CellsOp, kTextureOperator, FirstParam, Always,                                                     \
      {"dest", Slot}, {"points", Byte, 10, 265, 1.0, 10}, {"seed", Byte}, {"mode", Byte, 0, 4},             \
      {"colour", Colour})                                                                                   \
    X(10, HsvAdjustOp, kTextureOperator, FirstParam, Always,                                                \
      {"slot", Slot}, {"hue", Byte}, {"saturation", Byte}, {"value", Byte})                                 \
    X(11, CheckerOp, kTextureOperator, FirstParam, Always,                                                  \
      {"dest", Slot}, {"pattern", Byte, 0, 7}, {"columns", Byte, 1, 255}, {"rows", Byte, 1, 255},           \
      {"colour", Colour})                                                                                   \
    X(12, BrightnessOp, kTextureOperator, FirstParam, Always, {"slot", Slot}, {"factor", Byte})             \
    X(13, TextOp, kTextureOperator, FirstParam, Always,                                                     \
      {"dest", Slot}, {"text", Text}, {"x", Byte}, {"y", Byte}, {"height", Byte, 1, 255}, {"colour", Colour}) \
    X(14, TintOp, kTextureOperator, FirstParam, Always, {"dest", Slot}, {"src", Slot}, {"colour", Colour})  \
    X(15, BoxMeshOp, kMeshGenerator, ResultHandle, UntilBuilt,                                              \
      {"sizeX", Scaled, 0, 255, 0.1}, {"sizeY", Scaled, 0, 255, 0.1}, {"sizeZ", Scaled, 0, 255, 0.1},       \
      {"levels", Byte, 0, 5})                                                                               \
    X(16, CylinderMeshOp, kMeshGenerator, ResultHandle, UntilBuilt,                                         \
      {"segments", Byte, 1, 255}, {"radius", Scaled, 0, 255, 0.1}, {"rings", Byte, 1, 255},                 \
      {"height", Scaled, 0, 255, 0.1}, {"flags", Byte, 1, 3})                                               \
    X(17, SphereMeshOp, kMeshGenerator, ResultHandle, UntilBuilt,                                           \
      {"radius", Scaled, 1, 255, 0.1}, {"levels", Byte, 0, 5}, {"blend", Scaled, 0, 255, 1.0 / 128})        \
    X(18, SubdivideOp, kMeshModifier, FirstParam, Never, {"target", Node}, {"count", Byte, 0, 5})           \
    X(19, CopyMeshOp, kMeshGenerator, ResultHandle, UntilBuilt, {"source", Node})                           \
    X(20, InstancerOp, kSceneObject, ResultHandle, UntilBuilt,                                              \
      {"source", Node}, {"count", Byte}, {"seed", Byte}, {"moveX", Scaled, 0, 255, 0.5},                    \
      {"moveY", Scaled, 0, 255, 0.5}, {"moveZ", Scaled, 0, 255, 0.5}, {"turnX", Scaled, 0, 255, 0.5},       \
      {"turnY", Scaled, 0, 255, 0.5}, {"turnZ", Scaled, 0, 255, 0.5}, {"scaleSpread", Byte},                \
      {"randomness", Byte})                                                                                 \
    X(21, BendOp, kMeshModifier, FirstParam, Tracks,                                                        \
      {"target", Node}, {"axis", Axis}, {"amount", ByteTrack}, {"direction", ByteTrack})                    \
    X(22, TwistOp, kMeshModifier, FirstParam, Tracks, {"target", Node}, {"axis", Axis}, {"angle", ScalarTrack}) \
    X(23, SquashOp, kMeshModifier, FirstParam, Tracks,                                                      \
      {"target", Node}, {"axis", Axis}, {"stretch", ByteTrack})                                             \
    X(24, MapTexCoordsOp, kMeshModifier, FirstParam, Never,                                                 \
      {"target", Node}, {"mode", Byte, 0, 3}, {"scaleU", Scaled, 0, 255, 1.0 / 32},                         \
      {"scaleV", Scaled, 0, 255, 1.0 / 32}, {"offsetU", Byte}, {"offsetV", Byte})                           \
    X(25, FlipOp, kMeshModifier, FirstParam, Never, {"target", Node})                                       \
    X(26, TaperOp, kMeshModifier, FirstParam, Tracks,                                                       \
      {"target", Node}, {"flags", Byte, 0, 15}, {"taper", ByteTrack}, {"bulge", ByteTrack})                 \
    X(27, DisplaceOp, kMeshModifier, FirstParam, Never,                                                     \
      {"target", Node}, {"strength", Byte}, {"image", Byte, 0, 9}, {"mode", Byte, 0, 1})                    \
    X(28, WeldOp, kMeshModifier, FirstParam, Never, {"target", Node}, {"limit", Byte})                      \
    X(29, InflateOp, kMeshModifier, FirstParam, Never,                                                      \
      {"target", Node}, {"levels", Byte, 0, 5}, {"step", Byte}, {"iterations", Byte})                       \
    X(30, NormalsOp, kMeshModifier, FirstParam, Never, {"target", Node}, {"shared", Byte, 0, 1})            \
    /* A spacing below 1 (a key value below 0.1) would leave the mesh indexed. */                           \
    X(31, SpikesOp, kMeshModifier, FirstParam, Tracks,                                                      \
      {"target", Node}, {"distance", ByteTrack}, {"spacing", ByteTrack, 0, 255, 1.0, 0, 0.1})               \
    X(32, NodeAnimatorOp, kAnimator, FirstParam, Tracks,                                                    \
      {"node", Node}, {"position", VectorTrack}, {"rotation", VectorTrack}, {"scale", VectorTrack},         \
      {"parent", ParentNode})                                                                               \
    X(33, CameraOp, kSceneObject, ResultHandle, UntilBuilt)                                                 \
    /* A range of 0 would make the light's attenuation divide by zero. */                                   \
    X(34, LightOp, kSceneObject, ResultHandle, UntilBuiltOrTracks,                                          \
      {"type", Byte, 0, 2}, {"diffuse", Colour}, {"specular", Colour},                                      \
      {"range", ScalarTrack, 0, 255, 1.0, 0, 1.0 / 64})

namespace operator_table_rows {
using enum ParamRole;
using enum OutputRule;
using enum ChangeRule;
#define ZEMB_OPERATOR_INFO(type, Class, category, output, change, ...) \
    makeOperatorInfo(type, #Class, category, output, change, {__VA_ARGS__}),
inline constexpr OperatorInfo kRows[] = {ZEMB_OPERATOR_TABLE(ZEMB_OPERATOR_INFO)};
#undef ZEMB_OPERATOR_INFO
}  // namespace operator_table_rows

// Number of operator classes; stream type ids are 0 .. kOperatorTypeCount - 1.
constexpr int kOperatorTypeCount = static_cast<int>(std::size(operator_table_rows::kRows));

// The table, indexed by stream type id.
inline constexpr const OperatorInfo (&kOperatorTable)[kOperatorTypeCount] = operator_table_rows::kRows;

constexpr bool rowsAreInTypeOrder() {
    for (int i = 0; i < kOperatorTypeCount; ++i)
        if (kOperatorTable[i].type != i || kOperatorTable[i].paramCount > kMaxOperatorParams) return false;
    return true;
}
static_assert(rowsAreInTypeOrder(), "operator table rows must be in type-id order");

// The row of a type id; null above the last.
const OperatorInfo* operatorInfo(std::uint8_t type);
// The row of a class name ("BendOp"); null when unknown.
const OperatorInfo* findOperatorInfo(std::string_view name);
// Index of a parameter by name, or -1.
int findParam(const OperatorInfo& op, std::string_view name);
// "texture operator", "mesh generator", ... for messages.
const char* categoryName(std::uint32_t category);

// How the class of `type` reads its track parameter `param`: vector for the
// position, rotation and scale tracks, scalar for every other track.
constexpr TrackShape trackShapeOf(std::uint8_t type, int param) {
    return type < kOperatorTypeCount && param >= 0 && param < kOperatorTable[type].paramCount &&
                   kOperatorTable[type].params[param].role == ParamRole::VectorTrack
               ? TrackShape::Vector
               : TrackShape::Scalar;
}

}  // namespace zemb
