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
    // For authors (`zembtool content reference`), from ZEMB_OPERATOR_DOCS below.
    const char* unit = "";     // what one written unit is: "slot", "units", "radians", "0..1", ...
    const char* meaning = "";  // what the parameter does
};

// The reference text of one parameter.
struct ParamDoc {
    const char* unit = "";
    const char* meaning = "";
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


// The reference of every parameter, in row order and parameter order:
// D(Class, {unit, meaning}...). Written values as the source writes them.
#define ZEMB_OPERATOR_DOCS(D)                                                                                     \
    D(PlasmaOp, {"slot", "image written"}, {"steps", "subdivision roughness (0 counts as 1)"},                    \
      {"", "seed of the random generator"}, {"#rrggbb", "colour scaled by the noise's grey level"})               \
    D(BlurOp, {"slot", "image written"}, {"slot", "image read"}, {"passes", "3 x 3 box blur passes"})               \
    D(AlphaFromLumaOp, {"slot", "image whose alpha is replaced (colour kept)"},                                   \
      {"slot", "image whose grey level becomes the alpha"})                                                       \
    D(GradientWarpOp, {"slot", "image written"}, {"slot", "image read"}, {"slot", "height field image"},           \
      {"pixels per level", "offset per height step"}, {"pi/128", "direction of the offset"})                      \
    D(ShapeOp, {"slot", "image written"}, {"pixels", "centre x is 256 - value"},                                   \
      {"pixels", "centre y is 256 - value"}, {"", "size (255 largest)"},                                          \
      {"", "0 cone, 1 paraboloid, 2 eight-point star, 3 and 4 angular sweeps"},                                   \
      {"#rrggbb", "colour scaled by the shape's grey level"})                                                     \
    D(CombineOp, {"slot", "image written"}, {"slot", "first image a"}, {"slot", "second image b"},                 \
      {"", "0 a + b, 1 a - b, 2 a x b / 256, 3 to 5 the other blends, per channel"})                              \
    D(EmbossOp, {"slot", "image written"}, {"slot", "image read"}, {"level", "added to the emboss sum (128 grey)"}) \
    D(EdgeDarkenOp, {"slot", "image written"}, {"slot", "image read"}, {"", "how strongly edges darken"})          \
    D(TwirlOp, {"slot", "image written"}, {"slot", "image read"}, {"1/2048 radian per pixel", "twist; 128 none"},  \
      {"pixels", "radius of the twirl"}, {"", "1 mirrors the left half onto the right"})                           \
    D(CellsOp, {"slot", "image written"}, {"points", "cell points, 10 to 265"}, {"", "seed of the random generator"}, \
      {"", "0 squared distance, 1 inverted distance, 2 borders, 3 and 4 grey cells"},                             \
      {"#rrggbb", "colour scaled by the grey level"})                                                             \
    D(HsvAdjustOp, {"slot", "image changed in place"}, {"1/128", "hue shift; 128 none"},                           \
      {"1/128", "saturation shift; 128 none"}, {"1/128", "value shift; 128 none"})                                \
    D(CheckerOp, {"slot", "image written"}, {"", "pattern bits: 1 to 7 choose the pattern, bit 0 clear inverts"},   \
      {"cells", "columns"}, {"cells", "rows"}, {"#rrggbb", "colour of the lit cells"})                            \
    D(BrightnessOp, {"slot", "image changed in place"}, {"1/128", "factor; 128 unchanged"})                         \
    D(TextOp, {"slot", "image written"}, {"characters", "the text, at most 255 characters"}, {"pixels", "left edge"}, \
      {"pixels", "top edge"}, {"pixels", "font cell height"}, {"#rrggbb", "text colour"})                         \
    D(TintOp, {"slot", "image written"}, {"slot", "image read"}, {"#rrggbb", "tint colour"})                       \
    D(BoxMeshOp, {"units", "size along x"}, {"units", "size along y"}, {"units", "size along z"},                   \
      {"levels", "subdivisions"})                                                                                 \
    D(CylinderMeshOp, {"segments", "segments around the axis"}, {"units", "radius"}, {"rings", "rings along the axis"}, \
      {"units", "height"}, {"", "bit 0 side wall, bit 1 end caps"})                                               \
    D(SphereMeshOp, {"units", "radius"}, {"levels", "subdivisions"}, {"0..2", "spherify blend; 1 an exact sphere"}) \
    D(SubdivideOp, {"node", "mesh changed"}, {"times", "subdivisions"})                                            \
    D(CopyMeshOp, {"node", "earlier mesh copied"})                                                                 \
    D(InstancerOp, {"node", "mesh drawn at every instance"}, {"instances", "instance count"},                     \
      {"", "seed of the random generator"}, {"units", "move extent along x"}, {"units", "move extent along y"},   \
      {"units", "move extent along z"}, {"radians", "turn extent about x"}, {"radians", "turn extent about y"},    \
      {"radians", "turn extent about z"}, {"1/256", "scale spread"}, {"1/255", "randomness"})                      \
    D(BendOp, {"node", "mesh changed"}, {"axis", "bend axis"}, {"0..1 (x 4 - 2)", "bend amount over time"},         \
      {"0..1 (full turns)", "bend direction over time"})                                                          \
    D(TwistOp, {"node", "mesh changed"}, {"axis", "twist axis"}, {"radians", "twist angle over time"})              \
    D(SquashOp, {"node", "mesh changed"}, {"axis", "squash axis"}, {"0..1 (x 2)", "stretch over time"})             \
    D(MapTexCoordsOp, {"node", "mesh changed"}, {"", "0 spherical, 1 per triangle, 2 planar, 3 cylindrical"},       \
      {"repeats", "u scale"}, {"repeats", "v scale"}, {"1/128 - 1", "u offset"}, {"1/128 - 1", "v offset"})       \
    D(FlipOp, {"node", "mesh whose faces turn over"})                                                              \
    D(TaperOp, {"node", "mesh changed"}, {"", "bits 0-1 axis, bit 2 reverse, bit 3 keep normals"},                  \
      {"0..1 (x 2 - 1)", "taper over time"}, {"0..1 (x 2 - 1)", "bulge over time"})                               \
    D(DisplaceOp, {"node", "mesh changed"}, {"(v - 127) / 1270 units", "push along the normal"},                   \
      {"texture", "kept image read as heights (0 to 9)"}, {"", "0 by normal direction, 1 by texture coordinates"}) \
    D(WeldOp, {"node", "mesh changed"}, {"0.01 units", "corners closer than this become one"})                     \
    D(InflateOp, {"node", "mesh changed"}, {"times", "subdivisions"}, {"(v - 127) / 635 units", "push per iteration"}, \
      {"iterations", "inflate steps"})                                                                            \
    D(NormalsOp, {"node", "mesh changed"}, {"", "1 shared (smooth) normals, 0 flat"})                              \
    D(SpikesOp, {"node", "mesh changed"}, {"0..1 (x 4 units)", "push distance over time"},                          \
      {"0..1 (x 10 faces)", "spacing of the spikes over time"})                                                   \
    D(NodeAnimatorOp, {"node", "node moved"}, {"units", "position over time"},                                    \
      {"radians", "rotation about x, y, z over time"}, {"factor", "scale over time"},                              \
      {"node", "parent node, or none"})                                                                           \
    D(CameraOp)                                                                                                   \
    D(LightOp, {"", "0 point, 1 spot, 2 directional"}, {"#rrggbb", "diffuse colour"}, {"#rrggbb", "specular colour"}, \
      {"units", "range over time"})

namespace operator_table_rows {
using enum ParamRole;
using enum OutputRule;
using enum ChangeRule;
#define ZEMB_OPERATOR_INFO(type, Class, category, output, change, ...) \
    makeOperatorInfo(type, #Class, category, output, change, {__VA_ARGS__}),
inline constexpr OperatorInfo kBareRows[] = {ZEMB_OPERATOR_TABLE(ZEMB_OPERATOR_INFO)};
#undef ZEMB_OPERATOR_INFO

struct RowDocs {
    const char* name;
    int count;
    std::array<ParamDoc, kMaxOperatorParams> params;
};
constexpr RowDocs makeRowDocs(const char* name, std::initializer_list<ParamDoc> docs) {
    RowDocs row{name, static_cast<int>(docs.size()), {}};
    int i = 0;
    for (const ParamDoc& d : docs) row.params[i++] = d;
    return row;
}
#define ZEMB_OPERATOR_DOC_ROW(Class, ...) makeRowDocs(#Class, {__VA_ARGS__}),
inline constexpr RowDocs kDocs[] = {ZEMB_OPERATOR_DOCS(ZEMB_OPERATOR_DOC_ROW)};
#undef ZEMB_OPERATOR_DOC_ROW
static_assert(std::size(kDocs) == std::size(kBareRows), "one reference row per operator class");

constexpr bool sameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// A row with its reference text; a reference row of another class or length fails the build.
constexpr OperatorInfo documented(OperatorInfo info, const RowDocs& docs) {
    if (!sameName(info.name, docs.name) || docs.count != info.paramCount) throw "operator reference out of step";
    for (int i = 0; i < info.paramCount; ++i) {
        info.params[i].unit = docs.params[i].unit;
        info.params[i].meaning = docs.params[i].meaning;
    }
    return info;
}

struct DocumentedRows {
    OperatorInfo rows[std::size(kBareRows)];
};
constexpr DocumentedRows documentedRows() {
    DocumentedRows table{};
    for (std::size_t i = 0; i < std::size(kBareRows); ++i) table.rows[i] = documented(kBareRows[i], kDocs[i]);
    return table;
}
inline constexpr DocumentedRows kDocumentedRows = documentedRows();
inline constexpr const OperatorInfo (&kRows)[std::size(kBareRows)] = kDocumentedRows.rows;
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
